#include "AwardDetect.h"

#include "AwardText.h"
#include "Cp932.h"
#include "LargeMemory.h"
#include "Prefectures.h"
#include "ProgressPhase.h"
#include "QsoList.h"
#include "SideBySide.h"
#include "StepHooks.h"
#include "TallyItem.h"   // Format
#include "TallyTexts.h"  // ShiftJisText
#include "WinApi.h"

#include <algorithm>
#include <array>
#include <climits>
#include <exception>
#include <thread>

namespace {

constexpr char kLongVowel = '\xb0';  // "ｰ", the half-width long-vowel mark

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == '-' || c == kLongVowel; }

// Decimal value of a digit string, 2147483647 when it is too large.
long long Saturated(const std::string &digits) {
  long long v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    if (v > INT_MAX) return INT_MAX;
  }
  return v;
}

struct DigitScan {
  std::string digits;
  size_t last = 0;  // index of the last digit taken
};

// The number after a reference's head: digits, a separator starting the number
// anew. With a prefecture name, its characters are stepped over; with skipBlanks,
// blanks before the first digit are too.
DigitScan ScanNumber(std::string_view text, size_t k, std::string_view prefName, bool skipBlanks) {
  DigitScan scan;
  scan.last = k;
  bool separator = false;
  while (k < text.size()) {
    if (!prefName.empty() && k + 1 < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[k]))) {
      const std::string_view ch = text.substr(k, 2);
      if (ch == prefName.substr(0, 2) || ch == prefName.substr(2, 2) || ch == prefName.substr(4, 2)) {
        k += 2;
        continue;
      }
    }
    const char c = text[k];
    if (IsDigit(c)) {
      if (separator) scan.digits.clear();
      scan.digits += c;
      scan.last = k;
      separator = false;
    } else if (IsSeparator(c)) {
      separator = true;
    } else if (!(skipBlanks && c == ' ' && scan.digits.empty())) {
      break;
    }
    ++k;
  }
  return scan;
}

// The decimal digits of a number that is not negative, with leading zeros up to `width`
// digits (printf's "%0*lld").
void AppendZeroPadded(std::string &out, long long value, int width) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = n; i < width; ++i) out += '0';
  while (n > 0) out += digits[--n];
}

// The classification flags of a row: its CLAS column read as a hexadecimal number. The
// tally writes four hex digits; anything else is read as strtol reads it.
unsigned ClassificationFlags(std::string_view clas) {
  if (clas.size() == 4) {
    unsigned value = 0;
    for (char c : clas) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1);
      if (digit < 0) return static_cast<unsigned>(Strtol32(clas, 16));
      value = value << 4 | static_cast<unsigned>(digit);
    }
    return value;
  }
  return static_cast<unsigned>(Strtol32(clas, 16));
}

// The place number of the digits: a leading prefecture number of a long number is
// dropped, and at most four digits count.
long long PlaceNumber(std::string digits, int prefecture) {
  const char tens = static_cast<char>('0' + prefecture / 10 % 10), ones = static_cast<char>('0' + prefecture % 10);
  if (digits.size() >= 4 && prefecture >= 0 && prefecture < 100 && digits[0] == tens && digits[1] == ones)
    digits.erase(0, 2);
  long long v = Saturated(digits);
  while (v > 9999) v /= 10;
  return v;
}

void Tidy(std::string &text) {
  ReplaceAllCp932(text, "  ", " ");
  ReplaceAllCp932(text, "  ", " ");
  ReplaceAllCp932(text, ", ,", ", ");
  ReplaceAllCp932(text, ",,", ",");
}

std::string ForComparison(std::string_view text) {
  static const std::string roadStation = ShiftJisText("道の駅");
  std::string t = ReplacedCp932(text, roadStation, "");
  Tidy(t);
  return std::string(TrimRightBytes(t));
}

}  // namespace

ReferenceMatch RecognizeAwardReference(std::string_view remarks, int prefecture, std::string_view symbol) {
  ReferenceMatch match;
  const std::string s = Cp932ToUpper(TrimBytes(symbol));
  if (s.empty() || prefecture < 1 || prefecture > PrefectureCount) return match;
  const std::string_view name = PrefectureName(prefecture);
  const std::string upper = Cp932ToUpper(remarks);
  for (size_t q = Cp932Find(upper, s); q != std::string::npos; q = Cp932Find(upper, s, q + Cp932CharLength(upper, q))) {
    const DigitScan scan = ScanNumber(upper, q + s.size(), name, true);
    if (scan.digits.empty()) continue;
    long long v = PlaceNumber(scan.digits, prefecture);
    if (v < 1) v = 0;
    // The text before the reference, "%s-%s%02lld," of symbol, name and number, the rest.
    std::string reshaped(remarks.substr(0, q));
    reshaped += s;
    reshaped += '-';
    reshaped += name;
    AppendZeroPadded(reshaped, v, 2);
    reshaped += ',';
    reshaped += remarks.substr(scan.last + 1);
    Tidy(reshaped);
    match.recognised = true;
    match.awardKey = static_cast<int64_t>(prefecture) * 10000 + v;
    match.reshaped = std::move(reshaped);
    return match;
  }
  return match;
}

