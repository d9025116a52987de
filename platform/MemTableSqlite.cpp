// The memory table and SQLite: a bulk copy into a real table, or a read-only virtual
// table that reads the columns in place.
#include "MemTableData.h"

#include <cstring>
#include <string_view>
#include <vector>
#include <sqlite3.h>

using namespace memtable;

// ----------------------------------------------------------------------------------
// SQLite

namespace {

// An SQL identifier in double quotes, so any table or field name is taken as a name.
QString QuoteSqlName(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// "CREATE TABLE name ("F1" REAL, "F2" TEXT, ...)" for a table's fields.
QString CreateTableSql(const QString &table, const std::vector<MemField> &defs)
{
    QString sql = QStringLiteral("CREATE TABLE %1 (").arg(QuoteSqlName(table));
    for (size_t i = 0; i < defs.size(); ++i)
        sql += QuoteSqlName(defs[i].name) +
            (defs[i].type == 'N' ? QStringLiteral(" REAL") : QStringLiteral(" TEXT")) +
            (i + 1 < defs.size() ? QStringLiteral(", ") : QStringLiteral(")"));
    return sql;
}

} // namespace

bool MemTable::CopyToSqlite(sqlite3 *db, const QString &table, QString *error) const
{
    auto fail = [&](const QString &what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    };
    if (!db) {
        if (error)
            *error = QStringLiteral("No database");
        return false;
    }
    if (d->defs.empty()) {
        if (error)
            *error = QStringLiteral("The table has no fields");
        return false;
    }

    const QString create = CreateTableSql(table, d->defs);
    QString insert = QStringLiteral("INSERT INTO %1 VALUES (").arg(QuoteSqlName(table));
    for (size_t i = 0; i < d->defs.size(); ++i)
        insert += i + 1 < d->defs.size() ? QStringLiteral("?, ") : QStringLiteral("?)");
    if (sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("Creating table \"%1\" failed").arg(table));
    if (sqlite3_exec(db, "BEGIN TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("Starting the transaction failed"));

    sqlite3_stmt *stmt = nullptr;
    const QByteArray insertUtf8 = insert.toUtf8();
    bool ok = sqlite3_prepare_v2(db, insertUtf8.constData(), -1, &stmt, nullptr) == SQLITE_OK;
    QString what = QStringLiteral("Preparing the insert failed");
    const size_t rows = d->Visible();
    const int fields = static_cast<int>(d->columns.size());
    // What each parameter holds now. A reset keeps the bindings, and a logbook repeats
    // most of its values from one record to the next (empty texts, reports, modes,
    // dates), so a value equal to the bound one is not bound again.
    struct Bound {
        enum Kind : unsigned char { None, Null, Number, Text } kind = None;
        double number = 0;
        std::string_view text;
    };
    std::vector<Bound> bound(static_cast<size_t>(fields));
    for (size_t row = 0; ok && row < rows; ++row) {
        const size_t r = d->Physical(row);
        for (int f = 0; ok && f < fields; ++f) {
            const Column &c = d->columns[f];
            Bound &b = bound[static_cast<size_t>(f)];
            int rc = SQLITE_OK;
            if (c.IsNull(r)) {
                if (b.kind != Bound::Null)
                    rc = sqlite3_bind_null(stmt, f + 1);
                b.kind = Bound::Null;
            } else if (c.numeric) {
                const double v = c.numbers[r];
                // Bitwise, so that 0.0 and -0.0 (or NaNs) never pass for each other.
                if (b.kind != Bound::Number || std::memcmp(&b.number, &v, sizeof v) != 0)
                    rc = sqlite3_bind_double(stmt, f + 1, v);
                b.kind = Bound::Number;
                b.number = v;
            } else {
                // The arena outlives the step, so SQLite need not copy; an equal text
                // bound before still lies there unchanged.
                const std::string_view t = c.Text(r);
                if (b.kind != Bound::Text || b.text != t) {
                    rc = sqlite3_bind_text(
                        stmt, f + 1, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
                    b.text = t;
                }
                b.kind = Bound::Text;
            }
            if (rc != SQLITE_OK)
                b.kind = Bound::None;
            ok = rc == SQLITE_OK;
        }
        if (ok)
            ok = sqlite3_step(stmt) == SQLITE_DONE;
        if (!ok)
            what = QStringLiteral("Inserting record %1 failed").arg(row + 1);
        sqlite3_reset(stmt);
    }
    if (ok) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
        what = QStringLiteral("Committing failed");
        ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (ok)
        return true;
    const bool result = fail(what);  // read the message before the rollback replaces it
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return result;
}

bool MemTable::AttachToSqlite(sqlite3 *db, const QString &table, QString *error) const
{
    struct VTab {
        sqlite3_vtab base;
        const Impl *d;
    };
    struct Cursor {
        sqlite3_vtab_cursor base;
        const Impl *d;
        size_t row;
    };
    // An eponymous-only module (no xCreate): the module's name is the table's name.
    static const sqlite3_module module = [] {
        sqlite3_module m {};
        m.xConnect = [](sqlite3 *db, void *aux, int, const char *const *, sqlite3_vtab **out,
                         char **) -> int {
            const Impl *d = static_cast<const Impl *>(aux);
            const int rc = sqlite3_declare_vtab(
                db, CreateTableSql(QStringLiteral("x"), d->defs).toUtf8().constData());
            if (rc != SQLITE_OK)
                return rc;
            auto *vtab = static_cast<VTab *>(sqlite3_malloc(sizeof(VTab)));
            if (!vtab)
                return SQLITE_NOMEM;
            std::memset(vtab, 0, sizeof *vtab);
            vtab->d = d;
            *out = &vtab->base;
            return SQLITE_OK;
        };
        m.xBestIndex = [](sqlite3_vtab *base, sqlite3_index_info *info) -> int {
            const Impl *d = reinterpret_cast<VTab *>(base)->d;
            info->estimatedCost = static_cast<double>(d->Visible()) + 1;  // a full scan
            info->estimatedRows = static_cast<sqlite3_int64>(d->Visible());
            return SQLITE_OK;
        };
        m.xDisconnect = [](sqlite3_vtab *base) -> int {
            sqlite3_free(base);
            return SQLITE_OK;
        };
        m.xOpen = [](sqlite3_vtab *base, sqlite3_vtab_cursor **out) -> int {
            auto *cursor = static_cast<Cursor *>(sqlite3_malloc(sizeof(Cursor)));
            if (!cursor)
                return SQLITE_NOMEM;
            std::memset(cursor, 0, sizeof *cursor);
            cursor->d = reinterpret_cast<VTab *>(base)->d;
            *out = &cursor->base;
            return SQLITE_OK;
        };
        m.xClose = [](sqlite3_vtab_cursor *base) -> int {
            sqlite3_free(base);
            return SQLITE_OK;
        };
        m.xFilter = [](sqlite3_vtab_cursor *base, int, const char *, int, sqlite3_value **) -> int {
            reinterpret_cast<Cursor *>(base)->row = 0;
            return SQLITE_OK;
        };
        m.xNext = [](sqlite3_vtab_cursor *base) -> int {
            ++reinterpret_cast<Cursor *>(base)->row;
            return SQLITE_OK;
        };
        m.xEof = [](sqlite3_vtab_cursor *base) -> int {
            const auto *cursor = reinterpret_cast<Cursor *>(base);
            return cursor->row >= cursor->d->Visible();
        };
        m.xColumn = [](sqlite3_vtab_cursor *base, sqlite3_context *ctx, int field) -> int {
            const auto *cursor = reinterpret_cast<Cursor *>(base);
            const Impl *d = cursor->d;
            if (field < 0 || field >= static_cast<int>(d->columns.size()))
                return SQLITE_ERROR;
            const size_t r = d->Physical(cursor->row);
            const Column &c = d->columns[field];
            if (c.IsNull(r)) {
                sqlite3_result_null(ctx);
            } else if (c.numeric) {
                sqlite3_result_double(ctx, c.numbers[r]);
            } else {
                // Length -1 marks the text as NUL-terminated, so SQLite hands it out in
                // place; a text that holds a NUL itself needs its length.
                const std::string_view t = c.Text(r);
                sqlite3_result_text(
                    ctx, t.data(), c.nulInText ? static_cast<int>(t.size()) : -1, SQLITE_STATIC);
            }
            return SQLITE_OK;
        };
        m.xRowid = [](sqlite3_vtab_cursor *base, sqlite3_int64 *rowid) -> int {
            *rowid = static_cast<sqlite3_int64>(reinterpret_cast<Cursor *>(base)->row) + 1;
            return SQLITE_OK;
        };
        return m;
    }();

    if (!db || d->defs.empty()) {
        if (error)
            *error = db ? QStringLiteral("The table has no fields") : QStringLiteral("No database");
        return false;
    }
    if (sqlite3_create_module_v2(db, table.toUtf8().constData(), &module, d.get(), nullptr) !=
        SQLITE_OK) {
        if (error)
            *error = QStringLiteral("Attaching table \"%1\" failed: %2")
                         .arg(table, QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    return true;
}
