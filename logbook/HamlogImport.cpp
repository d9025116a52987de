#include "HamlogImport.h"

#include "ProgramFolder.h"

#include "Cp932.h"
#include "DataFolder.h"
#include "DbfReader.h"
#include "FileUtil.h"
#include "HamlogFields.h"
#include "KernelFileCopy.h"
#include "ProgressPhase.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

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

HamlogImportFiles HamlogImportPaths(HamlogImportMode mode) {
  const QString folder = DataFolder::Root().Path();
  const bool log = mode == HamlogImportMode::Logbook;
  HamlogImportFiles f;
  f.copy = FindFileNoCase(folder, log ? QStringLiteral("hamlog.hdb") : QStringLiteral("hamlog.mst"));
  f.work = FindFileNoCase(folder, log ? QStringLiteral("hamlog.dbf") : QStringLiteral("hammst.dbf"));
  f.displayName = ProgramFolder::ShownOf(f.copy);
  return f;
}

bool HamlogImportNeeded(const MemTable &table, const HamlogImportFiles &files) {
  if (!table.Active() || table.RecordCount() == 0) return true;
  if (!QFileInfo::exists(files.copy) || !QFileInfo::exists(files.work)) return true;
  return FileStamp(files.copy) != FileStamp(files.work);
}

bool HamlogImportNeeded(HamlogImportMode mode, const MemTable &table) {
  return HamlogImportNeeded(table, HamlogImportPaths(mode));
}

HamlogProgressStage HamlogImportProgressStage(HamlogImportMode mode) {
  return mode == HamlogImportMode::Logbook ? HamlogProgressStage{kStageLogbookImport, 30, kPhaseLogbookImport}
                                           : HamlogProgressStage{kStageMasterImport, 50, kPhaseMasterImport};
}

namespace {

// Makes `table` the open, empty, unfiltered table of `fields`, with room for `rowCount`
// records: a text takes at most its field's bytes, half again in UTF-8 (a two-byte
// character of the file is three bytes), and its NUL; with that room no column ever
// moves. Room that stays unused costs address space.
void OpenImportTable(MemTable &table, const std::vector<MemField> &fields, int rowCount) {
  table.SetFiltered(false);
  table.SetFieldDefs(fields);
  table.CreateDataSet();
  table.ReserveRecords(rowCount);
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].type != 'N' && fields[i].size > 0)
      table.ReserveText(int(i), size_t(rowCount) * (size_t(fields[i].size) * 3 / 2 + 1));
}

// The checked layout of a file and what the import makes of it.
struct ReadPlan {
  bool log = false;
  std::vector<FieldPlan> fields;  // one per file field
  std::vector<MemField> defs;     // the table's fields: the file's, then the added ones
  int first = 0;                  // the first added field
  int dateField = -1, timeField = -1, idoField = -1;
  int count = 0;
};

