#include "PlaceCode.h"

#include "Cp932.h"
#include "WinApi.h"

#include <array>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsSuffixLetter(char c) { return c >= 'A' && c <= 'Q'; }

// The byte at i, or 0 beyond the end (0 belongs to no class of the grammar).
char At(std::string_view s, size_t i) { return i < s.size() ? s[i] : '\0'; }

// Empty search words never match (Cp932Find would report one at the start).
bool ContainsWord(std::string_view text, std::string_view word) { return !word.empty() && Cp932Contains(text, word); }

// Digits after the prefix; for "JCG" and "#" codes an optional letter suffix.
std::string ScanCode(std::string_view p, size_t pos, PlaceCodeKind kind) {
  std::string code;
  for (; pos < p.size(); ++pos) {
    const char c = p[pos];
    if (c == '#') continue;
    if (IsDigit(c)) {
      code += c;
      continue;
    }
    if (code.empty() || kind == PlaceKindAja || kind == PlaceKindJcc) break;
    const char c1 = At(p, pos + 1);
    const char c2 = At(p, pos + 2);
    if (IsUpper(c) && IsUpper(c1)) break;               // a word, not a suffix
    if (c == '/' && IsUpper(c1) && IsUpper(c2)) break;  // "/" and a word
    if (IsSuffixLetter(c))
      code += c;  // "12345A"
    else if (c == '/' && IsSuffixLetter(c1))
      code += c1;  // "12345/A"
    break;
  }
  return code;
}

}  // namespace

PlaceCode ParsePlaceCode(std::string_view parsed, std::string_view other, const PlaceCodeOptions &options) {
  PlaceCode result;
  std::string p = Cp932ToUpper(parsed);

  // A rig number "RIG#2" must not start a "#" code.
  for (size_t at = Cp932Find(p, "RIG#"); at != std::string::npos; at = Cp932Find(p, "RIG#", at + 4)) p[at + 3] = '*';

  // The prefix order decides, not the position in the text.
  static constexpr std::array<std::pair<std::string_view, PlaceCodeKind>, 4> kPrefixes{
      {{"#", PlaceKindHash}, {"AJA", PlaceKindAja}, {"JCC", PlaceKindJcc}, {"JCG", PlaceKindJcg}}};
  for (const auto &[prefix, kind] : kPrefixes) {
    const size_t at = Cp932Find(p, prefix);
    if (at == std::string::npos) continue;
    result.kind = kind;
    result.code = ScanCode(p, at + prefix.size(), kind);
    if (kind == PlaceKindHash && result.code.size() < 4) result.code.clear();
    break;
  }

  if (options.roadStations) {
    const size_t at = Cp932Find(p, "RS");
    if (at != std::string::npos) {
      const int number = Strtol32(std::string_view(p).substr(at + 2, 10));
      if (number != 0) {
        // "%02d" of the absolute value; INT_MIN has none in 32 bits, so widen first.
        const long long magnitude = number < 0 ? -static_cast<long long>(number) : number;
        std::string digits = std::to_string(magnitude);
        if (digits.size() < 2) digits.insert(0, 1, '0');
        result.code += '/';
        result.code += digits;
        result.flags |= PlaceFlagRoadStation;
      }
    }
  }

  const std::string o = options.jclusterMode ? Cp932ToUpper(other) : std::string();
  const std::string_view t = options.jclusterMode ? std::string_view(o) : std::string_view(p);
  const std::string symbol = Cp932ToUpper(TrimBytes(options.awardSymbol));
  if (ContainsWord(t, symbol)) result.flags |= PlaceFlagAward;

  if (options.contestMode) {
    // "コンテスト" and half-width "ｺﾝﾃｽﾄ" in Shift-JIS.
    static constexpr std::array<std::string_view, 4> kContestWords{"\x83\x52\x83\x93\x83\x65\x83\x58\x83\x67",
                                                                   "CONTEST", "\xba\xdd\xc3\xbd\xc4", "TEST"};
    for (std::string_view word : kContestWords) {
      if (ContainsWord(t, word)) {
        result.code += "-T";
        result.flags |= PlaceFlagContest;
        break;
      }
    }
  }
  return result;
}
