#include "QsoList.h"

#include "Collate.h"
#include "Cp932.h"
#include "QsoListView.h"
#include "RegularFile.h"
#include "Revision.h"
#include "SideBySide.h"
#include "WinApi.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numeric>
#include <thread>
#include <type_traits>
#include <unordered_map>

namespace {

// Records per read or write of "LV002.dat": ~416 KiB, small enough to stay in the
// CPU cache between the conversion and the copy into or out of the file, large
// enough that the system calls do not count.
constexpr size_t kRecordBatch = 256;

// A load of "LV002.dat" runs in parts of this many records at least (~7 MB, far more
// work than starting a thread), at most six: the start-up reads the log table beside it
// on up to four threads, which are done well before, and the QSO rows, the larger
// read by far, then have the cores to themselves.
constexpr size_t kLoadPartRecords = 4096;
constexpr size_t kMaxLoadParts = 6;

size_t LoadParts(size_t records) {
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<size_t>(std::min(records / kLoadPartRecords, cores), 1, kMaxLoadParts);
}

// Reads `count` records of the file from record `first` on into rows[first...], their
// texts in `arena`; the number of whole records read (fewer when the file is shorter
// than it was, none when it cannot be opened).
size_t LoadRecordRange(const QString &path, size_t first, size_t count, QsoRow *rows, ChunkArena &arena) {
  QFile file(path);
  if (count == 0 || OpenRegularFile(file, QIODevice::ReadOnly | QIODevice::Unbuffered) != RegularFileOpen::Opened ||
      !file.seek(static_cast<qint64>(first * sizeof(QsoRowRecord))))
    return 0;
  std::vector<QsoRowRecord> buffer(std::min(kRecordBatch, count));
  size_t done = 0;
  while (done < count) {
    const size_t want = std::min(kRecordBatch, count - done);
    const qint64 got =
        file.read(reinterpret_cast<char *>(buffer.data()), static_cast<qint64>(want * sizeof(QsoRowRecord)));
    if (got <= 0) break;
    const size_t records = static_cast<size_t>(got) / sizeof(QsoRowRecord);
    for (size_t i = 0; i < records; ++i) rows[first + done + i].FromRecord(buffer[i], &arena);
    done += records;
    if (records < want) break;
  }
  return done;
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Plain texts (blanks, ASCII punctuation, digits and upper-case letters) are
// ranked without the collator: each of these characters has a collation weight of
// its own and none takes part in a contraction, so CompareAnsi orders two plain
// texts as the sequences of their characters' weights (a prefix first). The
// weights are read from CompareAnsi itself once. Lower-case letters are left out:
// they share their weight with the upper-case letter and differ only in case.
struct PlainWeights {
  std::array<uint8_t, 128> weight{};  // 0 = not plain
  PlainWeights() {
    std::vector<char> plain;
    for (int c = 0x20; c < 0x7F; ++c)
      if (c < 'a' || c > 'z') plain.push_back(static_cast<char>(c));
    std::sort(plain.begin(), plain.end(),
              [](char a, char b) { return CompareAnsi(std::string_view(&a, 1), std::string_view(&b, 1)) < 0; });
    for (size_t i = 0; i < plain.size(); ++i)
      weight[static_cast<unsigned char>(plain[i])] = static_cast<uint8_t>(i + 1);
  }
};

const PlainWeights &Weights() {
  static const PlainWeights weights;
  return weights;
}

// Dense ranks of byte strings in byte order (equal strings, equal ranks). The
// first 16 bytes of each string are packed into two integers so that the sort
// works on a compact array instead of chasing every string through memory.
std::vector<uint32_t> RankBytes(const std::vector<std::string_view> &keys) {
  struct Entry {
    uint64_t p0, p1;
    uint32_t length;  // saturated at 17: only "longer than the prefix" matters
    uint32_t index;
  };
  auto pack = [](std::string_view key, size_t from) {
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i) {
      unsigned char c = from + i < key.size() ? static_cast<unsigned char>(key[from + i]) : 0;
      value = (value << 8) | c;
    }
    return value;
  };
  std::vector<Entry> entries(keys.size());
  for (size_t i = 0; i < keys.size(); ++i)
    entries[i] = {pack(keys[i], 0), pack(keys[i], 8), static_cast<uint32_t>(std::min<size_t>(keys[i].size(), 17)),
                  static_cast<uint32_t>(i)};
  // Equal zero-padded prefixes of two strings that fit in them: the shorter is a
  // prefix of the longer and comes first.
  auto compare = [&](const Entry &a, const Entry &b) {
    if (a.p0 != b.p0) return a.p0 < b.p0 ? -1 : 1;
    if (a.p1 != b.p1) return a.p1 < b.p1 ? -1 : 1;
    if (a.length <= 16 && b.length <= 16) return Sign(a.length, b.length);
    int c = keys[a.index].compare(keys[b.index]);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) { return compare(a, b) < 0; });
  std::vector<uint32_t> ranks(keys.size());
  uint32_t rank = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && compare(entries[i - 1], entries[i]) != 0) ++rank;
    ranks[entries[i].index] = rank;
  }
  return ranks;
}

