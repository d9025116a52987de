#include "TextRows.h"

TextRows::TextRows(const std::vector<QStringList> &rows) {
  size_t fields = 0, chars = 0;
  for (const QStringList &row : rows) {
    fields += static_cast<size_t>(row.size());
    for (const QString &field : row) chars += static_cast<size_t>(field.size());
  }
  reserve(rows.size(), fields, chars);
  for (const QStringList &row : rows) push_back(row);
}

QStringView TextRows::Field(size_t row, qsizetype field) const {
  if (field < 0 || field >= FieldCount(row)) return {};
  const size_t at = RowStart(row) + static_cast<size_t>(field);
  const size_t start = at == 0 ? 0 : fieldEnds_[at - 1];
  return QStringView(text_.data() + start, static_cast<qsizetype>(fieldEnds_[at] - start));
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

void TextRows::AddField(QStringView field) {
  text_.insert(text_.end(), field.utf16(), field.utf16() + field.size());
  fieldEnds_.push_back(static_cast<uint32_t>(text_.size()));
}

void TextRows::EndRow() { rowEnds_.push_back(static_cast<uint32_t>(fieldEnds_.size())); }

void TextRows::push_back(const QStringList &row) {
  for (const QString &field : row) AddField(field);
  EndRow();
}

void TextRows::reserve(size_t rows, size_t fields, size_t chars) {
  rowEnds_.reserve(rows);
  fieldEnds_.reserve(fields);
  text_.reserve(chars);
}

void TextRows::clear() {
  text_.clear();
  fieldEnds_.clear();
  rowEnds_.clear();
}

bool TextRows::operator==(const TextRows &other) const {
  return rowEnds_ == other.rowEnds_ && fieldEnds_ == other.fieldEnds_ && text_ == other.text_;
}
