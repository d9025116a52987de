// The SPC file over random QSO rows and pick-up lists: the records' order is a strict
// weak order, the file has one line per call, and the write keeps the previous file as
// the backup and leaves the new bytes under the chosen name.
//
// Input: QSO rows (FuzzQsoRows.h), pick-up call signs one per line (parts); options at
// the end.
#include "Cp932.h"
#include "FuzzQsoRows.h"
#include "SpcFile.h"

#include <QFile>
#include <set>

namespace {

void CheckOrder(const std::vector<SpcRecord> &records) {
  const size_t n = std::min<size_t>(records.size(), 12);
  for (size_t i = 0; i < n; ++i) {
    FUZZ_CHECK(CompareSpcRecords(records[i], records[i]) == 0);
    for (size_t j = 0; j < n; ++j) {
      const int ij = CompareSpcRecords(records[i], records[j]);
      const int ji = CompareSpcRecords(records[j], records[i]);
      FUZZ_CHECK((ij < 0) == (ji > 0) && (ij == 0) == (ji == 0));
      for (size_t k = 0; k < n; ++k) {
        const int jk = CompareSpcRecords(records[j], records[k]);
        const int ik = CompareSpcRecords(records[i], records[k]);
        if (ij < 0 && jk < 0) FUZZ_CHECK(ik < 0);
        if (ij == 0 && jk == 0) FUZZ_CHECK(ik == 0);
      }
    }
  }
}

// The file has one line per distinct call, each ending in CR LF.
void CheckFile(const QByteArray &bytes, const std::vector<SpcRecord> &records, int lines) {
  std::set<std::string> calls;
  for (const SpcRecord &r : records) calls.insert(r.call);
  FUZZ_CHECK(static_cast<size_t>(lines) == calls.size());
  FUZZ_CHECK(bytes.count("\r\n") >= lines);
  FUZZ_CHECK(bytes.isEmpty() || bytes.endsWith("\r\n"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions options(data, size);
  const std::vector<std::string> parts = SplitParts(std::string_view(reinterpret_cast<const char *>(data), size), 2);
  QsoList store(nullptr);
  FillFuzzStore(store, parts[0]);

  const std::vector<SpcRecord> fromStore =
      SpcRecordsFromStore(store, options.Flag() ? SpcSecondColumn::Remarks1 : SpcSecondColumn::Code);
  CheckOrder(fromStore);
  int lines = 0;
  const QByteArray bytes = SpcFileBytes(fromStore, &lines);
  CheckFile(bytes, fromStore, lines);

  QStringList calls;
  for (std::string_view line : SplitBy(parts[1], '\n')) calls << Cp932Decode(line);
  const std::vector<SpcRecord> fromCalls = SpcRecordsFromCalls(calls);
  CheckOrder(fromCalls);
  int pickupLines = 0;
  const QByteArray pickupBytes = SpcFileBytes(fromCalls, &pickupLines);
  CheckFile(pickupBytes, fromCalls, pickupLines);

  // The write: the previous file becomes the backup, the new bytes take its name.
  const QString path = ScratchPath(QStringLiteral("fuzz.spc"));
  const QByteArray previous = ReadScratchFile(path);
  const bool hadPrevious = QFile::exists(path);
  FUZZ_CHECK(WriteSpcFile(path, bytes).isEmpty());
  FUZZ_CHECK(ReadScratchFile(path) == bytes);
  if (hadPrevious) FUZZ_CHECK(ReadScratchFile(SpcBackupPath(path)) == previous);
  return 0;
}
