#include "BootCache.h"

#include "FileUtil.h"
#include "IniFile.h"
#include "MemTable.h"
#include "QsoList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <future>
#include <memory>
#include <utility>
#include <vector>

const std::array<BootCacheFile, 11> BootCacheFiles = {{
    {"LV001.dat", BootCacheKind::ListCsv, 200, 2},
    {"LV002.dat", BootCacheKind::QsoRows, 201, 10},
    {"LV003.dat", BootCacheKind::ListCsv, 202, 22},
    {"LV004.dat", BootCacheKind::ListCsv, 203, 30},
    {"LV005.dat", BootCacheKind::ListCsv, 204, 32},
    {"LV006.dat", BootCacheKind::MemoText, 205, 34},
    {"LV007.dat", BootCacheKind::MemoText, 206, 36},
    {"LV008.dat", BootCacheKind::SheetText, 207, 38},
    {"LV009.dat", BootCacheKind::SheetText, 208, 40},
    {"LV010.dat", BootCacheKind::LogTable, 209, 42},
    {"LV011.dat", BootCacheKind::MasterTable, 210, 44},
}};

namespace {

const QString kSection = QStringLiteral("DumpFiles");
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString CachePath(const QString &folder, int file) {
  return QDir(folder).filePath(QString::fromLatin1(BootCacheFiles[static_cast<size_t>(file)].name));
}

std::vector<QStringList> *ListOf(BootCacheContent &c, int file) {
  switch (file) {
    case 0:
      return &c.dailyTally;
    case 2:
      return &c.placeTally;
    case 3:
      return &c.roadStationRows;
    case 4:
      return &c.awardRows;
    default:
      return nullptr;
  }
}
const std::vector<QStringList> *ListOf(const BootCacheContent &c, int file) {
  return ListOf(const_cast<BootCacheContent &>(c), file);
}

QString *TextOf(BootCacheContent &c, int file) {
  switch (file) {
    case 5:
      return &c.roadStationText;
    case 6:
      return &c.awardText;
    case 7:
      return &c.awardSheetText;
    case 8:
      return &c.areaSheetText;
    default:
      return nullptr;
  }
}
const QString *TextOf(const BootCacheContent &c, int file) { return TextOf(const_cast<BootCacheContent &>(c), file); }

MemTable *TableOf(const BootCacheContent &c, int file) { return file == 9 ? c.logTable : c.masterTable; }

QString QuoteCsvField(const QString &field) {
  QString out = field;
  const bool hasQuote = field.contains(QLatin1Char('"'));
  if (hasQuote) out.replace(QLatin1String("\""), QLatin1String("\"\""));
  if (hasQuote || field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('\r')) ||
      field.contains(QLatin1Char('\n')))
    out = QLatin1Char('"') + out + QLatin1Char('"');
  return out;
}

