#include "LogQuery.h"

#include "Cp932.h"
#include "MemTable.h"
#include "QsoList.h"
#include "SideBySide.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct DbCloser {
  void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};

// Result columns that the store takes, by field name. IGN is not a store column of
// its own: its text is appended to CALLS.
struct NamedColumn {
  const char *name;
  int column;
};
constexpr int kIgnColumn = -2;
// Room left in each row for the texts the tally writes into every row of a result
// (QSOS "%5d %-8s %5d", the place code in EXTR, the flags in CLAS), so that they fit
// where the row is instead of moving every row to a bigger block of its own.
constexpr size_t kTallyRoom = 40;
// The query fills the store's columns up to CLAS; those after it stay empty.
constexpr int kFilledColumns = CLAS + 1;
constexpr std::array<NamedColumn, 19> kTakenColumns = {{
    {"CALLS", CALLS}, {"IGN", kIgnColumn}, {"CODE", CODE}, {"GL", GL},     {"QSL", QSL},   {"HIS", HIS},   {"MY", MY},
    {"FREQ", FREQ},   {"MODE", MODE},      {"NAME", NAME}, {"QTH", QTH},   {"RMK1", RMK1}, {"RMK2", RMK2}, {"NUM", NUM},
    {"DATE2", DATE2}, {"TIME2", TIME2},    {"EXTR", EXTR}, {"QSOS", QSOS}, {"CLAS", CLAS},
}};
static_assert(std::all_of(kTakenColumns.begin(), kTakenColumns.end(),
                          [](const NamedColumn &c) { return c.column < kFilledColumns; }));

int StoreColumnOfName(const char *name) {
  if (name == nullptr) return -1;
  for (const NamedColumn &c : kTakenColumns)
    if (sqlite3_stricmp(c.name, name) == 0) return c.column;
  return -1;
}

bool IsAscii(const unsigned char *text, int length) {
  int i = 0;
  for (; i + 8 <= length; i += 8) {  // eight bytes at a time: most texts are ASCII
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    if (word & 0x8080808080808080u) return false;
  }
  for (; i < length; ++i)
    if (text[i] >= 0x80) return false;
  return true;
}

// UTF-8 from the engine -> Shift-JIS of the store, without the trailing blanks and
// control bytes of the fixed-width dBase texts (leading blanks stay: NUM is "%7d").
// Most logbook fields are ASCII: their view points into the engine's own buffer (valid
// until the next step); other texts are converted into `buffer`, byte to byte.
std::string_view StoreText(const unsigned char *utf8, int length, std::string &buffer) {
  std::string_view text;
  if (utf8 == nullptr) {
    return text;
  } else if (IsAscii(utf8, length)) {
    text = std::string_view(reinterpret_cast<const char *>(utf8), static_cast<size_t>(length));
  } else {
    buffer.clear();
    Cp932EncodeUtf8(std::string_view(reinterpret_cast<const char *>(utf8), static_cast<size_t>(length)), buffer);
    text = buffer;
  }
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

std::string_view FormatNo(int number, char (&out)[16]) { return FormatRecordNumber(number, out); }

LogQueryRun Failure(LogQueryRun::Result result, std::string message) {
  LogQueryRun run;
  run.result = result;
  run.error = std::move(message);
  return run;
}

// Prepares `sql` and binds the query's parameters; false with the engine's reason.
bool Prepare(sqlite3 *db, const std::string &sql, const LogQuery &query,
             std::unique_ptr<sqlite3_stmt, StmtFinalizer> &stmt, std::string &error) {
  sqlite3_stmt *raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &raw, nullptr);
  stmt.reset(raw);
  if (rc == SQLITE_OK && raw == nullptr) {  // only blanks or comments
    error = "the query holds no statement";
    return false;
  }
  bool ok = rc == SQLITE_OK;
  for (size_t i = 0; ok && i < query.params.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    if (const auto *number = std::get_if<long long>(&query.params[i])) {
      ok = sqlite3_bind_int64(raw, index, *number) == SQLITE_OK;
    } else {
      const std::string &text = std::get<std::string>(query.params[i]);
      ok = sqlite3_bind_text(raw, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
    }
  }
  if (!ok) error = sqlite3_errmsg(db);
  return ok;
}

// A private in-memory database; NoDatabase with the reason when it cannot be opened.
LogQueryRun OpenMemoryDatabase(std::unique_ptr<sqlite3, DbCloser> &db) {
  sqlite3 *raw = nullptr;
  // The database is private to the call: no other thread can reach it.
  if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string message = raw ? sqlite3_errmsg(raw) : "out of memory";
    sqlite3_close(raw);
    return Failure(LogQueryRun::NoDatabase, message);
  }
  db.reset(raw);
  return {};
}