// Checks the file (expected fields, unique names, UTC dates that move to Japan time)
// and makes its plan; nothing is handed out yet. On false `error` says why.
bool PrepareRead(HamlogImportMode mode, DbfReader &reader, const QString &displayName, ReadPlan &r, QString *error) {
  const bool log = mode == HamlogImportMode::Logbook;
  r.log = log;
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

  r.fields.assign(layout.fields.size(), FieldPlan());
  int rmk1Length = 0, rmk2Length = 0;
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const DbfField &f = layout.fields[i];
    FieldPlan &p = r.fields[i];
    p.offset = f.offset;
    p.length = f.length;
    p.numeric = f.type == 'N';
    r.defs.push_back(MemField{f.name, p.numeric ? 'N' : 'C', f.length});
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
  r.first = int(r.defs.size());
  const auto add = [&](const char *name, int size) { r.defs.push_back(MemField{QLatin1String(name), 'C', size}); };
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
  for (size_t i = 0; i < r.defs.size(); ++i) {
    if (r.defs[i].name.isEmpty()) {
      *error = DbfReader::DamagedText(displayName, QStringLiteral("名前のない項目があります。"));
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      if (r.defs[i].name.compare(r.defs[j].name, Qt::CaseInsensitive) == 0) {
        *error = DbfReader::DamagedText(displayName, QStringLiteral("項目 %1 が重複しています。").arg(r.defs[i].name));
        return false;
      }
    }
  }

  r.count = layout.recordCount;
  r.dateField = log ? FindField(layout, "DATE") : -1;
  r.timeField = log ? FindField(layout, "TIME") : -1;
  r.idoField = log ? -1 : FindField(layout, "IDO");

  // Logbook only: every time kept in UTC must move to Japan time, which needs a real
  // date. Checked before the table is touched, so a bad record leaves the previous
  // rows in place instead of half a logbook.
  if (log) {
    const FieldPlan &dateField = r.fields[size_t(r.dateField)];
    const FieldPlan &timeField = r.fields[size_t(r.timeField)];
    QString badRecord;
    const bool read = reader.ForEachRecord(
        [&](const char *record, int index) {
          const std::string_view date = FieldView(record, dateField);
          const std::string_view time = FieldView(record, timeField);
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
  return true;
}

// Makes some of a record's cells: one file field and the columns derived from it, or
// added columns. Each task keeps its own caches, so tasks run side by side on threads;
// the text of a cell stays valid until the task's next Decode.
class CellTask {
 public:
  virtual ~CellTask() = default;
  virtual void Decode(const char *record, int n, HamlogCell *cells) = 0;
  std::vector<int> outputs;  // the cells Decode writes
  size_t weight = 1;         // rough cost per record, to start the heavy tasks first
};

// A text or numeric file field, with the band key column of FREQ and the upper-case
// copies of the Remarks.
class FieldTask : public CellTask {
 public:
  FieldTask(const FieldPlan &p, int index, int derived) : plan_(p), index_(index), derived_(derived) {
    outputs.push_back(index);
    if (derived >= 0) outputs.push_back(derived);
    weight = size_t(p.length) * (derived >= 0 ? 2 : 1) + 4;
    if (p.role == Role::Freq) bandTexts_.resize(5001);
  }
  void Decode(const char *record, int, HamlogCell *cells) override {
    TextCache::Entry &e = cache_.Find(HamlogFieldBytes(FieldView(record, plan_)), plan_.role, plan_.numeric);
    HamlogCell &cell = cells[index_];
    if (!plan_.numeric) {
      cell = TextCell(e.utf8);
    } else {
      cell = HamlogCell();
      if (e.isNumber) {
        cell.kind = HamlogCell::Number;
        cell.number = e.number;
      }
    }
    if (derived_ < 0) return;
    if (plan_.role == Role::Freq) {
      std::string &band = bandTexts_[size_t(e.bandKey)];
      if (band.empty()) band = std::to_string(e.bandKey);
      cells[derived_] = TextCell(band);
    } else {
      cells[derived_] = TextCell(e.upper);
    }
  }

 private:
  FieldPlan plan_;
  int index_;
  int derived_;  // FREQ2, RMK1U or RMK2U; -1 for none
  TextCache cache_;
  std::vector<std::string> bandTexts_;
};

// DATE and TIME of the logbook, kept empty, and DATE2 / TIME2 in Japan time.
class StampTask : public CellTask {
 public:
  StampTask(const ReadPlan &r) : date_(r.fields[size_t(r.dateField)]), time_(r.fields[size_t(r.timeField)]) {
    dateIndex_ = r.dateField;
    timeIndex_ = r.timeField;
    date2_ = r.first + 1;
    time2_ = r.first + 2;
    outputs = {dateIndex_, timeIndex_, date2_, time2_};
    weight = 24;
    timeTexts_.resize(24 * 60);
  }
  void Decode(const char *record, int, HamlogCell *cells) override {
    cells[dateIndex_] = TextCell({});
    cells[timeIndex_] = TextCell({});
    const HamlogStamp s = DecodeHamlogStamp(FieldView(record, date_), FieldView(record, time_));
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    MoveHamlogStampToJapanTime(s, &y, &m, &d, &h, &mi);  // UTC dates checked before
    char buf[64];
    // DATE2: a moved time is "%04d/%02d/%02d" of its year; a Japan time keeps the
    // stored century and year bytes side by side.
    const int64_t dateKey = s.utc ? (int64_t(1) << 40) | (int64_t(y) * 10000 + m * 100 + d)
                                  : int64_t(uint32_t(s.century & 0xFF) << 24 | uint32_t(s.yearInCentury & 0xFF) << 16 |
                                            uint32_t(s.month & 0xFF) << 8 | uint32_t(s.day & 0xFF));
    if (dateKey != lastDateKey_) {
      const int len =
          s.utc ? std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d)
                : std::snprintf(buf, sizeof buf, "%02d%02d/%02d/%02d", s.century, s.yearInCentury, s.month, s.day);
      lastDate_.assign(buf, size_t(len));
      lastDateKey_ = dateKey;
    }
    cells[date2_] = TextCell(lastDate_);
    // Japan times "hh:mmJ" of a valid clock time, made once each.
    std::string *time = &oddTime_;
    if (h >= 0 && h < 24 && mi < 60) time = &timeTexts_[size_t(h * 60 + mi)];
    if (time->empty() || time == &oddTime_) {
      const int len = std::snprintf(buf, sizeof buf, "%02d:%02dJ", h, mi);
      time->assign(buf, size_t(len));
    }
    cells[time2_] = TextCell(*time);
  }

 private:
  FieldPlan date_, time_;
  int dateIndex_, timeIndex_, date2_, time2_;
  std::vector<std::string> timeTexts_;
  std::string oddTime_;
  int64_t lastDateKey_ = -1;
  std::string lastDate_;
};

// IDO of the QTH master, kept empty, and its readable position NE.
class IdoTask : public CellTask {
 public:
  IdoTask(const ReadPlan &r) : ido_(r.fields[size_t(r.idoField)]), idoIndex_(r.idoField), ne_(r.first + 1) {
    outputs = {idoIndex_, ne_};
    weight = size_t(ido_.length) + 4;
  }
  void Decode(const char *record, int, HamlogCell *cells) override {
    cells[idoIndex_] = TextCell({});
    text_ = DecodeHamlogIdo(FieldView(record, ido_));
    cells[ne_] = TextCell(text_);
  }

 private:
  FieldPlan ido_;
  int idoIndex_, ne_;
  std::string text_;
};

// The record number "%7d", the fields that stay null and the added columns that start
// as "0" or empty.
class FixedTask : public CellTask {
 public:
  explicit FixedTask(const ReadPlan &r) : num_(r.first) {
    outputs.push_back(num_);
    for (size_t i = 0; i < r.fields.size(); ++i)
      if (r.fields[i].role == Role::Null) fixed_.push_back({int(i), HamlogCell()});
    const HamlogCell zero = TextCell("0"), empty = TextCell({});
    if (r.log) {
      for (int k : {3, 4, 5}) fixed_.push_back({r.first + k, zero});   // INDX1-INDX3
      for (int k : {7, 8, 9}) fixed_.push_back({r.first + k, empty});  // EXTR, QSOS, CLAS
    } else {
      for (int k : {2, 3, 4, 5}) fixed_.push_back({r.first + k, zero});  // INF1-INF4
    }
    for (const auto &f : fixed_) outputs.push_back(f.first);
    weight = 8 + fixed_.size();
  }
  void Decode(const char *, int n, HamlogCell *cells) override {
    cells[num_] = TextCell(RecordNumberText(n + 1, numBuf_));
    for (const auto &[index, cell] : fixed_) cells[index] = cell;
  }

 private:
  int num_;
  std::vector<std::pair<int, HamlogCell>> fixed_;
  char numBuf_[16];
};

std::vector<std::unique_ptr<CellTask>> MakeTasks(const ReadPlan &r) {
  std::vector<std::unique_ptr<CellTask>> tasks;
  tasks.push_back(std::make_unique<FixedTask>(r));
  if (r.log) tasks.push_back(std::make_unique<StampTask>(r));
  if (!r.log) tasks.push_back(std::make_unique<IdoTask>(r));
  for (size_t i = 0; i < r.fields.size(); ++i) {
    const FieldPlan &p = r.fields[i];
    int derived = -1;
    switch (p.role) {
      case Role::Null:
      case Role::Date:
      case Role::Time:
      case Role::Ido:
        continue;
      case Role::Freq:
        derived = r.first + 6;  // FREQ2
        break;
      case Role::Rmk1:
        derived = r.first + 10;  // RMK1U
        break;
      case Role::Rmk2:
        derived = r.first + 11;  // RMK2U
        break;
      case Role::Text:
        break;
    }
    tasks.push_back(std::make_unique<FieldTask>(p, int(i), derived));
  }
  return tasks;
}

// Runs the tasks over the mapped records into the table's columns, a task per thread
// at a time, the heavy ones first; the calling thread reports the progress. Rethrows
// what a task threw, with the table emptied.
void FillByColumns(MemTable &table, const ReadPlan &r, std::vector<std::unique_ptr<CellTask>> &tasks,
                   const char *records, int recordLength, const HamlogImportProgress &progress) {
  const int count = r.count;
  table.BeginColumnFill(count);
  std::vector<MemTable::ColumnFiller> fillers;
  fillers.reserve(r.defs.size());
  for (size_t i = 0; i < r.defs.size(); ++i) fillers.push_back(table.FillColumn(int(i)));
  std::stable_sort(tasks.begin(), tasks.end(), [](const auto &a, const auto &b) { return a->weight > b->weight; });

  // Records go through a task in blocks, so that progress is counted as it goes.
  constexpr int kBlock = 8192;
  const int64_t units = int64_t(count) * int64_t(tasks.size());
  std::atomic<int64_t> done{0};
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  std::exception_ptr failure;
  int running = 0;

  const auto work = [&] {
    std::vector<HamlogCell> cells(r.defs.size());
    try {
      for (size_t t; !stop.load(std::memory_order_relaxed) && (t = next.fetch_add(1)) < tasks.size();) {
        CellTask &task = *tasks[t];
        for (int begin = 0; begin < count && !stop.load(std::memory_order_relaxed); begin += kBlock) {
          const int end = std::min(count, begin + kBlock);
          const char *record = records + size_t(begin) * size_t(recordLength);
          for (int n = begin; n < end; ++n, record += recordLength) {
            task.Decode(record, n, cells.data());
            for (const int out : task.outputs) fillers[size_t(out)].Append(cells[size_t(out)]);
          }
          done.fetch_add(end - begin, std::memory_order_relaxed);
        }
      }
    } catch (...) {
      std::lock_guard lock(mutex);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
    std::lock_guard lock(mutex);
    --running;
    finished.notify_all();
  };

  // A thread per core at most (and one for a small file): the columns are independent,
  // so the work needs no joining afterwards.
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = std::clamp(std::min(cores, int(tasks.size())), 1, count < 4 * kBlock ? 1 : 8);
  std::vector<std::thread> pool;
  running = threads;
  try {
    for (int i = 0; i < threads; ++i) pool.emplace_back(work);
  } catch (...) {
    // Without a thread of its own the work runs here.
    std::lock_guard lock(mutex);
    running -= threads - int(pool.size());
  }
  if (pool.empty()) {
    running = 1;
    work();
  }
  int reported = 0;
  {
    std::unique_lock lock(mutex);
    while (running > 0) {
      finished.wait_for(lock, std::chrono::milliseconds(15));
      if (!progress || units == 0) continue;
      const int step = int(done.load(std::memory_order_relaxed) * count / units);
      if (step > reported && step < count) {
        reported = step;
        lock.unlock();
        try {
          progress(step, count);
        } catch (...) {
          // The workers stop, and the table empties below as after a failed task.
          const std::lock_guard guard(mutex);
          if (!failure) failure = std::current_exception();
          stop = true;
        }
        lock.lock();
      }
    }
  }
  for (std::thread &t : pool) t.join();
  if (failure) {
    table.AbortColumnFill();
    std::rethrow_exception(failure);
  }
  table.EndColumnFill();
  if (progress && count > 0) progress(count, count);
}

}  // namespace

void MemTableSink::Begin(const std::vector<MemField> &fields, int rowCount) {
  begun_ = true;
  OpenImportTable(table_, fields, rowCount);
  table_.BeginBulkAppend();
}

void MemTableSink::Row(const std::vector<HamlogCell> &cells) { table_.AppendCells(cells.data(), cells.size()); }

void MemTableSink::End() { table_.EndBulkAppend(); }

namespace {

// The checked file's records one after another, each decoded whole into the sink.
bool ReadRows(DbfReader &reader, const ReadPlan &r, HamlogTableSink &sink, const HamlogImportProgress &progress,
              QString *error) {
  std::vector<std::unique_ptr<CellTask>> tasks = MakeTasks(r);
  sink.Begin(r.defs, r.count);
  std::vector<HamlogCell> cells(r.defs.size());
  const int count = r.count;
  const int progressEvery = std::max(1, count / 256);
  const bool read = reader.ForEachRecord(
      [&](const char *record, int n) {
        for (const auto &task : tasks) task->Decode(record, n, cells.data());
        sink.Row(cells);
        if (progress && ((n + 1) % progressEvery == 0 || n + 1 == count)) progress(n + 1, count);
        return true;
      },
      error);
  sink.End();
  return read;
}

}  // namespace

bool ReadHamlogTable(HamlogImportMode mode, const QString &path, const QString &displayName, HamlogTableSink &sink,
                     const HamlogImportProgress &progress, QString *error) {
  DbfReader reader(path, displayName,
                   mode == HamlogImportMode::Logbook ? int(LogColumnNames.size()) : int(MasterColumnNames.size()));
  if (!reader.Open(error)) return false;
  ReadPlan r;
  return PrepareRead(mode, reader, displayName, r, error) && ReadRows(reader, r, sink, progress, error);
}

bool ReadHamlogTableInto(HamlogImportMode mode, const QString &path, const QString &displayName, MemTable &table,
                         const HamlogImportProgress &progress, QString *error, bool *touched) {
  if (touched) *touched = false;
  DbfReader reader(path, displayName,
                   mode == HamlogImportMode::Logbook ? int(LogColumnNames.size()) : int(MasterColumnNames.size()));
  if (!reader.Open(error)) return false;
  ReadPlan r;
  if (!PrepareRead(mode, reader, displayName, r, error)) return false;
  const char *records = reader.MappedRecords();
  if (records == nullptr && r.count > 0) {
    // Not mappable: the records come in blocks, in order, to one row at a time.
    MemTableSink sink(table);
    const bool read = ReadRows(reader, r, sink, progress, error);
    if (touched) *touched = sink.Begun();
    return read;
  }
  std::vector<std::unique_ptr<CellTask>> tasks = MakeTasks(r);
  if (touched) *touched = true;
  OpenImportTable(table, r.defs, r.count);
  FillByColumns(table, r, tasks, records, reader.Layout().recordLength, progress);
  return true;
}

HamlogImportResult ImportHamlogTable(HamlogImportMode mode, MemTable &table, const HamlogImportProgress &progress) {
  HamlogImportResult result;
  if (mode != HamlogImportMode::Logbook && mode != HamlogImportMode::Master) return result;
  const HamlogImportFiles files = HamlogImportPaths(mode);
  if (!HamlogImportNeeded(table, files)) {
    result.rows = table.Active() ? table.RecordCount() : 0;
    return result;
  }
  // A copy that is no file (a FIFO, a device, a folder) is none: it is never opened.
  if (!QFileInfo(files.copy).isFile()) {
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
  // The working copy is written into the old one by the system's own copy: replacing a
  // file of a few hundred MB makes the system free and allocate all its pages, and the
  // bytes need not pass through the program. A copy that fails part-way is removed
  // below, so it is never taken for the current copy.
  if (!CopyFileInto(files.copy, files.work)) {
    // Reading the old working copy would show the previous logbook as if current.
    return fail(DbfReader::DamagedText(files.displayName,
                                       QStringLiteral("作業用ﾌｧｲﾙ %1 が作成できません。")
                                           .arg(ProgramFolder::ShownOf(files.work))));
  }
  // Half a table is worse than none: closing it makes the next load import again.
  bool touched = false;
  const auto closePartial = [&] {
    if (!touched) return;
    try {
      table.Close();
    } catch (...) {
    }
  };
  QString error;
  try {
    if (!ReadHamlogTableInto(mode, files.work, files.displayName, table, progress, &error, &touched)) {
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
