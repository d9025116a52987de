#include "Extraction.h"

#include "Cp932.h"
#include "WinApi.h"

#include <string_view>

namespace {

// Trims what the form's Trim removes: characters up to U+0020 at both ends (the
// ideographic space stays).
QString TrimControlText(const QString &text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text.at(begin).unicode() <= 0x20) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

// Control text -> the code page of the logbook (an unmappable character becomes the
// default character, as it would in the stored data) -> UTF-8 for the engine.
std::string Utf8OfCp932(std::string_view cp932) { return Cp932Decode(cp932).toStdString(); }

// A LIKE pattern that finds `text` anywhere: the wildcards and the escape character
// inside the text are escaped, so they match themselves. UTF-8 lead and trail bytes
// are never ASCII, so escaping byte by byte is safe.
std::string ContainsPattern(const std::string &utf8) {
  std::string pattern = "%";
  for (char c : utf8) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

class QueryWriter {
 public:
  LogQuery query;

  // Numbered placeholders ("?1", "?2", ...): the groups are assembled in another
  // order than they are written, so a parameter names its own slot.
  std::string Text(std::string utf8) {
    query.params.emplace_back(std::move(utf8));
    return "?" + std::to_string(query.params.size());
  }
  std::string Number(long long value) {
    query.params.emplace_back(value);
    return "?" + std::to_string(query.params.size());
  }
  // "?n, ?m, ..." for an IN list.
  std::string List(const std::vector<std::string> &values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out += ", ";
      out += Text(values[i]);
    }
    return out;
  }
};

void Join(std::string &group, const std::string &part, const char *separator) {
  if (!group.empty()) group += separator;
  group += part;
}

}  // namespace

