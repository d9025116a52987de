#include "AwardDetect.h"

#include "AwardText.h"
#include "Cp932.h"
#include "Prefectures.h"
#include "QsoList.h"
#include "TallyHooks.h"
#include "TallyItem.h"   // Format
#include "TallyTexts.h"  // ShiftJisText
#include "WinApi.h"

#include <array>
#include <climits>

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

// The place number of the digits: a leading prefecture number of a long number is
// dropped, and at most four digits count.
long long PlaceNumber(std::string digits, int prefecture) {
  if (digits.size() >= 4 && digits.compare(0, 2, Format("%02d", prefecture)) == 0) digits.erase(0, 2);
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
    const std::string rest(remarks.substr(scan.last + 1));
    std::string reshaped(remarks.substr(0, q));
    reshaped +=
        Format(v < 100 ? "%s-%s%02lld,%s" : "%s-%s%lld,%s", s.c_str(), std::string(name).c_str(), v, rest.c_str());
    Tidy(reshaped);
    match.recognised = true;
    match.awardKey = static_cast<int64_t>(prefecture) * 10000 + v;
    match.reshaped = std::move(reshaped);
    return match;
  }
  return match;
}

ReferenceMatch RecognizeRoadStationReference(std::string_view remarks, int prefecture) {
  ReferenceMatch match;
  std::string text = Cp932ToUpper(ReplacedCp932(remarks, std::string_view(&kLongVowel, 1), "-"));
  static const std::array<std::string, 20> patterns = [] {
    std::array<std::string, 20> p;
    for (int d = 0; d < 10; ++d) {
      p[static_cast<size_t>(d)] = std::string("RS-") + char('0' + d);
      p[static_cast<size_t>(d + 10)] = std::string("RS") + char('0' + d);
    }
    return p;
  }();
  size_t q = std::string::npos;
  for (const std::string &pattern : patterns)
    if ((q = Cp932Find(text, pattern)) != std::string::npos) break;
  if (q == std::string::npos || prefecture < 1 || prefecture > PrefectureCount) return match;
  const DigitScan scan = ScanNumber(text, q + 2, {}, false);
  if (scan.digits.empty()) return match;
  long long v = PlaceNumber(scan.digits, prefecture);
  v = prefecture == 1 ? v % 1000 : v % 100;
  const std::string name(PrefectureName(prefecture));
  const std::string rest = text.substr(scan.last + 1);
  std::string reshaped = text.substr(0, q);
  reshaped += ShiftJisText("□") +
              Format(v < 100 ? "%02d%s-%02lld,%s" : "%02d%s-%03lld,%s", prefecture, name.c_str(), v, rest.c_str());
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

DetectResult DetectAwardReferences(QsoList &store, const DetectOptions &options, std::vector<std::string> &reshape1,
                                   std::vector<std::string> &reshape2, const TallyHooks &hooks) {
  DetectResult result;
  const int n = store.Count();
  reshape1.assign(static_cast<size_t>(n), std::string());
  reshape2.assign(static_cast<size_t>(n), std::string());
  const bool roadStation = options.symbol == "RS";
  const unsigned bit = roadStation ? 0x01u : 0x10u;
  const bool counted = roadStation ? options.referenceCount != 0 : options.referenceCount > 0;
  const int stage = roadStation ? 12 : 11, end = roadStation ? 92 : 85;
  const int passColumn = PassColumn(options), codeColumn = PrefectureCodeColumn(options);
  static const std::string statusFormat =
      ShiftJisText(" 検索中...  %8d／%-8d   レコード番号 %-8s    %s対象件数 %d／%d");
  const int stride = ProgressStride(n);

  for (int i = 0; i < n; ++i) {
    if ((i + 1) % stride == 0 || i + 1 == n) hooks.Progress(stage, end, i + 1, n, stage);
    QsoRow &row = store.GetRow(i);
    const unsigned flags = static_cast<unsigned>(Strtol32(row.ColumnView(CLAS), 16));
    if (!(flags & bit) || !counted) continue;
    ++result.candidates;
    if (result.candidates % stride == 0) {
      hooks.Status(Format(statusFormat.c_str(), result.candidates, options.referenceCount,
                          std::string(TrimBytes(row.ColumnView(NUM))).c_str(), options.symbol.c_str(),
                          result.targets + 1, n));
      hooks.ProcessMessages();
    }
    const std::string_view text = row.ColumnView(passColumn);
    row.SetAwardKey(0);
    if (TrimBytes(text).empty()) continue;
    const int number = Strtol32(row.GetNo());
    // Rows numbered outside 1..n name no entry of the work lists and touch none.
    if (number > 0 && number <= n) {
      reshape1[static_cast<size_t>(number) - 1] = std::string(row.ColumnView(RMK1));
      reshape2[static_cast<size_t>(number) - 1] = std::string(row.ColumnView(RMK2));
    }
    const int prefecture = LeadingDigits(row.ColumnView(codeColumn).substr(0, 2));
    const ReferenceMatch match = roadStation ? RecognizeRoadStationReference(text, prefecture)
                                             : RecognizeAwardReference(text, prefecture, options.symbol);
    bool found = match.recognised;
    if (found) row.SetAwardKey(match.awardKey);
    // The work-list entry of the pass column is this very text as it was.
    if (found && number > 0 && IsAlreadyCanonical(text, match.reshaped)) found = false;
    if (found) ++result.targets;
    store.SetChecked(i, found);
  }
  return result;
}
