#include "BootCache.h"

#include "FileUtil.h"
#include "IniFile.h"
#include "MemTable.h"
#include "ProgressPhase.h"
#include "QsoList.h"
#include "RegularFile.h"

#include <QCryptographicHash>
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
    {"LV001.dat", BootCacheKind::ListCsv, kPhaseCacheDailyTally, 2},
    {"LV002.dat", BootCacheKind::QsoRows, kPhaseCacheQsoRows, 10},
    {"LV003.dat", BootCacheKind::ListCsv, kPhaseCachePlaceTally, 22},
    {"LV004.dat", BootCacheKind::ListCsv, kPhaseCacheRoadStations, 30},
    {"LV005.dat", BootCacheKind::ListCsv, kPhaseCacheAwards, 32},
    {"LV006.dat", BootCacheKind::MemoText, kPhaseCacheRoadStationLines, 34},
    {"LV007.dat", BootCacheKind::MemoText, kPhaseCacheAwardLines, 36},
    {"LV008.dat", BootCacheKind::SheetText, kPhaseCacheAwardSheet, 38},
    {"LV009.dat", BootCacheKind::SheetText, kPhaseCacheAreaSheet, 40},
    {"LV010.dat", BootCacheKind::LogTable, kPhaseCacheLogTable, 42},
    {"LV011.dat", BootCacheKind::MasterTable, kPhaseCacheMasterTable, 44},
}};