// Ranks of texts in CompareAnsi order: equal texts get equal ranks, and
// rank[i] < rank[j] exactly when CompareAnsi(texts[i], texts[j]) < 0.
std::vector<uint32_t> AnsiRanks(const std::vector<std::string_view> &texts) {
  const size_t n = texts.size();
  const auto &weight = Weights().weight;
  size_t total = 0;
  for (std::string_view t : texts) total += t.size();
  std::string mapped(total, '\0');
  bool plain = true;
  size_t at = 0;
  for (size_t i = 0; i < n && plain; ++i) {
    for (unsigned char c : texts[i]) {
      if (c >= 128 || weight[c] == 0) {
        plain = false;
        break;
      }
      mapped[at++] = static_cast<char>(weight[c]);
    }
  }
  if (plain) {
    std::vector<std::string_view> keys(n);
    size_t offset = 0;
    for (size_t i = 0; i < n; ++i) {
      keys[i] = std::string_view(mapped).substr(offset, texts[i].size());
      offset += texts[i].size();
    }
    return RankBytes(keys);
  }
  // Collation keys compare byte-wise in CompareAnsi order; make one per
  // distinct text.
  std::unordered_map<std::string_view, uint32_t> idOf;
  idOf.reserve(n);
  std::vector<uint32_t> ids(n);
  std::vector<std::string> distinctKeys;
  for (size_t i = 0; i < n; ++i) {
    auto [it, added] = idOf.try_emplace(texts[i], static_cast<uint32_t>(distinctKeys.size()));
    if (added) distinctKeys.push_back(AnsiSortKey(texts[i]));
    ids[i] = it->second;
  }
  std::vector<std::string_view> keyViews(distinctKeys.begin(), distinctKeys.end());
  std::vector<uint32_t> distinctRanks = RankBytes(keyViews);
  std::vector<uint32_t> ranks(n);
  for (size_t i = 0; i < n; ++i) ranks[i] = distinctRanks[ids[i]];
  return ranks;
}

// The AnsiRanks of one text of each of `rows` (QSO rows, or indexes of them), as keys of
// the width the caller orders by.
template <class Key = uint32_t, class Rows, class TextOf>
std::vector<Key> TextRanks(const Rows &rows, const TextOf &textOf) {
  std::vector<std::string_view> texts;
  texts.reserve(rows.size());
  for (const auto &row : rows) texts.push_back(textOf(row));
  std::vector<uint32_t> ranks = AnsiRanks(texts);
  if constexpr (std::is_same_v<Key, uint32_t>)
    return ranks;
  else
    return std::vector<Key>(ranks.begin(), ranks.end());
}

