/*
 * Builds the award / road-station sheet as Shift-JIS lines and wraps them. BuildAwardSheet refills
 * the state's not-worked texts through AppendUnworkedPlaces for each chosen prefecture. It joins
 * the title, both list texts with those additions and the place section into one CR LF text, and
 * splits that text into lines. The counts add the lists' foundPlaces to the appended lines.
 * WrapSheetLines runs before the summary replaces the title's placeholder, so the summary's length
 * never shapes a cut.
 */
#include "AwardSheet.h"

#include "AwardText.h"
#include "Cp932.h"
#include "QsoList.h"
#include "TallyRunState.h"
#include "TallyTexts.h"

namespace {

const std::string kFullWidthSpace = "\x81\x40";

std::string Repeat(const std::string &unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// A CR LF at the very end adds no empty last line, and an empty text gives no lines, while empty
// lines inside stay: "a\r\n\r\nb\r\n" gives "a", "", "b".
std::vector<std::string> SplitCrLf(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Example: 2 of 3 gives (2000 + 5) / 3 = 668, then 668 / 10 = 66.
int Percent(int worked, int total) { return total == 0 ? 0 : ((worked * 1000 + 5) / total) / 10; }

std::string TrimRightCopy(std::string_view text) { return std::string(TrimRightBytes(text)); }
std::string TrimLeftCopy(std::string_view text) {
  // Bytes up to 0x20 are skipped; the unsigned cast keeps Shift-JIS lead bytes, 0x81 and up, from
  // counting as blanks.
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 0x20) ++i;
  return std::string(text.substr(i));
}

}  // namespace

std::string AwardSheet::Text() const {
  std::string text;
  for (const std::string &line : lines) text += line + "\r\n";
  return text;
}

std::pair<int, int> AppendUnworkedPlaces(DefinitionSheetState &state, int prefecture, const AwardListOptions &options) {
  std::pair<int, int> appended{0, 0};
  const auto append = [&](DefinitionStore &store, std::string &text, int &count) {
    // Row order comes back before the slot's entry indexes are used as positions in rows; entries
    // outside rows and rows already worked are skipped.
    RestoreRowOrder(store);
    const PrefIndexSlot *slot = store.index.Slot(ByKey, prefecture);
    if (!slot) return;
    const bool award = store.kind == DefinitionKind::Award;
    for (const PrefIndexEntry &e : slot->entries) {
      if (e.index < 0 || static_cast<size_t>(e.index) >= store.rows.size()) continue;
      const McsvRow &row = store.rows[static_cast<size_t>(e.index)];
      if (row.worked != 0) continue;
      const int number = LeadingDigits(Bytes(row.number));
      // Padded to 8 bytes: symbol "AB" with number 5 gives "AB-005 " and one more blank, and road
      // station 7 gives "RS-07 " and two more.
      const std::string code = PadRightBytes(
          award ? Format("%s-%03d ", options.awardSymbol.c_str(), number) : Format("RS-%02d ", number), 8);
      text += Format("%s%s%-6s   ----/--/--\r\n", code.c_str(), FormatPlaceText(row, options).c_str(),
                     Bytes(row.code).c_str());
      ++count;
    }
  };
  append(state.awards, state.unworkedAwardText, appended.first);
  append(state.roadStations, state.unworkedRoadStationText, appended.second);
  return appended;
}

std::string SheetSummary(const std::string &awardSymbol, const SheetCounts &c) {
  return Format("%s:%d/%d(%d%%)/RS:%d/%d(%d%%)/JCCG:%d/%d(%d%%)", awardSymbol.c_str(), c.awardWorked, c.awardTotal,
                Percent(c.awardWorked, c.awardTotal), c.roadStationWorked, c.roadStationTotal,
                Percent(c.roadStationWorked, c.roadStationTotal), c.placeWorked, c.placeTotal,
                Percent(c.placeWorked, c.placeTotal));
}

void WrapSheetLines(std::vector<std::string> &lines, const WrapOptions &options) {
  static const std::string header = ShiftJisText("運用地別  ");  // the section's header, 10 bytes
  static const std::string indentAddress = Repeat(kFullWidthSpace, 26);
  static const std::string indentSectionAddress = Repeat(kFullWidthSpace, 30) + " ";
  static const std::string indentCut = Repeat(kFullWidthSpace, 44);
  static const std::string indentSectionCut = Repeat(kFullWidthSpace, 47);
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    // From the first line that starts with the header on, the section's byte ranges and indents
    // apply; with wrapping off, that line and every line after it are left as they are.
    if (!inside && lines[i].compare(0, header.size(), header) == 0) {
      inside = true;
      if (!options.wrap) return;
    }
    if (options.showAddress) {
      // The rightmost ")" in bytes 50-83 (64-79 in the section), 1-based.
      const std::string line = lines[i];
      const size_t low = inside ? 64 : 50, high = inside ? 79 : 83;
      size_t j = 0;
      for (size_t pos = std::min(high, line.size()); pos >= low; --pos)
        if (line[pos - 1] == ')') {
          j = pos;
          break;
        }
      // Example outside the section: a ")" at byte 70 keeps bytes 1-70, and the rest, left-trimmed
      // behind 52 bytes of indent, becomes the next line; i moves onto it, so only the length cut
      // can still apply there.
      if (j > 0) {
        lines[i] = TrimRightCopy(std::string_view(line).substr(0, j));
        const std::string rest =
            (inside ? indentSectionAddress : indentAddress) + TrimLeftCopy(std::string_view(line).substr(j));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, TrimRightCopy(rest));
        ++i;
      }
    }
    const std::string current = lines[i];
    // A continuation goes right after its line, so the loop cuts it again while it still has 145
    // bytes: a 200-byte line cut after a comma at byte 120 leaves 88 + 80 = 168 bytes.
    if (current.size() < 145) continue;
    std::string first, continuation;
    if (!inside || options.jclusterMode) {
      if (!options.wrap) continue;
      size_t c = 0;
      // A blank met before any comma ends the search, and the cut then falls at the last character
      // boundary within 144 bytes.
      for (size_t pos = 144; pos >= 1; --pos) {
        const char b = current[pos - 1];
        if (b == ' ') break;
        if (b == ',') {
          c = pos;
          break;
        }
      }
      if (c == 0) c = Cp932CutLength(current, 144);
      std::string lead;
      if (options.jclusterMode) {
        // Keep a CW mark with its call sign and the entries in their columns.
        if (current[c - 1] == '*') --c;
        // A continuation that does not start with "*" gets one blank, taking the column a mark
        // would hold.
        if (c < current.size() && current[c] != '*') lead = " ";
      }
      first = TrimRightCopy(std::string_view(current).substr(0, c));
      continuation = indentCut + lead + TrimRightCopy(std::string_view(current).substr(c));
    } else {
      // Inside the section outside JCluster mode, lines are cut at a character boundary within 144
      // bytes and indented 94 bytes.
      const size_t c = Cp932CutLength(current, 144);
      first = TrimRightCopy(std::string_view(current).substr(0, c));
      continuation = indentSectionCut + TrimRightCopy(std::string_view(current).substr(c));
    }
    lines[i] = first;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, continuation);
  }
}

