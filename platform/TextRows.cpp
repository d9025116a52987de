/*
 * Keeps rows in one shared Block: the fields' characters back to back in text, each field's end
 * offset in fieldEnds, and each row's end index into fieldEnds in rowEnds. Readers slice views out
 * of these three vectors. Every change goes through Own, which copies a block that other holders
 * still share.
 */
#include "TextRows.h"

// Rows, fields and characters are counted first, so one reserve sizes all three vectors before
// anything is appended.
TextRows::TextRows(const std::vector<QStringList> &rows) {
  size_t fields = 0, chars = 0;
  for (const QStringList &row : rows) {
    fields += static_cast<size_t>(row.size());
    for (const QString &field : row) chars += static_cast<size_t>(field.size());
  }
  reserve(rows.size(), fields, chars);
  for (const QStringList &row : rows) push_back(row);
}

// Each start is the end of the entry before. For rows {"ab","c"},{"def"}: text is "abcdef",
// fieldEnds {2,3,6}, rowEnds {2,3}. Field(1,0) has RowStart 2, so at is 2, start is fieldEnds[1] =
// 3 and the length is 3, giving "def". The row must be below size().
QStringView TextRows::Field(size_t row, qsizetype field) const {
  if (field < 0 || field >= FieldCount(row)) return {};
  const size_t at = RowStart(row) + static_cast<size_t>(field);
  const Block &block = *block_;
  const size_t start = at == 0 ? 0 : block.fieldEnds[at - 1];
  return QStringView(block.text.data() + start, static_cast<qsizetype>(block.fieldEnds[at] - start));
}

QString TextRows::Text(size_t row, qsizetype field) const {
  const QStringView view = Field(row, field);
  return view.isEmpty() ? QString() : view.toString();
}

QStringList TextRows::operator[](size_t row) const {
  QStringList fields;
  const qsizetype count = FieldCount(row);
  fields.reserve(count);
  for (qsizetype f = 0; f < count; ++f) fields.push_back(Text(row, f));
  return fields;
}

std::vector<QStringList> TextRows::ToLists() const {
  std::vector<QStringList> rows;
  rows.reserve(size());
  for (size_t r = 0; r < size(); ++r) rows.push_back((*this)[r]);
  return rows;
}

TextRows::Block &TextRows::Own() {
  // Copies are made and changed on one thread at a time (a list is built where it is
  // read, then handed over), so the count cannot change under this test.
  if (!block_)
    block_ = std::make_shared<Block>();
  else if (block_.use_count() > 1)
    block_ = std::make_shared<Block>(*block_);
  return *block_;
}

void TextRows::AddField(QStringView field) {
  Block &block = Own();
  block.text.insert(block.text.end(), field.utf16(), field.utf16() + field.size());
  // Ends are cumulative offsets into text, held as 32-bit values.
  block.fieldEnds.push_back(static_cast<uint32_t>(block.text.size()));
}

void TextRows::EndRow() {
  Block &block = Own();
  block.rowEnds.push_back(static_cast<uint32_t>(block.fieldEnds.size()));
}

void TextRows::push_back(const QStringList &row) {
  for (const QString &field : row) AddField(field);
  EndRow();
}

void TextRows::reserve(size_t rows, size_t fields, size_t chars) {
  Block &block = Own();
  block.rowEnds.reserve(rows);
  block.fieldEnds.reserve(fields);
  block.text.reserve(chars);
}

void TextRows::clear() {
  // A shared block stays whole for its other holders.
  if (block_.use_count() > 1)
    block_.reset();
  else if (block_) {
    block_->text.clear();
    block_->fieldEnds.clear();
    block_->rowEnds.clear();
  }
}

// Equal when both share one block or both hold no rows (no block and an emptied block alike);
// otherwise the three vectors are compared.
bool TextRows::operator==(const TextRows &other) const {
  if (block_ == other.block_) return true;
  if (empty() || other.empty()) return empty() && other.empty();
  return block_->rowEnds == other.block_->rowEnds && block_->fieldEnds == other.block_->fieldEnds &&
         block_->text == other.block_->text;
}
