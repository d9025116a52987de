// The memory table's filter expressions over a table of string and number fields:
// any text either compiles or is refused with MemTableError, and a compiled filter
// walks, counts and copies the records without fault.
#include "FuzzUtil.h"
#include "MemTable.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions options(data, size);
  const std::vector<std::string> parts = SplitParts(std::string_view(reinterpret_cast<const char *>(data), size), 2);

  MemTable table;
  table.SetFieldDefs({{QStringLiteral("CALLS"), 'C', 20},
                      {QStringLiteral("FREQ"), 'N', 0},
                      {QStringLiteral("RMK1"), 'C', 64},
                      {QStringLiteral("DATE2"), 'C', 10},
                      {QStringLiteral("Q"), 'C', 0}});
  table.CreateDataSet();
  int rows = 0;
  for (std::string_view line : SplitBy(parts[1], '\n')) {
    if (++rows > 64) break;
    const std::vector<std::string_view> fields = SplitBy(line, '\t');
    table.Append();
    for (size_t f = 0; f < fields.size() && f < 5; ++f) {
      const QString text = QString::fromUtf8(fields[f].data(), static_cast<qsizetype>(fields[f].size()));
      try {
        table.SetFieldText(static_cast<int>(f), text);
      } catch (const MemTableError &) {
        table.SetFieldNull(static_cast<int>(f));  // a number field given a text
      }
    }
    table.Post();
  }
  const int all = table.RecordCount();

  const QString expression = QString::fromUtf8(parts[0].data(), static_cast<qsizetype>(parts[0].size()));
  bool compiled = false;
  try {
    table.SetFilter(expression);
    compiled = true;
  } catch (const MemTableError &) {
    FUZZ_CHECK(table.Filter().isEmpty());  // the old filter (none) stays
  }
  table.SetFiltered(options.Flag());
  const int passing = table.RecordCount();
  FUZZ_CHECK(passing >= 0 && passing <= all);
  int walked = 0;
  for (bool ok = table.First(); ok && !table.Eof(); ok = table.Next()) {
    ++walked;
    for (int f = 0; f < table.FieldCount(); ++f) (void)table.Text(f);
    FUZZ_CHECK(walked <= passing);
  }
  FUZZ_CHECK(walked == passing);
  if (compiled) {
    MemTable copy;
    copy.CopyDataSet(table);
    FUZZ_CHECK(copy.RecordCount() == passing);
  }
  return 0;
}
