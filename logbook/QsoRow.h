// One QSO of the working set, and the fixed 1,664-byte record it is stored as in
// the start-up cache file "LV002.dat".
//
// The record layout is a file format and is kept byte for byte (QsoRowRecord).
// In memory a row is compact: the 28 texts live back to back in one heap block
// with an offset table, so a million rows fit in a few hundred megabytes instead
// of 1.6 GB of mostly empty fixed columns. A store that fills many rows at once
// takes the blocks from its ChunkArena instead of the heap: such a row does not
// own its block and must not outlive the arena (a copy owns its block, and so
// does a row that grows beyond its block). Every text is a NUL-terminated
// Shift-JIS (CP932) byte string that never holds more than its column's
// capacity - 2 bytes and never ends in half a two-byte character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class ChunkArena;

// Column numbers of a QsoRow; the names are the logbook table's field names.
enum QsoColumn : int {
  NUM = 0,
  RMK1 = 1,
  RMK2 = 2,
  DATE2 = 3,
  TIME2 = 4,
  CALLS = 5,
  HIS = 6,
  MY = 7,
  FREQ = 8,
  MODE = 9,
  CODE = 10,
  GL = 11,
  QSL = 12,
  NAME = 13,
  QTH = 14,
  EXTR = 15,
  QSOS = 16,
  CLAS = 17,
  FLAG = 18,
  INDX1 = 19,
  INDX2 = 20,
  INDX3 = 21,
  FREQ2 = 22,
  RMK1U = 23,
  RMK2U = 24,
  IGN = 25,
  DATE = 26,
  TIME = 27,
};

inline constexpr int QsoColumnCount = 28;
// Bytes a column occupies in the record, terminator included; a text holds at
// most capacity - 2 bytes.
inline constexpr int QsoColumnCapacity[QsoColumnCount] = {12,  256, 256, 12, 10, 22, 14, 14, 18, 18,  8,   8,  4, 66,
                                                          130, 20,  40,  20, 4,  12, 12, 12, 12, 256, 256, 12, 6, 4};
extern const char *const QsoColumnNames[QsoColumnCount];

inline constexpr int QsoDisplayNoSize = 16;
inline constexpr int QsoDisplayNoMaxText = 14;

// "%7d" of a number (the display numbers and record numbers of the store) into
// `buffer`, without a formatted print per row.
std::string_view FormatRecordNumber(int number, char (&buffer)[16]);

// Offset of column c inside QsoRowRecord::columns.
constexpr int QsoColumnOffsetInText(int column) {
  int offset = 0;
  for (int c = 0; c < column; ++c) offset += QsoColumnCapacity[c];
  return offset;
}
inline constexpr int QsoColumnsSize = QsoColumnOffsetInText(QsoColumnCount);
static_assert(QsoColumnsSize == 1514);

// The raw record of "LV002.dat" (little-endian).
struct QsoRowRecord {
  int32_t capacity[QsoColumnCount];  // always QsoColumnCapacity when we write
  char displayNo[QsoDisplayNoSize];  // NUL-terminated, at most 14 bytes of text
  char columns[QsoColumnsSize];      // the 28 texts, each in its capacity
  char padding1[6];
  int64_t awardKey;  // prefecture * 10000 + place; 0 = none
  uint8_t checked;
  uint8_t deleted;
  char padding2[6];
};
inline constexpr size_t QsoRowRecordSize = 1664;
static_assert(sizeof(QsoRowRecord) == QsoRowRecordSize);
static_assert(offsetof(QsoRowRecord, capacity) == 0);
static_assert(offsetof(QsoRowRecord, displayNo) == 112);
static_assert(offsetof(QsoRowRecord, columns) == 128);
static_assert(offsetof(QsoRowRecord, padding1) == 1642);
static_assert(offsetof(QsoRowRecord, awardKey) == 1648);
static_assert(offsetof(QsoRowRecord, checked) == 1656);
static_assert(offsetof(QsoRowRecord, deleted) == 1657);
static_assert(offsetof(QsoRowRecord, padding2) == 1658);
// Record offsets of the columns, as the file format fixes them.
static_assert(128 + QsoColumnOffsetInText(RMK1) == 140);
static_assert(128 + QsoColumnOffsetInText(RMK2) == 396);
static_assert(128 + QsoColumnOffsetInText(DATE2) == 652);
static_assert(128 + QsoColumnOffsetInText(TIME2) == 664);
static_assert(128 + QsoColumnOffsetInText(CALLS) == 674);
static_assert(128 + QsoColumnOffsetInText(HIS) == 696);
static_assert(128 + QsoColumnOffsetInText(MY) == 710);
static_assert(128 + QsoColumnOffsetInText(FREQ) == 724);
static_assert(128 + QsoColumnOffsetInText(MODE) == 742);
static_assert(128 + QsoColumnOffsetInText(CODE) == 760);
static_assert(128 + QsoColumnOffsetInText(GL) == 768);
static_assert(128 + QsoColumnOffsetInText(QSL) == 776);
static_assert(128 + QsoColumnOffsetInText(NAME) == 780);
static_assert(128 + QsoColumnOffsetInText(QTH) == 846);
static_assert(128 + QsoColumnOffsetInText(EXTR) == 976);
static_assert(128 + QsoColumnOffsetInText(QSOS) == 996);
static_assert(128 + QsoColumnOffsetInText(CLAS) == 1036);
static_assert(128 + QsoColumnOffsetInText(FLAG) == 1056);
static_assert(128 + QsoColumnOffsetInText(INDX1) == 1060);
static_assert(128 + QsoColumnOffsetInText(INDX2) == 1072);
static_assert(128 + QsoColumnOffsetInText(INDX3) == 1084);
static_assert(128 + QsoColumnOffsetInText(FREQ2) == 1096);
static_assert(128 + QsoColumnOffsetInText(RMK1U) == 1108);
static_assert(128 + QsoColumnOffsetInText(RMK2U) == 1364);
static_assert(128 + QsoColumnOffsetInText(IGN) == 1620);
static_assert(128 + QsoColumnOffsetInText(DATE) == 1632);
static_assert(128 + QsoColumnOffsetInText(TIME) == 1638);

