#include "HamlogImport.h"

#include "Cp932.h"
#include "DbfReader.h"
#include "FileUtil.h"
#include "HamlogFields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

const std::array<const char *, 28> LogColumnNames = {"NUM",   "RMK1",  "RMK2",  "DATE2", "TIME2", "CALLS", "HIS",
                                                     "MY",    "FREQ",  "MODE",  "CODE",  "GL",    "QSL",   "NAME",
                                                     "QTH",   "EXTR",  "QSOS",  "CLAS",  "FLAG",  "INDX1", "INDX2",
                                                     "INDX3", "FREQ2", "RMK1U", "RMK2U", "IGN",   "DATE",  "TIME"};

const std::array<const char *, 13> MasterColumnNames = {"CODE", "QTH", "FLG",  "HED",  "ERIA", "CFM", "WKD",
                                                        "IDO",  "NE",  "INF1", "INF2", "INF3", "INF4"};

const std::array<const char *, 16> LogFileFields = {"CALLS", "IGN", "DATE", "TIME", "CODE", "GL",  "QSL",  "FLAG",
                                                    "HIS",   "MY",  "FREQ", "MODE", "NAME", "QTH", "RMK1", "RMK2"};

const std::array<const char *, 8> MasterFileFields = {"CODE", "QTH", "FLG", "HED", "ERIA", "CFM", "WKD", "IDO"};

namespace {

// What the import does with a file field.
enum class Role : unsigned char { Null, Text, Rmk1, Rmk2, Freq, Date, Time, Ido };

template <size_t N>
bool InList(const std::array<const char *, N> &names, const QString &name) {
  for (const char *n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

// Decoded texts of one column, keyed by the field's bytes. Logbooks repeat their
// values (modes, reports, bands, places, call signs of regulars), so most fields of a
// record are found here and cost a compare instead of a decode.
class TextCache {
 public:
  struct Entry {
    std::string bytes;
    std::string utf8;
    std::string upper;  // Remarks only
    double number = 0;
    bool isNumber = false;  // 'N' fields: the text read as a number
    int bandKey = 0;        // FREQ only
    bool used = false;
  };

  Entry &Find(std::string_view bytes, Role role, bool numeric) {
    Entry &e = slots_[Hash(bytes) & (kSlots - 1)];
    if (e.used && e.bytes == bytes) return e;
    e.used = true;
    e.bytes.assign(bytes.data(), bytes.size());
    const bool remarks = role == Role::Rmk1 || role == Role::Rmk2;
    if (IsAscii(bytes)) {
      // Shift-JIS and UTF-8 agree on ASCII, and so does upper-casing.
      e.utf8.assign(bytes.data(), bytes.size());
      if (remarks) {
        e.upper = e.utf8;
        for (char &c : e.upper)
          if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      }
    } else {
      const QString text = Cp932Decode(bytes);
      e.utf8 = text.toStdString();
      if (remarks) e.upper = text.toUpper().toStdString();  // full-width letters too; kana stay
    }
    if (numeric) {
      // A dBase numeric field: its text through the number conversion; none = null.
      bool ok = false;
      e.number = QString::fromStdString(e.utf8).toDouble(&ok);
      e.isNumber = ok;
    }
    if (role == Role::Freq) e.bandKey = HamlogBandKey(bytes);
    return e;
  }

 private:
  // The first and last eight bytes and the length: enough to tell a field's values
  // apart, and a collision only costs a decode.
  static uint64_t Hash(std::string_view bytes) {
    uint64_t head = 0, tail = 0;
    std::memcpy(&head, bytes.data(), std::min<size_t>(8, bytes.size()));
    if (bytes.size() > 8) std::memcpy(&tail, bytes.data() + bytes.size() - 8, 8);
    const uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15u) ^ bytes.size()) * 0xFF51AFD7ED558CCDu;
    return h ^ (h >> 29);
  }
  static bool IsAscii(std::string_view bytes) {
    for (unsigned char c : bytes)
      if (c >= 0x80) return false;
    return true;
  }

  static constexpr size_t kSlots = 64;
  std::array<Entry, kSlots> slots_;
};

// "%7d" without the cost of a format call per record.
std::string_view RecordNumberText(int n, char (&buf)[16]) {
  char *end = buf + sizeof buf;
  char *p = end;
  unsigned v = unsigned(n);
  do {
    *--p = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (end - p < 7) *--p = ' ';
  return std::string_view(p, size_t(end - p));
}

HamlogCell TextCell(std::string_view utf8) {
  HamlogCell c;
  c.kind = HamlogCell::Text;
  c.utf8 = utf8;
  return c;
}

struct FieldPlan {
  Role role = Role::Null;
  bool numeric = false;
  int offset = 0;
  int length = 0;
};

std::string_view FieldView(const char *record, const FieldPlan &f) {
  return std::string_view(record + f.offset, size_t(f.length));
}

int FindField(const DbfLayout &layout, const char *name) {
  for (size_t i = 0; i < layout.fields.size(); ++i)
    if (layout.fields[i].name == QLatin1String(name)) return int(i);
  return -1;
}

}  // namespace

HamlogImportFiles HamlogImportPaths(int mode) {
  const QString folder = DataPath(QStringLiteral("KESTOVA_DATA"));
  const bool log = mode == 0;
  HamlogImportFiles f;
  f.copy = FindFileNoCase(folder, log ? QStringLiteral("hamlog.hdb") : QStringLiteral("hamlog.mst"));
  f.work = FindFileNoCase(folder, log ? QStringLiteral("hamlog.dbf") : QStringLiteral("hammst.dbf"));
  f.displayName = QDir::toNativeSeparators(f.copy);
  return f;
}

bool HamlogImportNeeded(const MemTable &table, const HamlogImportFiles &files) {
  if (!table.Active() || table.RecordCount() == 0) return true;
  if (!QFileInfo::exists(files.copy) || !QFileInfo::exists(files.work)) return true;
  return FileStamp(files.copy) != FileStamp(files.work);
}

bool HamlogImportNeeded(int mode, const MemTable &table) { return HamlogImportNeeded(table, HamlogImportPaths(mode)); }

HamlogProgressStage HamlogImportProgressStage(int mode) {
  return mode == 0 ? HamlogProgressStage{50, 30, 101} : HamlogProgressStage{60, 50, 102};
}

void MemTableSink::Begin(const std::vector<MemField> &fields, int rowCount) {
  begun_ = true;
  table_.SetFiltered(false);
  table_.SetFieldDefs(fields);
  table_.CreateDataSet();
  table_.ReserveRecords(rowCount);
  // A text takes at most its field's bytes, half again in UTF-8 (a two-byte character
  // of the file is three bytes), and its NUL: with that room no column ever moves.
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].type != 'N' && fields[i].size > 0)
      table_.ReserveText(int(i), size_t(rowCount) * (size_t(fields[i].size) * 3 / 2 + 1));
  table_.BeginBulkAppend();
}