LogQuery BuildExtractionQuery(ExtractionConditions &c) {
  QueryWriter w;
  // The Remarks column is chosen here; user texts never pass through any textual
  // substitution, so a word that looks like a column placeholder stays a word.
  const std::string remarks = c.remarks1 ? "RMK1U" : "RMK2U";

  // Call sign: upper case, the part before "/", at most 30 bytes. A blank left before
  // the "/" stays and then matches no stored call.
  std::string callPrefix;
  if (c.callOn && !TrimControlText(c.callText).isEmpty()) {
    std::string call = Cp932ToUpper(TrimBytes(Cp932Encode(c.callText)));
    const size_t slash = Cp932Find(call, "/");
    if (slash != std::string::npos) call.resize(slash);
    call = Cp932Cut(call, 30);
    if (!TrimBytes(call).empty()) callPrefix = "CALLS = " + w.Text(Utf8OfCp932(call)) + " AND ";
  }

  // Period: the earlier picker is the lower bound whichever it is.
  QDate from = c.periodStart, to = c.periodEnd;
  if (to < from) std::swap(from, to);
  const std::string fromText = from.toString(QStringLiteral("yyyy/MM/dd")).toStdString();
  const std::string toText = to.toString(QStringLiteral("yyyy/MM/dd")).toStdString();

  // Record range. NUM holds "%7d" texts; comparing them as numbers keeps a bound of
  // eight digits (or a logbook beyond 9999999 records) from selecting wrong rows.
  long long start = Strtol32(Cp932Encode(c.rangeStart));
  long long end = Strtol32(Cp932Encode(c.rangeEnd));
  if (start == 0) {
    start = 1;
    c.rangeStart = QStringLiteral("1");
  }
  if (end == 0) {
    end = 9999999;
    c.rangeEnd = QStringLiteral("9999999");
  }
  if (!c.startRecNo.empty()) {
    start = Strtol32(c.startRecNo);
    if (!c.rangeOn) end = 9999999;
    c.startRecNo.clear();
  } else if (!c.rangeOn) {
    start = 1;
    end = 9999999;
  }

  std::string condition = callPrefix + "DATE2 >= " + w.Text(fromText) + " AND DATE2 <= " + w.Text(toText) +
                          " AND CAST(NUM AS INTEGER) >= " + w.Number(start) +
                          " AND CAST(NUM AS INTEGER) <= " + w.Number(end);

  // Code kinds and free words: only while "全て" is off. The word boxes are disabled
  // while it is on, and a disabled condition must not narrow the result unseen.
  std::string kinds, anyWord, allWords, noWord;
  if (!c.allKinds) {
    const std::string &r = remarks;
    if (c.kindJcc)
      Join(kinds,
           r + " GLOB '*JCC[0-9][0-9]*' OR " + r + " GLOB '*JCG[0-9][0-9]*' OR " + r + " GLOB '*AJA[0-9][0-9]*' OR " +
               r + " GLOB '*#[0-9][0-9]*'",
           " OR ");
    if (c.kindRoadStation) Join(kinds, "( " + r + " LIKE '%RS%' OR " + r + " LIKE '%道の駅%' )", " OR ");
    if (c.kindContest)
      Join(kinds, "( " + r + " LIKE '%CONTEST%' OR " + r + " LIKE '%コンテスト%' OR " + r + " LIKE '%ｺﾝﾃｽﾄ%' )",
           " OR ");

    for (const FreeWord &word : c.words) {
      if (!word.on || TrimControlText(word.text).isEmpty()) continue;
      // The word is searched as typed, blanks at its ends included.
      const std::string like =
          remarks + " LIKE " + w.Text(ContainsPattern(Utf8OfCp932(Cp932Encode(word.text)))) + " ESCAPE '\\'";
      switch (word.option) {
        case WordOption::Contains:
          Join(anyWord, like, " OR ");
          break;
        case WordOption::MustContain:
          Join(allWords, like, " AND ");
          break;
        case WordOption::Excludes:
          Join(noWord, "NOT ( " + like + " )", " AND ");
          break;
      }
    }
  }

  // QTH and QSL. QSL is "not sent" when its first character is not the mark and its
  // second is missing or a blank; a one-letter or NULL QSL counts as not sent. With
  // no mark only the second character decides.
  std::string qthQsl;
  if (c.qthNoLicence) Join(qthQsl, "QTH = " + w.Text("【免許情報なし】"), " AND ");
  if (c.qslNotSent) {
    const std::string markBytes = Cp932Encode(TrimControlText(c.qslMark));
    const std::string_view mark = TrimBytes(markBytes);
    if (!mark.empty()) {
      const std::string first(mark.substr(0, IsCp932LeadByte(mark[0]) && mark.size() > 1 ? 2 : 1));
      Join(qthQsl, "IFNULL(SUBSTR(QSL, 1, 1), '') <> " + w.Text(Utf8OfCp932(first)), " AND ");
    }
    Join(qthQsl, "IFNULL(SUBSTR(QSL, 2, 1), '') IN ('', ' ')", " AND ");
  }

  std::string bands;
  if (!c.allBands) {
    std::vector<std::string> values;
    for (size_t i = 0; i < c.bands.size(); ++i)
      if (c.bands[i]) values.emplace_back(kExtractionBandValues[i]);
    if (!values.empty()) bands = "FREQ2 IN (" + w.List(values) + ")";
  }

  // Modes: MODE is compared upper-cased, so the free modes are upper-cased too.
  std::string modes;
  if (!c.allModes) {
    std::vector<std::string> values;
    for (size_t i = 0; i < c.modes.size(); ++i)
      if (c.modes[i]) values.emplace_back(kExtractionModeNames[i]);
    if (c.freeModesOn)
      for (const QString &mode : c.freeModes) {
        const QString trimmed = TrimControlText(mode);
        if (!trimmed.isEmpty()) values.push_back(Utf8OfCp932(Cp932ToUpper(Cp932Encode(trimmed))));
      }
    if (!values.empty()) modes = "UPPER(MODE) IN (" + w.List(values) + ")";
  }

  if (!kinds.empty()) condition += " AND (" + kinds + " )";
  if (!anyWord.empty()) condition += " AND (" + anyWord + " )";
  for (const std::string *group : {&allWords, &noWord, &qthQsl, &bands, &modes})
    if (!group->empty()) condition += " AND " + *group;

  w.query.sql = "SELECT * FROM MyTable WHERE " + condition + ";";
  w.query.condition = std::move(condition);
  return std::move(w.query);
}
