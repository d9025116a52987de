// The memory table and SQLite: a bulk copy into a real table, or a read-only virtual
// table that reads the columns in place.
#include "MemTableData.h"

#include <sqlite3.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

using namespace memtable;

// ----------------------------------------------------------------------------------
// SQLite

namespace {

// An SQL identifier in double quotes, so any table or field name is taken as a name.
QString QuoteSqlName(const QString &name) {
  QString q = name;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

// "CREATE TABLE name ("F1" REAL, "F2" TEXT, ...)" for a table's fields.
QString CreateTableSql(const QString &table, const std::vector<MemField> &defs) {
  QString sql = QStringLiteral("CREATE TABLE %1 (").arg(QuoteSqlName(table));
  for (size_t i = 0; i < defs.size(); ++i)
    sql += QuoteSqlName(defs[i].name) + (defs[i].type == 'N' ? QStringLiteral(" REAL") : QStringLiteral(" TEXT")) +
           (i + 1 < defs.size() ? QStringLiteral(", ") : QStringLiteral(")"));
  return sql;
}

}  // namespace

bool MemTable::CopyToSqlite(sqlite3 *db, const QString &table, QString *error) const {
  auto fail = [&](const QString &what) {
    if (error) *error = QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db)));
    return false;
  };
  if (!db) {
    if (error) *error = QStringLiteral("No database");
    return false;
  }
  if (d->defs.empty()) {
    if (error) *error = QStringLiteral("The table has no fields");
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
        if (b.kind != Bound::Null) rc = sqlite3_bind_null(stmt, f + 1);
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
          rc = sqlite3_bind_text(stmt, f + 1, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
          b.text = t;
        }
        b.kind = Bound::Text;
      }
      if (rc != SQLITE_OK) b.kind = Bound::None;
      ok = rc == SQLITE_OK;
    }
    if (ok) ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) what = QStringLiteral("Inserting record %1 failed").arg(row + 1);
    sqlite3_reset(stmt);
  }
  if (ok) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
    what = QStringLiteral("Committing failed");
    ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  if (ok) return true;
  const bool result = fail(what);  // read the message before the rollback replaces it
  sqlite3_finalize(stmt);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return result;
}

namespace {

// A comparison of a text field with a value that the table answers itself, so that the
// engine does not fetch the field of every row to compare it (a period, a QTH). The
// engine hands over such comparisons as "field op value" whatever side they were
// written on.
struct TextTest {
  int field;
  unsigned char op;                                         // SQLITE_INDEX_CONSTRAINT_GT, _LE, _LT, _GE
  enum Kind : unsigned char { NoRow, Text, AnyText } kind;  // AnyText: every text passes
  std::string value;
};

// Only the range operators: the engine hands an IN list over as one "=" per value and
// scans the table once for each, which would give the rows in another order.
bool IsTextTestOp(unsigned char op) {
  return op == SQLITE_INDEX_CONSTRAINT_GT || op == SQLITE_INDEX_CONSTRAINT_LE || op == SQLITE_INDEX_CONSTRAINT_LT ||
         op == SQLITE_INDEX_CONSTRAINT_GE;
}

// The test as the engine makes it on a TEXT column with the BINARY collation: a NULL
// on either side passes nothing; a number is compared as the text the engine writes for
// it (the column's TEXT affinity applies to it); a text is compared byte by byte, a
// shorter prefix first; every text sorts before a BLOB.
TextTest MakeTextTest(int field, unsigned char op, sqlite3_value *value) {
  TextTest t{field, op, TextTest::NoRow, {}};
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      break;
    case SQLITE_BLOB:
      if (op == SQLITE_INDEX_CONSTRAINT_LT || op == SQLITE_INDEX_CONSTRAINT_LE) t.kind = TextTest::AnyText;
      break;
    default: {  // a text, or a number the engine writes as one
      const unsigned char *text = sqlite3_value_text(value);
      t.kind = TextTest::Text;
      if (text) t.value.assign(reinterpret_cast<const char *>(text), static_cast<size_t>(sqlite3_value_bytes(value)));
    }
  }
  return t;
}