std::optional<QString> DecodeUtf8(const QByteArray &bytes) {
  // A U+FEFF at the start is the text's own character (a text dump's mark is taken off
  // before): the decoder must not drop it as a byte-order mark.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

bool ReadWholeFile(const QString &path, QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  bytes = f.readAll();
  return f.error() == QFileDevice::NoError;
}

// A file read but not yet handed to the content: the files are read on threads of
// their own, and the content is filled on the calling thread, in file order.
struct StagedFile {
  bool ok = false;
  std::vector<QStringList> rows;
  QString text;
  std::unique_ptr<MemTable> table;   // null: nothing to hand over
  std::unique_ptr<QsoList> qsoRows;  // null: nothing to hand over
};

// Reads file `file` without touching the content; `wanted` is false when the content
// has no place for it (a table or store not given), which reads nothing.
StagedFile StageFile(const QString &folder, int file, bool wanted) {
  StagedFile staged;
  const QString path = CachePath(folder, file);
  switch (BootCacheFiles[static_cast<size_t>(file)].kind) {
    case BootCacheKind::QsoRows:
      // Whole records only: a remainder means the file was cut short.
      if (QFileInfo(path).size() % static_cast<qint64>(QsoRowRecordSize) != 0) break;
      if (!wanted) {
        staged.ok = true;
        break;
      }
      staged.qsoRows = std::make_unique<QsoList>(nullptr);  // no view off the calling thread
      staged.ok = staged.qsoRows->LoadFromFile(path);
      break;
    case BootCacheKind::LogTable:
    case BootCacheKind::MasterTable:
      if (!wanted) {
        staged.ok = true;
        break;
      }
      staged.table = std::make_unique<MemTable>();
      staged.ok = staged.table->LoadFromFile(path);
      break;
    case BootCacheKind::ListCsv:
    case BootCacheKind::MemoText:
    case BootCacheKind::SheetText: {
      QByteArray bytes;
      if (!ReadWholeFile(path, bytes)) break;
      if (BootCacheFiles[static_cast<size_t>(file)].kind == BootCacheKind::ListCsv) {
        std::optional<std::vector<QStringList>> rows = ParseCsvDump(bytes);
        if (rows) {
          staged.rows = std::move(*rows);
          staged.ok = true;
        }
        break;
      }
      std::optional<QString> text = ParseTextDump(bytes);
      if (text) {
        staged.text = std::move(*text);
        staged.ok = true;
      }
      break;
    }
  }
  return staged;
}

// Hands a staged file to the content; false when it could not be read.
bool CommitFile(int file, StagedFile &staged, BootCacheContent &content) {
  if (!staged.ok) return false;
  if (std::vector<QStringList> *list = ListOf(content, file)) {
    *list = std::move(staged.rows);
  } else if (QString *text = TextOf(content, file)) {
    *text = std::move(staged.text);
  } else if (staged.table) {
    TableOf(content, file)->TakeDataSet(*staged.table);
  } else if (staged.qsoRows) {
    content.qsoStore->TakeRowsOf(*staged.qsoRows);
  }
  return true;
}

// Writes one file; false when it could not be written. A memory table that is closed or
// empty writes no file, and an older file of it is removed so that it cannot pass as
// the current one. The QSO rows and the tables are written into their old files (see
// SaveBootCache), the small files replaced whole.
bool SaveFile(const QString &folder, int file, const BootCacheContent &content) {
  const QString path = CachePath(folder, file);
  switch (BootCacheFiles[static_cast<size_t>(file)].kind) {
    case BootCacheKind::QsoRows:
      if (content.qsoStore == nullptr) return WriteFileAtomically(path, QByteArray());
      return content.qsoStore->SaveToFile(path, FileWriteMode::Overwrite);
    case BootCacheKind::LogTable:
    case BootCacheKind::MasterTable: {
      MemTable *table = TableOf(content, file);
      if (table == nullptr || !table->Active() || table->RecordCount() == 0) {
        QFile::remove(path);
        return true;
      }
      return table->SaveToFile(path, nullptr, FileWriteMode::Overwrite);
    }
    case BootCacheKind::ListCsv:
      return WriteFileAtomically(path, CsvDumpBytes(*ListOf(content, file)));
    case BootCacheKind::MemoText:
    case BootCacheKind::SheetText:
      return WriteFileAtomically(path, TextDumpBytes(*TextOf(content, file)));
  }
  return false;
}

}  // namespace

QString BootCacheStamp(const QString &path) {
  const QFileInfo info(path);
  if (!info.isFile()) return {};
  return info.lastModified().toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('_') +
         QString::number(info.size());
}

QByteArray CsvDumpBytes(const std::vector<QStringList> &rows) {
  qsizetype size = 0;
  for (const QStringList &row : rows)
    for (const QString &field : row) size += field.size() + 1;
  QString text;
  text.reserve(size + 2 * static_cast<qsizetype>(rows.size()));
  for (const QStringList &row : rows) {
    for (qsizetype i = 0; i < row.size(); ++i) {
      if (i > 0) text += QLatin1Char(',');
      const QString &field = row[i];
      bool plain = true;  // most fields need no quotes: taken as they are
      for (QChar c : field)
        plain =
            plain && c != QLatin1Char('"') && c != QLatin1Char(',') && c != QLatin1Char('\r') && c != QLatin1Char('\n');
      if (plain)
        text += field;
      else
        text += QuoteCsvField(field);
    }
    text += QLatin1String("\r\n");
  }
  return text.toUtf8();
}