namespace {

// Where the road-station reference starts: the first occurrence of the first of "RS-0"
// ... "RS-9", "RS0" ... "RS9" (in that order) that occurs at all. One walk over the
// characters finds the first occurrence of every pattern: all their bytes are ASCII, so
// an "RS" on a character boundary is followed by whole characters.
size_t FindRoadStationPattern(std::string_view text) {
  if (text.find("RS") == std::string_view::npos) return std::string_view::npos;
  std::array<size_t, 20> first;
  first.fill(std::string_view::npos);
  const size_t n = text.size();
  for (size_t i = 0; i + 3 <= n; i += Cp932CharLength(text, i)) {
    if (text[i] != 'R' || text[i + 1] != 'S') continue;
    size_t pattern = first.size();
    if (IsDigit(text[i + 2]))
      pattern = 10 + static_cast<size_t>(text[i + 2] - '0');
    else if (text[i + 2] == '-' && i + 4 <= n && IsDigit(text[i + 3]))
      pattern = static_cast<size_t>(text[i + 3] - '0');
    if (pattern < first.size() && first[pattern] == std::string_view::npos) first[pattern] = i;
  }
  for (size_t at : first)
    if (at != std::string_view::npos) return at;
  return std::string_view::npos;
}

}  // namespace

ReferenceMatch RecognizeRoadStationReference(std::string_view remarks, int prefecture) {
  ReferenceMatch match;
  std::string text = Cp932ToUpper(ReplacedCp932(remarks, std::string_view(&kLongVowel, 1), "-"));
  const size_t q = FindRoadStationPattern(text);
  if (q == std::string::npos || prefecture < 1 || prefecture > PrefectureCount) return match;
  const DigitScan scan = ScanNumber(text, q + 2, {}, false);
  if (scan.digits.empty()) return match;
  long long v = PlaceNumber(scan.digits, prefecture);
  v = prefecture == 1 ? v % 1000 : v % 100;
  // The text before the reference, "□%02d%s-%02lld," of prefecture, name and number
  // (three digits from 100 on), the rest.
  static const std::string square = ShiftJisText("□");
  std::string reshaped = text.substr(0, q);
  reshaped += square;
  AppendZeroPadded(reshaped, prefecture, 2);
  reshaped += PrefectureName(prefecture);
  reshaped += '-';
  AppendZeroPadded(reshaped, v, v < 100 ? 2 : 3);
  reshaped += ',';
  reshaped += std::string_view(text).substr(scan.last + 1);
  Tidy(reshaped);
  match.recognised = true;
  match.awardKey = static_cast<int64_t>(prefecture) * 10000 + v;
  match.reshaped = std::move(reshaped);
  return match;
}

bool IsAlreadyCanonical(std::string_view original, std::string_view reshaped) {
  return ForComparison(original) == ForComparison(reshaped);
}

int PassColumn(const DetectOptions &options) {
  if (options.jclusterMode) return options.remarks1 ? RMK2 : RMK1;
  return options.replaceColumn == 0 ? RMK1 : RMK2;
}

int PrefectureCodeColumn(const DetectOptions &options) {
  const bool placeColumn =
      (options.remarks1 && options.replaceColumn == 0) || (!options.remarks1 && options.replaceColumn == 1);
  return placeColumn ? EXTR : CODE;
}

namespace {

// What the detection found for one candidate row; the rows are examined side by side,
// and what they found is applied afterwards in row order.
struct CandidateRow {
  uint32_t row;
  bool blank;   // no text in the pass column: nothing else happens to the row
  bool target;  // a reference that is not yet canonical
  int64_t key;  // 0 without a reference
};
using CandidateRows = std::vector<CandidateRow, LargeAllocator<CandidateRow>>;

// Parts of a detection over n rows: a part of every processor for a large store.
size_t DetectParts(int n) {
  constexpr int kRowsPerPart = 20000;
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<size_t>(static_cast<size_t>(n / kRowsPerPart), 1, std::min<size_t>(cores, 8));
}

}  // namespace