void MemTableSink::Row(const std::vector<HamlogCell> &cells) { table_.AppendCells(cells.data(), cells.size()); }

void MemTableSink::End() { table_.EndBulkAppend(); }

bool ReadHamlogTable(int mode, const QString &path, const QString &displayName, HamlogTableSink &sink,
                     const HamlogImportProgress &progress, QString *error) {
  const bool log = mode == 0;
  DbfReader reader(path, displayName, log ? int(LogColumnNames.size()) : int(MasterColumnNames.size()));
  if (!reader.Open(error)) return false;
  const DbfLayout &layout = reader.Layout();

  // A field the later steps rely on must be there; without it the rows would be
  // silently blank where the operator has data.
  const auto requireAll = [&](const auto &names) {
    for (const char *name : names) {
      if (FindField(layout, name) < 0) {
        *error = DbfReader::DamagedText(displayName, QStringLiteral("項目 %1 がありません。").arg(QLatin1String(name)));
        return false;
      }
    }
    return true;
  };
  if (log ? !requireAll(LogFileFields) : !requireAll(MasterFileFields)) return false;

  // The plan of the file's fields and the table's field definitions.
  std::vector<FieldPlan> plan(layout.fields.size());
  std::vector<MemField> defs;
  int rmk1Length = 0, rmk2Length = 0;
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const DbfField &f = layout.fields[i];
    FieldPlan &p = plan[i];
    p.offset = f.offset;
    p.length = f.length;
    p.numeric = f.type == 'N';
    defs.push_back(MemField{f.name, p.numeric ? 'N' : 'C', f.length});
    if (f.name == QLatin1String("RMK1")) rmk1Length = f.length;
    if (f.name == QLatin1String("RMK2")) rmk2Length = f.length;
    if (!(log ? InList(LogColumnNames, f.name) : InList(MasterColumnNames, f.name)))
      p.role = Role::Null;
    else if (log && f.name == QLatin1String("RMK1"))
      p.role = Role::Rmk1;
    else if (log && f.name == QLatin1String("RMK2"))
      p.role = Role::Rmk2;
    else if (log && f.name == QLatin1String("FREQ"))
      p.role = Role::Freq;
    else if (log && f.name == QLatin1String("DATE"))
      p.role = Role::Date;
    else if (log && f.name == QLatin1String("TIME"))
      p.role = Role::Time;
    else if (!log && f.name == QLatin1String("IDO"))
      p.role = Role::Ido;
    else
      p.role = Role::Text;
  }
  const int first = int(defs.size());
  const auto add = [&](const char *name, int size) { defs.push_back(MemField{QLatin1String(name), 'C', size}); };
  if (log) {
    for (const char *n : {"NUM", "DATE2", "TIME2", "INDX1", "INDX2", "INDX3", "FREQ2", "EXTR"}) add(n, 10);
    add("QSOS", 30);
    add("CLAS", 10);
    add("RMK1U", rmk1Length);
    add("RMK2U", rmk2Length);
  } else {
    add("NUM", 10);
    add("NE", 30);
    for (const char *n : {"INF1", "INF2", "INF3", "INF4"}) add(n, 10);
  }

  // Field names must be unique (as the table and the query's SQLite table need them);
  // a file field named like an added one, or without a name, is a damaged header.
  for (size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].name.isEmpty()) {
      *error = DbfReader::DamagedText(displayName, QStringLiteral("名前のない項目があります。"));
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      if (defs[i].name.compare(defs[j].name, Qt::CaseInsensitive) == 0) {
        *error = DbfReader::DamagedText(displayName, QStringLiteral("項目 %1 が重複しています。").arg(defs[i].name));
        return false;
      }
    }
  }

  const int count = layout.recordCount;
  const int dateField = log ? FindField(layout, "DATE") : -1;
  const int timeField = log ? FindField(layout, "TIME") : -1;
  const int idoField = log ? -1 : FindField(layout, "IDO");

  // First pass, logbook only: every time kept in UTC must move to Japan time, which
  // needs a real date. Checked before the table is touched, so a bad record leaves the
  // previous rows in place instead of half a logbook.
  if (log) {
    QString badRecord;
    const bool read = reader.ForEachRecord(
        [&](const char *record, int index) {
          const std::string_view date = FieldView(record, plan[size_t(dateField)]);
          const std::string_view time = FieldView(record, plan[size_t(timeField)]);
          const HamlogStamp s = DecodeHamlogStamp(date, time);
          int y, m, d, h, mi;
          if (s.utc && !MoveHamlogStampToJapanTime(s, &y, &m, &d, &h, &mi)) {
            badRecord = QStringLiteral("ﾚｺｰﾄﾞ %1 の日時 %2 %3 が正しくありません。")
                            .arg(index + 1)
                            .arg(QString::fromStdString(DecodeHamlogDate(date)),
                                 QString::fromStdString(DecodeHamlogTime(time)));
            return false;
          }
          return true;
        },
        error);
    if (!read) return false;
    if (!badRecord.isEmpty()) {
      *error = DbfReader::DamagedText(displayName, badRecord);
      return false;
    }
  }

  sink.Begin(defs, count);

  std::vector<TextCache> caches(plan.size());
  std::vector<HamlogCell> cells(defs.size());
  const HamlogCell emptyText = TextCell({});
  const HamlogCell zeroText = TextCell("0");
  std::vector<std::string> bandTexts(5001);
  // Japan times "hh:mmJ" of a valid clock time, made once each.
  std::vector<std::string> timeTexts(24 * 60);
  std::string oddTime;
  int64_t lastDateKey = -1;
  std::string lastDate;
  std::string ne;
  char numBuf[16];
  const int progressEvery = std::max(1, count / 256);

  const bool read = reader.ForEachRecord(
      [&](const char *record, int n) {
        const TextCache::Entry *rmk1 = nullptr;
        const TextCache::Entry *rmk2 = nullptr;
        int bandKey = 0;
        for (size_t i = 0; i < plan.size(); ++i) {
          const FieldPlan &p = plan[i];
          switch (p.role) {
            case Role::Null:
              cells[i] = HamlogCell();
              break;
            case Role::Date:
            case Role::Time:
            case Role::Ido:
              cells[i] = emptyText;
              break;
            default: {
              TextCache::Entry &e = caches[i].Find(HamlogFieldBytes(FieldView(record, p)), p.role, p.numeric);
              if (!p.numeric) {
                cells[i] = TextCell(e.utf8);
              } else {
                cells[i] = HamlogCell();
                if (e.isNumber) {
                  cells[i].kind = HamlogCell::Number;
                  cells[i].number = e.number;
                }
              }
              if (p.role == Role::Rmk1)
                rmk1 = &e;
              else if (p.role == Role::Rmk2)
                rmk2 = &e;
              else if (p.role == Role::Freq)
                bandKey = e.bandKey;
            }
          }
        }
        size_t k = size_t(first);
        cells[k++] = TextCell(RecordNumberText(n + 1, numBuf));
        if (log) {
          const HamlogStamp s =
              DecodeHamlogStamp(FieldView(record, plan[size_t(dateField)]), FieldView(record, plan[size_t(timeField)]));
          int y = 0, m = 0, d = 0, h = 0, mi = 0;
          MoveHamlogStampToJapanTime(s, &y, &m, &d, &h, &mi);  // UTC dates checked in the first pass
          char buf[64];
          // DATE2: a moved time is "%04d/%02d/%02d" of its year; a Japan time keeps the
          // stored century and year bytes side by side.
          const int64_t dateKey =
              s.utc ? (int64_t(1) << 40) | (int64_t(y) * 10000 + m * 100 + d)
                    : int64_t(uint32_t(s.century & 0xFF) << 24 | uint32_t(s.yearInCentury & 0xFF) << 16 |
                              uint32_t(s.month & 0xFF) << 8 | uint32_t(s.day & 0xFF));
          if (dateKey != lastDateKey) {
            const int len = s.utc ? std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d)
                                  : std::snprintf(buf, sizeof buf, "%02d%02d/%02d/%02d", s.century, s.yearInCentury,
                                                  s.month, s.day);
            lastDate.assign(buf, size_t(len));
            lastDateKey = dateKey;
          }
          cells[k++] = TextCell(lastDate);
          std::string *time = &oddTime;
          if (h >= 0 && h < 24 && mi < 60) time = &timeTexts[size_t(h * 60 + mi)];
          if (time->empty() || time == &oddTime) {
            const int len = std::snprintf(buf, sizeof buf, "%02d:%02dJ", h, mi);
            time->assign(buf, size_t(len));
          }
          cells[k++] = TextCell(*time);
          cells[k++] = zeroText;  // INDX1
          cells[k++] = zeroText;  // INDX2
          cells[k++] = zeroText;  // INDX3
          std::string &band = bandTexts[size_t(bandKey)];
          if (band.empty()) band = std::to_string(bandKey);
          cells[k++] = TextCell(band);  // FREQ2
          cells[k++] = emptyText;       // EXTR
          cells[k++] = emptyText;       // QSOS
          cells[k++] = emptyText;       // CLAS
          cells[k++] = rmk1 ? TextCell(rmk1->upper) : emptyText;
          cells[k++] = rmk2 ? TextCell(rmk2->upper) : emptyText;
        } else {
          ne = DecodeHamlogIdo(FieldView(record, plan[size_t(idoField)]));
          cells[k++] = TextCell(ne);
          for (int j = 0; j < 4; ++j) cells[k++] = zeroText;  // INF1-INF4
        }
        sink.Row(cells);
        if (progress && ((n + 1) % progressEvery == 0 || n + 1 == count)) progress(n + 1, count);
        return true;
      },
      error);
  sink.End();
  return read;
}