AwardSheet BuildAwardSheet(DefinitionSheetState &state, const AwardSheetOptions &options, const TallyItems &places,
                           const TallyItems &daily, const QsoList &qsos, const TallyRunState &tally,
                           const StepHooks &hooks) {
  AwardSheet sheet;
  state.unworkedAwardText.clear();
  state.unworkedRoadStationText.clear();
  int unworkedAwards = 0, unworkedRoadStations = 0;
  const NotOperatedChoice &choice = options.notOperated;
  if (choice.byList || choice.byEdit) {
    // A pattern without leading digits gives 0 and matches no prefecture. A prefecture both listed
    // and typed is appended once, and a selection shorter than p counts as not chosen.
    const int n = LeadingDigits(std::string_view(choice.prefecturePattern).substr(0, 2));
    for (int p = 1; p <= 47; ++p) {
      const bool listed = choice.byList && static_cast<size_t>(p) <= choice.selection.size() &&
                          choice.selection[static_cast<size_t>(p) - 1] != '0';
      if (!listed && !(choice.byEdit && n == p)) continue;
      const auto [awards, roadStations] = AppendUnworkedPlaces(state, p, options.list);
      unworkedAwards += awards;
      unworkedRoadStations += roadStations;
    }
  }
  const PlaceSection section =
      BuildPlaceSection(places, daily, qsos, options.section, tally.JClusterMode, tally.TallyTime, hooks);

  const std::string title =
      PadRightBytes(ShiftJisText("アワード／道の駅 集計表"), 27) + ShiftJisText("対象期間 ") +
      options.periodFrom.toString(QStringLiteral("yyyy/MM/dd")).toStdString() + ShiftJisText(" ～ ") +
      options.periodTo.toString(QStringLiteral("yyyy/MM/dd")).toStdString() + "    $$_AFTER_$$_REPLACE_$$";
  const std::string text = title + "\r\n\r\n" + state.awardList.text + state.unworkedAwardText + "\r\n" +
                           state.roadStationList.text + state.unworkedRoadStationText + "\r\n" + "\r\n" + section.text +
                           "\r\n";
  sheet.lines = SplitCrLf(text);

  SheetCounts &c = sheet.counts;
  c.awardWorked = state.awardList.foundPlaces;
  // Example: 12 found and 30 appended give 12/42.
  c.awardTotal = c.awardWorked + unworkedAwards;
  c.roadStationWorked = state.roadStationList.foundPlaces;
  c.roadStationTotal = c.roadStationWorked + unworkedRoadStations;
  c.placeWorked = section.worked;
  c.placeTotal = section.places;

  WrapSheetLines(sheet.lines, WrapOptions{options.wrap, options.list.showAddress, tally.JClusterMode});
  ReplaceAllCp932(sheet.lines[0], "$$_AFTER_$$_REPLACE_$$", SheetSummary(options.list.awardSymbol, c));
  return sheet;
}