// The permutation that orders the rows by key (ties by row index).
std::vector<uint32_t> OrderByKeys(const std::vector<uint64_t> &keys) {
  if (std::is_sorted(keys.begin(), keys.end())) {  // e.g. rows already in record order
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    return order;
  }
  std::vector<std::pair<uint64_t, uint32_t>> entries(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) entries[i] = {keys[i], static_cast<uint32_t>(i)};
  std::sort(entries.begin(), entries.end());
  std::vector<uint32_t> order(keys.size());
  for (size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].second;
  return order;
}

uint64_t OrderedBits(int32_t value) { return static_cast<uint32_t>(value) ^ 0x80000000u; }

uint64_t OrderedBits(double value) {
  if (value == 0.0) value = 0.0;  // -0.0 equals 0.0
  uint64_t bits = std::bit_cast<uint64_t>(value);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

// strtod on the leading number of a text: white space skipped, an optional sign,
// no number gives 0. Independent of the C locale. NaN reads as 0 so that every
// value compares.
double ReadDouble(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0;
  double value = 0.0;
  auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  if (result.ec != std::errc() || std::isnan(value)) return 0.0;
  return negative ? -value : value;
}

constexpr std::string_view TotalCaption = "\x8C\x76";  // "計"

// Rows that are not QSOs in the tallies' sense (blank or total display number).
bool IsSpecialNo(const QsoRow &row) {
  std::string_view no = TrimBytes(row.GetNo());
  return no.empty() || no == TotalCaption;
}

// Length class of a place code: six leading digits first, five last, others
// between them.
int CodeLengthClass(std::string_view code) {
  size_t digits = 0;
  while (digits < code.size() && code[digits] >= '0' && code[digits] <= '9') ++digits;
  return digits == 6 ? 0 : (digits == 5 ? 2 : 1);
}

int HeaderNumber(const QsoRow &row, int k) {
  return Strtol32(k == 0 ? std::string_view(row.GetNo()) : row.ColumnView(NUM), 10);
}

std::string DateTimeKey(const QsoRow &row) {
  std::string key(row.ColumnView(DATE2));
  key += row.ColumnView(TIME2);
  return key;
}

std::string DetailKey(const QsoRow &row) {
  std::string key;
  for (int c = RMK1; c <= QTH; ++c) key += row.ColumnView(c);
  return key;
}

// Award-key order of one row as a tuple; rank of NUM filled in by the caller.
struct AwardSortKey {
  int group;  // 0 keyed, 1 no key, 2 blank or total display number
  int64_t prefecture;
  int lengthClass;
  bool codeEmpty;
  std::string_view code;
  int64_t key;
};

AwardSortKey MakeAwardSortKey(const QsoRow &row) {
  AwardSortKey k{};
  if (IsSpecialNo(row)) {
    k.group = 2;
  } else if (row.AwardKey() == 0) {
    k.group = 1;
  } else {
    k.group = 0;
    k.key = row.AwardKey();
    k.prefecture = k.key / 10000;
    k.code = TrimBytes(row.ColumnView(EXTR));
    k.lengthClass = CodeLengthClass(k.code);
    k.codeEmpty = k.code.empty();
  }
  return k;
}

// Compares everything of the tuple but the record number.
int CompareAwardSortKeys(const AwardSortKey &a, const AwardSortKey &b) {
  if (int c = Sign(a.group, b.group)) return c;
  if (a.group != 0) return 0;
  if (int c = Sign(a.prefecture, b.prefecture)) return c;
  if (int c = Sign(a.lengthClass, b.lengthClass)) return c;
  if (int c = Sign(a.codeEmpty, b.codeEmpty)) return c;  // a code before none
  if (int c = a.code.compare(b.code)) return c < 0 ? -1 : 1;
  return Sign(a.key, b.key);
}

}  // namespace

