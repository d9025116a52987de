// The area tally: the QSO rows behind one row of the daily tally or of the tally by
// place (or, in the Remarks search, the rows that carry one Remarks text) counted by
// band, mode and call area, with their first and last times and the calls worked.
// AreaSheet.h turns the counts into the sheet text of the sheet window's RichEdit2.
//
// Everything here is a plain routine over a QsoList and the inputs below; the main
// window reads its controls into AreaSheetInput and calls BuildAreaTally.
#pragma once

#include <QString>
#include <QTimeZone>
#include <array>
#include <string>
#include <string_view>
#include <vector>

class QsoList;

inline constexpr int AreaBandRows = 16;  // "1.9" ... "5600", "他"
inline constexpr int AreaModeRows = 14;  // CW SSB FM AM RTTY PSK SSTV, user 1-6, "--"
inline constexpr int AreaColumns = 12;   // JA0-JA9, DX, TOTAL
inline constexpr int AreaDxColumn = 10;
inline constexpr int AreaTotalColumn = 11;
inline constexpr int AreaUserModes = 6;
inline constexpr int AreaFirstUserMode = 7;
inline constexpr int AreaOtherMode = 13;  // "--"

// Band row of a FREQ text (MHz): the integer part (strtol), rounded down to thousands
// from 1000, to hundreds from 100, to tens from 28; 1 "1.9", 3 "3.5", 7, 10, 14, 18,
// 21, 24, 20 "28", 50, 100 "144", 400 "430", 1000 "1200", 2000 "2400", 5000 "5600",
// anything else "他". Unlike the tally lists, 22-27 MHz (but 24) fall in "他" here.
int AreaBandOfFrequency(std::string_view freq);

// Mode row of a MODE text: trimmed, compared exactly with the seven fixed modes and
// then with the six user-mode texts; "--" (13) when none is equal.
int AreaModeOf(std::string_view mode, const std::array<std::string, AreaUserModes> &userModes);

// Call-area column of a call sign with its portable suffix: 0-9 for JA0-JA9, 10 for
// DX. Japanese are JA, JD, JE-JS, 7J-7N and 8J-8N (upper case only); "/0" ... "/9"
// (and "/JD1") move the call, 7K-7N are area 1, otherwise the third character.
int AreaColumnOfCall(std::string_view call);

// The label of a user mode row: the first four characters of the edit's text, at
// most 7 bytes (the name is 8 bytes with its terminator; four full-width characters
// keep three).
std::string AreaModeLabel(std::string_view editText);

// The Remarks search of the QSO list's menu ("同一Remarks ｴﾘｱ別集計").
struct AreaRemarksSearch {
  bool active = false;                           // RemarksSearchActive
  QString text;                                  // RemarksSearchText
  bool substring = false;                        // RemarksSubstring: contain instead of equal
  bool remarks1 = false;                         // RadioButton1: search RMK1, else RMK2
  QString popupRecNo;                            // PopupRecNo: rows from this record number on
  bool collectColourCalls = false;               // ColourCallCollect: fill colourCalls
  QTimeZone zone = QTimeZone::systemTimeZone();  // the machine's zone for "U" times
};

// What BuildAreaTally is given; byte strings are Shift-JIS.
struct AreaSheetInput {
  std::string title;     // first line of the sheet
  std::string dateKey;   // empty: every date
  std::string placeKey;  // "計": every row
  std::string label1;    // QRV time of the tally row
  std::string label2;    // QSOs/h of the tally row
  // Trimmed whole texts of Edit3, Edit6, Edit7, Edit8, Edit9, Edit11 (matching) and
  // their labels (AreaModeLabel of each).
  std::array<std::string, AreaUserModes> userModes;
  std::array<std::string, AreaUserModes> userModeLabels;
  int rankingLimit = 200;  // ComboBox1 read as an integer; 0 ("ALL") = no limit
  bool jclusterMode = false;
  AreaRemarksSearch remarks;

  // Sets userModes and userModeLabels from the six edit texts (UTF-16, as typed).
  void SetUserModes(const std::array<QString, AreaUserModes> &editTexts);
};

// "計", the place key of the totals row.
inline constexpr std::string_view AreaTotalKey = "\x8c\x76";

// A call sign and its QSOs on the sheet.
struct AreaCall {
  std::string_view call;  // a view into the store's QSOS text
  int count = 0;
};

// The counts of one build.
struct AreaCounts {
  std::array<std::array<std::array<int, AreaColumns>, AreaModeRows>, AreaBandRows> grid{};
  std::array<int, AreaColumns> columnTotals{};
  // Least and greatest date-time text ("yyyy/mm/dd hh:mmJ") per cell and overall;
  // empty while no row fell there.
  std::array<std::array<std::string, AreaModeRows>, AreaBandRows> cellFirst, cellLast;
  std::string first, last;
  int chosenRows = 0;
  // Every call read from the QSOS of a chosen row, once, in no particular order.
  std::vector<AreaCall> calls;
  // The Remarks search: earliest and latest local time "yyyy/mm/dd hh:nn:ss".
  QString remarksFirst, remarksLast;
  std::vector<QString> colourCalls;  // ColourCallList, duplicates included
  std::vector<QString> messages;     // plain message boxes, in order
};

// The candidate rows and their counts (the build's row pass). The store's rows must
// outlive the result (calls view their texts).
AreaCounts CountAreaRows(const QsoList &store, const AreaSheetInput &input);

// "%d %s %d" of a QSOS text ("%5d %-8s %5d") as sscanf reads it; false unless all
// three fields are read.
bool ReadCallCount(std::string_view qsos, int &count, std::string_view &call, int &seq);
