/*
 * Finds the store rows whose Remarks1 or Remarks2 text equals or contains a search word, and
 * builds the text of a result sheet from them. ChooseRemarksSearch decides whether a search runs
 * and whether it matches exactly or by substring. FindRemarksRows walks the store once and gathers
 * the matching rows, their calls read from QSOS, and the earliest and latest date-time.
 * RemarksSearchSpan turns the earliest and latest texts into minutes, and the title, span line and
 * ranking lines are joined by RemarksSearchSheet with CRLF line ends.
 */
#include "RemarksSearch.h"

#include "Collate.h"
#include "Cp932.h"
#include "DateTimeText.h"
#include "QsoList.h"
#include "WinApi.h"

#include <QDateTime>
#include <algorithm>
#include <cstdio>

namespace {

// Reads a QSOS text ("%5d %-8s %5d") as "%d %s %d" does; the call, or empty when the
// text does not read as three fields.
std::string CallOfQsos(std::string_view qsos) {
  // A single cursor shared by the lambdas; each field read moves it forward, as scanf would.
  // Example: "   12 JA1ABC      3" yields "JA1ABC".
  size_t i = 0;
  const auto blank = [&](size_t k) { return k < qsos.size() && static_cast<unsigned char>(qsos[k]) <= 0x20; };
  const auto skipBlanks = [&] {
    while (blank(i)) ++i;
  };
  // A number is an optional sign followed by at least one digit. On failure the cursor stays after
  // the blanks.
  const auto number = [&] {
    skipBlanks();
    size_t k = i;
    if (k < qsos.size() && (qsos[k] == '-' || qsos[k] == '+')) ++k;
    const size_t digits = k;
    while (k < qsos.size() && qsos[k] >= '0' && qsos[k] <= '9') ++k;
    if (k == digits) return false;
    i = k;
    return true;
  };
  if (!number()) return std::string();
  skipBlanks();
  const size_t start = i;
  while (i < qsos.size() && !blank(i)) ++i;
  if (i == start) return std::string();
  std::string call(qsos.substr(start, i - start));
  // Without the third number the text does not read as three fields, so no call is returned.
  if (!number()) return std::string();
  return call;
}

// The format takes the two ints. The text is appended after them, so a long call is not cut to the
// buffer.
std::string Format(const char *format, int a, int b, const std::string &text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer + text;
}

}  // namespace

QString RemarksLocalDateTime(std::string_view dateTime, const QTimeZone &local, bool *unread) {
  QString text = Cp932Decode(dateTime);
  // Any 'U' marks the text as UTC. The last character is dropped and ":00" is added for the
  // seconds.
  const bool utc = text.contains(QLatin1Char('U'));
  text.chop(1);
  text += QStringLiteral(":00");
  if (!utc) return text;
  const std::optional<QDateTime> read = TryParseDateTimeText(text);
  // A UTC text that does not parse comes back unconverted, and the caller is told through unread
  // when it asked.
  if (!read) {
    if (unread) *unread = true;
    return text;
  }
  const QDateTime when(read->date(), read->time(), QTimeZone::utc());
  return when.toTimeZone(local).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QString TrimBlanks(const QString &text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text.at(b).unicode() <= 0x20) ++b;
  while (e > b && text.at(e - 1).unicode() <= 0x20) --e;
  return text.mid(b, e - b);
}

RemarksSearchChoice ChooseRemarksSearch(const QString &rowRemarks, bool accepted, const QString &typed) {
  RemarksSearchChoice choice;
  if (!accepted) return choice;
  const QString word = TrimBlanks(typed);
  const QString remarks = TrimBlanks(rowRemarks);
  if (word.isEmpty()) return choice;
  choice.run = true;
  // Exact match when the typed word equals the row's own remarks after trimming. Example: remarks
  // "ABC" with typed " ABC " searches exactly, while "AB" searches by substring.
  choice.substring = word != remarks;
  choice.text = word;
  return choice;
}

int LeadingNumber(std::string_view text) { return Strtol32(text, 10); }

