/*
 * Builds, from one Shift-JIS sheet line, a Remarks text by filling the %%X%% fields of a template,
 * and a CW text. The line is encoded, joined with an indented next line, cut at its date, and read
 * as an award line or a code line. The fields then fill the template, and half-width conversion
 * and blank removal follow when set. FirstMatch runs the Unicode regular expressions over the
 * bytes and maps matches back; ReplaceAll and the Cp932 helpers keep every cut on character
 * boundaries.
 */
#include "SheetTransfer.h"

#include "Cp932.h"
#include "WidthConvert.h"

#include <QRegularExpression>
#include <vector>

namespace {

constexpr size_t npos = std::string_view::npos;

// 26 full-width spaces (0x81 0x40 each): the indent of a continued sheet line.
const std::string &ContinuationIndent() {
  // Built once on the first call: 26 two-byte characters, 52 bytes.
  static const std::string indent = [] {
    std::string s;
    for (int i = 0; i < 26; ++i) s += "\x81\x40";
    return s;
  }();
  return indent;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Every occurrence of `from` (on character boundaries) replaced, left to right.
void ReplaceAll(std::string &text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  size_t pos = 0;
  for (;;) {
    // Searching resumes after the inserted text, so a replacement is never searched again, and
    // replacing "-" with "" in "a--b" gives "ab".
    const size_t hit = Cp932Find(text, from, pos);
    if (hit == npos) {
      out.append(text, pos, npos);
      break;
    }
    out.append(text, pos, hit - pos);
    out.append(to);
    // pos moves past the whole match in the original text; the unmatched tail is appended when no
    // hit remains.
    pos = hit + from.size();
  }
  text = std::move(out);
}

// The regular expressions run on the Unicode form of a Shift-JIS line; their matches
// are mapped back to byte positions through the offset of every UTF-16 unit, so a cut
// lands where the match is even when the same text occurs earlier in the line.
struct ByteSpan {
  size_t start = 0;
  size_t end = 0;
};

std::optional<ByteSpan> FirstMatch(std::string_view bytes, const QRegularExpression &re, int group) {
  QString text;
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bytes.size();) {
    // Each character of one or two bytes is decoded alone, and every UTF-16 unit it yields records
    // that character's byte offset. Example: "東A" gives offsets 0, 2 and then 3 from the final
    // entry, so a match of "A" at units 1..2 maps to bytes 2..3.
    const size_t len = Cp932CharLength(bytes, i);
    const QString ch = Cp932Decode(bytes.substr(i, len));
    for (qsizetype k = 0; k < ch.size(); ++k) offsets.push_back(i);
    text += ch;
    i += len;
  }
  offsets.push_back(bytes.size());
  const QRegularExpressionMatch m = re.match(text);
  // capturedStart is negative when the group took no part in the match; that case counts as no
  // match.
  if (!m.hasMatch() || m.capturedStart(group) < 0) return std::nullopt;
  return ByteSpan{offsets[size_t(m.capturedStart(group))], offsets[size_t(m.capturedEnd(group))]};
}

const QRegularExpression &DatePattern() {
  static const QRegularExpression re(QStringLiteral("(\\d{4}/\\d{2}/\\d{2})"));
  return re;
}
const QRegularExpression &LastWordPattern() {
  static const QRegularExpression re(QStringLiteral("(\\S+)\\s*$"));
  return re;
}
const QRegularExpression &AddressPattern() {
  static const QRegularExpression re(QStringLiteral("\\(([^)]+)\\)$"));
  return re;
}
const QRegularExpression &SymbolPattern() {
  static const QRegularExpression re(QStringLiteral("^(\\S+)-"));
  return re;
}
const QRegularExpression &NumberPattern() {
  static const QRegularExpression re(QStringLiteral("^(\\S+)"));
  return re;
}

// A sheet code: digits, for JCG codes an optional 郡 letter, then what the tally
// appended (the road-station number "/12", the contest mark "-T").
struct CodeParts {
  std::string_view digits;
  char letter = 0;
  std::string_view rest;
  // JCG codes have five digits; JCC codes four or six. A letter makes it JCG too.
  bool jcg() const { return digits.size() == 5 || letter != 0; }
};

// Example: "01001A/12" splits into digits "01001", letter 'A' and rest "/12". A letter counts only
// after at least one digit, so "A12" has no digits, no letter and rest "A12".
CodeParts SplitCode(std::string_view code) {
  CodeParts parts;
  size_t i = 0;
  while (i < code.size() && code[i] >= '0' && code[i] <= '9') ++i;
  parts.digits = code.substr(0, i);
  if (i > 0 && i < code.size() && code[i] >= 'A' && code[i] <= 'Z') {
    parts.letter = code[i];
    ++i;
  }
  parts.rest = code.substr(i);
  return parts;
}

struct LineFields {
  std::string code;
  std::string place;
  std::string symbol;
  std::string number;
  std::string name;
};

// A line of the by-place section: the code field, then the place name (which may have
// several words).
LineFields ReadCodeLine(std::string_view line) {
  // The code runs up to the first byte at or below 0x20, stepping whole characters; everything
  // after it, trimmed, is the place.
  size_t end = 0;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 0x20) end += Cp932CharLength(line, end);
  LineFields f;
  f.code = line.substr(0, end);
  f.place = TrimBytes(line.substr(end));
  return f;
}

