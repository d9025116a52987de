// The definition files (.mcsv) over any bytes: line selection and the line parse, the
// loads of the road-station file and the award file into their stores, the indexes,
// the user's sorts and the way back to `Row` order.
//
// Input: award file, award symbol, road-station file (parts); options at the end.
#include "AwardList.h"
#include "DataFolder.h"
#include "DefinitionStore.h"
#include "FileUtil.h"
#include "FuzzUtil.h"
#include "McsvFile.h"
#include "ProgramFolder.h"

namespace {

// Every index entry names a row of the store, of the slot's prefecture.
void CheckIndex(const DefinitionStore &store) {
  // Both index orders and each prefecture number from 1 to 47 are checked; a missing slot, or a
  // count that disagrees with its entry list, fails the run.
  for (int order = 0; order < 2; ++order) {
    for (int pref = 1; pref <= 47; ++pref) {
      const PrefIndexSlot *slot = store.index.Slot(order, pref);
      FUZZ_CHECK(slot != nullptr);
      FUZZ_CHECK(slot->count == static_cast<int>(slot->entries.size()));
      for (const PrefIndexEntry &entry : slot->entries) {
        FUZZ_CHECK(entry.index >= 0 && static_cast<size_t>(entry.index) < store.rows.size());
        // The entry must name an existing row, and that row's own prefecture must equal the
        // slot's, so an index built for one prefecture never points into another.
        FUZZ_CHECK(RowPrefecture(store.rows[static_cast<size_t>(entry.index)]) == pref);
      }
    }
  }
}

void Exercise(DefinitionStore &store, FuzzOptions &options) {
  CheckIndex(store);
  // The range runs from -1 to 10, so values beyond ordinary columns reach the sort as well.
  store.sortColumn = options.Range(-1, 10);
  ResortStore(store);
  RestoreRowOrder(store);
  // The index is checked again after the sort and the return to row order, so reordering must
  // leave it naming the right rows.
  CheckIndex(store);
  PlaceLookup lookup(store);
  for (int i = 0; i < 4; ++i) {
    // The range 0..48 lies one past each end of 1..47, so the lookup also sees prefectures no slot
    // holds; the row found must still be -1 or a real row.
    const int pref = options.Range(0, 48);
    const int row = lookup.FindDefinitionRow(pref, options.Range(0, 300), "3101");
    FUZZ_CHECK(row >= -1 && row < static_cast<int>(store.rows.size()));
    AwardListOptions listOptions;
    listOptions.halfWidthNames = options.Flag();
    (void)lookup.LookupAwardPlace(pref, options.Range(0, 300), "3101", options.Flag(), listOptions);
  }
  (void)RawLinesFromText(RawLinesText(store.lines));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  ProgramFolder::Set(ScratchFolder().path());
  ScratchFolder().mkpath(QStringLiteral("KESTOVA_DATA"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions options(data, size);
  const std::vector<std::string> parts = SplitParts(std::string_view(reinterpret_cast<const char *>(data), size), 3);
  const std::string &awardBytes = parts[0], &symbol = parts[1], &stationBytes = parts[2];

  const std::vector<std::string> lines = SplitFileLines(awardBytes);
  // Only the first 64 lines are parsed one by one, which bounds the time spent on a long file.
  for (size_t i = 0; i < lines.size() && i < 64; ++i) {
    (void)IsCancelledLine(lines[i]);
    (void)ParseDefinitionLine(lines[i], i);
  }
  for (const std::string &line : SelectAwardLines(awardBytes, symbol)) FUZZ_CHECK(!IsCancelledLine(line));
  for (const std::string &line : SelectRoadStationLines(stationBytes)) FUZZ_CHECK(!IsCancelledLine(line));

  WriteScratchFile(ScratchPath(QStringLiteral("KESTOVA_DATA/rs.mcsv")), stationBytes);
  // The flag picks one of two file names, so the award load runs under both.
  const QString awardPath =
      ScratchPath(options.Flag() ? QStringLiteral("KESTOVA_PK_award.mcsv") : QStringLiteral("award.mcsv"));
  WriteScratchFile(awardPath, awardBytes);

  DefinitionStore stations(DefinitionKind::RoadStation);
  const DefinitionLoadResult rs = LoadRoadStationDefinitions(stations, DataFolder::File(QStringLiteral("rs.mcsv")));
  // No bytes may make a load fail outright, and the row count it reports must match the rows
  // stored.
  FUZZ_CHECK(rs.status != DefinitionLoadResult::Failed);
  FUZZ_CHECK(rs.rows == static_cast<int>(stations.rows.size()));
  Exercise(stations, options);

  DefinitionStore awards(DefinitionKind::Award);
  const AwardLoadResult award = LoadAwardDefinitions(awards, awardPath, symbol);
  FUZZ_CHECK(award.status != DefinitionLoadResult::Failed);
  FUZZ_CHECK(award.rows == static_cast<int>(awards.rows.size()));
  Exercise(awards, options);
  // Removed so that a later run choosing the other name does not find this file left in the
  // folder.
  QFile::remove(awardPath);
  return 0;
}