RemarksSearchRows FindRemarksRows(const QsoList &store, const RemarksSearchQuery &query, const QTimeZone &local) {
  RemarksSearchRows found;
  const int column = query.remarks1 ? RMK1 : RMK2;
  for (int i = 0; i < store.Count(); ++i) {
    const QsoRow &row = store.GetRow(i);
    // Rows whose leading NUM number is below fromRecordNo are passed over.
    if (query.fromRecordNo > LeadingNumber(TrimBytes(row.ColumnView(NUM)))) continue;
    const QString remarks = Cp932Decode(TrimBytes(row.ColumnView(column)));
    const bool match = query.substring ? remarks.contains(query.text, Qt::CaseSensitive) : remarks == query.text;
    if (!match) continue;
    found.rows.push_back(i);

    // A row whose QSOS does not read still counts as found; it only adds no call.
    if (std::string call = CallOfQsos(row.ColumnView(QSOS)); !call.empty()) {
      // With no '/', find gives npos and the whole call is kept.
      const std::string_view beforeSlash = std::string_view(call).substr(0, call.find('/'));
      found.colourCalls.push_back(Cp932Decode(beforeSlash));
      found.calls.push_back(std::move(call));
    }

    std::string dateTime(row.ColumnView(DATE2));
    dateTime += ' ';
    dateTime.append(row.ColumnView(TIME2));
    const QString localText = RemarksLocalDateTime(dateTime, local);
    // earliest and latest compare the local texts with CompareWide. firstDateTime and lastDateTime
    // compare the raw CP932 texts bytewise.
    if (found.earliest.isEmpty() || found.latest.isEmpty()) {
      found.earliest = found.latest = localText;
    } else {
      if (CompareWide(found.earliest, localText) > 0) found.earliest = localText;
      if (CompareWide(found.latest, localText) < 0) found.latest = localText;
    }
    if (found.firstDateTime.empty() || found.firstDateTime > dateTime) found.firstDateTime = dateTime;
    if (found.lastDateTime.empty() || found.lastDateTime < dateTime) found.lastDateTime = dateTime;
  }
  if (found.colourCalls.size() > 1)
    std::stable_sort(found.colourCalls.begin(), found.colourCalls.end(),
                     [](const QString &a, const QString &b) { return CompareWide(a, b) < 0; });
  return found;
}

std::string RemarksSearchTitle(const QString &searchText, std::string_view myCall, bool jclusterMode) {
  std::string word = Cp932Encode(searchText);
  // When the word holds two '%', only the text between the first two is kept.
  if (const size_t first = word.find('%'); first != std::string::npos) {
    // '%' is never the second byte of a two-byte character.
    if (const size_t second = word.find('%', first + 1); second != std::string::npos)
      word = word.substr(first + 1, second - first - 1);
  }
  // A blank separates the call from the word unless the word already starts with '/' or a blank.
  // Example: "JA1ABC" and "TOKYO" give "KESTOVA [ JA1ABC TOKYO ]".
  if (!myCall.empty() && !word.empty() && word[0] != '/' && word[0] != ' ') word.insert(word.begin(), ' ');
  std::string title = "KESTOVA [ ";
  title.append(myCall);
  title.append(TrimRightBytes(word));
  title += " ]";
  if (jclusterMode) title += "   J-Cluster";
  return title;
}

std::string RemarksSearchPlaceKey(std::string_view num) { return std::string(TrimBytes(num)) + "$$$_1_$$$"; }

RemarksSpan RemarksSearchSpan(const QString &earliest, const QString &latest) {
  RemarksSpan span;
  if (earliest.isEmpty() || latest.isEmpty()) return span;  // nothing found: the rate is taken over one minute
  const std::optional<QDateTime> from = TryParseDateTimeText(earliest);
  const std::optional<QDateTime> to = TryParseDateTimeText(latest);
  if (!from || !to) {
    span.badTimes = true;
    return span;
  }
  // Wall-clock minutes, as the texts read (a daylight-saving change plays no part).
  const QDateTime a(from->date(), from->time(), QTimeZone::utc());
  const QDateTime b(to->date(), to->time(), QTimeZone::utc());
  // The difference is taken in either order and floored to whole minutes. Example: 10:00 to 11:30
  // gives 90.
  const qint64 minutes = std::llabs(a.secsTo(b)) / 60;
  // Zero minutes becomes 1, so the rate never divides by zero.
  span.minutes = minutes > 0 ? static_cast<int>(std::min<qint64>(minutes, INT32_MAX)) : 1;
  return span;
}

