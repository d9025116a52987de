// The dBase import of the copied logbook and QTH master over any file: the reader
// either refuses the file with a message or hands out every record it announced, and
// the import either fails with the table untouched or fills it with one row per record,
// the same whether it reads record by record or field by field.
//
// Input: the file's bytes; the last byte's low bit picks the logbook (0) or the QTH
// master (1).
#include "DbfReader.h"
#include "FuzzUtil.h"
#include "HamlogImport.h"
#include "MemTable.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const HamlogImportMode mode = data[size - 1] & 1 ? HamlogImportMode::Master : HamlogImportMode::Logbook;
  const std::string_view file(reinterpret_cast<const char *>(data), size - 1);
  const QString path = ScratchPath(QStringLiteral("hamlog.dbf"));
  WriteScratchFile(path, file);

  const int maxFields = mode == HamlogImportMode::Logbook ? static_cast<int>(LogColumnNames.size())
                                                          : static_cast<int>(MasterColumnNames.size());
  DbfReader reader(path, QStringLiteral("hamlog.dbf"), maxFields);
  QString error;
  if (reader.Open(&error)) {
    const DbfLayout &layout = reader.Layout();
    FUZZ_CHECK(layout.recordCount >= 0 && layout.recordLength >= 1);
    FUZZ_CHECK(static_cast<int>(layout.fields.size()) <= maxFields);
    for (const DbfField &field : layout.fields)
      FUZZ_CHECK(field.offset >= 1 && field.offset + field.length <= layout.recordLength);
    int visited = 0;
    const bool read = reader.ForEachRecord(
        [&](const char *record, int index) {
          FUZZ_CHECK(index == visited);
          // Touch every byte of the record: a short read would show here.
          unsigned sum = 0;
          for (int i = 0; i < layout.recordLength; ++i) sum += static_cast<unsigned char>(record[i]);
          (void)sum;
          ++visited;
          return true;
        },
        &error);
    if (read) FUZZ_CHECK(visited == layout.recordCount);
  } else {
    FUZZ_CHECK(!error.isEmpty());
  }

  MemTable table;
  MemTableSink sink(table);
  int lastStep = -1;
  error.clear();
  const bool imported = ReadHamlogTable(
      mode, path, QStringLiteral("hamlog.dbf"), sink,
      [&](int step, int steps) {
        FUZZ_CHECK(step >= 0 && step <= steps && step >= lastStep);
        lastStep = step;
      },
      &error);
  if (imported) {
    FUZZ_CHECK(table.Active());
    for (int row = 0; row < table.RecordCount(); ++row)
      for (int f = 0; f < table.FieldCount(); ++f) (void)table.TextAt(row, f);
  } else {
    FUZZ_CHECK(!error.isEmpty());
    FUZZ_CHECK(!sink.Begun());
  }

  // The same file field by field into a table: the same answer and the same rows.
  MemTable byColumns;
  QString columnsError;
  bool touched = false;
  const bool filled =
      ReadHamlogTableInto(mode, path, QStringLiteral("hamlog.dbf"), byColumns, {}, &columnsError, &touched);
  FUZZ_CHECK(filled == imported);
  if (filled) {
    FUZZ_CHECK(byColumns.RecordCount() == table.RecordCount() && byColumns.FieldCount() == table.FieldCount());
    for (int row = 0; row < table.RecordCount(); ++row)
      for (int f = 0; f < table.FieldCount(); ++f) FUZZ_CHECK(byColumns.ValueAt(row, f) == table.ValueAt(row, f));
  } else {
    FUZZ_CHECK(columnsError == error && !touched);
  }
  return 0;
}