// An award or road-station line: "PK-012  name (address)  code".
std::optional<LineFields> ReadAwardLine(std::string_view line) {
  LineFields f;
  // Trace of "PK-012  name (addr)  code": code "code", place "addr", symbol "PK", number "12" and
  // name "name". The line is rejected when any step finds nothing.
  const auto last = FirstMatch(line, LastWordPattern(), 1);
  if (!last) return std::nullopt;
  f.code = line.substr(last->start, last->end - last->start);
  std::string_view head = TrimRightBytes(line.substr(0, last->start));
  if (head.empty()) return std::nullopt;

  const auto address = FirstMatch(head, AddressPattern(), 0);
  // An address starting within the first two bytes leaves no room for a symbol, and the line is
  // rejected.
  if (!address || address->start < 2) return std::nullopt;
  const std::string_view inner = head.substr(address->start, address->end - address->start);
  for (size_t i = 0; i < inner.size();) {
    const size_t len = Cp932CharLength(inner, i);
    // Only one-byte parentheses are dropped; every other character, two-byte ones included, is
    // copied whole.
    if (!(len == 1 && (inner[i] == '(' || inner[i] == ')'))) f.place.append(inner, i, len);
    i += len;
  }
  // Everything before "(": a name that runs straight into the address keeps its last
  // character whole.
  head = TrimRightBytes(head.substr(0, address->start));
  if (head.empty()) return std::nullopt;

  const auto symbol = FirstMatch(head, SymbolPattern(), 0);
  // The first word must be exactly two bytes and "-", like "PK-", and those two bytes become the
  // symbol.
  if (!symbol || symbol->end - symbol->start != 3) return std::nullopt;
  f.symbol = head.substr(0, 2);
  head = TrimRightBytes(head.substr(3));
  if (head.empty()) return std::nullopt;

  const auto number = FirstMatch(head, NumberPattern(), 0);
  if (!number) return std::nullopt;
  f.number = head.substr(0, number->end);
  // Leading zeros are stripped from the number: "012" becomes "12", and "000" becomes empty.
  f.name = TrimBytes(head.substr(number->end));
  while (!f.number.empty() && f.number[0] == '0') f.number.erase(0, 1);
  return f;
}

}  // namespace

QString DefaultRemarksTemplate() { return QStringLiteral("%%%P%% %%Q%%%%J%%%%S%% / %%C%%-%%N%% %%A%%%%E%%%"); }

std::string CallAreaSuffix(std::string_view code) {
  // The first two digits choose the suffix: "1001" gives 10, so "/1"; "0101" gives 1, so "/8". A
  // code that is short, does not start with two digits, or gives 00 or more than 47 gets "/P".
  if (code.size() < 2 || code[0] < '0' || code[0] > '9' || code[1] < '0' || code[1] > '9') return "/P";
  const int pref = (code[0] - '0') * 10 + (code[1] - '0');
  if (pref == 8 || pref == 9) return "/0";
  if (pref >= 10 && pref <= 17) return "/1";
  if (pref >= 18 && pref <= 21) return "/2";
  if (pref >= 22 && pref <= 27) return "/3";
  if (pref >= 31 && pref <= 35) return "/4";
  if (pref >= 36 && pref <= 39) return "/5";
  if (pref >= 40 && pref <= 47) return "/6";
  if (pref >= 2 && pref <= 7) return "/7";
  if (pref == 1) return "/8";
  if (pref >= 28 && pref <= 30) return "/9";
  return "/P";
}