namespace {

const QString kSection = QStringLiteral("DumpFiles");
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
// The keys of the sources, named after the copies they describe.
const QString kLogbookSourceKey = QStringLiteral("HAMLOG.hdb");
const QString kMasterSourceKey = QStringLiteral("HAMLOG.mst");
// The stamp stored for a file that the save did not produce.
const QString kNoStamp = QStringLiteral("0");

QString CachePath(const QString &folder, int file) {
  return QDir(folder).filePath(QString::fromLatin1(BootCacheFiles[static_cast<size_t>(file)].name));
}

TextRows *ListOf(BootCacheContent &c, int file) {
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
const TextRows *ListOf(const BootCacheContent &c, int file) { return ListOf(const_cast<BootCacheContent &>(c), file); }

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
  if (OpenRegularFile(f, QIODevice::ReadOnly) != RegularFileOpen::Opened) return false;
  bytes = f.readAll();
  return f.error() == QFileDevice::NoError;
}

// Fingerprints of a file's content. The small files are known by their bytes; the QSO
// rows and the tables (hundreds of megabytes) by the object and its revision, which
// changes with every change of the object.
QByteArray BytesFingerprint(const QByteArray &bytes) {
  return QByteArrayLiteral("b") + QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}
QByteArray RevisionFingerprint(char kind, const void *object, uint64_t revision) {
  return QByteArray(1, kind) + QByteArray::number(reinterpret_cast<quintptr>(object)) + ':' +
         QByteArray::number(static_cast<qulonglong>(revision));
}
const QByteArray kNoFileFingerprint = QByteArrayLiteral("none");

QString StampOrNone(const QString &path) {
  const QString stamp = BootCacheStamp(path);
  return stamp.isEmpty() ? kNoStamp : stamp;
}

// A file read but not yet handed to the content: the files are read on threads of
// their own, and the content is filled on the calling thread, in file order.
struct StagedFile {
  bool ok = false;
  QByteArray fingerprint;  // of the small files: their bytes
  TextRows rows;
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
      staged.fingerprint = BytesFingerprint(bytes);
      if (BootCacheFiles[static_cast<size_t>(file)].kind == BootCacheKind::ListCsv) {
        std::optional<TextRows> rows = ParseCsvDump(bytes);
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

// Hands a staged file to the content; false when it could not be read. `fingerprint`
// receives the fingerprint of what the content now holds of the file (empty: none).
bool CommitFile(int file, StagedFile &staged, BootCacheContent &content, QByteArray &fingerprint) {
  if (!staged.ok) return false;
  fingerprint = staged.fingerprint;
  if (TextRows *list = ListOf(content, file)) {
    *list = std::move(staged.rows);
  } else if (QString *text = TextOf(content, file)) {
    *text = std::move(staged.text);
  } else if (staged.table) {
    MemTable *table = TableOf(content, file);
    table->TakeDataSet(*staged.table);
    fingerprint = RevisionFingerprint('t', table, table->Revision());
  } else if (staged.qsoRows) {
    content.qsoStore->TakeRowsOf(*staged.qsoRows);
    fingerprint = RevisionFingerprint('q', content.qsoStore, content.qsoStore->Revision());
  }
  return true;
}

// A file about to be saved: its fingerprint and, for the files written whole from
// bytes, those bytes.
struct PreparedFile {
  QByteArray fingerprint;
  QByteArray bytes;
  bool fromBytes = false;
  bool noFile = false;  // a closed or empty table: no file
};

PreparedFile PrepareFile(int file, const BootCacheContent &content) {
  PreparedFile p;
  switch (BootCacheFiles[static_cast<size_t>(file)].kind) {
    case BootCacheKind::QsoRows:
      if (content.qsoStore != nullptr) {
        p.fingerprint = RevisionFingerprint('q', content.qsoStore, content.qsoStore->Revision());
        return p;
      }
      p.fromBytes = true;  // no store: an empty file
      break;
    case BootCacheKind::LogTable:
    case BootCacheKind::MasterTable: {
      const MemTable *table = TableOf(content, file);
      if (table == nullptr || !table->Active() || table->RecordCount() == 0) {
        p.noFile = true;
        p.fingerprint = kNoFileFingerprint;
      } else {
        p.fingerprint = RevisionFingerprint('t', table, table->Revision());
      }
      return p;
    }
    case BootCacheKind::ListCsv:
      p.fromBytes = true;
      p.bytes = CsvDumpBytes(*ListOf(content, file));
      break;
    case BootCacheKind::MemoText:
    case BootCacheKind::SheetText:
      p.fromBytes = true;
      p.bytes = TextDumpBytes(*TextOf(content, file));
      break;
  }
  p.fingerprint = BytesFingerprint(p.bytes);
  return p;
}

// Writes one file; false when it could not be written. A memory table that is closed or
// empty writes no file, and an older file of it is removed so that it cannot pass as
// the current one. The QSO rows and the tables are written into their old files (see
// SaveBootCache), the small files replaced whole.
bool SaveFile(const QString &folder, int file, const BootCacheContent &content, const PreparedFile &prepared) {
  const QString path = CachePath(folder, file);
  if (prepared.fromBytes) return WriteFileAtomically(path, prepared.bytes);
  if (prepared.noFile) return !QFileInfo::exists(path) || QFile::remove(path);
  if (BootCacheFiles[static_cast<size_t>(file)].kind == BootCacheKind::QsoRows)
    return content.qsoStore->SaveToFile(path, FileWriteMode::Overwrite);
  return TableOf(content, file)->SaveToFile(path, nullptr, FileWriteMode::Overwrite);
}

// The values of [DumpFiles] a save stores, in their order.
std::vector<std::pair<QString, QString>> DumpValues(const std::array<QString, 11> &stamps,
                                                    const BootCacheExtras &extras, const BootCacheSources &sources) {
  std::vector<std::pair<QString, QString>> values;
  for (size_t i = 0; i < BootCacheFiles.size(); ++i)
    values.emplace_back(QString::fromLatin1(BootCacheFiles[i].name), stamps[i]);
  values.emplace_back(QStringLiteral("LastRecNum"), QString::number(extras.lastRecNum));
  values.emplace_back(QStringLiteral("AppendMode"), extras.appendMode ? QStringLiteral("1") : QStringLiteral("0"));
  values.emplace_back(kLogbookSourceKey, sources.logbook);
  values.emplace_back(kMasterSourceKey, sources.master);
  return values;
}

BootCacheSources StoredSources(const IniFile &ini) {
  return {ini.ReadString(kSection, kLogbookSourceKey, QString()),
          ini.ReadString(kSection, kMasterSourceKey, QString())};
}

}  // namespace

QString BootCacheStamp(const QString &path) {
  const QFileInfo info(path);
  if (!info.isFile()) return {};
  return info.lastModified().toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('_') +
         QString::number(info.size());
}

QByteArray CsvDumpBytes(const TextRows &rows) {
  qsizetype size = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    for (qsizetype f = 0; f < rows.FieldCount(r); ++f) size += rows.Field(r, f).size() + 1;
  QString text;
  text.reserve(size + 2 * static_cast<qsizetype>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (qsizetype f = 0; f < rows.FieldCount(r); ++f) {
      if (f > 0) text += QLatin1Char(',');
      const QStringView field = rows.Field(r, f);
      bool plain = true;  // most fields need no quotes: taken as they are
      for (QChar c : field)
        plain =
            plain && c != QLatin1Char('"') && c != QLatin1Char(',') && c != QLatin1Char('\r') && c != QLatin1Char('\n');
      if (plain)
        text += field;
      else
        text += QuoteCsvField(field.toString());
    }
    text += QLatin1String("\r\n");
  }
  return text.toUtf8();
}

std::optional<TextRows> ParseCsvDump(const QByteArray &bytes) {
  std::optional<QString> decoded = DecodeUtf8(bytes);
  if (!decoded) return std::nullopt;
  const QChar *s = decoded->constData();
  const qsizetype n = decoded->size();
  const auto ends = [&](qsizetype i) {
    return s[i] == QLatin1Char(',') || s[i] == QLatin1Char('\r') || s[i] == QLatin1Char('\n');
  };

  // A field at a time, each taken out of the text in one piece into the one block of all
  // rows; the separators bound the fields, the line ends the rows.
  size_t separators = 0, lineEnds = 0;
  for (qsizetype k = 0; k < n; ++k) {
    separators += ends(k) ? 1 : 0;
    lineEnds += s[k] == QLatin1Char('\n') ? 1 : 0;
  }
  TextRows rows;
  rows.reserve(lineEnds + 1, separators + 1, static_cast<size_t>(n));
  qsizetype i = 0;
  bool fieldFollows = false;  // after a ",": a field comes, an empty one at the end of the text
  while (i < n || fieldFollows) {
    fieldFollows = false;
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
      const QStringView quoted(s + start, i - start);
      if (doubled)
        rows.AddField(quoted.toString().replace(QLatin1String("\"\""), QLatin1String("\"")));
      else
        rows.AddField(quoted);
      ++i;
      if (i < n && !ends(i)) return std::nullopt;  // only "," or a line end may follow a quoted field
    } else {
      const qsizetype start = i;
      for (; i < n && !ends(i); ++i)
        if (s[i] == QLatin1Char('"')) return std::nullopt;  // the writer never leaves a bare quote in a field
      rows.AddField(QStringView(s + start, i - start));
    }
    if (i >= n) {
      rows.EndRow();
      break;
    }
    if (s[i] == QLatin1Char(',')) {
      ++i;
      fieldFollows = true;
      continue;
    }
    if (s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n')) ++i;
    ++i;
    rows.EndRow();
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

QString SheetTextForCache(const QString &sheetText) {
  return sheetText.endsWith(QLatin1Char('\n')) ? sheetText.chopped(1) : sheetText;
}

QString SheetTextFromCache(const QString &cachedText) {
  return cachedText.isEmpty() ? cachedText : cachedText + QLatin1Char('\n');
}

BootCacheSources CurrentBootCacheSources(const QString &dataFolder) {
  const auto stamp = [&dataFolder](const char *name) {
    return StampOrNone(FindFileNoCase(dataFolder, QString::fromLatin1(name)));
  };
  return {stamp("HAMLOG.hdb"), stamp("HAMLOG.mst")};
}

bool SaveBootCache(const QString &folder, const QString &iniPath, const BootCacheContent &content,
                   const BootCacheExtras &extras, BootCacheState *state, QString *failedPath) {
  IniFile ini(iniPath, IniFile::Reading::Once);
  return SaveBootCache(folder, ini, content, extras, state, failedPath);
}

bool SaveBootCache(const QString &folder, IniFile &ini, const BootCacheContent &content, const BootCacheExtras &extras,
                   BootCacheState *state, QString *failedPath) {
  const QString iniPath = ini.FileName();
  const size_t files = BootCacheFiles.size();
  std::array<PreparedFile, 11> prepared;
  std::array<QString, 11> stamps;  // as stored now; then as this save leaves them
  for (size_t i = 0; i < files; ++i) {
    prepared[i] = PrepareFile(static_cast<int>(i), content);
    stamps[i] = ini.ReadString(kSection, QString::fromLatin1(BootCacheFiles[i].name), kNoStamp);
  }

  // A file is left alone when it still holds what this process last read from or wrote
  // into it: the same content (fingerprint), the same file (stamp) and its stamp still
  // stored. Other sources make every file new.
  const bool sameSources = StoredSources(ini) == content.sources;
  std::array<bool, 11> write;
  bool anyWrite = false;
  for (size_t i = 0; i < files; ++i) {
    const bool kept = state != nullptr && state->known && sameSources && !state->fingerprints[i].isEmpty() &&
                      state->fingerprints[i] == prepared[i].fingerprint && state->stamps[i] == stamps[i] &&
                      StampOrNone(CachePath(folder, static_cast<int>(i))) == stamps[i];
    write[i] = !kept;
    anyWrite = anyWrite || write[i];
  }
  const std::vector<std::pair<QString, QString>> unchanged = DumpValues(stamps, extras, content.sources);
  bool storedAsIs = !anyWrite;
  for (const auto &[key, value] : unchanged)
    storedAsIs = storedAsIs && ini.ReadString(kSection, key, QStringLiteral("\n")) == value;
  if (storedAsIs) return true;  // nothing changed: not a byte written

  const auto fail = [&](const QString &path) {
    DeleteBootCache(folder);
    std::array<QString, 11> none;
    none.fill(kNoStamp);
    ini.WriteStrings(kSection, DumpValues(none, extras, content.sources));
    if (failedPath) *failedPath = path;
    if (state) *state = BootCacheState();
    return false;
  };
  if (!QDir().mkpath(folder)) return fail(folder);

  // The stamps of the files about to be written are withdrawn first, in one write of the
  // settings file: a save cut short (the program killed, the machine off) must not
  // leave new files under stamps that still match them -- a file rewritten within the
  // same second at the same size keeps its stamp -- beside old files whose stamps
  // match too, a cache of two saves that would load as one. The files left alone hold
  // what this save would write into them.
  //
  // The raw QSO rows and the memory tables (hundreds of megabytes) are then written
  // into their files in place, made when missing: replacing such a file makes the
  // system free all its pages and allocate new ones, and a replacement waits until its
  // data is on the disk; either takes seconds. With its stamp withdrawn, a file that a
  // save leaves half-written is invalid, as a missing one would be.
  std::vector<std::pair<QString, QString>> withdrawn;
  for (size_t i = 0; i < files; ++i)
    if (write[i] && stamps[i] != kNoStamp)
      withdrawn.emplace_back(QString::fromLatin1(BootCacheFiles[i].name), kNoStamp);
  if (!withdrawn.empty() && !ini.WriteStrings(kSection, withdrawn)) return fail(iniPath);

  for (size_t i = 0; i < files; ++i) {
    if (!write[i]) continue;
    const QString path = CachePath(folder, static_cast<int>(i));
    if (!SaveFile(folder, static_cast<int>(i), content, prepared[i])) return fail(path);
    stamps[i] = prepared[i].noFile ? kNoStamp : StampOrNone(path);
  }

  // The eleven stamps, the extras and the sources in one write of the file: a cache
  // that loads has the extras and sources of its own save.
  if (!ini.WriteStrings(kSection, DumpValues(stamps, extras, content.sources))) return fail(iniPath);
  if (state) {
    state->known = true;
    for (size_t i = 0; i < files; ++i) state->fingerprints[i] = prepared[i].fingerprint;
    state->stamps = stamps;
  }
  return true;
}

// The files are read in lanes, each lane on a thread of its own from the beginning and
// its files in order: the QSO rows (which load in parts of their own) and the log table
// each alone, the small rest together.
struct BootCacheLoad::Reads {
  static constexpr size_t kLaneCount = 3;
  static constexpr std::array<size_t, 11> kLaneOf = {2, 0, 2, 2, 2, 2, 2, 2, 2, 1, 2};

  std::array<QString, 11> stamps;
  // Each file's read, written by its lane only; valid once the lane's future is taken.
  std::array<StagedFile, 11> staged;
  // Declared after what the lanes write: futures of std::async wait for their threads
  // when they go, so a load that ends early (a damaged file, an exception) waits here
  // until every read is over.
  std::array<std::future<void>, kLaneCount> lanes;

  // The read of file `file`, once its lane is over; a lane whose thread could not be
  // started runs here.
  StagedFile Take(int file) {
    std::future<void> &lane = lanes[kLaneOf[static_cast<size_t>(file)]];
    if (lane.valid()) lane.get();
    return std::move(staged[static_cast<size_t>(file)]);
  }
};

BootCacheLoad::BootCacheLoad(const QString &folder, const QString &iniPath, const BootCacheContent &content,
                             BootCacheExtras &extras) {
  const IniFile ini(iniPath);
  std::array<QString, 11> stamps;
  bool valid = true;
  for (int i = 0; valid && i < static_cast<int>(BootCacheFiles.size()); ++i) {
    const QString stamp = BootCacheStamp(CachePath(folder, i));
    valid =
        !stamp.isEmpty() &&
        stamp == ini.ReadString(kSection, QString::fromLatin1(BootCacheFiles[static_cast<size_t>(i)].name), QString());
    stamps[static_cast<size_t>(i)] = stamp;
  }
  // Results of other copies than those in the data folder now are another logbook's.
  const BootCacheSources stored = StoredSources(ini);
  if (content.sources.Known() && stored != content.sources) valid = false;
  extras.lastRecNum = ini.ReadInteger(kSection, QStringLiteral("LastRecNum"), extras.lastRecNum);
  extras.appendMode = ini.ReadBool(kSection, QStringLiteral("AppendMode"), extras.appendMode);
  if (!valid) return;

  // A table or store not given reads nothing.
  std::array<bool, 11> wanted;
  for (int i = 0; i < static_cast<int>(BootCacheFiles.size()); ++i) {
    const BootCacheKind kind = BootCacheFiles[static_cast<size_t>(i)].kind;
    if (kind == BootCacheKind::LogTable || kind == BootCacheKind::MasterTable)
      wanted[static_cast<size_t>(i)] = TableOf(content, i) != nullptr;
    else
      wanted[static_cast<size_t>(i)] = kind != BootCacheKind::QsoRows || content.qsoStore != nullptr;
  }
  reads_ = std::make_unique<Reads>();
  reads_->stamps = stamps;
  // The lanes of the largest files first.
  for (size_t lane = 0; lane < Reads::kLaneCount; ++lane) {
    const auto read = [folder, wanted, lane, reads = reads_.get()] {
      for (int file = 0; file < static_cast<int>(BootCacheFiles.size()); ++file) {
        if (Reads::kLaneOf[static_cast<size_t>(file)] != lane) continue;
        try {
          reads->staged[static_cast<size_t>(file)] = StageFile(folder, file, wanted[static_cast<size_t>(file)]);
        } catch (const std::exception &) {
          // Out of memory: the file counts as unreadable (not ok), as a damaged one does.
        }
      }
    };
    reads_->lanes[lane] = std::async(std::launch::async | std::launch::deferred, read);
  }
}

BootCacheLoad::BootCacheLoad(BootCacheLoad &&) noexcept = default;
BootCacheLoad &BootCacheLoad::operator=(BootCacheLoad &&) noexcept = default;
BootCacheLoad::~BootCacheLoad() = default;

BootCacheLoadResult BootCacheLoad::Finish(BootCacheContent &content, const std::function<void(int, bool)> &progress,
                                          BootCacheState *state) {
  if (state) *state = BootCacheState();
  if (!reads_) return BootCacheLoadResult::Invalid;
  // The reads end with this function, whatever way it ends.
  const std::unique_ptr<Reads> reads = std::move(reads_);

  const int files = static_cast<int>(BootCacheFiles.size());
  BootCacheLoadResult result = BootCacheLoadResult::Loaded;
  std::array<QByteArray, 11> fingerprints;
  for (int i = 0; i < files; ++i) {
    if (progress) progress(i, false);
    bool ok = false;
    try {
      StagedFile file = reads->Take(i);
      ok = CommitFile(i, file, content, fingerprints[static_cast<size_t>(i)]);
    } catch (const std::exception &) {
      ok = false;
    }
    if (progress) progress(i, true);
    if (!ok) {
      result = BootCacheLoadResult::Damaged;
      break;
    }
  }
  if (state && result == BootCacheLoadResult::Loaded) {
    state->known = true;
    state->fingerprints = fingerprints;
    state->stamps = reads->stamps;
  }
  return result;
}

BootCacheLoadResult LoadBootCache(const QString &folder, const QString &iniPath, BootCacheContent &content,
                                  BootCacheExtras &extras, const std::function<void(int, bool)> &progress,
                                  BootCacheState *state) {
  BootCacheLoad load(folder, iniPath, content, extras);
  return load.Finish(content, progress, state);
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
