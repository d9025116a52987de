// Internal to MemTable: the column storage, the compiled filter that reads it, and the
// table's state shared by MemTable.cpp, MemTableFile.cpp and MemTableSqlite.cpp.
#pragma once

#include "MemTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace memtable {

// Memory blocks for the column arrays (LargeMemory.h). Grows `block` (of oldBytes) to
// newBytes keeping its contents; throws std::bad_alloc. Large blocks are mappings in
// whole huge pages, grown without copying: filling a few hundred MB then costs a few
// hundred page faults instead of ~100,000.
void *GrowBlock(void *block, size_t oldBytes, size_t newBytes);
void FreeBlock(void *block, size_t bytes);
// Elements of T that a block asked for `n` of really holds.
size_t BlockCapacity(size_t n, size_t elementSize);

// A vector of plain values on GrowBlock whose new elements are left uninitialised
// (they are always written right after: by an append or a file read).
template <typename T>
class PodVector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PodVector() = default;
  PodVector(const PodVector &other) { *this = other; }
  PodVector &operator=(const PodVector &other) {
    if (this != &other) {
      size_ = 0;
      reserve(other.size_);
      if (other.size_) std::memcpy(data_, other.data_, other.size_ * sizeof(T));
      size_ = other.size_;
    }
    return *this;
  }
  PodVector(PodVector &&other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  PodVector &operator=(PodVector &&other) noexcept {
    if (this != &other) {
      FreeBlock(data_, capacity_ * sizeof(T));
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~PodVector() { FreeBlock(data_, capacity_ * sizeof(T)); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T *data() { return data_; }
  const T *data() const { return data_; }
  T &operator[](size_t i) { return data_[i]; }
  const T &operator[](size_t i) const { return data_[i]; }

  void reserve(size_t n) {
    if (n > capacity_) Grow(n);
  }
  void resize(size_t n) {  // new elements uninitialised
    if (n > capacity_) Grow(std::max(n, capacity_ + capacity_ / 2));
    size_ = n;
  }
  void assign(size_t n, T value) {
    resize(n);
    std::fill(data_, data_ + n, value);
  }
  void push_back(T value) {
    if (size_ == capacity_) Grow(std::max<size_t>(size_ + 1, capacity_ + capacity_ / 2 + 64));
    data_[size_++] = value;
  }
  void pop_back() { --size_; }
  void append(const T *values, size_t n) {
    const size_t old = size_;
    resize(old + n);
    if (n) std::memcpy(data_ + old, values, n * sizeof(T));
  }

 private:
  void Grow(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    // The block may hold more than asked for (whole huge pages): use all of it.
    const size_t capacity = BlockCapacity(n, sizeof(T));
    data_ = static_cast<T *>(GrowBlock(data_, capacity_ * sizeof(T), capacity * sizeof(T)));
    capacity_ = capacity;
  }
  T *data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// One field's values for every record. String fields: the UTF-8 texts back to back in
// `bytes`, each followed by a NUL (so SQLite can take a text in place as a C string),
// record r spanning [ends[r-1], ends[r]) with the NUL last (from 0 for r = 0). 'N'
// fields: one double per record in `numbers`. `nulls` holds one bit per record (set =
// null); a null record keeps an empty text / 0.
struct Column {
  bool numeric = false;
  PodVector<double> numbers;
  PodVector<uint32_t> ends;
  PodVector<char> bytes;
  PodVector<uint64_t> nulls;
  bool nulInText = false;  // some text holds a NUL of its own (QString allows it)

  bool IsNull(size_t row) const { return (nulls[row >> 6] >> (row & 63)) & 1u; }
  std::string_view Text(size_t row) const {  // without the NUL
    const size_t begin = row ? ends[row - 1] : 0;
    return std::string_view(bytes.data() + begin, ends[row] - begin - 1);
  }
};

// A filter expression compiled against a table's field definitions.
class FilterProgram {
 public:
  // Throws MemTableError with a readable message on a text that does not parse or
  // names a field that `fields` lacks.
  static std::unique_ptr<FilterProgram> Compile(const QString &expression, const std::vector<MemField> &fields);
  ~FilterProgram();
  bool Matches(const std::vector<Column> &columns, size_t row) const;

  struct Node;
  struct Operand;

 private:
  FilterProgram();
  std::vector<Node> nodes_;  // nodes_.back() is the root
  bool Eval(int node, const std::vector<Column> &columns, size_t row) const;
  bool EvalCompare(const Node &n, const std::vector<Column> &columns, size_t row) const;
  bool EvalLike(const Node &n, const std::vector<Column> &columns, size_t row) const;
  friend class FilterParser;
};

// LIKE over UTF-8 texts: '%' matches any run of characters, '_' exactly one; every
// other character matches itself, case-sensitively.
class LikePattern {
 public:
  LikePattern() = default;
  explicit LikePattern(std::string_view pattern);
  bool Matches(std::string_view text) const;

 private:
  enum class Kind : uint8_t { Literal, AnyOne, AnyRun };
  struct Unit {
    Kind kind;
    std::string literal;
  };
  std::vector<Unit> units_;
};

// Empty when the field definitions are usable, else why not.
QString CheckFieldDefs(const std::vector<MemField> &defs);
// An 'N' value as text: the shortest text that reads back as the same double.
QString NumberText(double value);
// UTF-16 to UTF-8 appended to `out`; lone surrogates become U+FFFD.
void AppendUtf8(PodVector<char> &out, QStringView text);
// Bytes of the longest prefix of `utf8` that holds at most `units` UTF-16 units.
size_t Utf8PrefixForUnits(std::string_view utf8, size_t units);
// 64-bit words of null bits for that many records.
size_t NullWords(size_t records);

}  // namespace memtable

struct MemTable::Impl {
  std::vector<MemField> defs;
  std::vector<memtable::Column> columns;
  size_t count = 0;      // posted records
  bool pending = false;  // every column holds one more, appended but not yet posted
  bool active = false;
  size_t fillRecords = 0;  // records each column gets between BeginColumnFill and EndColumnFill

  QString filterText;
  std::unique_ptr<memtable::FilterProgram> program;
  bool filtered = false;
  bool viewOn = false;         // the cursor walks `view` instead of all records
  std::vector<uint32_t> view;  // record indexes that pass the filter

  size_t cur = 0;  // cursor, an index into the walked records
  bool eof = true;

  size_t Visible() const { return viewOn ? view.size() : count; }
  size_t Physical(size_t row) const { return viewOn ? view[row] : row; }

  void ResetColumns() {
    columns.assign(defs.size(), memtable::Column{});
    for (size_t i = 0; i < defs.size(); ++i) columns[i].numeric = defs[i].type == 'N';
    count = 0;
    pending = false;
  }

  void CheckField(int field) const {
    if (field < 0 || field >= static_cast<int>(defs.size()))
      throw MemTableError(QStringLiteral("Field index %1 is out of range (the table has %2 fields)")
                              .arg(field)
                              .arg(defs.size())
                              .toStdString());
  }

  size_t CheckRow(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= Visible())
      throw MemTableError(
          QStringLiteral("Row %1 is out of range (the table shows %2 records)").arg(row).arg(Visible()).toStdString());
    return Physical(row);
  }

  void CheckPending(int field) const {
    CheckField(field);
    if (!pending) throw MemTableError("No record is being appended (call Append first)");
  }

  void PushNullRow() {
    const size_t r = count;
    for (memtable::Column &c : columns) {
      if (r % 64 == 0) c.nulls.push_back(0);
      c.nulls[r >> 6] |= uint64_t{1} << (r & 63);
      if (c.numeric) {
        c.numbers.push_back(0);
      } else {
        c.bytes.push_back('\0');
        c.ends.push_back(static_cast<uint32_t>(c.bytes.size()));
      }
    }
  }

  void DropPending() {
    if (!pending) return;
    const size_t r = count;
    for (memtable::Column &c : columns) {
      if (r % 64 == 0)
        c.nulls.pop_back();
      else
        c.nulls[r >> 6] &= ~(uint64_t{1} << (r & 63));
      if (c.numeric) {
        c.numbers.pop_back();
      } else {
        c.ends.pop_back();
        c.bytes.resize(r ? c.ends[r - 1] : 0);
      }
    }
    pending = false;
  }

  // Sets the pending record's cell of a string column from the bytes after `start`
  // in the column's arena (already written there by the caller), adding the NUL.
  void FinishText(int field, size_t start, bool cut) {
    memtable::Column &c = columns[field];
    const int size = defs[field].size;
    if (cut && size > 0 && c.bytes.size() - start > static_cast<size_t>(size))
      c.bytes.resize(
          start + memtable::Utf8PrefixForUnits(std::string_view(c.bytes.data() + start, c.bytes.size() - start), size));
    if (c.bytes.size() >= UINT32_MAX) {
      // The cell stays null, so the pending record is whole again.
      c.bytes.resize(start);
      c.bytes.push_back('\0');
      c.ends[count] = static_cast<uint32_t>(c.bytes.size());
      c.nulls[count >> 6] |= uint64_t{1} << (count & 63);
      throw MemTableError(
          QStringLiteral("Field \"%1\" holds more than 4 GiB of text").arg(defs[field].name).toStdString());
    }
    if (std::memchr(c.bytes.data() + start, 0, c.bytes.size() - start)) c.nulInText = true;
    c.bytes.push_back('\0');
    c.ends[count] = static_cast<uint32_t>(c.bytes.size());
    c.nulls[count >> 6] &= ~(uint64_t{1} << (count & 63));
  }

  size_t PendingStart(int field) {
    memtable::Column &c = columns[field];
    const size_t start = count ? c.ends[count - 1] : 0;
    c.bytes.resize(start);
    return start;
  }

  void SetUtf8(int field, std::string_view utf8) {
    const size_t start = PendingStart(field);
    columns[field].bytes.append(utf8.data(), utf8.size());
    FinishText(field, start, true);
  }

  void SetNumber(int field, double value) {
    memtable::Column &c = columns[field];
    if (!c.numeric) {
      SetUtf8(field, memtable::NumberText(value).toStdString());
      return;
    }
    c.numbers[count] = value;
    c.nulls[count >> 6] &= ~(uint64_t{1} << (count & 63));
  }

  void SetNull(int field) {
    memtable::Column &c = columns[field];
    if (c.numeric) {
      c.numbers[count] = 0;
    } else {
      PendingStart(field);
      c.bytes.push_back('\0');
      c.ends[count] = static_cast<uint32_t>(c.bytes.size());
    }
    c.nulls[count >> 6] |= uint64_t{1} << (count & 63);
  }

  // A text for an 'N' field: trimmed, C locale; empty gives null.
  void SetNumberFromText(int field, QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty()) {
      SetNull(field);
      return;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
      throw MemTableError(
          QStringLiteral("\"%1\" is not a number (field \"%2\")").arg(t.toString(), defs[field].name).toStdString());
    SetNumber(field, v);
  }

  void SetText(int field, QStringView text) {
    if (columns[field].numeric) {
      SetNumberFromText(field, text);
      return;
    }
    const size_t start = PendingStart(field);
    const int size = defs[field].size;
    if (size > 0 && text.size() > size) {
      qsizetype cut = size;
      if (text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate()) --cut;
      text = text.first(cut);
    }
    memtable::AppendUtf8(columns[field].bytes, text);
    FinishText(field, start, false);  // already cut above
  }

  void Post() {
    if (!pending) return;
    pending = false;
    const size_t r = count++;
    if (viewOn) {
      if (program->Matches(columns, r)) {
        view.push_back(static_cast<uint32_t>(r));
        cur = view.size() - 1;
        eof = false;
      }
    } else {
      cur = r;
      eof = false;
    }
  }

  void RecompileFilter() {
    program.reset();
    if (filterText.trimmed().isEmpty()) return;
    try {
      program = memtable::FilterProgram::Compile(filterText, defs);
    } catch (const MemTableError &) {
      filterText.clear();
      filtered = false;
    }
  }

  void RebuildView() {
    viewOn = active && filtered && program;
    view.clear();
    if (viewOn)
      for (size_t r = 0; r < count; ++r)
        if (program->Matches(columns, r)) view.push_back(static_cast<uint32_t>(r));
    cur = 0;
    eof = Visible() == 0;
  }

  QVariant CellValue(size_t r, int field) const {
    const memtable::Column &c = columns[field];
    if (c.IsNull(r)) return QVariant();
    if (c.numeric) return QVariant(c.numbers[r]);
    const std::string_view t = c.Text(r);
    return QVariant(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
  }

  QString CellText(size_t r, int field) const {
    const memtable::Column &c = columns[field];
    if (c.IsNull(r)) return QString();
    if (c.numeric) return memtable::NumberText(c.numbers[r]);
    const std::string_view t = c.Text(r);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  }
};