std::optional<SheetTransferTexts> BuildSheetTransfer(const QString &line, const QString &nextLine,
                                                     const SheetTransferSettings &settings, bool stationMoves,
                                                     bool shiftHeld) {
  // The template is upper-cased so that marks written as %%q%% match too. An empty template, or
  // one without "%%", yields no transfer.
  std::string remarks = Cp932Encode(settings.remarksTemplate.toUpper());
  if (remarks.empty() || !Cp932Contains(remarks, "%%")) return std::nullopt;

  const std::string &indent = ContinuationIndent();
  std::string text = Cp932Encode(line);
  // The indent anywhere in the line marks it as a continuation line itself.
  if (Cp932Contains(text, indent)) return std::nullopt;  // continuation lines are not transferred
  const std::string next = Cp932Encode(nextLine);
  // Only the next line is joined, trimmed, after one blank. A next line that is only the indent is
  // not joined.
  if (next.size() > indent.size() && StartsWith(next, indent)) {
    text += ' ';
    text += TrimBytes(std::string_view(next).substr(indent.size()));
  }

  const std::string symbol = Cp932Encode(settings.awardSymbol.toUpper());
  const bool awardLine = (!symbol.empty() && StartsWith(text, symbol)) || StartsWith(text, "RS");

  // A "----/--/--" placeholder is taken before a real date. Everything before the cut is the head,
  // and a line with neither yields nothing.
  size_t cut = Cp932Find(text, "----/--/--");
  if (cut == npos) {
    const auto date = FirstMatch(text, DatePattern(), 0);
    if (!date) return std::nullopt;
    cut = date->start;
  }
  const std::string_view head = TrimRightBytes(std::string_view(text).substr(0, cut));
  if (head.empty()) return std::nullopt;

  LineFields f;
  if (awardLine) {
    auto award = ReadAwardLine(head);
    if (!award) return std::nullopt;
    f = std::move(*award);
  } else {
    f = ReadCodeLine(head);
    const size_t s = Cp932Find(remarks, "%%S%%");
    const size_t e = Cp932Find(remarks, "%%E%%");
    // For a code line the whole span from %%S%% through %%E%% (its 5 bytes) is removed. Example:
    // "%%Q%%%%S%% / %%C%%%%E%%" keeps only "%%Q%%". Markers left unpaired are stripped below.
    if (s != npos && e != npos && s < e) remarks.erase(s, e + 5 - s);
  }

  ReplaceAll(remarks, "%%S%%", "");
  ReplaceAll(remarks, "%%E%%", "");
  // Without station moves, the %%P%% field gets two blanks, which TrimBytes turns into nothing in
  // the CW text.
  const std::string suffix = stationMoves ? CallAreaSuffix(f.code) : std::string("  ");
  ReplaceAll(remarks, "%%P%%", suffix);
  ReplaceAll(remarks, "%%Q%%", f.place);

  std::string cw;
  if (settings.cwSuffix) {
    // Example: cwSuffix set, suffix "/1" and code "1001" give "/1 JCC1001". An award line with
    // symbol PK and number 12 then adds " / PK12".
    cw = TrimBytes(suffix);
    cw += ' ';
  }
  const CodeParts parts = SplitCode(f.code);
  const std::string kind = parts.jcg() ? "JCG" : "JCC";
  cw += kind + f.code;
  // The prefix is "#" unless jccPrefix is set, in which case it is "JCC" or "JCG", as chosen by
  // SplitCode.
  const std::string prefix = settings.jccPrefix ? kind : std::string("#");
  ReplaceAll(remarks, "%%J%%", prefix + f.code);
  std::string lettered = prefix + f.code;
  // Example with prefix "#": code "01001A" gives "#01001/A" for %%G%%, while %%J%% keeps
  // "#01001A".
  if (parts.letter) {
    lettered = prefix;
    lettered += parts.digits;
    lettered += '/';
    lettered += parts.letter;
    lettered += parts.rest;
  }
  ReplaceAll(remarks, "%%G%%", lettered);
  ReplaceAll(remarks, "%%C%%", f.symbol);
  ReplaceAll(remarks, "%%N%%", f.number);
  ReplaceAll(remarks, "%%A%%", f.name);
  if (awardLine) cw += " / " + f.symbol + f.number;
  cw = std::string(TrimBytes(cw));

  // Only the Remarks text is converted to half width; the CW text stays as built.
  if (settings.convHankaku) remarks = ToHalfWidth(remarks);

  if (settings.noneSpace) {
    // The blank after "/8" survives unless SHIFT is held: "%/8 地名#0101%".
    const bool keepPortBlank = !shiftHeld && !TrimBytes(suffix).empty();
    // Example: with suffix "/8" and SHIFT not held, "/8 " is swapped for a mark without "-" or a
    // blank, so it survives the removals and is put back. A two-blank suffix trims to empty and is
    // never protected.
    const std::string port = suffix + " ";
    const char mark[] = "$$_PORT_$$";
    // The same removals run on both texts, so every "-" and blank goes, including those inside
    // place names and the symbol-number separator.
    for (std::string *t : {&remarks, &cw}) {
      if (keepPortBlank) ReplaceAll(*t, port, mark);
      ReplaceAll(*t, "-", "");
      ReplaceAll(*t, " ", "");
      if (keepPortBlank) ReplaceAll(*t, mark, port);
    }
  }

  SheetTransferTexts out;
  out.remarks = std::move(remarks);
  out.cw = std::move(cw);
  out.suffix = suffix;
  out.stationMoves = stationMoves;
  return out;
}