class QsoRow {
 public:
  // All texts empty, award key 0, both flags 0.
  QsoRow() = default;
  QsoRow(const QsoRow &other);
  QsoRow &operator=(const QsoRow &other);
  QsoRow(QsoRow &&other) noexcept;
  QsoRow &operator=(QsoRow &&other) noexcept;
  ~QsoRow() { FreeBlock(); }

  // NUL-terminated text of column 0-27; any other column number reads RMK1.
  const char *GetColumn(int column) const;
  // The same text with its length.
  std::string_view ColumnView(int column) const;
  // Keeps at most capacity - 2 bytes, cut at a character boundary; a column
  // number outside 0-27 changes nothing.
  void SetColumn(int column, std::string_view text);
  // Sets columns 0 to count - 1 from texts[0..count-1] as SetColumn does and
  // empties the others, in one allocation (for fillers of many rows). With an
  // arena the block comes from it (the row then lives no longer than the arena),
  // with `spare` bytes of room for texts that later SetColumn calls lengthen.
  void SetColumns(const std::string_view *texts, int count, ChunkArena *arena = nullptr, size_t spare = 0);

  // Display number shown as the list's "No": at most 14 bytes.
  const char *GetNo() const { return displayNo_; }
  void SetNo(std::string_view text);

  int64_t AwardKey() const { return awardKey_; }
  void SetAwardKey(int64_t key) { awardKey_ = key; }
  bool Checked() const { return checked_ != 0; }
  void SetCheckedFlag(bool value) { checked_ = value ? 1 : 0; }
  bool Deleted() const { return deleted_ != 0; }
  void SetDeleted(bool value) { deleted_ = value ? 1 : 0; }

  // The cache-file record: capacities of the table, zero padding.
  void ToRecord(QsoRowRecord &record) const;
  // Takes a record as read from a file that may be damaged: stored capacities
  // are ignored, every text ends at its column's capacity - 2 bytes at the
  // latest, the flags read as 0 or 1.
  void FromRecord(const QsoRowRecord &record, ChunkArena *arena = nullptr);
  // True while the texts live in a block of the row's own (not in an arena).
  bool OwnsTexts() const { return block_ == nullptr || ownsBlock_ != 0; }
  static QsoRow FromRecordBytes(const QsoRowRecord &record);

 private:
  // Block (own or in an arena): uint16_t start[28] (offset of each text after the table),
  // then the 28 texts with their terminators. Null while every text is empty.
  uint16_t *Table() const { return reinterpret_cast<uint16_t *>(block_); }
  char *Texts() const { return block_ + QsoColumnCount * sizeof(uint16_t); }
  void Reserve(size_t textBytes);
  void FreeBlock() {
    if (ownsBlock_) delete[] block_;
  }
  // Takes `block` (owned or not) in place of the current one.
  void ReplaceBlock(char *block, bool owned) {
    FreeBlock();
    block_ = block;
    ownsBlock_ = owned ? 1 : 0;
  }

  char *block_ = nullptr;
  int64_t awardKey_ = 0;
  char displayNo_[QsoDisplayNoSize] = {};
  uint16_t textCapacity_ = 0;  // bytes available for texts in block_
  uint16_t textUsed_ = 0;      // bytes used by the 28 texts and terminators
  uint8_t checked_ = 0;
  uint8_t deleted_ = 0;
  uint8_t ownsBlock_ = 0;  // 0 for no block or a block in an arena
};