int CallAreaOf(std::string_view call) {
  std::string_view prefix = call.substr(0, 2);
  auto between = [&](std::string_view low, std::string_view high) { return prefix >= low && prefix <= high; };
  bool japanese = prefix == "JA" || prefix == "JD" || between("JE", "JS") || between("7J", "7N") || between("8J", "8N");
  if (!japanese) return 10;
  if (between("7K", "7N")) return 1;
  if (call.size() >= 3 && call[2] >= '0' && call[2] <= '9') return call[2] - '0';
  return 10;
}

int CompareQsoRowsByColumn(const QsoRow &a, const QsoRow &b, int code) {
  const int k = SortColumnOf(code);
  const bool descending = IsDescendingSort(code);
  int result;
  if (k == 0 || k == 1) {
    result = Sign(HeaderNumber(a, k), HeaderNumber(b, k));
  } else if (k == 9) {
    result = Sign(ReadDouble(a.ColumnView(FREQ)), ReadDouble(b.ColumnView(FREQ)));
  } else {
    int c = CompareAnsi(a.ColumnView(k - 1), b.ColumnView(k - 1));
    result = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return descending ? -result : result;
}

int CompareQsoRowsByCallArea(const QsoRow &a, const QsoRow &b, int listColumn) {
  std::string_view ca = a.ColumnView(listColumn - 1), cb = b.ColumnView(listColumn - 1);
  if (int c = Sign(CallAreaOf(ca), CallAreaOf(cb))) return c;
  return CompareAnsi(ca, cb);
}

int CompareQsoRowsByDateTime(const QsoRow &a, const QsoRow &b) {
  if (int c = CompareAnsi(DateTimeKey(a), DateTimeKey(b))) return c;
  return CompareAnsi(DetailKey(a), DetailKey(b));
}

int CompareAwardKey(const QsoRow &a, const QsoRow &b, int /*unused*/) {
  AwardSortKey ka = MakeAwardSortKey(a), kb = MakeAwardSortKey(b);
  if (int c = CompareAwardSortKeys(ka, kb)) return c;
  if (ka.group == 2) return 0;
  return CompareAnsi(a.ColumnView(NUM), b.ColumnView(NUM));
}

QsoList::QsoList(QsoListView *view) : view_(view), revision_(NewRevisionBase()) {
  if (view_) view_->SetItemCount(0);
}

void QsoList::Clear() {
  Touch();
  QsoRowVector().swap(rows_);
  arena_.Release();  // after the rows whose texts it holds
  if (view_) {
    view_->SetItemCount(0);
    view_->Invalidate();
  }
}

QsoRow &QsoList::AddRow(std::string_view noText, bool setCount) {
  Touch();
  QsoRow &row = rows_.emplace_back();
  row.SetNo(noText);
  if (setCount && view_) view_->SetItemCount(Count());
  return row;
}

void QsoList::AppendRows(QsoRowVector &&rows, ChunkArena &&arena) {
  arena_.Adopt(std::move(arena));
  AppendRows(std::move(rows));
}

void QsoList::AppendRows(std::vector<QsoRow> &&rows, ChunkArena &&arena) {
  arena_.Adopt(std::move(arena));
  AppendRows(std::move(rows));
}

void QsoList::AppendRows(QsoRowVector &&rows) {
  Touch();
  // An empty store takes the vector as it is (no move per row) unless most of its
  // room would stay unused.
  if (rows_.empty() && rows.size() >= rows.capacity() / 2) {
    rows_.swap(rows);
    rows.clear();
    return;
  }
  rows_.reserve(rows_.size() + rows.size());
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  rows.clear();
}

void QsoList::AppendRows(std::vector<QsoRow> &&rows) {
  Touch();
  rows_.reserve(rows_.size() + rows.size());
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  rows.clear();
}

void QsoList::ApplyOrder(const std::vector<uint32_t> &order) {
  bool unchanged = true;
  for (size_t i = 0; i < order.size() && unchanged; ++i) unchanged = order[i] == i;
  if (unchanged) {
    if (view_) view_->Refresh();
    return;
  }
  Touch();
  QsoRowVector sorted;
  sorted.reserve(rows_.size());
  for (uint32_t i : order) sorted.push_back(std::move(rows_[i]));
  rows_.swap(sorted);
  if (view_) view_->Refresh();
}

void QsoList::SortByColumnText(int column) {
  ApplyOrder(OrderByKeys(TextRanks<uint64_t>(rows_, [column](const QsoRow &row) { return row.ColumnView(column); })));
}

void QsoList::SortByCallArea(int listColumn) {
  const auto call = [listColumn](const QsoRow &row) { return row.ColumnView(listColumn - 1); };
  const std::vector<uint32_t> ranks = TextRanks(rows_, call);
  std::vector<uint64_t> keys(rows_.size());
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<uint64_t>(CallAreaOf(call(rows_[i]))) << 32 | ranks[i];
  ApplyOrder(OrderByKeys(keys));
}

void QsoList::SortByNo() {
  const std::vector<uint32_t> ranks = TextRanks(rows_, [](const QsoRow &row) { return std::string_view(row.GetNo()); });
  const bool checkedFirst = checkedFirst_;
  std::vector<uint64_t> keys(rows_.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    uint64_t group = checkedFirst && !rows_[i].Checked() ? 1 : 0;
    keys[i] = group << 32 | ranks[i];
  }
  ApplyOrder(OrderByKeys(keys));
}

void QsoList::SortByHeaderColumn(int code) {
  const int k = SortColumnOf(code);
  const bool descending = IsDescendingSort(code);
  const size_t n = rows_.size();
  std::vector<uint64_t> keys(n);
  if (k == 0 || k == 1) {
    for (size_t i = 0; i < n; ++i) keys[i] = OrderedBits(int32_t{HeaderNumber(rows_[i], k)});
  } else if (k == 9) {
    for (size_t i = 0; i < n; ++i) keys[i] = OrderedBits(ReadDouble(rows_[i].ColumnView(FREQ)));
  } else {
    keys = TextRanks<uint64_t>(rows_, [k](const QsoRow &row) { return row.ColumnView(k - 1); });
  }
  if (descending)
    for (uint64_t &key : keys) key = ~key;
  ApplyOrder(OrderByKeys(keys));
}

void QsoList::SortByDateTime() {
  const size_t n = rows_.size();
  // Date and time joined, all in one buffer.
  std::string joined;
  std::vector<size_t> ends(n);
  for (size_t i = 0; i < n; ++i) {
    joined += rows_[i].ColumnView(DATE2);
    joined += rows_[i].ColumnView(TIME2);
    ends[i] = joined.size();
  }
  std::vector<std::string_view> firstKeys(n);
  for (size_t i = 0; i < n; ++i) {
    size_t begin = i == 0 ? 0 : ends[i - 1];
    firstKeys[i] = std::string_view(joined).substr(begin, ends[i] - begin);
  }
  std::vector<uint32_t> firstRanks = AnsiRanks(firstKeys);
  std::vector<uint32_t> order = OrderByKeys(std::vector<uint64_t>(firstRanks.begin(), firstRanks.end()));
  // The other columns only matter inside runs of equal date and time.
  for (size_t start = 0; start < n;) {
    size_t end = start + 1;
    while (end < n && firstRanks[order[end]] == firstRanks[order[start]]) ++end;
    if (end - start > 1) {
      std::vector<std::string> details;
      for (size_t i = start; i < end; ++i) details.push_back(DetailKey(rows_[order[i]]));
      std::vector<uint32_t> ranks = AnsiRanks(std::vector<std::string_view>(details.begin(), details.end()));
      std::vector<uint32_t> local = OrderByKeys(std::vector<uint64_t>(ranks.begin(), ranks.end()));
      std::vector<uint32_t> run(order.begin() + static_cast<ptrdiff_t>(start),
                                order.begin() + static_cast<ptrdiff_t>(end));
      for (size_t i = 0; i < local.size(); ++i) order[start + i] = run[local[i]];
    }
    start = end;
  }
  ApplyOrder(order);
}

void QsoList::SortByAwardKey() {
  const size_t n = rows_.size();
  struct Entry {
    AwardSortKey key;
    uint32_t numberRank;
    uint32_t index;
  };
  const std::vector<uint32_t> ranks = TextRanks(rows_, [](const QsoRow &row) { return row.ColumnView(NUM); });
  std::vector<Entry> entries(n);
  for (size_t i = 0; i < n; ++i) entries[i] = {MakeAwardSortKey(rows_[i]), ranks[i], static_cast<uint32_t>(i)};
  std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
    if (int c = CompareAwardSortKeys(a.key, b.key)) return c < 0;
    // Blank and total rows keep their order after all others.
    if (a.key.group != 2 && a.numberRank != b.numberRank) return a.numberRank < b.numberRank;
    return a.index < b.index;
  });
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = entries[i].index;
  ApplyOrder(order);
}

