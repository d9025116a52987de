#include "QsoRow.h"

#include "ChunkArena.h"
#include "Cp932.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the LV002.dat record is little-endian and is copied as is");

const char *const QsoColumnNames[QsoColumnCount] = {"NUM",   "RMK1",  "RMK2",  "DATE2", "TIME2", "CALLS", "HIS",
                                                    "MY",    "FREQ",  "MODE",  "CODE",  "GL",    "QSL",   "NAME",
                                                    "QTH",   "EXTR",  "QSOS",  "CLAS",  "FLAG",  "INDX1", "INDX2",
                                                    "INDX3", "FREQ2", "RMK1U", "RMK2U", "IGN",   "DATE",  "TIME"};

namespace {

constexpr size_t TableBytes = QsoColumnCount * sizeof(uint16_t);
// Longest possible text region: every column full, with its terminator.
constexpr size_t MaxTextBytes = QsoColumnsSize - QsoColumnCount;
static_assert(MaxTextBytes <= UINT16_MAX);

// Record offsets of the columns, computed once at compile time (the loop of
// QsoColumnOffsetInText would otherwise run for every column of every row).
constexpr auto ColumnOffsets = [] {
  std::array<int, QsoColumnCount> offsets{};
  for (int c = 0; c < QsoColumnCount; ++c) offsets[c] = QsoColumnOffsetInText(c);
  return offsets;
}();

// memcpy for the short texts of a row, without a call per text: two overlapping
// words cover 4 to 16 bytes.
inline void CopyText(char *dst, const char *src, size_t n) {
  if (n > 16) {
    std::memcpy(dst, src, n);
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + n - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + n - 4, 4);
    std::memcpy(dst, &a, 4);
    std::memcpy(dst + n - 4, &b, 4);
  } else {
    for (size_t i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// strnlen of a column of a record, eight bytes at a time: most texts end within their
// first eight. Reading eight bytes from any column start stays inside the record.
size_t FieldLength(const char *field, size_t capacity) {
  static_assert(offsetof(QsoRowRecord, columns) + QsoColumnsSize + 8 <= sizeof(QsoRowRecord));
  if (field[0] == '\0') return 0;  // most columns of a record are empty
  uint64_t word;
  std::memcpy(&word, field, 8);
  const uint64_t zero = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
  if (zero != 0) {  // the lowest flag marks the first zero byte exactly
    const size_t length = static_cast<size_t>(std::countr_zero(zero)) / 8;
    return length < capacity ? length : capacity;
  }
  return capacity <= 8 ? capacity : 8 + strnlen(field + 8, capacity - 8);
}

size_t CutToColumn(int column, std::string_view text) {
  return Cp932CutLength(text, static_cast<size_t>(QsoColumnCapacity[column] - 2));
}

}  // namespace

std::string_view FormatRecordNumber(int number, char (&buffer)[16]) {
  char *end = buffer + sizeof buffer;
  char *p = end;
  // Through unsigned, so that INT_MIN has its digits too.
  unsigned value = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (number < 0) *--p = '-';
  while (end - p < 7) *--p = ' ';
  return std::string_view(p, static_cast<size_t>(end - p));
}

QsoRow::QsoRow(const QsoRow &other)
    : awardKey_(other.awardKey_),
      textCapacity_(other.textUsed_),
      textUsed_(other.textUsed_),
      checked_(other.checked_),
      deleted_(other.deleted_) {
  std::memcpy(displayNo_, other.displayNo_, sizeof displayNo_);
  if (other.block_) {
    block_ = new char[TableBytes + textUsed_];
    ownsBlock_ = 1;
    std::memcpy(block_, other.block_, TableBytes + textUsed_);
  }
}

QsoRow::QsoRow(QsoRow &&other) noexcept
    : block_(other.block_),
      awardKey_(other.awardKey_),
      textCapacity_(other.textCapacity_),
      textUsed_(other.textUsed_),
      checked_(other.checked_),
      deleted_(other.deleted_),
      ownsBlock_(other.ownsBlock_) {
  std::memcpy(displayNo_, other.displayNo_, sizeof displayNo_);
  other.block_ = nullptr;
  other.ownsBlock_ = 0;
  other.textCapacity_ = other.textUsed_ = 0;
}

QsoRow &QsoRow::operator=(QsoRow &&other) noexcept {
  if (this != &other) {
    ReplaceBlock(other.block_, other.ownsBlock_ != 0);
    awardKey_ = other.awardKey_;
    std::memcpy(displayNo_, other.displayNo_, sizeof displayNo_);
    textCapacity_ = other.textCapacity_;
    textUsed_ = other.textUsed_;
    checked_ = other.checked_;
    deleted_ = other.deleted_;
    other.block_ = nullptr;
    other.ownsBlock_ = 0;
    other.textCapacity_ = other.textUsed_ = 0;
  }
  return *this;
}

QsoRow &QsoRow::operator=(const QsoRow &other) {
  if (this != &other) {
    QsoRow copy(other);
    *this = std::move(copy);
  }
  return *this;
}

const char *QsoRow::GetColumn(int column) const {
  if (column < 0 || column >= QsoColumnCount) column = RMK1;
  if (!block_) return "";
  return Texts() + Table()[column];
}

std::string_view QsoRow::ColumnView(int column) const {
  if (column < 0 || column >= QsoColumnCount) column = RMK1;
  if (!block_) return {};
  const uint16_t *table = Table();
  size_t end = column + 1 < QsoColumnCount ? table[column + 1] : textUsed_;
  return std::string_view(Texts() + table[column], end - table[column] - 1);
}

void QsoRow::Reserve(size_t textBytes) {
  if (block_ && textBytes <= textCapacity_) return;
  // Rows are filled one column after another: grow by half again so that a
  // filler costs a few allocations per row, never more than the largest row.
  size_t capacity = std::max<size_t>(textBytes, block_ ? textCapacity_ + textCapacity_ / 2 : 96);
  capacity = std::min(capacity, MaxTextBytes);
  // A row whose block is in an arena moves to a block of its own here.
  char *block = new char[TableBytes + capacity];
  if (block_) {
    std::memcpy(block, block_, TableBytes + textUsed_);
  } else {
    auto *table = reinterpret_cast<uint16_t *>(block);
    for (int c = 0; c < QsoColumnCount; ++c) table[c] = static_cast<uint16_t>(c);
    std::memset(block + TableBytes, 0, QsoColumnCount);
    textUsed_ = QsoColumnCount;
  }
  ReplaceBlock(block, true);
  textCapacity_ = static_cast<uint16_t>(capacity);
}

void QsoRow::SetColumn(int column, std::string_view text) {
  if (column < 0 || column >= QsoColumnCount) return;
  size_t length = CutToColumn(column, text);
  if (!block_) {
    if (length == 0) return;
    Reserve(QsoColumnCount + length);
  }
  size_t oldLength = ColumnView(column).size();
  if (length > oldLength) Reserve(textUsed_ + (length - oldLength));
  uint16_t *table = Table();
  char *texts = Texts();
  char *start = texts + table[column];
  char *tail = start + oldLength;  // this column's terminator and what follows
  size_t tailBytes = static_cast<size_t>(texts + textUsed_ - tail);
  std::memmove(start + length, tail, tailBytes);
  if (length != 0) std::memcpy(start, text.data(), length);
  for (int c = column + 1; c < QsoColumnCount; ++c) table[c] = static_cast<uint16_t>(table[c] + length - oldLength);
  textUsed_ = static_cast<uint16_t>(textUsed_ + length - oldLength);
}

void QsoRow::SetNo(std::string_view text) {
  size_t length = Cp932CutLength(text, QsoDisplayNoMaxText);
  if (length != 0) std::memcpy(displayNo_, text.data(), length);
  std::memset(displayNo_ + length, 0, sizeof displayNo_ - length);
}

void QsoRow::ToRecord(QsoRowRecord &record) const {
  std::memset(&record, 0, sizeof record);
  std::copy(std::begin(QsoColumnCapacity), std::end(QsoColumnCapacity), record.capacity);
  std::memcpy(record.displayNo, displayNo_, sizeof displayNo_);
  if (block_) {
    const uint16_t *table = Table();
    const char *texts = Texts();
    for (int c = 0; c < QsoColumnCount; ++c) {
      const size_t end = c + 1 < QsoColumnCount ? table[c + 1] : textUsed_;
      const size_t length = end - table[c] - 1;
      if (length != 0) std::memcpy(record.columns + ColumnOffsets[c], texts + table[c], length);
    }
  }
  record.awardKey = awardKey_;
  record.checked = checked_;
  record.deleted = deleted_;
}

void QsoRow::SetColumns(const std::string_view *texts, int count, ChunkArena *arena, size_t spare) {
  count = std::clamp(count, 0, static_cast<int>(QsoColumnCount));
  size_t lengths[QsoColumnCount];
  size_t needed = QsoColumnCount;
  for (int c = 0; c < count; ++c) {
    size_t length = texts[c].size();
    if (length > static_cast<size_t>(QsoColumnCapacity[c] - 2)) length = CutToColumn(c, texts[c]);
    lengths[c] = length;
    needed += length;
  }
  if (needed == QsoColumnCount) {
    ReplaceBlock(nullptr, false);
    textCapacity_ = textUsed_ = 0;
    return;
  }
  if (arena) {
    const size_t capacity = std::min(needed + spare, MaxTextBytes);
    ReplaceBlock(arena->Allocate(TableBytes + capacity), false);
    textCapacity_ = static_cast<uint16_t>(capacity);
  } else if (!block_ || needed > textCapacity_) {
    ReplaceBlock(new char[TableBytes + needed], true);
    textCapacity_ = static_cast<uint16_t>(needed);
  }
  uint16_t *table = Table();
  char *out = Texts();
  size_t offset = 0;
  for (int c = 0; c < count; ++c) {
    table[c] = static_cast<uint16_t>(offset);
    CopyText(out + offset, texts[c].data(), lengths[c]);
    offset += lengths[c];
    out[offset++] = '\0';
  }
  for (int c = count; c < QsoColumnCount; ++c) {  // the columns not given are empty
    table[c] = static_cast<uint16_t>(offset);
    out[offset++] = '\0';
  }
  textUsed_ = static_cast<uint16_t>(offset);
}

void QsoRow::FromRecord(const QsoRowRecord &record, ChunkArena *arena) {
  // A damaged file may lack any terminator: read no further than the field.
  SetNo(std::string_view(record.displayNo, strnlen(record.displayNo, QsoDisplayNoSize)));
  std::string_view texts[QsoColumnCount];
  int filled = 0;  // columns up to the last one that holds a text
  for (int c = 0; c < QsoColumnCount; ++c) {
    const char *field = record.columns + ColumnOffsets[c];
    texts[c] = std::string_view(field, FieldLength(field, static_cast<size_t>(QsoColumnCapacity[c])));
    if (!texts[c].empty()) filled = c + 1;
  }
  SetColumns(texts, filled, arena);
  awardKey_ = record.awardKey;
  checked_ = record.checked != 0 ? 1 : 0;
  deleted_ = record.deleted != 0 ? 1 : 0;
}

QsoRow QsoRow::FromRecordBytes(const QsoRowRecord &record) {
  QsoRow row;
  row.FromRecord(record);
  return row;
}
