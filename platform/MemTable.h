// In-memory table standing in for FireDAC's TFDMemTable: field definitions made at
// run time, append + post, a record cursor, filtering by the expressions the program
// builds ("=", "<>", "<", ">", "<=", ">=", LIKE with '%' and '_', AND, OR, NOT,
// parentheses, quoted texts with '' for a quote, numbers; case-sensitive), whole-table
// and structure copies, a bulk copy into an SQLite table, and save/load in our own file
// format. Texts are UTF-16 at the interface.
//
// Storage is a column store in our own memory, not an SQLite table: every string
// column keeps its texts as NUL-terminated UTF-8 in one byte arena with a 32-bit end
// offset per record, every 'N' column a vector of doubles, and nulls one bit per record.
// A logbook of a million records with ~28 short fields then costs ~5 bytes of overhead
// per cell (one QString per cell would cost ~50), an append is a copy of the text, a
// record is reached by index in O(1), the texts go into SQLite without conversion (bound
// for the copy into MyTable, or read in place through AttachToSqlite), and save/load
// write and read whole column arrays. An SQLite-backed table would pay SQLite's record
// encoding at every append, a B-tree walk for random access by record number, and still
// a second full copy for the query table.
//
// Rules worth knowing:
// - Text longer than a string field's size (in UTF-16 units; size <= 0 = no limit) is
//   cut at that size, never inside a surrogate pair (FireDAC raises instead; a cut is
//   kinder to a logbook with one over-long field).
// - A string given for an 'N' field is trimmed and read as a number in the C locale; an
//   empty one gives null, one that is not a number raises MemTableError.
// - Filters: field names are case-insensitive and must exist; keywords AND, OR, NOT,
//   LIKE (also "NOT LIKE") are case-insensitive. Precedence: comparisons, then NOT,
//   AND, OR. Texts compare by code point, case-sensitively. A comparison with a number
//   (an 'N' field or a numeric literal) compares numerically; a text that is not a
//   number then matches nothing. Null equals nothing (not even null): "=", "<", ">",
//   "<=", ">=" and LIKE are false on a null, and "<>" / NOT LIKE are their negations
//   (true on a null). LIKE: '%' any run, '_' one character.
// - The filter is compiled against the field definitions; when the definitions change
//   (SetFieldDefs, CopyFieldDefs, CopyDataSet, LoadFromFile) it is compiled again, and
//   dropped (empty text, filter off) when it no longer fits.
// - CopyDataSet copies the records that pass the other table's filter, as a walk over
//   it would; SaveToFile writes all records whatever the filter.
#pragma once

#include "FileUtil.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
namespace memtable {
struct Column;
}

struct MemTableError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One value of MemTable::AppendCells: null, a UTF-8 text or a number.
struct MemCell {
  enum Kind : unsigned char { Null, Text, Number };
  Kind kind = Null;
  std::string_view utf8;  // Text
  double number = 0;      // Number
};

struct MemField {
  QString name;
  char type = 'C';  // 'N' = floating point; anything else = string of `size` characters
  int size = 0;
};

class MemTable {
 public:
  MemTable();
  ~MemTable();
  MemTable(const MemTable &) = delete;
  MemTable &operator=(const MemTable &) = delete;

  // Structure. SetFieldDefs closes the table and drops its records; it throws
  // MemTableError on an empty or duplicate (case-insensitive) field name.
  void SetFieldDefs(std::vector<MemField> defs);
  const std::vector<MemField> &FieldDefs() const;
  int FieldCount() const;
  int FieldIndex(const QString &name) const;  // case-insensitive; -1 when missing
  void CreateDataSet();                       // opens empty; throws without fields
  bool Active() const;
  void Close();                               // records dropped, definitions kept
  void EmptyDataSet();                        // records dropped, stays open
  void CopyFieldDefs(const MemTable &other);  // closes; takes other's definitions
  void CopyDataSet(const MemTable &other);    // structure and all records; opens
                                              // (a closed source gives no records)
  // Structure and all records of `other` without a copy, as if this table had loaded
  // what `other` holds (its filter text is kept and compiled again); `other` ends
  // closed without fields. For a table read on another thread and handed over.
  void TakeDataSet(MemTable &other);

