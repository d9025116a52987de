// The start-up cache over damaged files: the list dumps and text dumps parse or are
// refused and read back what was written, the raw QSO records and the memory-table
// dumps load safely and save again unchanged, and a whole cache folder whose stamps
// all match loads or reports a damaged cache.
//
// Input: the last byte picks the part under test (see the switch); the rest is a file,
// or for the whole cache the eleven files as parts.
#include "BootCache.h"
#include "Cp932.h"
#include "FuzzUtil.h"
#include "IniFile.h"
#include "MemTable.h"
#include "QsoList.h"

namespace {

void CsvDump(std::string_view bytes) {
  const QByteArray file(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (const auto rows = ParseCsvDump(file)) {
    const auto again = ParseCsvDump(CsvDumpBytes(*rows));
    FUZZ_CHECK(again && *again == *rows);
  }
  // Any rows (none empty: a row of one empty field and an empty row are one line)
  // read back as written.
  std::vector<QStringList> rows;
  for (std::string_view line : SplitBy(bytes, '\x1f')) {
    QStringList fields;
    for (std::string_view field : SplitBy(line, '\x1d'))
      fields << QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
    rows.push_back(fields);
  }
  const auto read = ParseCsvDump(CsvDumpBytes(rows));
  FUZZ_CHECK(read && *read == rows);
}

void TextDump(std::string_view bytes) {
  const QByteArray file(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (const auto text = ParseTextDump(file)) (void)ParseTextDump(TextDumpBytes(*text));
  // A text without CR reads back exactly.
  QString text = QString::fromUtf8(file);
  text.remove(QLatin1Char('\r'));
  const auto read = ParseTextDump(TextDumpBytes(text));
  FUZZ_CHECK(read && *read == text);
}

bool SameRows(const QsoList &a, const QsoList &b) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    const QsoRow &x = a.GetRow(i), &y = b.GetRow(i);
    if (std::string_view(x.GetNo()) != y.GetNo() || x.AwardKey() != y.AwardKey() || x.Checked() != y.Checked() ||
        x.Deleted() != y.Deleted())
      return false;
    for (int c = 0; c < QsoColumnCount; ++c)
      if (x.ColumnView(c) != y.ColumnView(c)) return false;
  }
  return true;
}

void QsoRecords(std::string_view bytes) {
  const QString path = ScratchPath(QStringLiteral("LV002.dat"));
  WriteScratchFile(path, bytes);
  QsoList store(nullptr);
  FUZZ_CHECK(store.LoadFromFile(path));
  FUZZ_CHECK(static_cast<size_t>(store.Count()) == bytes.size() / QsoRowRecordSize);
  for (int i = 0; i < store.Count(); ++i) {
    const QsoRow &row = store.GetRow(i);
    for (int c = 0; c < QsoColumnCount; ++c) {
      const std::string_view text = row.ColumnView(c);
      FUZZ_CHECK(text.size() <= static_cast<size_t>(QsoColumnCapacity[c] - 2));
      FUZZ_CHECK(text.find('\0') == std::string_view::npos);
    }
  }
  const QString again = ScratchPath(QStringLiteral("LV002b.dat"));
  FUZZ_CHECK(store.SaveToFile(again));
  QsoList reloaded(nullptr);
  FUZZ_CHECK(reloaded.LoadFromFile(again));
  FUZZ_CHECK(SameRows(store, reloaded));
}

void TableDump(std::string_view bytes) {
  const QString path = ScratchPath(QStringLiteral("LV010.dat"));
  WriteScratchFile(path, bytes);
  MemTable table;
  QString error;
  if (!table.LoadFromFile(path, &error)) {
    FUZZ_CHECK(!error.isEmpty() && !table.Active());
    return;
  }
  const QString again = ScratchPath(QStringLiteral("LV010b.dat"));
  FUZZ_CHECK(table.SaveToFile(again, &error));
  MemTable reloaded;
  FUZZ_CHECK(reloaded.LoadFromFile(again, &error));
  FUZZ_CHECK(reloaded.RecordCount() == table.RecordCount() && reloaded.FieldCount() == table.FieldCount());
  for (int r = 0; r < table.RecordCount(); ++r)
    for (int f = 0; f < table.FieldCount(); ++f) {
      FUZZ_CHECK(table.IsNullAt(r, f) == reloaded.IsNullAt(r, f));
      FUZZ_CHECK(table.TextAt(r, f) == reloaded.TextAt(r, f));
    }
}

void WholeCache(std::string_view bytes) {
  const QString folder = ScratchPath(QStringLiteral("KESTOVA_BOOT"));
  const QString iniPath = ScratchPath(QStringLiteral("KESTOVA.ini"));
  ScratchFolder().mkpath(QStringLiteral("KESTOVA_BOOT"));
  const std::vector<std::string> files = SplitParts(bytes, BootCacheFiles.size());
  IniFile ini(iniPath);
  for (size_t i = 0; i < files.size(); ++i) {
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(BootCacheFiles[i].name);
    WriteScratchFile(path, files[i]);
    ini.WriteString(QStringLiteral("DumpFiles"), QString::fromLatin1(BootCacheFiles[i].name), BootCacheStamp(path));
  }
  QsoList store(nullptr);
  MemTable log, master;
  BootCacheContent content;
  content.qsoStore = &store;
  content.logTable = &log;
  content.masterTable = &master;
  BootCacheExtras extras;
  const BootCacheLoadResult result = LoadBootCache(folder, iniPath, content, extras);
  FUZZ_CHECK(result != BootCacheLoadResult::Invalid);
  if (result == BootCacheLoadResult::Loaded) {
    for (const auto *rows : {&content.dailyTally, &content.placeTally, &content.roadStationRows, &content.awardRows})
      for (const QStringList &row : *rows) (void)row.join(QLatin1Char(','));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char *>(data), size - 1);
  switch (data[size - 1] % 5) {
    case 0:
      CsvDump(bytes);
      break;
    case 1:
      TextDump(bytes);
      break;
    case 2:
      QsoRecords(bytes);
      break;
    case 3:
      TableDump(bytes);
      break;
    default:
      WholeCache(bytes);
      break;
  }
  return 0;
}
