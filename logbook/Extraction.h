// The extraction conditions of the page 抽出条件 and the query they become.
//
// The query selects QSOs from MyTable, the imported logbook as SQLite sees it
// (RunExtraction). Every text that comes from the user -- call sign, free words,
// free modes, the QSL mark -- reaches the engine as a bound parameter, never as
// part of the SQL text, so quotes, LIKE wildcards and any other character select
// exactly the rows that hold them.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <string>
#include <variant>
#include <vector>

// Option of one free word: "含む" (any of the words), "必ず含む" (all of them),
// "含まない" (none of them).
enum class WordOption { Contains, MustContain, Excludes };

struct FreeWord {
  bool on = false;  // CheckBox34 / CheckBox9 / CheckBox35
  QString text;     // Edit1 / Edit5 / Edit10, as typed
  WordOption option = WordOption::Contains;
};

// Band values compared with FREQ2, in the order of the band boxes
// (1.9, 3.5, 7, 10, 14, 18, 21, 24, 28, 50, 144, 430, 1200, 2400, 5600, 他).
inline constexpr std::array<const char *, 16> kExtractionBandValues = {
    "1", "3", "7", "10", "14", "18", "21", "24", "20", "50", "100", "400", "1000", "2000", "5000", "0"};
// Captions of the mode boxes, in list order; each is also its compared value.
inline constexpr std::array<const char *, 7> kExtractionModeNames = {"CW", "SSB", "FM", "AM", "PSK", "RTTY", "SSTV"};

// The state of the controls that the query reads, with their design-time values.
struct ExtractionConditions {
  QDate periodStart;  // DatePicker2 "自"
  QDate periodEnd;    // DatePicker1 "至"

  bool remarks1 = false;  // RadioButton1 on: the place code is in Remarks 1 (else Remarks 2)

  bool allKinds = true;           // CheckBox36 "全て"
  bool kindJcc = false;           // CheckBox10 "JCC/JCG/AJA/#"
  bool kindRoadStation = false;   // CheckBox8 "RS/道の駅"
  bool kindContest = false;       // CheckBox42 "ｺﾝﾃｽﾄ"
  std::array<FreeWord, 3> words;  // 任意１..３

  bool callOn = false;  // CheckBox38 "特定CALL"
  QString callText;     // Edit12

  bool rangeOn = false;          // CheckBox40 "ﾚｺｰﾄﾞNo"
  QString rangeStart = "1";      // Edit13 (may be rewritten by the builder)
  QString rangeEnd = "9999999";  // Edit14 (may be rewritten by the builder)
  std::string startRecNo;        // StartRecNo: lower bound of one run; consumed

  bool qthNoLicence = false;  // CheckBox44 "QTHが【免許情報なし】"
  bool qslNotSent = false;    // CheckBox45 "QSL未発行"
  QString qslMark = "N";      // Edit21: excluded first character of QSL

  bool allBands = true;          // CheckBox28 "全て"
  std::array<bool, 16> bands{};  // band boxes, kExtractionBandValues order

  bool allModes = true;                                                     // CheckBox7 "全て"
  std::array<bool, 7> modes{};                                              // mode boxes, kExtractionModeNames order
  bool freeModesOn = true;                                                  // CheckBox2 "任意"
  std::array<QString, 6> freeModes = {"A1", "A3J", "A3", "F3", "FT8", ""};  // Edit3..Edit11
};

// A query over MyTable: SQL text (UTF-8) with numbered placeholders "?1", "?2", ...
// and the values bound to them, params[i] to "?(i+1)" (texts in UTF-8, numbers as
// integers). `condition` is what follows "WHERE " in `sql` (without the ";") when the
// query is "SELECT * FROM MyTable WHERE " + condition + ";" (as BuildExtractionQuery
// makes it); empty for any other text.
struct LogQuery {
  using Param = std::variant<long long, std::string>;
  std::string sql;
  std::vector<Param> params;
  std::string condition;
};

// Builds the query of the conditions. Like the form it stands for, it writes "1" into
// rangeStart / "9999999" into rangeEnd when they read as 0, and empties startRecNo.
LogQuery BuildExtractionQuery(ExtractionConditions &conditions);
