// Rows of texts, as the result lists show them and the start-up cache stores them: each
// row its fields in order (a list's caption and sub-items). Every field of every row
// lives in one block, so a daily tally of tens of thousands of rows costs a handful of
// allocations instead of one per field, and can be built on any thread without
// crowding the memory allocator. A copy shares the block until one side changes, so
// handing a list to a view and keeping it in a result costs no second block.
#pragma once

#include "LargeMemory.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

class TextRows {
 public:
  TextRows() = default;
  // Rows given as lists of fields (a tally's, a test's) keep exactly those fields.
  TextRows(const std::vector<QStringList> &rows);  // NOLINT(google-explicit-constructor)
  TextRows(std::initializer_list<QStringList> rows) : TextRows(std::vector<QStringList>(rows)) {}

  size_t size() const { return block_ ? block_->rowEnds.size() : 0; }
  bool empty() const { return size() == 0; }
  qsizetype FieldCount(size_t row) const { return static_cast<qsizetype>(RowEnd(row) - RowStart(row)); }
  // Empty past the row's last field.
  QStringView Field(size_t row, qsizetype field) const;
  // The field as a string of its own; null when empty.
  QString Text(size_t row, qsizetype field) const;
  QStringList operator[](size_t row) const;
  std::vector<QStringList> ToLists() const;

  // Appends a row: its fields one by one, then the end of the row.
  void AddField(QStringView field);
  void EndRow();
  void push_back(const QStringList &row);
  // Room for `rows` rows of `fields` fields holding `chars` characters in all.
  void reserve(size_t rows, size_t fields, size_t chars);
  void clear();

  bool operator==(const TextRows &other) const;

  // Yields each row as a list of its fields.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = QStringList;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = QStringList;
    const_iterator(const TextRows *rows, size_t row) : rows_(rows), row_(row) {}
    QStringList operator*() const { return (*rows_)[row_]; }
    const_iterator &operator++() {
      ++row_;
      return *this;
    }
    bool operator==(const const_iterator &other) const { return row_ == other.row_; }

   private:
    const TextRows *rows_;
    size_t row_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  struct Block {
    LargeVector<char16_t> text;       // the fields back to back
    LargeVector<uint32_t> fieldEnds;  // where each field ends in text
    LargeVector<uint32_t> rowEnds;    // where each row's fields end in fieldEnds
  };
  size_t RowStart(size_t row) const { return row == 0 ? 0 : block_->rowEnds[row - 1]; }
  size_t RowEnd(size_t row) const { return block_->rowEnds[row]; }
  // The block to change: a block shared with a copy is copied first.
  Block &Own();

  std::shared_ptr<Block> block_;  // none while empty (and once moved from)
};
