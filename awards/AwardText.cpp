#include "AwardText.h"

#include "Cp932.h"

#include <algorithm>
#include <climits>

void ReplaceAllCp932(std::string &text, std::string_view from, std::string_view to) {
  // Most texts hold no such bytes at all, wherever they stand: one plain search says so.
  if (from.empty() || std::string_view(text).find(from) == std::string_view::npos) return;
  size_t at = Cp932Find(text, from);
  if (at == std::string::npos) return;
  std::string out;
  size_t done = 0;
  while (at != std::string::npos) {
    out.append(text, done, at - done);
    out.append(to);
    done = at + from.size();
    at = Cp932Find(text, from, done);
  }
  out.append(text, done, std::string::npos);
  text.swap(out);
}

std::string ReplacedCp932(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  ReplaceAllCp932(out, from, to);
  return out;
}

std::string PadRightBytes(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

int LeadingDigits(std::string_view text) {
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

int CompareIgnoringAsciiCase(const QString &a, const QString &b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string Bytes(const QString &text) { return Cp932Encode(text); }

QString TextOfBytes(std::string_view bytes) { return Cp932Decode(bytes); }

void RowTexts::Reset(size_t rows) {
  rows_ = rows;
  entries_.clear();
  bytes_.clear();
  ascending_ = true;
}

void RowTexts::Reserve(size_t entries, size_t bytes) {
  entries_.reserve(entries);
  bytes_.reserve(bytes);
}

void RowTexts::Set(size_t row, std::string_view text) {
  if (row >= rows_) return;
  if (!entries_.empty() && entries_.back().row > row) ascending_ = false;
  entries_.push_back({row, bytes_.size(), text.size()});
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void RowTexts::SortByRow() {
  if (ascending_) return;
  // The sets of one row stay in the order they were made: the last one holds.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry &a, const Entry &b) { return a.row < b.row; });
  ascending_ = true;
}

std::string_view RowTexts::operator[](size_t row) const {
  const auto text = [this](const Entry &e) { return std::string_view(bytes_.data() + e.offset, e.length); };
  if (!ascending_) {
    // Not sorted since: the last set of the row, from the end.
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e)
      if (e->row == row) return text(*e);
    return {};
  }
  // The last entry of the row: a plain binary search (the checked library would test the
  // whole order at every look-up).
  size_t low = 0, high = entries_.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (entries_[middle].row <= row)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == 0 || entries_[low - 1].row != row) return {};
  return text(entries_[low - 1]);
}