// expectedRows: how many rows the query can give at most (0 = unknown), so that the
// rows are collected without growing their vector again and again.
LogQueryRun RunQueryIntoQsoList(sqlite3 *db, const LogQuery &query, QsoList &store, size_t expectedRows) {
  std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt;
  if (std::string error; !Prepare(db, query.sql, query, stmt, error)) return Failure(LogQueryRun::QueryFailed, error);
  sqlite3_stmt *raw = stmt.get();

  const int columnCount = sqlite3_column_count(raw);
  std::vector<int> storeColumn(static_cast<size_t>(columnCount));
  for (int i = 0; i < columnCount; ++i)
    storeColumn[static_cast<size_t>(i)] = StoreColumnOfName(sqlite3_column_name(raw, i));

  // Rows are collected apart and join the store only when the whole query ran, so
  // a failure part-way leaves no half result behind.
  ChunkArena arena;  // the texts of `rows`, declared first so it outlives them
  QsoRowVector rows;
  rows.reserve(expectedRows);
  std::array<std::string, QsoColumnCount> buffers;  // converted texts
  std::array<std::string_view, QsoColumnCount> views;
  std::string ignBuffer, callWithIgn;
  char number[16];
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    views.fill(std::string_view());
    std::string_view ign;
    for (int i = 0; i < columnCount; ++i) {
      const int column = storeColumn[static_cast<size_t>(i)];
      if (column == -1) continue;
      const unsigned char *value = sqlite3_column_text(raw, i);
      const int length = sqlite3_column_bytes(raw, i);
      if (column == kIgnColumn)
        ign = StoreText(value, length, ignBuffer);
      else
        views[static_cast<size_t>(column)] = StoreText(value, length, buffers[static_cast<size_t>(column)]);
    }
    if (!ign.empty()) {
      callWithIgn.assign(views[CALLS]);
      callWithIgn += '/';
      callWithIgn += ign;
      views[CALLS] = callWithIgn;
    }

    QsoRow &row = rows.emplace_back();
    row.SetColumns(views.data(), QsoColumnCount, &arena, kTallyRoom);
    row.SetNo(FormatNo(store.Count() + static_cast<int>(rows.size()), number));
  }
  if (rc != SQLITE_DONE) return Failure(LogQueryRun::QueryFailed, sqlite3_errmsg(db));

  LogQueryRun run;
  run.rowsAdded = static_cast<int>(rows.size());
  store.AppendRows(std::move(rows), std::move(arena));
  return run;
}

// ---- The row-id path --------------------------------------------------------------

// Shift-JIS of the non-ASCII texts of one field, for the texts that come again and
// again (places, names, the Remarks of one operation), most often in runs of rows.
class Cp932Cache {
 public:
  std::string_view Encode(std::string_view utf8) {
    if (last_ != nullptr && last_->utf8 == utf8) return last_->cp932;
    Slot &slot = slots_[Hash(utf8) & (kSlots - 1)];
    if (!slot.used || slot.utf8 != utf8) {
      slot.used = true;
      slot.utf8.assign(utf8);
      slot.cp932.clear();
      Cp932EncodeUtf8(utf8, slot.cp932);
    }
    last_ = &slot;
    return slot.cp932;
  }

