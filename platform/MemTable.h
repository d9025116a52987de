// In-memory table standing in for FireDAC's TFDMemTable: field definitions made at
// run time, append + post, a record cursor, filtering by the expressions the program
// builds ("=", "<>", LIKE with '%' and '_', AND, OR, NOT, parentheses, quoted texts;
// case-sensitive), whole-table and structure copies, and save/load in our own file
// format. Texts are UTF-16 at the interface.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

struct MemTableError : std::runtime_error {
  using std::runtime_error::runtime_error;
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

  // Structure. SetFieldDefs closes the table and drops its records.
  void SetFieldDefs(std::vector<MemField> defs);
  const std::vector<MemField> &FieldDefs() const;
  int FieldIndex(const QString &name) const;  // case-insensitive; -1 when missing
  void CreateDataSet();                        // opens empty with the current definitions
  bool Active() const;
  void Close();                                // records dropped, definitions kept
  void EmptyDataSet();                         // records dropped, stays open
  void CopyFieldDefs(const MemTable &other);    // closes; takes other's definitions
  void CopyDataSet(const MemTable &other);      // structure and all records; opens

  // Records. Null values are QVariant(); 'N' fields take doubles, others strings.
  void BeginBulkAppend();  // optional bracket around many appends
  void EndBulkAppend();
  void AppendRecord(const std::vector<QVariant> &values);  // Append + Post
  int RecordCount() const;  // the records that pass the filter while it is on

  // Cursor over the records that pass the filter (all when it is off); 1-based RecNo.
  bool First();
  bool Next();
  bool Eof() const;
  int RecNo() const;
  bool SetRecNo(int recNo);
  QVariant Value(int field) const;
  bool IsNull(int field) const;
  QString Text(int field) const;  // "" for null; 'N' fields as the shortest round trip
  QString Text(const QString &fieldName) const;  // throws MemTableError on an unknown field

  // Filter. SetFilter throws MemTableError (with a readable message) on a text that does
  // not parse or names a missing field; the old filter then stays.
  void SetFilter(const QString &expression);
  QString Filter() const;
  void SetFiltered(bool on);
  bool Filtered() const;

  // Own file format; a damaged or foreign file fails with `error` set, table unchanged.
  bool SaveToFile(const QString &path, QString *error = nullptr) const;
  bool LoadFromFile(const QString &path, QString *error = nullptr);

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};