DetectResult DetectAwardReferences(QsoList &store, const DetectOptions &options, RowTexts &reshape1, RowTexts &reshape2,
                                   const StepHooks &hooks) {
  DetectResult result;
  const int n = store.Count();
  reshape1.Reset(static_cast<size_t>(n));
  reshape2.Reset(static_cast<size_t>(n));
  const bool roadStation = options.symbol == "RS";
  const unsigned bit = roadStation ? 0x01u : 0x10u;
  const bool counted = roadStation ? options.referenceCount != 0 : options.referenceCount > 0;
  const int stage = roadStation ? kPhaseRoadStationSheetFirst : kPhaseAwardSheetFirst, end = roadStation ? 92 : 85;
  const int passColumn = PassColumn(options), codeColumn = PrefectureCodeColumn(options);
  static const std::string statusFormat =
      ShiftJisText(" 検索中...  %8d／%-8d   レコード番号 %-8s    %s対象件数 %d／%d");
  const int stride = ProgressStride(n);

  // The rows side by side, each part over its own rows, reading only: which are
  // candidates, and what their references are.
  const size_t parts = counted ? DetectParts(n) : 1;
  std::vector<CandidateRows> found(parts);
  // What the examined rows will put into the work lists: their number and their bytes.
  struct WorkListRoom {
    size_t entries = 0, bytes1 = 0, bytes2 = 0;
  };
  std::vector<WorkListRoom> room(parts);
  std::vector<std::exception_ptr> failed(parts);
  const auto bound = [&](size_t p) { return static_cast<int>(static_cast<int64_t>(n) * p / parts); };
  RunSideBySide(parts, [&](size_t p) {
    try {
      for (int i = bound(p); counted && i < bound(p + 1); ++i) {
        const QsoRow &row = store.GetRow(i);
        if (!(ClassificationFlags(row.ColumnView(CLAS)) & bit)) continue;
        CandidateRow c{static_cast<uint32_t>(i), false, false, 0};
        const std::string_view text = row.ColumnView(passColumn);
        c.blank = TrimBytes(text).empty();
        if (!c.blank) {
          const int number = Strtol32(row.GetNo());
          if (number > 0 && number <= n) {
            ++room[p].entries;
            room[p].bytes1 += row.ColumnView(RMK1).size();
            room[p].bytes2 += row.ColumnView(RMK2).size();
          }
          const int prefecture = LeadingDigits(row.ColumnView(codeColumn).substr(0, 2));
          const ReferenceMatch match = roadStation ? RecognizeRoadStationReference(text, prefecture)
                                                   : RecognizeAwardReference(text, prefecture, options.symbol);
          c.key = match.recognised ? match.awardKey : 0;
          // The work-list entry of the pass column is this very text as it was.
          c.target = match.recognised && !(number > 0 && IsAlreadyCanonical(text, match.reshaped));
        }
        found[p].push_back(c);
      }
    } catch (...) {
      failed[p] = std::current_exception();
    }
  });
  for (const std::exception_ptr &e : failed)
    if (e) std::rethrow_exception(e);
  WorkListRoom all;
  for (const WorkListRoom &r : room) {
    all.entries += r.entries;
    all.bytes1 += r.bytes1;
    all.bytes2 += r.bytes2;
  }
  reshape1.Reserve(all.entries, all.bytes1);
  reshape2.Reserve(all.entries, all.bytes2);

  // In row order: the reports, the keys and checks of the candidates and the work lists.
  int reported = 0;  // rows the progress has passed
  const auto reportRows = [&](int upTo) {
    for (int next = (reported / stride + 1) * stride; next <= upTo; next += stride)
      hooks.Progress({.stage = stage, .endPercent = end, .step = next, .steps = n, .phase = stage});
    reported = upTo;
  };
  for (const CandidateRows &part : found) {
    for (const CandidateRow &c : part) {
      const int i = static_cast<int>(c.row);
      reportRows(i + 1);
      QsoRow &row = store.EditRow(i);
      ++result.candidates;
      if (result.candidates % stride == 0) {
        hooks.Status(Format(statusFormat.c_str(), result.candidates, options.referenceCount,
                            std::string(TrimBytes(row.ColumnView(NUM))).c_str(), options.symbol.c_str(),
                            result.targets + 1, n));
        hooks.ProcessMessages();
      }
      row.SetAwardKey(c.key);
      if (c.blank) continue;
      const int number = Strtol32(row.GetNo());
      // Rows numbered outside 1..n name no entry of the work lists and touch none.
      if (number > 0 && number <= n) {
        reshape1.Set(static_cast<size_t>(number) - 1, row.ColumnView(RMK1));
        reshape2.Set(static_cast<size_t>(number) - 1, row.ColumnView(RMK2));
      }
      if (c.target) ++result.targets;
      store.SetChecked(i, c.target);
    }
  }
  if (n > 0 && reported < n) {
    reportRows(n);
    if (n % stride != 0) hooks.Progress({.stage = stage, .endPercent = end, .step = n, .steps = n, .phase = stage});
  }
  // Record numbers need not follow the rows: the work lists are sorted once, here.
  reshape1.SortByRow();
  reshape2.SortByRow();
  return result;
}