QString RemarksBadTimesText() { return QStringLiteral("日時フォーマットが不正です(2)"); }

std::string RemarksSpanLine(const RemarksSearchRows &found, const RemarksSpan &span, bool jclusterMode) {
  char qrv[32];
  std::snprintf(qrv, sizeof qrv, "%02d:%02d", span.minutes / 60, span.minutes % 60);
  char rate[64];
  // Example: 30 rows over 90 minutes give QRV=01:30 and a rate of 20.00.
  std::snprintf(rate, sizeof rate, "%7.2f", static_cast<double>(found.rows.size()) / (span.minutes / 60.0));
  std::string line = found.firstDateTime + " - " + found.lastDateTime + " QRV=" + qrv;
  line += jclusterMode ? " QRVs/h=" : " QSOs/h=";
  line.append(TrimBytes(rate));
  return line;
}

std::vector<std::string> RemarksRankingLines(const std::vector<std::string> &calls, int limit, bool jclusterMode) {
  std::vector<std::string> lines;
  lines.emplace_back(" ");
  lines.emplace_back(jclusterMode ? "TOP     QRVs      CALL" : "TOP  QSOs  CALL");

  // One entry per call sign with its number of QSOs: most QSOs first, then by call.
  std::vector<std::string> sorted = calls;
  // Sorting puts equal calls next to each other, so counting runs of equal neighbours gives one
  // entry per call.
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string &a, const std::string &b) { return CompareAnsi(a, b) < 0; });
  struct Entry {
    int count;
    std::string call;
  };
  std::vector<Entry> entries;
  for (const std::string &call : sorted) {
    if (!entries.empty() && entries.back().call == call)
      ++entries.back().count;
    else
      entries.push_back({1, call});
  }
  // The sort is stable, so calls with the same count keep the CompareAnsi order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.count > b.count; });

  // A limit of 0 or less shows every entry.
  const size_t shown = limit > 0 ? std::min(entries.size(), static_cast<size_t>(limit)) : entries.size();
  std::vector<std::string> group;  // the call lines of the current count
  std::string open;
  int rank = 0, count = 0;
  const auto flush = [&] {
    if (!open.empty()) group.push_back(open);
    for (const std::string &text : group)
      lines.push_back(Format("%-3d%5d   ", rank, count, std::string(TrimRightBytes(text))));
    group.clear();
    open.clear();
  };
  for (size_t i = 0; i < shown; ++i) {
    if (i == 0 || entries[i].count != count) {
      if (i > 0) flush();
      count = entries[i].count;
      // Entries with the same count share the rank of the first of them. Example: counts 5, 3, 3,
      // 1 get ranks 1, 2, 2, 4.
      rank = static_cast<int>(i) + 1;
    }
    // Ten columns a call; a call of ten characters or more still gets a blank after it.
    open += entries[i].call;
    // Pads to the next multiple of ten. Example: "JA1ABC" takes 10 bytes, and a ten-character call
    // takes 20.
    do open += ' ';
    while (open.size() % 10 != 0);
    // A line closes at 50 bytes, or at the last shown entry.
    if (open.size() >= 50 || i + 1 == shown) {
      group.push_back(open);
      open.clear();
    }
  }
  // Writes out the group of the last count. Each line carries its rank and count in front.
  if (shown > 0) flush();
  return lines;
}

int RankingLimit(const QString &item) { return LeadingNumber(Cp932Encode(item)); }

std::string RemarksSearchSheet(const std::string &title, const std::string &spanLine,
                               const std::vector<std::string> &areaLines,
                               const std::vector<std::string> &rankingLines) {
  // Order: title, span line, area lines, ranking lines, each ended by CRLF.
  std::string sheet = title + "\r\n" + spanLine + "\r\n";
  for (const std::string &line : areaLines) sheet += line + "\r\n";
  for (const std::string &line : rankingLines) sheet += line + "\r\n";
  return sheet;
}