  // Records. Null values are QVariant(); 'N' fields take doubles, others strings.
  // Appending needs an open table (MemTableError otherwise).
  void BeginBulkAppend();  // optional bracket around many appends (appends are cheap
                           // either way)
  void EndBulkAppend();
  void ReserveRecords(int count);  // optional: room for this many records in all
  // Optional: room for `bytes` bytes of texts (UTF-8, with a NUL each) of string field
  // `field`, so that a column filled record by record never moves. Room that stays
  // unused costs address space, not memory.
  void ReserveText(int field, size_t bytes);
  void AppendRecord(const std::vector<QVariant> &values);  // Append + Post

  // Append + field setters + Post, without a QVariant per cell (the fast path for an
  // import). Append posts a record still pending; the new record starts all null. A
  // setter without a pending record, or with a field index out of range, throws.
  // Close, EmptyDataSet and a structure change drop a pending record.
  void Append();
  void SetFieldText(int field, QStringView text);
  void SetFieldUtf8(int field, std::string_view utf8);
  void SetFieldNumber(int field, double value);
  void SetFieldNull(int field);
  void SetFieldValue(int field, const QVariant &value);
  void Post();

  // A whole record at once, for imports of many records: Append, the values of
  // fields 0 .. count - 1 (the others stay null) and Post, with one check per record
  // instead of one per value. A text for an 'N' field is read as SetFieldUtf8 reads
  // it, a number for a string field is written as its shortest text. Throws as the
  // setters do (the record is then not added).
  void AppendCells(const MemCell *cells, size_t count);

  // Filling an empty open table column by column, for an import that decodes its
  // fields on several threads: BeginColumnFill(records), then for every field a
  // ColumnFiller that receives exactly `records` values in record order (as
  // AppendCells takes them: cut to the field's size, a text for an 'N' field read as a
  // number), then EndColumnFill, which posts them all and leaves the cursor on the
  // last record. Fillers of different fields may run on different threads at once;
  // nothing else may touch the table meanwhile. EndColumnFill throws MemTableError and
  // empties the table when a field did not get all its values; AbortColumnFill empties
  // it after a filler threw.
  class ColumnFiller {
   public:
    void Append(const MemCell &cell);  // throws as AppendCells does, or past `records`

   private:
    friend class MemTable;
    memtable::Column *column_ = nullptr;
    const MemField *def_ = nullptr;
    size_t row_ = 0;
    size_t records_ = 0;
    std::string scratch_;
  };
  void BeginColumnFill(int records);
  ColumnFiller FillColumn(int field);
  void EndColumnFill();
  void AbortColumnFill();

  int RecordCount() const;  // the records that pass the filter while it is on
  // A number that changes with every change of the structure, the records or the filter
  // and never repeats, in this table or any other: the start-up cache tells by it whether
  // a table changed since it was saved or loaded.
  uint64_t Revision() const { return revision_; }

  // Cursor over the records that pass the filter (all when it is off); 1-based RecNo,
  // 0 when there is no record. Next on the last record sets Eof and stays there.
  bool First();
  bool Next();
  bool Eof() const;
  int RecNo() const;
  bool SetRecNo(int recNo);
  QVariant Value(int field) const;  // field index out of range throws MemTableError
  bool IsNull(int field) const;
  QString Text(int field) const;                 // "" for null; 'N' fields as the shortest round trip
  QString Text(const QString &fieldName) const;  // throws MemTableError on an unknown field