HamlogImportResult ImportHamlogTable(int mode, MemTable &table, const HamlogImportProgress &progress) {
  HamlogImportResult result;
  if (mode != 0 && mode != 1) return result;
  const HamlogImportFiles files = HamlogImportPaths(mode);
  if (!HamlogImportNeeded(table, files)) {
    result.rows = table.Active() ? table.RecordCount() : 0;
    return result;
  }
  if (!QFileInfo::exists(files.copy)) {
    result.status = HamlogImportStatus::CopyMissing;
    result.message = QStringLiteral(
        "複製済みのHamlog.hdbまたはHamlog.mstのﾌｧｲﾙが見つかりません。\n"
        "手動による再複製が必要のためﾃﾞｰﾀ更新処理を中断します。");
    result.rows = table.Active() ? table.RecordCount() : 0;
    return result;
  }
  const auto fail = [&](const QString &message) {
    // Without a working copy the next load reads the file again and reports again,
    // rather than taking the rows in the table for the current copy.
    QFile::remove(files.work);
    result.status = HamlogImportStatus::Failed;
    result.message = message;
    result.rows = table.Active() ? table.RecordCount() : 0;
    return result;
  };
  // The working copy is written into the old one: replacing a file of a few hundred MB
  // makes the system free and allocate all its pages. A copy that fails part-way is
  // removed below, so it is never taken for the current copy.
  if (!CopyFileKeepTime(files.copy, files.work, FileWriteMode::Overwrite)) {
    // Reading the old working copy would show the previous logbook as if current.
    return fail(DbfReader::DamagedText(
        files.displayName,
        QStringLiteral("作業用ﾌｧｲﾙ %1 が作成できません。").arg(QDir::toNativeSeparators(files.work))));
  }
  MemTableSink sink(table);
  // Half a table is worse than none: closing it makes the next load import again.
  const auto closePartial = [&] {
    if (!sink.Begun()) return;
    try {
      table.Close();
    } catch (...) {
    }
  };
  QString error;
  try {
    if (!ReadHamlogTable(mode, files.work, files.displayName, sink, progress, &error)) {
      closePartial();
      return fail(error);
    }
  } catch (const std::exception &e) {
    closePartial();
    return fail(DbfReader::DamagedText(files.displayName, QString::fromLocal8Bit(e.what())));
  }
  result.status = HamlogImportStatus::Imported;
  result.rows = table.RecordCount();
  return result;
}
