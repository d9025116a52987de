// The area tally and its sheet over random QSO rows: any rows, keys, user modes and
// options give a sheet (or a reported error), never a fault. Optionally the rows go
// through the tally lists first, so that the codes and call counts are the tally's.
//
// Input: QSO rows (FuzzQsoRows.h), the six user-mode texts (one per line), the Remarks
// search text (parts); options at the end.
#include "AreaSheet.h"
#include "AreaTally.h"
#include "Cp932.h"
#include "FuzzQsoRows.h"
#include "TallyRun.h"
#include "TallyRunState.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions options(data, size);
  const std::vector<std::string> parts = SplitParts(std::string_view(reinterpret_cast<const char *>(data), size), 3);
  QsoList store(nullptr);
  FillFuzzStore(store, parts[0]);

  if (options.Flag()) {
    TallyListInputs inputs;
    inputs.daily.remarks1 = options.Flag();
    inputs.daily.code.awardSymbol = "PK";
    inputs.daily.code.contestMode = options.Flag();
    inputs.today = QDate(2024, 6, 1);
    TallyRunState state;
    TallyLists lists;
    RunTallyLists(store, inputs, state, lists);
  }

  AreaSheetInput input;
  input.title = "KESTOVA [ fuzz ]";
  input.label1 = "1:00";
  input.label2 = "10.00";
  std::array<QString, AreaUserModes> modes;
  const std::vector<std::string_view> modeLines = SplitBy(parts[1], '\n');
  for (size_t i = 0; i < modes.size() && i < modeLines.size(); ++i) modes[i] = Cp932Decode(modeLines[i]);
  input.SetUserModes(modes);
  input.rankingLimit = options.Range(-1, 20);
  input.jclusterMode = options.Flag();
  const int pick = store.Count() > 0 ? options.Range(0, 255) % store.Count() : 0;
  if (options.Flag() && store.Count() > 0) {
    input.placeKey = store.GetRow(pick).ColumnView(EXTR);
  } else {
    input.placeKey = std::string(AreaTotalKey);
  }
  if (options.Flag() && store.Count() > 0) input.dateKey = store.GetRow(pick).ColumnView(DATE2);
  input.remarks.active = options.Flag();
  input.remarks.text = Cp932Decode(parts[2]);
  input.remarks.substring = options.Flag();
  input.remarks.remarks1 = options.Flag();
  input.remarks.popupRecNo = QString::number(options.Range(0, 10));
  input.remarks.collectColourCalls = options.Flag();
  input.remarks.zone = QTimeZone(options.Range(-12, 14) * 3600);

  const AreaSheet sheet = BuildAreaTally(store, input);
  if (store.Count() == 0) FUZZ_CHECK(!sheet.built);
  (void)AreaSheetText(sheet.lines);
  return 0;
}