std::optional<std::vector<QStringList>> ParseCsvDump(const QByteArray &bytes) {
  std::optional<QString> decoded = DecodeUtf8(bytes);
  if (!decoded) return std::nullopt;
  const QChar *s = decoded->constData();
  const qsizetype n = decoded->size();
  const auto ends = [&](qsizetype i) {
    return s[i] == QLatin1Char(',') || s[i] == QLatin1Char('\r') || s[i] == QLatin1Char('\n');
  };

  // A field at a time, each taken out of the text in one piece.
  std::vector<QStringList> rows;
  QStringList fields;
  qsizetype i = 0;
  bool fieldFollows = false;  // after a ",": a field comes, an empty one at the end of the text
  while (i < n || fieldFollows) {
    fieldFollows = false;
    QString field;
    if (i < n && s[i] == QLatin1Char('"')) {
      // Up to the closing quote; a doubled quote inside is one quote.
      const qsizetype start = ++i;
      bool doubled = false;
      for (;; ++i) {
        if (i >= n) return std::nullopt;  // no closing quote
        if (s[i] != QLatin1Char('"')) continue;
        if (i + 1 < n && s[i + 1] == QLatin1Char('"')) {
          doubled = true;
          ++i;
          continue;
        }
        break;
      }
      field = QString(s + start, i - start);
      if (doubled) field.replace(QLatin1String("\"\""), QLatin1String("\""));
      ++i;
      if (i < n && !ends(i)) return std::nullopt;  // only "," or a line end may follow a quoted field
    } else {
      const qsizetype start = i;
      for (; i < n && !ends(i); ++i)
        if (s[i] == QLatin1Char('"')) return std::nullopt;  // the writer never leaves a bare quote in a field
      if (i > start) field = QString(s + start, i - start);
    }
    fields.push_back(std::move(field));
    if (i >= n) {
      rows.push_back(std::move(fields));
      fields = QStringList();
      break;
    }
    if (s[i] == QLatin1Char(',')) {
      ++i;
      fieldFollows = true;
      continue;
    }
    if (s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n')) ++i;
    ++i;
    const qsizetype width = fields.size();
    rows.push_back(std::move(fields));
    fields = QStringList();
    fields.reserve(width);  // the rows of a list are alike: one block per row
  }
  return rows;
}

QByteArray TextDumpBytes(const QString &text) {
  QByteArray bytes = kUtf8Bom;
  if (!text.isEmpty()) {
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    bytes += (lines + QLatin1String("\r\n")).toUtf8();
  }
  return bytes;
}

std::optional<QString> ParseTextDump(const QByteArray &bytes) {
  if (!bytes.startsWith(kUtf8Bom)) return std::nullopt;
  const QByteArray body = bytes.mid(kUtf8Bom.size());
  if (body.isEmpty()) return QString();
  if (!body.endsWith("\r\n")) return std::nullopt;  // cut short: the writer ends every line
  std::optional<QString> text = DecodeUtf8(body.left(body.size() - 2));
  if (!text) return std::nullopt;
  text->replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

bool SaveBootCache(const QString &folder, const QString &iniPath, const BootCacheContent &content,
                   const BootCacheExtras &extras) {
  std::array<QString, 11> stamps;
  stamps.fill(QStringLiteral("0"));
  bool complete = QDir().mkpath(folder);
  IniFile ini(iniPath);

  // Every old stamp is withdrawn before any file is written, in one write of the
  // settings file: a save cut short (the program killed, the machine off) must not
  // leave new files under stamps that still match them -- a file rewritten within the
  // same second at the same size keeps its stamp -- beside old files whose stamps
  // match too, a cache of two saves that would load as one. When the stamps cannot be
  // withdrawn, no file is written.
  //
  // The raw QSO rows and the memory tables (hundreds of megabytes) are then written
  // into their files in place, made when missing: replacing such a file makes the
  // system free all its pages and allocate new ones, and a replacement waits until its
  // data is on the disk; either takes seconds. With its stamp withdrawn, a file that a
  // save leaves half-written is invalid, as a missing one would be.
  std::vector<std::pair<QString, QString>> withdrawn;
  for (size_t i = 0; complete && i < BootCacheFiles.size(); ++i) {
    const QString name = QString::fromLatin1(BootCacheFiles[i].name);
    if (ini.ReadString(kSection, name, QStringLiteral("0")) != QLatin1String("0"))
      withdrawn.emplace_back(name, QStringLiteral("0"));
  }
  complete = complete && (withdrawn.empty() || ini.WriteStrings(kSection, withdrawn));

  for (int i = 0; complete && i < static_cast<int>(BootCacheFiles.size()); ++i) {
    if (!SaveFile(folder, i, content)) {
      complete = false;
      break;
    }
    const QString stamp = BootCacheStamp(CachePath(folder, i));
    if (!stamp.isEmpty()) stamps[static_cast<size_t>(i)] = stamp;
  }

  // The eleven stamps, LastRecNum and AppendMode in one write of the file: a cache that
  // loads has the extras of its own save.
  std::vector<std::pair<QString, QString>> values;
  for (size_t i = 0; i < BootCacheFiles.size(); ++i)
    values.emplace_back(QString::fromLatin1(BootCacheFiles[i].name), stamps[i]);
  values.emplace_back(QStringLiteral("LastRecNum"), QString::number(extras.lastRecNum));
  values.emplace_back(QStringLiteral("AppendMode"), extras.appendMode ? QStringLiteral("1") : QStringLiteral("0"));
  const bool stored = ini.WriteStrings(kSection, values);
  return complete && stored;
}

BootCacheLoadResult LoadBootCache(const QString &folder, const QString &iniPath, BootCacheContent &content,
                                  BootCacheExtras &extras, const std::function<void(int, bool)> &progress) {
  const IniFile ini(iniPath);
  bool valid = true;
  for (int i = 0; valid && i < static_cast<int>(BootCacheFiles.size()); ++i) {
    const QString stamp = BootCacheStamp(CachePath(folder, i));
    valid =
        !stamp.isEmpty() &&
        stamp == ini.ReadString(kSection, QString::fromLatin1(BootCacheFiles[static_cast<size_t>(i)].name), QString());
  }
  extras.lastRecNum = ini.ReadInteger(kSection, QStringLiteral("LastRecNum"), extras.lastRecNum);
  extras.appendMode = ini.ReadBool(kSection, QStringLiteral("AppendMode"), extras.appendMode);
  if (!valid) return BootCacheLoadResult::Invalid;

  // The two large files -- the QSO rows (which load in parts of their own) and the
  // log table -- are read on threads of their own from the start; the others are read
  // here at their turn, and each file is handed to the content here in file order. A
  // read whose thread cannot be started runs at its turn.
  const int files = static_cast<int>(BootCacheFiles.size());
  const auto stage = [&folder, &content](int file) {
    const BootCacheKind kind = BootCacheFiles[static_cast<size_t>(file)].kind;
    bool wanted = true;  // a table or store not given reads nothing
    if (kind == BootCacheKind::LogTable || kind == BootCacheKind::MasterTable)
      wanted = TableOf(content, file) != nullptr;
    else if (kind == BootCacheKind::QsoRows)
      wanted = content.qsoStore != nullptr;
    return StageFile(folder, file, wanted);
  };
  std::vector<std::future<StagedFile>> staged(static_cast<size_t>(files));
  for (int i = 0; i < files; ++i) {
    const BootCacheKind kind = BootCacheFiles[static_cast<size_t>(i)].kind;
    if (kind == BootCacheKind::LogTable || kind == BootCacheKind::QsoRows)
      staged[static_cast<size_t>(i)] = std::async(std::launch::async | std::launch::deferred, stage, i);
  }

  BootCacheLoadResult result = BootCacheLoadResult::Loaded;
  for (int i = 0; i < files; ++i) {
    if (progress) progress(i, false);
    bool ok = false;
    try {
      std::future<StagedFile> &read = staged[static_cast<size_t>(i)];
      StagedFile file = read.valid() ? read.get() : stage(i);
      ok = CommitFile(i, file, content);
    } catch (const std::exception &) {
      ok = false;
    }
    if (progress) progress(i, true);
    if (!ok) {
      result = BootCacheLoadResult::Damaged;
      break;
    }
  }
  // Reads still running (after a damaged file) end in the destructors of their
  // futures, before the results they write go; reads never started never run.
  return result;
}

void DeleteBootCache(const QString &folder) {
  for (int i = 0; i < static_cast<int>(BootCacheFiles.size()); ++i) {
    const QString path = CachePath(folder, i);
    if (QFileInfo::exists(path)) QFile::remove(path);
  }
}

void ClearMemTable(MemTable *table) {
  if (table != nullptr && table->Active()) table->EmptyDataSet();
}
