#include "LogQuery.h"

#include "Cp932.h"
#include "MemTable.h"
#include "QsoList.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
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
constexpr std::array<NamedColumn, 19> kTakenColumns = {{
    {"CALLS", CALLS}, {"IGN", kIgnColumn}, {"CODE", CODE},   {"GL", GL},         {"QSL", QSL},
    {"HIS", HIS},     {"MY", MY},          {"FREQ", FREQ},   {"MODE", MODE},     {"NAME", NAME},
    {"QTH", QTH},     {"RMK1", RMK1},      {"RMK2", RMK2},   {"NUM", NUM},       {"DATE2", DATE2},
    {"TIME2", TIME2}, {"EXTR", EXTR},      {"QSOS", QSOS},   {"CLAS", CLAS},
}};

int StoreColumnOfName(const char *name)
{
    if (name == nullptr)
        return -1;
    for (const NamedColumn &c : kTakenColumns)
        if (sqlite3_stricmp(c.name, name) == 0)
            return c.column;
    return -1;
}

bool IsAscii(const unsigned char *text, int length)
{
    int i = 0;
    for (; i + 8 <= length; i += 8) {  // eight bytes at a time: most texts are ASCII
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        if (word & 0x8080808080808080u)
            return false;
    }
    for (; i < length; ++i)
        if (text[i] >= 0x80)
            return false;
    return true;
}

// UTF-8 from the engine -> Shift-JIS of the store, without the trailing blanks and
// control bytes of the fixed-width dBase texts (leading blanks stay: NUM is "%7d").
// Most logbook fields are ASCII: their view points into the engine's own buffer (valid
// until the next step); other texts are converted into `buffer`, byte to byte.
std::string_view StoreText(const unsigned char *utf8, int length, std::string &buffer)
{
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
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

// "%7d" without the cost of a formatted print per row.
std::string_view FormatNo(int number, char (&out)[16])
{
    char digits[12];
    int n = 0;
    unsigned value = static_cast<unsigned>(number < 0 ? -number : number);
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (number < 0)
        digits[n++] = '-';
    int pos = 0;
    for (int pad = 7 - n; pad > 0; --pad)
        out[pos++] = ' ';
    while (n > 0)
        out[pos++] = digits[--n];
    return std::string_view(out, static_cast<size_t>(pos));
}

LogQueryRun Failure(LogQueryRun::Result result, std::string message)
{
    LogQueryRun run;
    run.result = result;
    run.error = std::move(message);
    return run;
}

// expectedRows: how many rows the query can give at most (0 = unknown), so that the
// rows are collected without growing their vector again and again.
LogQueryRun RunQueryIntoQsoList(sqlite3 *db, const LogQuery &query, QsoList &store, size_t expectedRows)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, query.sql.c_str(), static_cast<int>(query.sql.size() + 1), &raw, nullptr) !=
        SQLITE_OK)
        return Failure(LogQueryRun::QueryFailed, sqlite3_errmsg(db));
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt(raw);

    for (size_t i = 0; i < query.params.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        int rc;
        if (const auto *number = std::get_if<long long>(&query.params[i]))
            rc = sqlite3_bind_int64(raw, index, *number);
        else {
            const std::string &text = std::get<std::string>(query.params[i]);
            rc = sqlite3_bind_text(raw, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK)
            return Failure(LogQueryRun::QueryFailed, sqlite3_errmsg(db));
    }

    const int columnCount = sqlite3_column_count(raw);
    std::vector<int> storeColumn(static_cast<size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i)
        storeColumn[static_cast<size_t>(i)] = StoreColumnOfName(sqlite3_column_name(raw, i));

    // Rows are collected apart and join the store only when the whole query ran, so
    // a failure part-way leaves no half result behind.
    ChunkArena arena;  // the texts of `rows`, declared first so it outlives them
    std::vector<QsoRow> rows;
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
            if (column == -1)
                continue;
            const unsigned char *value = sqlite3_column_text(raw, i);
            const int length = sqlite3_column_bytes(raw, i);
            if (column == kIgnColumn)
                ign = StoreText(value, length, ignBuffer);
            else
                views[static_cast<size_t>(column)] =
                    StoreText(value, length, buffers[static_cast<size_t>(column)]);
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
    if (rc != SQLITE_DONE)
        return Failure(LogQueryRun::QueryFailed, sqlite3_errmsg(db));

    LogQueryRun run;
    run.rowsAdded = static_cast<int>(rows.size());
    store.AppendRows(std::move(rows), std::move(arena));
    return run;
}

}  // namespace

LogQueryRun RunQueryIntoQsoList(sqlite3 *db, const LogQuery &query, QsoList &store)
{
    return RunQueryIntoQsoList(db, query, store, 0);
}

LogQueryRun RunSqlOnMemTable(const MemTable &table, const LogQuery &query, QsoList &store)
{
    sqlite3 *raw = nullptr;
    // The database is private to this call: no other thread can reach it.
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : "out of memory";
        sqlite3_close(raw);
        return Failure(LogQueryRun::NoDatabase, message);
    }
    std::unique_ptr<sqlite3, DbCloser> db(raw);

    QString error;
    if (!table.CopyToSqlite(raw, QStringLiteral("MyTable"), &error))
        return Failure(LogQueryRun::QueryFailed, error.toStdString());
    // The query selects among the table's records: never more rows than it holds.
    return RunQueryIntoQsoList(raw, query, store, static_cast<size_t>(table.RecordCount()));
}