bool Passes(const TextTest &t, const Column &c, size_t r) {
  if (t.kind == TextTest::NoRow || c.IsNull(r)) return false;
  if (t.kind == TextTest::AnyText) return true;
  const std::string_view text = c.Text(r);
  const size_t n = std::min(text.size(), t.value.size());
  int cmp = n ? std::memcmp(text.data(), t.value.data(), n) : 0;
  if (cmp == 0) cmp = text.size() < t.value.size() ? -1 : (text.size() > t.value.size() ? 1 : 0);
  switch (t.op) {
    case SQLITE_INDEX_CONSTRAINT_GT:
      return cmp > 0;
    case SQLITE_INDEX_CONSTRAINT_LE:
      return cmp <= 0;
    case SQLITE_INDEX_CONSTRAINT_LT:
      return cmp < 0;
    default:
      return cmp >= 0;  // GE
  }
}

}  // namespace

bool MemTable::AttachToSqlite(sqlite3 *db, const QString &table, QString *error) const {
  return AttachRowsToSqlite(db, table, 0, INT_MAX, error);
}

bool MemTable::AttachRowsToSqlite(sqlite3 *db, const QString &table, int firstRow, int endRow, QString *error) const {
  // What one attachment reads: the table and its rows first .. end - 1.
  struct Rows {
    const Impl *d;
    size_t first, end;
    size_t End() const { return std::min(end, d->Visible()); }
  };
  struct VTab {
    sqlite3_vtab base;
    Rows rows;
  };
  struct Cursor {
    sqlite3_vtab_cursor base{};
    Rows rows{};
    size_t row = 0;
    std::vector<TextTest> tests;

    bool RowPasses() const {
      const size_t r = rows.d->Physical(row);
      for (const TextTest &t : tests)
        if (!Passes(t, rows.d->columns[static_cast<size_t>(t.field)], r)) return false;
      return true;
    }
    void SkipFailing() {
      const size_t end = rows.End();
      while (row < end && !RowPasses()) ++row;
    }
  };
  // An eponymous-only module (no xCreate): the module's name is the table's name.
  static const sqlite3_module module = [] {
    sqlite3_module m{};
    m.xConnect = [](sqlite3 *db, void *aux, int, const char *const *, sqlite3_vtab **out, char **) -> int {
      const Rows *rows = static_cast<const Rows *>(aux);
      const int rc = sqlite3_declare_vtab(db, CreateTableSql(QStringLiteral("x"), rows->d->defs).toUtf8().constData());
      if (rc != SQLITE_OK) return rc;
      auto *vtab = static_cast<VTab *>(sqlite3_malloc(sizeof(VTab)));
      if (!vtab) return SQLITE_NOMEM;
      std::memset(vtab, 0, sizeof *vtab);
      vtab->rows = *rows;
      *out = &vtab->base;
      return SQLITE_OK;
    };
    m.xBestIndex = [](sqlite3_vtab *base, sqlite3_index_info *info) -> int {
      const Rows &span = reinterpret_cast<VTab *>(base)->rows;
      const Impl *d = span.d;
      // The comparisons of a text field with a value under the BINARY collation are
      // tested here; idxStr lists them in argv order, two bytes each: field + 1 (up
      // to 254 fields) and the operator.
      std::string plan;
      int taken = 0;
      for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (!c.usable || c.iColumn < 0 || c.iColumn >= static_cast<int>(d->columns.size()) || c.iColumn > 253 ||
            d->columns[static_cast<size_t>(c.iColumn)].numeric || !IsTextTestOp(c.op))
          continue;
        const char *collation = sqlite3_vtab_collation(info, i);
        if (collation == nullptr || sqlite3_stricmp(collation, "BINARY") != 0) continue;
        info->aConstraintUsage[i].argvIndex = ++taken;
        info->aConstraintUsage[i].omit = 1;
        plan += static_cast<char>(c.iColumn + 1);
        plan += static_cast<char>(c.op);
      }
      if (taken > 0) {
        info->idxStr = sqlite3_mprintf("%s", plan.c_str());
        if (info->idxStr == nullptr) return SQLITE_NOMEM;
        info->needToFreeIdxStr = 1;
      }
      info->idxNum = taken;
      // Always a full scan in table order, a little cheaper with tests: never so cheap
      // that the engine would scan once per branch of an OR instead (another order).
      const double rows = static_cast<double>(span.End() - std::min(span.first, span.End()));
      info->estimatedCost = rows + 1 - 0.25 * std::min(taken, 2);
      info->estimatedRows = static_cast<sqlite3_int64>(rows);
      return SQLITE_OK;
    };
    m.xDisconnect = [](sqlite3_vtab *base) -> int {
      sqlite3_free(base);
      return SQLITE_OK;
    };
    m.xOpen = [](sqlite3_vtab *base, sqlite3_vtab_cursor **out) -> int {
      auto *cursor = new (std::nothrow) Cursor;
      if (!cursor) return SQLITE_NOMEM;
      cursor->rows = reinterpret_cast<VTab *>(base)->rows;
      *out = &cursor->base;
      return SQLITE_OK;
    };
    m.xClose = [](sqlite3_vtab_cursor *base) -> int {
      delete reinterpret_cast<Cursor *>(base);
      return SQLITE_OK;
    };
    m.xFilter = [](sqlite3_vtab_cursor *base, int taken, const char *plan, int argc, sqlite3_value **argv) -> int {
      auto *cursor = reinterpret_cast<Cursor *>(base);
      cursor->row = cursor->rows.first;
      cursor->tests.clear();
      if (taken != argc || (taken > 0 && (plan == nullptr || std::strlen(plan) != 2 * static_cast<size_t>(taken))))
        return SQLITE_ERROR;
      try {
        for (int i = 0; i < taken; ++i)
          cursor->tests.push_back(MakeTextTest(static_cast<unsigned char>(plan[2 * i]) - 1,
                                               static_cast<unsigned char>(plan[2 * i + 1]), argv[i]));
      } catch (const std::bad_alloc &) {
        return SQLITE_NOMEM;
      }
      cursor->SkipFailing();
      return SQLITE_OK;
    };
    m.xNext = [](sqlite3_vtab_cursor *base) -> int {
      auto *cursor = reinterpret_cast<Cursor *>(base);
      ++cursor->row;
      cursor->SkipFailing();
      return SQLITE_OK;
    };
    m.xEof = [](sqlite3_vtab_cursor *base) -> int {
      const auto *cursor = reinterpret_cast<Cursor *>(base);
      return cursor->row >= cursor->rows.End();
    };
    m.xColumn = [](sqlite3_vtab_cursor *base, sqlite3_context *ctx, int field) -> int {
      const auto *cursor = reinterpret_cast<Cursor *>(base);
      const Impl *d = cursor->rows.d;
      if (field < 0 || field >= static_cast<int>(d->columns.size())) return SQLITE_ERROR;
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
        sqlite3_result_text(ctx, t.data(), c.nulInText ? static_cast<int>(t.size()) : -1, SQLITE_STATIC);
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
    if (error) *error = db ? QStringLiteral("The table has no fields") : QStringLiteral("No database");
    return false;
  }
  auto *rows = new Rows{d.get(), static_cast<size_t>(std::max(firstRow, 0)), static_cast<size_t>(std::max(endRow, 0))};
  // SQLite owns `rows` from here: it destroys it with the module, also on failure.
  if (sqlite3_create_module_v2(db, table.toUtf8().constData(), &module, rows,
                               [](void *p) { delete static_cast<Rows *>(p); }) != SQLITE_OK) {
    if (error)
      *error = QStringLiteral("Attaching table \"%1\" failed: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(db)));
    return false;
  }
  return true;
}