 private:
  struct Slot {
    bool used = false;
    std::string utf8, cp932;
  };
  // The first and last eight bytes and the length: enough to tell the texts of a
  // field apart, and a collision costs one conversion, nothing more.
  static uint64_t Hash(std::string_view text) {
    uint64_t head = 0, tail = 0;
    std::memcpy(&head, text.data(), std::min<size_t>(8, text.size()));
    if (text.size() > 8) std::memcpy(&tail, text.data() + text.size() - 8, 8);
    uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15u) ^ text.size()) * 0xFF51AFD7ED558CCDu;
    return h ^ (h >> 29);
  }
  static constexpr size_t kSlots = 256;
  std::array<Slot, kSlots> slots_;
  const Slot *last_ = nullptr;
};

// A field of the logbook table that the store takes.
struct TakenField {
  int column;                  // store column, or kIgnColumn
  int resultColumn;            // numeric fields: their column in the row-id statement, else -1
  MemTable::TextColumn texts;  // string fields
  bool ascii;                  // string fields: every text of the field is ASCII
};

// Text of a result value or a column cell as the store keeps it (see StoreText);
// `ascii`: the text is known to be ASCII.
std::string_view StoreTextOf(std::string_view utf8, bool ascii, Cp932Cache &cache) {
  std::string_view text = utf8;
  if (!ascii && !IsAscii(reinterpret_cast<const unsigned char *>(utf8.data()), static_cast<int>(utf8.size())))
    text = cache.Encode(utf8);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

// The display numbers "%7d" of consecutive rows, counted up in place instead of
// formatted one by one.
class RowNumbers {
 public:
  explicit RowNumbers(int first) : number_(first) { Format(); }
  // The text of the next row (valid until the next call).
  std::string_view Next() {
    if (started_) Increment();
    started_ = true;
    return std::string_view(text_ + begin_, sizeof text_ - begin_);
  }

 private:
  void Increment() {
    ++number_;
    size_t i = sizeof text_;
    while (i > begin_ && text_[i - 1] == '9') text_[--i] = '0';
    // A carry into the padding (or a sign) formats afresh.
    if (number_ > 0 && i > begin_ && text_[i - 1] >= '0' && text_[i - 1] < '9')
      ++text_[i - 1];
    else
      Format();
  }
  void Format() {
    char buffer[16];
    const std::string_view text = FormatNo(number_, buffer);
    begin_ = sizeof text_ - text.size();
    std::memcpy(text_ + begin_, text.data(), text.size());
  }
  int number_;
  bool started_ = false;
  size_t begin_ = 0;
  char text_[16] = {};
};

// A name for the row number that no field of the table hides.
const char *RowIdName(const MemTable &table) {
  for (const char *name : {"rowid", "_rowid_", "oid"})
    if (table.FieldIndex(QString::fromLatin1(name)) < 0) return name;
  return nullptr;
}

QString QuotedName(const QString &name) {
  QString quoted = name;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// What every part of a row-id query shares: the statement and the fields the store
// takes (read-only while the parts run).
struct RowIdPlan {
  std::string sql;
  std::vector<TakenField> taken;
};

// The statement "SELECT rowid[, numeric fields] FROM MyTable WHERE <condition>" and the
// fields it fills the rows from; false when every name of the row number is a field.
bool MakeRowIdPlan(const MemTable &table, const LogQuery &query, RowIdPlan &plan) {
  const char *rowId = RowIdName(table);
  if (rowId == nullptr) return false;
  plan.sql = std::string("SELECT ") + rowId;
  int resultColumns = 1;
  const std::vector<MemField> &defs = table.FieldDefs();
  for (size_t f = 0; f < defs.size(); ++f) {
    const int column = StoreColumnOfName(defs[f].name.toUtf8().constData());
    if (column == -1) continue;
    TakenField t{column, -1, {}, false};
    if (defs[f].type == 'N') {
      // Numbers are read through the engine, so that a number reads as the engine
      // writes it, exactly as in the copy.
      t.resultColumn = resultColumns++;
      plan.sql += ", " + QuotedName(defs[f].name).toStdString();
    } else {
      t.texts = table.TextsOf(static_cast<int>(f));
      t.ascii = table.TextsAreAscii(static_cast<int>(f));
    }
    plan.taken.push_back(t);
  }
  plan.sql += " FROM MyTable WHERE " + query.condition;
  return true;
}

// The rows one part of the table gives, not numbered yet.
struct PartResult {
  LogQueryRun run;
  ChunkArena arena;  // the texts of `rows`, declared first so it outlives them
  QsoRowVector rows;
  std::exception_ptr exception;
};

// One part of the table on its own: a database of its own with the rows first .. end - 1
// attached as MyTable; the engine answers the numbers of the matching rows, and their
// texts come from the columns.
void RunPart(const MemTable &table, const LogQuery &query, const RowIdPlan &plan, int first, int end,
             PartResult &out) noexcept {
  try {
    std::unique_ptr<sqlite3, DbCloser> db;
    if (out.run = OpenMemoryDatabase(db); out.run.result != LogQueryRun::Ok) return;
    if (QString error; !table.AttachRowsToSqlite(db.get(), QStringLiteral("MyTable"), first, end, &error)) {
      out.run = Failure(LogQueryRun::QueryFailed, error.toStdString());
      return;
    }
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt;
    if (std::string error; !Prepare(db.get(), plan.sql, query, stmt, error)) {
      out.run = Failure(LogQueryRun::QueryFailed, error);
      return;
    }
    sqlite3_stmt *raw = stmt.get();
    const sqlite3_int64 records = table.RecordCount();
    std::vector<Cp932Cache> caches(plan.taken.size());
    std::array<std::string_view, QsoColumnCount> views;  // columns no field fills stay empty
    std::string callWithIgn;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      const sqlite3_int64 id = sqlite3_column_int64(raw, 0);
      if (id < 1 || id > records) {
        out.run = Failure(LogQueryRun::QueryFailed, "the engine named a row the table does not hold");
        return;
      }
      if (out.rows.empty()) out.rows.reserve(static_cast<size_t>(std::min<sqlite3_int64>(end, records) - first));
      const size_t row = static_cast<size_t>(id - 1);
      views[CALLS] = std::string_view();  // may hold the last row's call with IGN
      std::string_view ign;
      for (size_t i = 0; i < plan.taken.size(); ++i) {
        const TakenField &t = plan.taken[i];
        std::string_view utf8;
        if (t.resultColumn >= 0) {
          const unsigned char *value = sqlite3_column_text(raw, t.resultColumn);
          if (value != nullptr)
            utf8 = std::string_view(reinterpret_cast<const char *>(value),
                                    static_cast<size_t>(sqlite3_column_bytes(raw, t.resultColumn)));
        } else {
          utf8 = t.texts.At(row);
        }
        const std::string_view text = StoreTextOf(utf8, t.ascii, caches[i]);
        if (t.column == kIgnColumn)
          ign = text;
        else
          views[static_cast<size_t>(t.column)] = text;
      }
      if (!ign.empty()) {
        callWithIgn.assign(views[CALLS]);
        callWithIgn += '/';
        callWithIgn += ign;
        views[CALLS] = callWithIgn;
      }
      out.rows.emplace_back().SetColumns(views.data(), kFilledColumns, &out.arena, kTallyRoom);
    }
    if (rc != SQLITE_DONE) out.run = Failure(LogQueryRun::QueryFailed, sqlite3_errmsg(db.get()));
  } catch (...) {
    out.exception = std::current_exception();
  }
}

// Parts of this many rows at least are worth a thread of their own.
constexpr int kRowsPerPart = 100000;

// The row-id query over the table in `parts` parts side by side, each on a thread of its
// own (the first on the calling one); the rows join in table order and are numbered
// after the store's. The first part that fails, in table order, gives the failure the
// whole query would give, and the store is left alone.
LogQueryRun RunRowIdQuery(const MemTable &table, const LogQuery &query, const RowIdPlan &plan, int parts,
                          QsoList &store) {
  const int records = table.RecordCount();
  std::vector<PartResult> results(static_cast<size_t>(parts));
  const auto bound = [&](int p) {
    return p == parts ? INT_MAX : static_cast<int>(static_cast<long long>(records) * p / parts);
  };
  RunSideBySide(static_cast<size_t>(parts), [&](size_t p) {
    const int part = static_cast<int>(p);
    RunPart(table, query, plan, bound(part), bound(part + 1), results[p]);
  });

  size_t total = 0;
  for (PartResult &part : results) {
    if (part.exception) std::rethrow_exception(part.exception);
    if (part.run.result != LogQueryRun::Ok) return part.run;
    total += part.rows.size();
  }
  ChunkArena arena;
  QsoRowVector rows;
  if (parts == 1) {
    rows = std::move(results[0].rows);
  } else {
    rows.reserve(total);
    for (PartResult &part : results) std::move(part.rows.begin(), part.rows.end(), std::back_inserter(rows));
  }
  RowNumbers numbers(store.Count() + 1);
  for (QsoRow &row : rows) row.SetNo(numbers.Next());
  for (PartResult &part : results) arena.Adopt(std::move(part.arena));

  LogQueryRun run;
  run.rowsAdded = static_cast<int>(rows.size());
  store.AppendRows(std::move(rows), std::move(arena));
  return run;
}

}  // namespace