  // Direct reads of row `row` (0-based, among the records the cursor walks; O(1)),
  // leaving the cursor alone. Out-of-range rows or fields throw MemTableError.
  QVariant ValueAt(int row, int field) const;
  bool IsNullAt(int row, int field) const;
  QString TextAt(int row, int field) const;
  // The stored UTF-8 bytes of a string field (empty for null and 'N' fields), followed
  // by a NUL in memory; valid until the table next changes.
  std::string_view Utf8At(int row, int field) const;
  double NumberAt(int row, int field) const;  // 0 for null and string fields

  // Every stored record, whatever the filter: their number, and direct reads in storage
  // order (the order the cursor walks with the filter off), leaving the filter, the
  // cursor and Revision() alone. Out-of-range records or fields throw MemTableError.
  int StoredRecordCount() const;
  QString StoredTextAt(int record, int field) const;

  // Utf8At of one string field for many rows, without a check per row: for loops over
  // a whole table. Valid until the table next changes.
  class TextColumn {
   public:
    // Row as Utf8At counts it; 0 <= row < RecordCount() (not checked).
    std::string_view At(size_t row) const {
      const size_t r = rows_ ? rows_[row] : row;
      const size_t begin = r ? ends_[r - 1] : 0;
      return std::string_view(bytes_ + begin, ends_[r] - begin - 1);
    }

   private:
    friend class MemTable;
    const char *bytes_ = nullptr;
    const uint32_t *ends_ = nullptr;
    const uint32_t *rows_ = nullptr;  // the rows that pass the filter; null: all
  };
  // Throws MemTableError for a field out of range or an 'N' field.
  TextColumn TextsOf(int field) const;
  // True when every text of string field `field` is ASCII (false for an 'N' field).
  // Reads the whole field.
  bool TextsAreAscii(int field) const;

  // Filter. SetFilter throws MemTableError (with a readable message) on a text that does
  // not parse or names a missing field; the old filter then stays. An empty text is no
  // filter. Changing the filter or switching it moves the cursor to the first record.
  void SetFilter(const QString &expression);
  QString Filter() const;
  void SetFiltered(bool on);
  bool Filtered() const;

  // Creates `table` in `db` with one column per field (name as given, REAL for 'N'
  // fields, TEXT for the others) and inserts the records the cursor walks, with one
  // prepared statement inside one transaction. False with `error` set on any SQLite
  // failure; the transaction is then rolled back.
  bool CopyToSqlite(sqlite3 *db, const QString &table, QString *error = nullptr) const;
  // The same records without a copy: makes `table` a read-only virtual table of `db`
  // that reads this table's columns in place (same names, types and NULLs as the copy,
  // so queries give the same results, in the same order; the rowid is the record's
  // 1-based row among those the cursor walks). A range comparison of a text field with
  // a value ("DATE2 >= ?") is answered by the table itself, exactly as the engine
  // would answer it, so that the engine need not fetch that field of every record. This table must stay alive and
  // unchanged while the database uses it: close the database before changing or destroying it. False with `error` set
  // when SQLite refuses.
  bool AttachToSqlite(sqlite3 *db, const QString &table, QString *error = nullptr) const;
  // The same over the rows firstRow .. endRow - 1 only (as the cursor walks them; beyond
  // the records it reads nothing), with their rowids in the whole table: one query can
  // run over the parts of a large table side by side, each in a database of its own.
  bool AttachRowsToSqlite(sqlite3 *db, const QString &table, int firstRow, int endRow, QString *error = nullptr) const;

  // Own file format (all records, whatever the filter; saving needs an open table).
  // Written atomically by default; FileWriteMode::Overwrite writes into the old file
  // (see FileUtil.h). A damaged, truncated or foreign file fails with `error` set and
  // the table unchanged; a good one opens the table with the file's structure and records.
  bool SaveToFile(const QString &path, QString *error = nullptr, FileWriteMode mode = FileWriteMode::Replace) const;
  bool LoadFromFile(const QString &path, QString *error = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
  uint64_t revision_;
  void Touch() { ++revision_; }
};
