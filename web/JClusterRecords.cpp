/*
 * Turns the text of a kept J-Cluster result page into QSO rows. BoundJClusterText cuts the joined
 * page lines down to the text between the head word and the end phrase. ReshapeJClusterText gives
 * each record tag a line of its own, strips the markup and decodes entities, and SplitByteLines
 * breaks the result into lines. JClusterRecordReader takes those lines one at a time: its line
 * state says which field the next line holds, texts_ collects the record's columns, and a date
 * line writes the record before it. After the last line, Finish must be called, or the last record
 * is never written. SortAndNumberJClusterRows then orders the rows, drops repeats and numbers
 * them.
 */
#include "JClusterRecords.h"

#include "Cp932.h"
#include "Prefectures.h"
#include "QsoList.h"
#include "RoadStationDirectory.h"
#include "TallyItem.h"
#include "TallyTexts.h"
#include "WinApi.h"

#include <charconv>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Only A to Z are lowered, so Shift-JIS bytes above 0x7F pass through unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Replaces every occurrence of an ASCII tag, in any letter case. A tag begins with "<",
// which is never the second byte of a two-byte character, so a match always starts on a
// character boundary; its letters cannot match a lead byte.
std::string ReplaceTagNoCase(std::string_view text, std::string_view tag, std::string_view by) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  size_t i = 0;
  while (i < text.size()) {
    // A match is impossible when fewer bytes remain than the tag has, so the comparison never
    // reads past the end.
    bool match = text.size() - i >= tag.size();
    for (size_t k = 0; match && k < tag.size(); ++k) match = LowerAscii(text[i + k]) == LowerAscii(tag[k]);
    if (match) {
      out += by;
      // The whole matched tag is consumed, so the replacement text is never scanned again; e.g.
      // the "<Time>" inside "\r\n<Time>" is not replaced a second time.
      i += tag.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Each search starts at the byte after the last replaced match. Text before a match is copied as
// it is, and the text after the last match is appended once the search fails.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t start = 0;
  for (size_t at = Cp932Find(text, from); at != std::string_view::npos; at = Cp932Find(text, from, start)) {
    out.append(text.substr(start, at - start));
    out += to;
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

// The number of up to three digits at pos (stops at the first other byte).
int ThreeDigitNumber(std::string_view t, size_t pos) {
  int n = 0;
  // Reads at most three digits, e.g. "0125" yields 12 and "7x" yields 7; it gives 0 when pos holds
  // no digit.
  for (size_t k = 0; k < 3 && pos + k < t.size() && IsDigit(t[pos + k]); ++k) n = n * 10 + (t[pos + k] - '0');
  return n;
}

bool TwoDigitsAt(std::string_view t, size_t pos) {
  // The check pos + 1 < size guarantees that both bytes exist before they are read.
  return pos + 1 < t.size() && IsDigit(t[pos]) && IsDigit(t[pos + 1]);
}

// The seven prefecture markers of a road-station reference whose name has no "県".
const std::vector<std::string> &NamedMarkers() {
  static const std::vector<std::string> markers = {
      ShiftJisText("東京都-"), ShiftJisText("北海道-"), ShiftJisText("大阪府-"), ShiftJisText("鹿児島-"),
      ShiftJisText("和歌山-"), ShiftJisText("京都府-"), ShiftJisText("神奈川-")};
  return markers;
}

const std::string &KenDash() {
  static const std::string s = ShiftJisText("県-");
  return s;
}

// Where the number of a road-station reference starts, or npos when t carries no
// prefecture marker: after the first "県-" when it stands at byte 4 (0-based) or later,
// else after the first named marker in their order.
size_t ReferenceNumberStart(std::string_view t) {
  const size_t ken = Cp932Find(t, KenDash());
  // A "県-" found before byte 4 is not used; the named markers are tried instead.
  if (ken != std::string_view::npos && ken >= 4) return ken + KenDash().size();
  for (const std::string &marker : NamedMarkers())
    if (const size_t at = Cp932Find(t, marker); at != std::string_view::npos) return at + marker.size();
  return std::string_view::npos;
}

bool IsModeName(std::string_view t) {
  static constexpr std::string_view kModes[] = {"SSB", "AM",   "FM", "CW",    "RTTY", "PSK",    "FT8",
                                                "FT4", "SSTV", "WS", "WiRES", "ATV",  "BEACON", "TV Stn"};
  for (std::string_view mode : kModes)
    if (t == mode) return true;
  return false;
}

}  // namespace

BoundedJClusterText BoundJClusterText(const std::vector<std::string> &pageLines) {
  static const std::string head = ShiftJisText("リポータ");
  static const std::string tail = ShiftJisText("時点での情報");
  std::string s;
  for (const std::string &line : pageLines) {
    s += line;
    s += "\r\n";
  }
  BoundedJClusterText out;
  // Only the first occurrence of the head word counts. With NoHead, the text stays empty.
  const size_t h = Cp932Find(s, head);
  if (h == std::string::npos) {
    out.bounds = JClusterBounds::NoHead;
    return out;
  }
  // The head is cut off before the end phrase is searched for, so an end phrase that stands before
  // the head word is not taken.
  s.erase(0, h + head.size());
  if (const size_t t = Cp932Find(s, tail); t != std::string::npos)
    s.resize(t);
  else
    out.bounds = JClusterBounds::NoTail;
  out.text = std::move(s);
  return out;
}

std::string StripMarkup(std::string_view text) {
  // "<" and ">" are never the second byte of a two-byte character.
  std::string out;
  out.reserve(text.size() + 1);
  bool inside = false;
  for (char c : text) {
    // Everything from a "<" through the next ">" is dropped. A ">" outside a tag is kept, and a
    // "<" that is never closed drops the rest of the text.
    if (inside) {
      if (c == '>') inside = false;
    } else if (c == '<') {
      inside = true;
    } else {
      out += c;
    }
  }
  return out;
}

std::string DecodeJClusterEntities(std::string_view text) {
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&quot;", "\""}, {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&copy;", "c"}, {"&nbsp;", " "}, {"&#39;", "'"}};
  std::string s(text);
  // The entities are replaced one pass each, in table order, so "&amp;lt;" ends as "<" (the
  // "&amp;" pass makes "&lt;", which the later pass decodes), while "&amp;quot;" ends as "&quot;".
  for (const auto &[entity, by] : kEntities) s = ReplaceAll(s, entity, by);
  return s;
}

std::string ReshapeJClusterText(std::string_view bounded) {
  // The page's own CR LF pairs go first, so the only line breaks left are the ones the tags put
  // in. A lone CR or LF is not removed here.
  std::string s = ReplaceAll(bounded, "\r\n", "");
  static constexpr std::pair<std::string_view, std::string_view> kTags[] = {
      {"<Date>", "\r\n|-$|Date|$+|"},
      {"<Time>", "\r\n<Time>"},
      {"<CallSignTo>", "\r\n<CallSignTo>"},
      {"<Freq>", "\r\n<Freq>"},
      {"<Mode>", "\r\n<Mode>"},
      {"<Qth>", "\r\n<Qth>"},
      {"<QthName>", "\r\n<QthName>"},
      {"<Comments>", "\r\n<Comments>"},
      {"<OperationMode>", "\r\n<OperationMode>"},
      {"<Distance>", "\r\n<Distance>"},
      {"<LineEnd>", "\r\n<LineEnd>\r\n\r\n\r\n\r\n"},
  };
  // Tag matching ignores letter case, so "<date>" is reshaped too.
  for (const auto &[tag, by] : kTags) s = ReplaceTagNoCase(s, tag, by);
  return DecodeJClusterEntities(StripMarkup(s));
}

std::vector<std::string> SplitByteLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF counts as one break, but two breaks in a row make an empty line, e.g. "a\n\nb" gives
    // "a", "", "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool IsJClusterDateLine(std::string_view t) {
  if (t.substr(0, JClusterDateMarker.size()) != JClusterDateMarker) return false;
  size_t i = JClusterDateMarker.size();
  // One number as scanf's "%Nd" reads it: blanks skipped, a sign and digits within
  // the width, at least one digit.
  const auto number = [&](size_t width) {
    while (i < t.size() && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r'))) ++i;
    size_t used = 0;
    // A sign counts toward the width: "-123" fills a width of 4, and a sign with no digits after
    // it fails.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i, ++used;
    size_t digits = 0;
    while (used < width && i < t.size() && IsDigit(t[i])) ++i, ++used, ++digits;
    return digits > 0;
  };
  const auto slash = [&] { return i < t.size() && t[i++] == '/'; };
  // The lambdas share i and run left to right. A fifth digit is never read, so the next slash
  // check fails on it, e.g. "12345/1/1" after the marker is not a date line.
  return number(4) && slash() && number(2) && slash() && number(2);
}

JClusterRecordReader::JClusterRecordReader(QsoList &store, const JClusterReadOptions &options)
    : store_(store), options_(options) {}

// remarks1 swaps the two remark columns: the place goes to RMK1 and the comment to RMK2, or the
// other way round.
std::string &JClusterRecordReader::PlaceColumn() { return texts_[options_.remarks1 ? RMK1 : RMK2]; }
std::string &JClusterRecordReader::CommentColumn() { return texts_[options_.remarks1 ? RMK2 : RMK1]; }

void JClusterRecordReader::Line(std::string_view line) {
  static const std::string michinoeki = ShiftJisText(" 道の駅");
  // " 道の駅" is removed from each trimmed line before any rule sees it.
  const std::string t = ReplaceAll(TrimBytes(line), michinoeki, "");
  if (IsJClusterDateLine(t)) {
    // state_ is at least 1 after any date line, because case 0 runs in the same call. So every
    // record but the last is written here, and lines before the first date line (state -1) fall to
    // default.
    if (state_ >= 1) WriteRecord();
    state_ = 0;
    for (std::string &text : texts_) text.clear();
    ++records_;
    // NUM holds the record's count, formatted "%7d", until SortAndNumberJClusterRows renumbers the
    // rows.
    texts_[NUM] = Format("%7d", records_);
  }
  switch (state_) {
    case 0:
      // DATE2 takes up to 10 bytes after the marker; substr clamps at the line's end.
      texts_[DATE2] = t.size() > JClusterDateMarker.size() ? t.substr(JClusterDateMarker.size(), 10) : std::string();
      state_ = 1;
      break;
    case 1:
      texts_[TIME2] = t;
      state_ = 2;
      break;
    case 2:
      texts_[CALLS] = t;
      state_ = 3;
      break;
    case 3:
      // A line starting with a digit is read as the frequency right away. Any other line is passed
      // over, and the next line is read as the frequency.
      if (!t.empty() && IsDigit(t[0])) {
        FrequencyRule(t);
        state_ = 5;
      } else {
        state_ = 4;
      }
      break;
    case 4:
      FrequencyRule(t);
      state_ = 5;
      break;
    case 5:
      // The mode may come at position 5, 6 or 7. A line that is not a mode name is read as the
      // place code at 5 and as the place name at 6.
      if (!ModeRule(t)) PlaceCodeRule(t);
      state_ = 6;
      break;
    case 6:
      if (!ModeRule(t)) PlaceNameRule(t);
      state_ = 7;
      break;
    case 7:
      ModeRule(t);
      state_ = 8;
      break;
    case 8:
      // A line holding "km" is not kept as a comment. The line after it goes to the comment and is
      // searched for a road-station number.
      if (Cp932Contains(t, "km")) {
        state_ = 9;
      } else {
        CommentColumn() += t + " ";
        state_ = 10;
      }
      break;
    case 9:
      CommentColumn() += t + " ";
      RoadStationNumberRule(t);
      state_ = 10;
      break;
    case 10:
    case 11:
      // The last two lines are appended with no separator. State 12 then falls to default until
      // the next date line.
      CommentColumn() += t;
      ++state_;
      break;
    default:
      break;  // before the first record, or past the record's last field
  }
}

void JClusterRecordReader::Finish() {
  if (state_ >= 1) WriteRecord();
  // State -1 makes a second Finish, and any line before a new date line, write nothing.
  state_ = -1;
}

bool JClusterRecordReader::ModeRule(std::string_view t) {
  if (!IsModeName(t)) return false;
  texts_[MODE] = std::string(t);
  // For example, "FT4" gives "00", "FM" gives "59" and "CW" gives "599", written to both HIS and
  // MY.
  const char *report = (t == "FT8" || t == "FT4") ? "00" : (t == "SSB" || t == "AM" || t == "FM") ? "59" : "599";
  texts_[HIS] = report;
  texts_[MY] = report;
  return true;
}

void JClusterRecordReader::FrequencyRule(std::string_view t) {
  std::string digits;
  for (char c : t)
    if (c != ',') digits += c;
  // The leading decimal number: a sign, digits, a point and digits; 0 when none.
  size_t i = 0;
  bool negative = false;
  // The sign is read separately because from_chars does not accept a leading "+".
  if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
  size_t end = i;
  while (end < digits.size() && IsDigit(digits[end])) ++end;
  if (end < digits.size() && digits[end] == '.') {
    ++end;
    while (end < digits.size() && IsDigit(digits[end])) ++end;
  }
  double khz = 0;
  // No digits, or a lone ".", leaves 0. For example, "abc" gives "0.0000".
  if (end > i && !(end == i + 1 && digits[i] == '.'))
    std::from_chars(digits.data() + i, digits.data() + end, khz, std::chars_format::fixed);
  if (negative) khz = -khz;
  // The kHz value becomes MHz: "7,025.5" loses its comma, so 7025.5 / 1000 + 0.00001 = 7.02551,
  // which prints "7.0255". The small addend lifts a value sitting just below a half before "%.4f"
  // rounds it.
  texts_[FREQ] = Format("%.4f", khz / 1000.0 + 0.00001);
}

void JClusterRecordReader::PlaceCodeRule(std::string_view t) {
  // A line starting with a digit is taken as the code verbatim, e.g. "123" adds "#123 " to the
  // place.
  if (!t.empty() && IsDigit(t[0])) {
    PlaceColumn() += "#" + std::string(t) + " ";
    texts_[CODE] = std::string(t);
    return;
  }
  // The marker only decides whether to go on; the number is read relative to the first prefecture
  // name found, searching in prefecture order.
  if (ReferenceNumberStart(t) == std::string_view::npos) return;
  int prefecture = 0;
  size_t at = std::string_view::npos;
  for (int p = 1; p <= PrefectureCount && prefecture == 0; ++p) {
    at = Cp932Find(t, PrefectureName(p));
    if (at != std::string_view::npos) prefecture = p;
  }
  if (prefecture == 0 || !options_.roadStations) return;
  const size_t from = at + 7;
  if (from > t.size()) return;
  size_t used = 0;
  const std::string_view rest = t.substr(from);
  // A negative number is made positive before the lookup.
  const long long value = Strtol32(rest, 10, &used);
  const int number = static_cast<int>(value < 0 ? -value : value);
  // A branch letter right after the number ("012a") names a station of its own.
  std::string_view branch;
  if (used > 0 && used < rest.size()) {
    const char c = rest[used];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) branch = rest.substr(used, 1);
  }
  const RoadStationDirectory::Station *station = options_.roadStations->Find(prefecture, number, branch);
  // A station missing its name, code or address changes nothing at all.
  if (!station || station->name.empty() || station->code.empty() || station->address.empty()) return;
  // For example, code "1234" and number 12 add "#1234/RS12 " to the place and " RS12 " to the
  // comment.
  PlaceColumn() += "#" + station->code + "/RS" + std::to_string(number) + " ";
  CommentColumn() += " RS" + std::to_string(number) + " ";
  texts_[CODE] = station->code;
  texts_[QTH] = station->address;
}

void JClusterRecordReader::PlaceNameRule(std::string_view t) {
  std::string &place = PlaceColumn();
  // After a road-station code, the name is appended after it; otherwise the name goes in front,
  // e.g. place "#123 " and line "X" give "X #123 ".
  if (Cp932Contains(place, "/RS"))
    place = std::string(TrimBytes(place)) + " " + std::string(TrimBytes(t));
  else
    place = std::string(t) + " " + place;
  // The QTH takes the name only when no station address filled it.
  if (texts_[QTH].empty()) texts_[QTH] = std::string(t);
}

void JClusterRecordReader::RoadStationNumberRule(std::string_view t) {
  std::string &place = PlaceColumn();
  const auto append = [&](int number) { place = std::string(TrimBytes(place)) + "/RS" + std::to_string(number); };
  // The hyphenated spellings are tried first, in this case order. The first spelling found ends
  // the search even when two digits do not follow it.
  for (const char *word : {"RS-", "Rs-", "rs-"}) {
    const size_t at = Cp932Find(t, word);
    if (at == std::string_view::npos) continue;
    // For example, "RS-125km" appends "/RS125" to the place.
    if (TwoDigitsAt(t, at + 3)) append(ThreeDigitNumber(t, at + 3));
    return;
  }
  for (const char *word : {"RS", "Rs", "rs"}) {
    const size_t at = Cp932Find(t, word);
    if (at == std::string_view::npos) continue;
    if (TwoDigitsAt(t, at + 2)) append(ThreeDigitNumber(t, at + 2));
    return;
  }
  // The prefecture-marker fallback also adds " RS-n " to the comment.
  const size_t start = ReferenceNumberStart(t);
  if (start == std::string_view::npos || !TwoDigitsAt(t, start)) return;
  const int number = ThreeDigitNumber(t, start);
  append(number);
  std::string &comment = CommentColumn();
  comment = std::string(TrimRightBytes(comment)) + " RS-" + std::to_string(number) + " ";
}

void JClusterRecordReader::WriteRecord() {
  QsoRow &row = store_.AddRow("", false);
  // Each of the 18 texts is trimmed into the column with the same index.
  for (int c = 0; c < static_cast<int>(texts_.size()); ++c) row.SetColumn(c, TrimBytes(texts_[static_cast<size_t>(c)]));
}

void SortAndNumberJClusterRows(QsoList &store) {
  store.SortByDateTime();
  // The loop walks backwards and only marks rows deleted, so the indexes stay valid. In a run of
  // equal rows, only the first survives.
  for (int i = store.Count() - 1; i >= 1; --i) {
    const QsoRow &row = store.GetRow(i);
    const QsoRow &before = store.GetRow(i - 1);
    bool same = true;
    for (int c = RMK1; same && c <= QTH; ++c) same = row.ColumnView(c) == before.ColumnView(c);
    if (same) store.EditRow(i).SetDeleted(true);
  }
  store.RemoveDeletedRows();
  for (int i = 0; i < store.Count(); ++i) {
    // Numbering runs after removal, so the numbers have no gaps; e.g. the first row gets "
    // 1".
    const std::string no = Format("%7d", i + 1);
    QsoRow &row = store.EditRow(i);
    row.SetColumn(NUM, no);
    row.SetNo(no);
  }
}