namespace {

// Right-aligned "%7d" numbers order as numbers exactly when the blank ranks before the
// digits and the digits rank in their order: all such texts have seven characters.
bool SevenDigitTextsOrderAsNumbers() {
  static const bool ordered = [] {
    const auto &weight = Weights().weight;
    if (weight[' '] == 0 || weight[' '] >= weight['0']) return false;
    for (char c = '0'; c < '9'; ++c)
      if (weight[static_cast<unsigned char>(c)] == 0 ||
          weight[static_cast<unsigned char>(c)] >= weight[static_cast<unsigned char>(c + 1)])
        return false;
    return true;
  }();
  return ordered;
}

// The number of a "%7d" text, -1 for any other text.
int64_t SevenDigitNumber(std::string_view text) {
  if (text.size() != 7) return -1;
  int64_t value = 0;
  size_t i = 0;
  while (i < 6 && text[i] == ' ') ++i;
  for (; i < 7; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  char buffer[16];
  return FormatRecordNumber(static_cast<int>(value), buffer) == text ? value : -1;
}

// Dense byte-order ranks of texts, through their distinct values (few: place codes, and
// rows in number order mostly repeat the code of the row before).
void RankDistinctTexts(const LargeVector<std::string_view> &texts, AwardOrderBuffers &buffers,
                       LargeVector<uint32_t> &ranks) {
  std::unordered_map<std::string_view, uint32_t> idOf;
  std::vector<std::string_view> distinct;
  buffers.ids.clear();
  std::string_view last;
  uint32_t lastId = 0;
  for (std::string_view t : texts) {
    if (buffers.ids.empty() || t != last) {
      auto [it, added] = idOf.try_emplace(t, static_cast<uint32_t>(distinct.size()));
      if (added) distinct.push_back(t);
      last = t;
      lastId = it->second;
    }
    buffers.ids.push_back(lastId);
  }
  std::vector<uint32_t> byText(distinct.size());
  std::iota(byText.begin(), byText.end(), 0u);
  std::sort(byText.begin(), byText.end(), [&](uint32_t a, uint32_t b) { return distinct[a] < distinct[b]; });
  std::vector<uint32_t> rankOfId(distinct.size());
  for (size_t r = 0; r < byText.size(); ++r) rankOfId[byText[r]] = static_cast<uint32_t>(r);
  ranks.clear();
  for (uint32_t id : buffers.ids) ranks.push_back(rankOfId[id]);
}

// "%7d" of 1, 2, 3 ... one after the other, counted in place.
class SevenDigitCounter {
 public:
  SevenDigitCounter() { std::memcpy(text_, "      1", 8); }
  // The text with its terminator.
  const char *Text() const { return text_; }
  void Next() {
    int i = 6;
    while (i >= 0 && text_[i] == '9') text_[i--] = '0';
    if (i >= 0) text_[i] = text_[i] == ' ' ? '1' : static_cast<char>(text_[i] + 1);
  }

 private:
  char text_[8];
};

}  // namespace

bool QsoList::NumberedInRowOrder() const {
  if (rows_.size() > 9999999 || !SevenDigitTextsOrderAsNumbers()) return false;
  SevenDigitCounter number;
  for (const QsoRow &row : rows_) {
    if (std::memcmp(row.GetNo(), number.Text(), 8) != 0) return false;
    number.Next();
  }
  return true;
}

bool QsoList::AwardKeyOrder(bool checkedFirst, std::vector<uint32_t> &order, AwardOrderBuffers &buffers) const {
  order.clear();
  if (!NumberedInRowOrder()) return false;
  // The keyed rows with their codes and record numbers. The rows are in number order,
  // so SortByNo leaves them as they are, or (checked first) puts the checked ones
  // first: that is the order among rows equal in every other part of the key.
  constexpr int64_t kPrefectureLimit = 256;
  LargeVector<std::string_view> &codes = buffers.texts;
  codes.clear();
  for (size_t i = 0; i < rows_.size(); ++i) {
    const int64_t key = rows_[i].AwardKey();
    if (key == 0) continue;
    if (key < 0 || key / 10000 >= kPrefectureLimit) {
      order.clear();
      return false;
    }
    order.push_back(static_cast<uint32_t>(i));
    codes.push_back(TrimBytes(rows_[i].ColumnView(EXTR)));
  }
  LargeVector<uint32_t> &codeRanks = buffers.ranks;
  RankDistinctTexts(codes, buffers, codeRanks);

  // Record numbers: their value when every one is a "%7d" text, else their ranks.
  LargeVector<uint32_t> &numberRanks = buffers.ids;
  numberRanks.clear();
  bool numeric = SevenDigitTextsOrderAsNumbers();
  for (size_t k = 0; k < order.size() && numeric; ++k) {
    const int64_t number = SevenDigitNumber(rows_[order[k]].ColumnView(NUM));
    numeric = number >= 0;
    numberRanks.push_back(static_cast<uint32_t>(number));
  }
  if (!numeric) {
    const std::vector<uint32_t> ranks = TextRanks(order, [this](uint32_t i) { return rows_[i].ColumnView(NUM); });
    numberRanks.assign(ranks.begin(), ranks.end());
  }

  // prefecture | length class | no code | code rank | place ; record number | unchecked | row
  LargeVector<AwardOrderBuffers::Entry> &entries = buffers.entries;
  entries.clear();
  for (size_t k = 0; k < order.size(); ++k) {
    const QsoRow &row = rows_[order[k]];
    const uint64_t key = static_cast<uint64_t>(row.AwardKey());
    const uint64_t prefecture = key / 10000, place = key % 10000;
    const std::string_view code = codes[k];
    const uint64_t high = prefecture << 56 | static_cast<uint64_t>(CodeLengthClass(code)) << 54 |
                          uint64_t{code.empty()} << 53 | static_cast<uint64_t>(codeRanks[k]) << 14 | place;
    const uint64_t unchecked = checkedFirst && !row.Checked() ? 1 : 0;
    const uint64_t low = static_cast<uint64_t>(numberRanks[k]) << 32 | unchecked << 31 | order[k];
    entries.push_back({high, low});
  }
  std::sort(entries.begin(), entries.end());
  for (size_t k = 0; k < entries.size(); ++k) order[k] = static_cast<uint32_t>(entries[k].low & 0x7FFFFFFFu);
  return true;
}

void QsoList::RemoveDeletedRows() {
  Touch();
  std::erase_if(rows_, [](const QsoRow &row) { return row.Deleted(); });
}

void QsoList::SetChecked(int index, bool value) {
  QsoRow &row = rows_[static_cast<size_t>(index)];
  if (row.Checked() == value) return;
  Touch();
  row.SetCheckedFlag(value);
}

int QsoList::FindRow(std::string_view dateText, std::string_view timeText, std::string_view codeText) const {
  if (dateText.empty()) return -1;
  const bool anyTime = timeText == "*";
  if (!anyTime && timeText.empty()) return -1;
  // The whole code: "1234" must not land on "11234-T". EXTR keeps the code cut to its
  // column, so a longer code is matched by that cut.
  const std::string code = Cp932Cut(TrimBytes(codeText), QsoColumnCapacity[EXTR] - 2);
  for (size_t i = 0; i < rows_.size(); ++i) {
    const QsoRow &row = rows_[i];
    if (!Cp932Contains(row.ColumnView(DATE2), dateText)) continue;
    if (TrimBytes(row.ColumnView(EXTR)) != code) continue;
    if (!anyTime && !Cp932Contains(row.ColumnView(TIME2), timeText)) continue;
    return static_cast<int>(i);
  }
  return -1;
}

bool QsoList::SaveToFile(const QString &path, FileWriteMode mode) const {
  FileWriter file(path, mode);
  if (!file.Open()) return false;
  // One writer: writers side by side on one file only queue on its lock, and making the
  // records is the smaller part of the work.
  std::vector<QsoRowRecord> buffer(std::min(kRecordBatch, rows_.size()));
  for (size_t start = 0; start < rows_.size(); start += kRecordBatch) {
    const size_t count = std::min(kRecordBatch, rows_.size() - start);
    for (size_t i = 0; i < count; ++i) rows_[start + i].ToRecord(buffer[i]);
    if (!file.Write(buffer.data(), count * sizeof(QsoRowRecord))) return false;
  }
  return file.Commit();
}

void QsoList::TakeRowsOf(QsoList &other) {
  if (&other == this) return;
  Touch();
  other.Touch();
  // The old rows end up here and go before their arena (declared after it).
  ChunkArena arena;
  QsoRowVector rows;
  rows.swap(other.rows_);
  arena.Swap(other.arena_);
  rows_.swap(rows);
  arena_.Swap(arena);
  if (other.view_) {
    other.view_->SetItemCount(0);
    other.view_->Invalidate();
  }
  if (view_) {
    view_->SetItemCount(Count());
    view_->Invalidate();
  }
}

bool QsoList::LoadFromFile(const QString &path) {
  Touch();
  QFile file(path);
  if (OpenRegularFile(file, QIODevice::ReadOnly | QIODevice::Unbuffered) != RegularFileOpen::Opened) return false;
  const qint64 size = file.size();
  file.close();
  const size_t total = size > 0 ? static_cast<size_t>(size) / sizeof(QsoRowRecord) : 0;

  // A large file loads in parts side by side, each part on a thread of its own (the
  // first on the calling one) with an arena of its own; the arenas join at the end.
  const size_t parts = LoadParts(total);
  std::vector<ChunkArena> arenas(parts);  // outlive `loaded`, which ends up holding the old rows
  QsoRowVector loaded(total);
  std::vector<size_t> done(parts, 0);
  const auto bound = [&](size_t p) { return total * p / parts; };
  const auto load = [&](size_t p) {
    done[p] = LoadRecordRange(path, bound(p), bound(p + 1) - bound(p), loaded.data(), arenas[p]);
  };
  RunSideBySide(parts, load);

  // A file that shrank while we read it: keep the whole records up to the first gap.
  size_t kept = 0;
  for (size_t p = 0; p < parts; ++p) {
    kept += done[p];
    if (done[p] < bound(p + 1) - bound(p)) break;
  }
  loaded.resize(kept);
  ChunkArena arena;
  for (ChunkArena &part : arenas) arena.Adopt(std::move(part));

  rows_.swap(loaded);
  arena_.Swap(arena);
  if (view_) {
    view_->SetItemCount(Count());
    view_->Invalidate();
  }
  return true;
}