LogQueryRun RunQueryIntoQsoList(sqlite3 *db, const LogQuery &query, QsoList &store) {
  return RunQueryIntoQsoList(db, query, store, 0);
}

LogQueryRun RunSqlOnMemTable(const MemTable &table, const LogQuery &query, QsoList &store) {
  std::unique_ptr<sqlite3, DbCloser> db;
  if (LogQueryRun opened = OpenMemoryDatabase(db); opened.result != LogQueryRun::Ok) return opened;
  QString error;
  if (!table.CopyToSqlite(db.get(), QStringLiteral("MyTable"), &error))
    return Failure(LogQueryRun::QueryFailed, error.toStdString());
  // The query selects among the table's records: never more rows than it holds.
  return RunQueryIntoQsoList(db.get(), query, store, static_cast<size_t>(table.RecordCount()));
}

int ExtractionParts(int records) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min({8, cores, records / kRowsPerPart}));
}

LogQueryRun RunExtraction(const MemTable &table, const LogQuery &query, QsoList &store, int parts) {
  if (!table.Active() || table.FieldCount() == 0) return Failure(LogQueryRun::NoLogbook, std::string());
  RowIdPlan plan;
  if (!query.condition.empty() && MakeRowIdPlan(table, query, plan)) {
    const int records = table.RecordCount();
    parts = parts > 0 ? parts : ExtractionParts(records);
    return RunRowIdQuery(table, query, plan, std::max(1, std::min(parts, std::max(records, 1))), store);
  }
  // Any other query, or a table whose fields hide the row number: the engine reads
  // everything the query selects.
  std::unique_ptr<sqlite3, DbCloser> db;
  if (LogQueryRun opened = OpenMemoryDatabase(db); opened.result != LogQueryRun::Ok) return opened;
  QString error;
  if (!table.AttachToSqlite(db.get(), QStringLiteral("MyTable"), &error))
    return Failure(LogQueryRun::QueryFailed, error.toStdString());
  return RunQueryIntoQsoList(db.get(), query, store, static_cast<size_t>(table.RecordCount()));
}
