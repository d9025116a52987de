// The settings file KESTOVA_DATA/KESTOVA.ini as one typed value, without any window.
//
// Settings holds every key of the file, grouped by INI section; each member says its
// key and, where a control shows it, the control and its caption. The member
// initialisers are the defaults: the design-time values of the controls and the
// program's start values. The main window and its pages only move the value into and
// out of their controls (app/windows/MainWindowSettings.cpp).
//
// The paths the user chooses (hamlog_dir, csvFile_PK, A_ImageDir) come back exactly as
// chosen, also with characters that Shift-JIS cannot hold: SettingsPath.h.
//
// Missing keys. Most keys keep what the program holds when the file lacks them: the
// caller passes that as `current` to ReadSettings (for a fresh start, a value
// collected from the controls, which equals Settings{} wherever a control holds the
// key). The keys marked "fixed default" fall back to Settings{} instead, whatever
// `current` holds. A few defaults exist only at run time and come from `current`
// alone: the main window's bounds, Date1 / Date2 (now) and hamlog_dir (the program
// folder).
//
// The section [DumpFiles] of the same file belongs to the start-up cache; it is
// neither read nor written here.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>

#include "Cp932.h"

class IniFile;

// The lengths of two lists that the settings mirror: the band table (BandCount) and
// the prefectures (PrefectureCount). This library sees neither table.
inline constexpr int SettingsBandCount = 16;
inline constexpr int SettingsPrefectureCount = 47;

// Unix seconds of a local date-time taken as if it were UTC (fractions dropped), and
// back: the form of the [Date] keys.
int64_t DateTimeToIniSeconds(const QDateTime &local);
QDateTime IniSecondsToDateTime(int64_t seconds);

// [Find] Hist: the history as stored (quotes and line breaks escaped, reversibly,
// enclosed in double quotes) and back. Backslash escapes keep every character: "\\" a
// backslash, "\r" CR, "\n" LF, "\q" a double quote. Histories written before (only \r
// and \n escaped, quotes dropped) read back the same way.
QString EncodeSearchHistory(const std::string &history);
std::string DecodeSearchHistory(const QString &stored);

// The file-name part of a path: the text after the last "\", ":" or "/".
QString FileNamePart(const QString &path);

// A sheet font with its print orientation: [Font_0] (the area sheet) and [Font_1]
// (the award / road-station sheet). Every field is a fixed default (Settings::fonts).
struct SheetFontRecord {
  uint8_t Charset = 0;   // Charset: the platform's character set; low 8 bits kept
  int Color = 0;         // Color: the platform's colour value
  int Height = 0;        // Height: negative = character height in pixels
  std::string Name;      // Name: the face, Shift-JIS
  int Pitch = 0;         // Pitch: 0 default, 1 variable, 2 fixed
  int Size = 0;          // Sise: points
  uint8_t TateYoko = 0;  // TateYoko: 0 portrait, 1 landscape; low 8 bits kept
  bool operator==(const SheetFontRecord &) const = default;
};

// [MY_INFO]
struct MyInfoSettings {
  QString myCall = QStringLiteral("MYCALL");  // MyCALL: Edit_MyCALL; trimmed when read and written
  bool operator==(const MyInfoSettings &) const = default;
};

struct WindowBounds {
  int left = -1, top = -1, width = -1, height = -1;
  bool operator==(const WindowBounds &) const = default;
};

// [Window]
struct WindowLayoutSettings {
  // Left, Top, Width, Height (written Left, Top, Height, Width): the main window's
  // normal bounds; only ever the current bounds as default.
  WindowBounds main;
  // A_Left, A_Top, A_Width, A_Height: the sheet window's (WindowSettings 2-5);
  // -1 = not placed yet.
  WindowBounds sheet;
  bool mainMaximized = false;   // Maximized: the main window was closed maximized
  bool sheetMaximized = false;  // A_Maximized: the sheet window was
  // A_Frame: frame width of a sheet's PNG export (WindowSettings 6); RadioButton30 "なし"
  // for 0, RadioButton31 "1" for 1, RadioButton32 "2" for any other value.
  int pngFrame = 1;
  QString lastPngFolder;     // A_ImageDir: a path the user chose (SettingsPath.h)
  int dbMonitorSplit = 403;  // Split1: left edge of Splitter1, page "DBﾓﾆﾀｰ"
  bool operator==(const WindowLayoutSettings &) const = default;
};

// [Printer]
struct PrinterSettings {
  int paperSize = 9;  // PaperSize: the platform's paper-size code, 9 = A4
  bool operator==(const PrinterSettings &) const = default;
};

// [Date]: 64-bit seconds in the file (DateTimeToIniSeconds).
struct DateSettings {
  QDateTime periodEnd;    // Date1: DatePicker1, the period's end "至"; default now
  QDateTime periodStart;  // Date2: DatePicker2, the period's start "自"; default now
  // Date3: DatePicker3; fixed default 1950-01-01 00:00:00 (-631152000)
  QDateTime startUpStart = IniSecondsToDateTime(-631152000);
  bool startUpSetsStart = false;    // StartInit: CheckBox87 "起動時の対象期間(自)を指定する"
  bool startUpEndsToday = false;    // FromToday: CheckBox88 "起動時の対象期間(至)を本日にする"
  bool startUpStartsToday = false;  // StartInitToday: CheckBox97 "本日を指定"
  bool operator==(const DateSettings &) const = default;
};

// The start-up rule of the period: with StartInit the start becomes now (StartInitToday)
// or Date3; with FromToday the end becomes now.
void ApplyStartUpPeriod(DateSettings &date, const QDateTime &now);

enum class RemarksColumn {
  None,      // neither radio button checked: nothing is written
  Remarks1,  // "Remarks1": RadioButton1 "Remarks１"
  Remarks2,  // "Remarks2" (and any other text): RadioButton2 "Remarks２"
};

// [Item]
struct ItemSettings {
  RemarksColumn placeCodeColumn = RemarksColumn::Remarks2;  // Select; fixed default
  bool operator==(const ItemSettings &) const = default;
};

// Which list "集計開始" shows at the end of a tally (menu items of PopupMenu8).
enum class StartButtonShows {
  Neither = 0,
  PlaceTally = 1,  // N110 " □  集計開始で運用地別集計画面を表示する"
  DailyTally = 2,  // N22 " □  集計開始で運用地別日計画面を表示する"
};

// How a free word combines; stored "1", "2", "3" (any other text reads as Excluded).
enum class FreeWordMatch {
  Any = 1,       // "含む"
  All = 2,       // "必ず含む"
  Excluded = 3,  // "含まない"
};

// [Find]: the extraction conditions of page "抽出条件" and two values of the sheet window.
struct FindSettings {
  // StartBtnMenu; fixed default; a stored value other than 1 or 2 keeps the current one.
  StartButtonShows startButtonShows = StartButtonShows::PlaceTally;
  bool everything = true;            // ALL: CheckBox36 "全て"
  bool jccCodes = false;             // JCC: CheckBox10 "JCC/JCG/AJA/#"
  bool roadStations = false;         // RS: CheckBox8 "RS/道の駅"
  bool contests = false;             // TEST: CheckBox42 "ｺﾝﾃｽﾄ"
  std::array<bool, 3> freeWordOn{};  // Chk1-Chk3: CheckBox34 "任意１", CheckBox9, CheckBox35
  bool roadStationsApart = true;     // DspRS: CheckBox37 "道の駅を区別して表示を行う"
  bool contestsApart = true;         // DspTEST: CheckBox41 "ｺﾝﾃｽﾄを区別して表示を行う"
  // Sel1-Sel3; fixed default: RadioButton3/4/9, RadioButton5/6/10, RadioButton7/8/11
  std::array<FreeWordMatch, 3> freeWordMatch{FreeWordMatch::Any, FreeWordMatch::Any, FreeWordMatch::Any};
  std::array<QString, 3> freeWords;                // Str1-Str3: Edit1, Edit5, Edit10
  QString callSign;                                // Call: Edit12
  bool callSignOn = false;                         // CallON: CheckBox38 "特定CALL"
  bool noLicenseOnly = false;                      // NoLicense: CheckBox44 "QTHが【免許情報なし】"
  bool qslNotSent = false;                         // NoSendQSL: CheckBox45 "QSL未発行"
  QString qslExcludeMark = QStringLiteral("N");    // SendQSL1: Edit21
  QString qslOtherMark;                            // SendQSL2: hidden Edit22; written, never read
  bool recordRangeOn = false;                      // RecNumON: CheckBox40 "ﾚｺｰﾄﾞNo"
  QString firstRecord = QStringLiteral("1");       // RecNum1: Edit13; stored empty reads as "1"
  QString lastRecord = QStringLiteral("9999999");  // RecNum2: Edit14; stored empty reads as "9999999"
  bool caseSensitiveFind = false;                  // CharCase (written after [Font_1]): SheetOptions
  std::string searchHistory;  // Hist (after CharCase): Shift-JIS words joined by CR LF; fixed default
  bool operator==(const FindSettings &) const = default;
};

// [Band]: the band boxes of the extraction.
struct BandSettings {
  bool all = true;  // ALL: CheckBox28 "全て"
  // F1R9, F3R5, F7, F10, F14, F18, F21, F24, F28, F50, F144, F430, F1200, F2400, F5600,
  // OTHER: CheckBox12-24, 25, 27, 26 "1.9" ... "5600", "他" (band-table order)
  std::array<bool, SettingsBandCount> bands{};
  bool operator==(const BandSettings &) const = default;
};

// [Mode]: the mode boxes of the extraction. The first four keys do not follow the
// captions. The "全て" box of the modes has no key.
struct ModeSettings {
  bool cw = false;          // ALL: CheckBox11 "CW"
  bool ssb = false;         // CW: CheckBox3 "SSB"
  bool fm = false;          // SSB: CheckBox4 "FM"
  bool am = false;          // FM: CheckBox29 "AM"
  bool rtty = false;        // RTTY: CheckBox6
  bool psk = false;         // PSK: CheckBox5
  bool sstv = false;        // SSTV: CheckBox30
  bool userModesOn = true;  // OTHER: CheckBox2 "任意"
  std::array<QString, 6> userModes{QStringLiteral("A1"),  QStringLiteral("A3J"),
                                   QStringLiteral("A3"),  QStringLiteral("F3"),
                                   QStringLiteral("FT8"), QString()};  // STR1-STR6: Edit3, 6-9, 11
  bool operator==(const ModeSettings &) const = default;
};

inline constexpr int ReplaceColumnItems = 11;  // ComboBox2: "Remarks1" ... "QTH"

// [Replace], page "その他".
struct ReplaceSettings {
  bool inhibit = false;  // Inhibit: CheckBox31 "置換更新を禁止する"
  // ReCalc: CheckBox32 "置換更新後に自動で再集計を行う"; written, never read: every load
  // unchecks the box.
  bool recalcAfterReplace = false;
  bool wholeMatchesOnly = true;  // PartNone: CheckBox33 "部分一致は置換しない"
  bool chosenColumnOn = false;   // Selected: CheckBox39 "任意列を置換"
  int chosenColumn = 1;          // Item: ComboBox2 index ("Remarks2"); fixed default; -1 none
  bool operator==(const ReplaceSettings &) const = default;
};

// [Display], page "その他".
struct DisplaySettings {
  bool addChosenPrefectures = false;  // On: CheckBox1 "運用地別集計"
  // Sel: '0' / '1' per prefecture 01-47. Read trimmed, cut to 47 characters and filled
  // up to 47 with '0'.
  std::string prefectureSelection = std::string(SettingsPrefectureCount, '0');
  bool checkedPrefecturesFirst = false;  // ListSort: ListView4 shows checked rows first; fixed default
  bool operator==(const DisplaySettings &) const = default;
};

inline constexpr int RankingDepthItems = 10;    // ComboBox1: "ALL", "10" ... "5000"
inline constexpr int ColourTabWidthItems = 14;  // ComboBox3: "規定値", "4" ... "16"

// [Other], page "その他" unless another place is named.
struct OtherSettings {
  // QSORANKING: ComboBox1 index ("20"); fixed default, not the design selection "200"
  // that every load replaces; -1 none.
  int rankingDepth = 2;
  bool wrapSheetLines = true;     // ORIKAESHI: CheckBox51 "折り返し表示 (次の集計から適用)"
  bool wrapAtWindowWidth = true;  // WORDWRAP: CheckBox78 "画面幅で折り返し表示"
  bool halfWidthKatakana = true;  // HankakuConv: CheckBox82 "ｶﾀｶﾅを半角に変換する"
  bool showPlaceSection = true;   // UNYOUTI_DISP: CheckBox55 "運用地別集計を表示 ( ... )"
  bool sheetsWithTally = true;    // IKKI_DISP: CheckBox56 "集計表を同時出力する"
  QString urlMyBlog = QStringLiteral("https://www.example.com/blog/?m=%%yyyy%%%%mm%%");             // URLMyBlog: Edit15
  QString urlSearch = QStringLiteral("https://www.google.com/search?hl=ja&q=%%word%%&lr=lang_ja");  // URLSearch: Edit16
  QString urlSoumu = QStringLiteral(                                                                // URLSoumu: Edit34
      "https://www.tele.soumu.go.jp/musen/SearchServlet?SC=1&pageID=3&SelectID=1&CONFIRM=0&SelectOW=01&IT=&HC="
      "&HV=&FF=&TF=&HZ=3&NA=&MA=%%word%%&FC=&DFY=&DFM=&DFD=&DTY=&DTM=&DTD=#result");
  QString urlMap = QStringLiteral("https://www.google.com/maps/search/%%word%%");  // URLMap: Edit17
  QString colourStyle = QStringLiteral("#ff0000; font-weight:bold;");              // ColorTag: Edit19
  QString colourStartUrl = QStringLiteral("https://www.google.com/search");        // ColorDefUrl: Edit39
  int colourTabWidth = 0;  // ColorEditTabN: ComboBox3 index (page "抽出条件"); -1 none
  QString jclusterSearchUrl = QStringLiteral("https://jcluster.example/search");  // JClusterSearchUrl: Edit_JClusterURL
  // HTML_LMARGIN: Edit40; written trimmed
  QString pdfMarginStyle = QStringLiteral("body{margin-top:100px;margin-left:100px;/*KESTOVA*/}");
  bool pdfMarginOn = true;        // HTML_LMARGIN_ON: CheckBox84 "HTML変換後のﾏｰｼﾞﾝ"
  bool encodeLookupWord = false;  // Encode: CheckBox46 "代入文のｴﾝｺｰﾄﾞを行う"
  bool colourByCode = true;       // Highlight: CheckBox49 "色分け" (page "ﾌｧｲﾙ設定")
  // hamlog_dir: the Turbo HAMLOG folder, a path the user chose (SettingsPath.h), read
  // trimmed; default the program folder, which only the caller knows.
  QString hamlogFolder;
  // mitinoeki_mcsv: the road-station definition file (Shift-JIS), read trimmed and cut
  // to its file-name part; fixed default "道の駅.mcsv".
  std::string roadStationFile = Cp932Encode(QStringLiteral("道の駅.mcsv"));
  QString awardFile;  // csvFile_PK: award definition file (full path), a path the user chose, read trimmed
  QString awardSymbol = QStringLiteral("PK");  // award_cd: Edit_PK_0 (page "ﾌｧｲﾙ設定"); trimmed both ways
  QString jclusterPrefecture = QStringLiteral("31*");  // JClusterCode: Edit24 (top bar); trimmed both ways
  bool addUnoperatedPlaces = true;  // JClusterNoQSO: CheckBox50 "未運用地を集計に追加" (top bar)
  int prefectureListScroll = 0;     // PrefScrollPos: vertical scroll position of ListView4
  bool operator==(const OtherSettings &) const = default;
};

// [DispFreq], page "その他": the band columns shown in the tally lists.
struct ShownBandSettings {
  // Freq_01-Freq_16: CheckBox58-CheckBox73, band-table order
  std::array<bool, SettingsBandCount> shown{false, true,  true,  true,  false, false, false, false,
                                            false, false, false, false, false, false, false, true};
  bool zeroAsBlank = false;  // ZeroSpace: CheckBox57 "ｾﾞﾛを空白表示"
  bool operator==(const ShownBandSettings &) const = default;
};

// How picked-up call signs are laid out; stored 1-3 (any other value reads as Lines).
enum class CallListLayout {
  Lines = 1,   // RadioButton24 "改行"
  Comma5 = 2,  // RadioButton25 "，区切・５列"
  Tab5 = 3,    // RadioButton26 "TAB区切・５列"
};

// [CallPickup], the call-sign pick-up options of the tab " 設定 ".
struct CallPickupSettings {
  CallListLayout layout = CallListLayout::Lines;          // FormSel
  bool keepPortableSuffix = true;                         // Portable: CheckBox85's check state
  QString portableCaption = QStringLiteral("/0-9 含む");  // Portable_Caption: CheckBox85's caption
  bool removeDuplicates = true;                           // DupeCut: CheckBox86 "重複削除"
  // MatchScript_F: CallPickupPatternF, a call sign without a portable suffix
  QString pattern = QStringLiteral(
      "\\b(?:JA|JB|JC|JD|JE|JF|JG|JH|JI|JJ|JK|JL|JM|JN|JO|JP|JQ|JR|JS|JT|JU|JV|JW|JX|JY|JZ|7J|7K|7L|7M|7N|8J|8N)"
      "\\d([A-Z]{1,4})\\b");
  // MatchScript_P: CallPickupPatternP, with an optional "/" and one or two digits
  QString portablePattern = QStringLiteral(
      "\\b(?:JA|JB|JC|JD|JE|JF|JG|JH|JI|JJ|JK|JL|JM|JN|JO|JP|JQ|JR|JS|JT|JU|JV|JW|JX|JY|JZ|7J|7K|7L|7M|7N|8J|8N)"
      "\\d([A-Z]{1,4})(?:/\\d{1,2})?\\b");
  bool operator==(const CallPickupSettings &) const = default;
};

// [SendRmks], the Remarks transfer options of page "ﾌｧｲﾙ設定".
struct SendRemarksSettings {
  // Script: Edit42; written inside double quotes, so blanks at its ends survive
  QString remarksTemplate = QStringLiteral("%%%P%% %%Q%%%%J%%%%S%% / %%C%%-%%N%% %%A%%%%E%%%");
  bool hashAsJcc = false;          // JCCG: CheckBox91 "#をJCC(G)で表記"
  bool alsoClipboard = false;      // Copy: CheckBox90 "同時にｸﾘｯﾌﾟﾎﾞｰﾄﾞへ転記する ( "
  bool cwText = false;             // MsgCW: CheckBox92 "CW交信用 ＋"
  bool cwPortable = false;         // MsgCWPort: CheckBox94 "/0～/9  )"
  bool noHamlog = false;           // InhHamlog: CheckBox93 "HAMLOGへの転記を禁止する"
  bool halfWidthKana = false;      // ConvHankaku: SheetOptions
  bool removeBarAndSpace = false;  // NoneSpace: SheetOptions ("ー" and spaces)
  QString lastRemarks;             // Hist1: Edit43, the last transfer
  QString lastCwText;              // Hist2: Edit44
  bool toDralo = false;            // DraloTrans: CheckBox95 "Draloへ転記"
  QString draloTitle = QStringLiteral("Dralo(V1.24以降)の転記先Title名を記述");  // DraloTitle: Edit45
  bool operator==(const SendRemarksSettings &) const = default;
};

// Every key of KESTOVA.ini but [DumpFiles], in the order of the sections in the file.
struct Settings {
  MyInfoSettings myInfo;
  WindowLayoutSettings window;
  PrinterSettings printer;
  DateSettings date;
  ItemSettings item;
  FindSettings find;
  BandSettings band;
  ModeSettings mode;
  ReplaceSettings replace;
  DisplaySettings display;
  OtherSettings other;
  // [Font_0] the area sheet, portrait; [Font_1] the award / road-station sheet,
  // landscape. "ＭＳ 明朝" 9 points, charset 128 (Shift-JIS), in the system's
  // window-text colour (clWindowText, 0xFF000008 as i32).
  std::array<SheetFontRecord, 2> fonts{
      SheetFontRecord{128, static_cast<int>(0xFF000008u), -12, Cp932Encode(QStringLiteral("ＭＳ 明朝")), 0, 9, 0},
      SheetFontRecord{128, static_cast<int>(0xFF000008u), -12, Cp932Encode(QStringLiteral("ＭＳ 明朝")), 0, 9, 1}};
  ShownBandSettings dispFreq;
  CallPickupSettings callPickup;
  SendRemarksSettings sendRemarks;
  bool operator==(const Settings &) const = default;
};

// Reads every key of the file of `ini` (a missing or unreadable file reads as empty).
// A missing key keeps its value in `current`, or takes Settings{}'s where the member
// says "fixed default"; a value that is no number where a number belongs counts as
// missing. The conversions the members describe are applied: trims, the record-number
// fill-ins, the prefecture selection's length, the choices, combo indexes outside
// their lists (-1), the low 8 bits of the font bytes, the search-history escapes and
// Shift-JIS for the byte strings. The start-up period rule is not applied
// (ApplyStartUpPeriod).
Settings ReadSettings(const IniFile &ini, const Settings &current);

// Writes every key into the file of `ini`, in this order: the sections from [MY_INFO]
// to [SendRmks] as in Settings, each key in its member's place, but [Find] CharCase
// and Hist after [Font_1] (at the end of [Find]); [Item] Select is left out when no
// column is chosen. A fresh file gets exactly these lines (CR LF); an existing file
// keeps its other lines and sections as IniFile's writes keep them. The new file
// replaces the old one in a single step, through a working copy beside it
// (<file>.saving): when anything fails the old file stays whole and the result is
// false -- the file to name in the message is ini.FileName(). A save that would change
// nothing writes nothing. The file is read once, or not at all when `ini` keeps what it
// read (IniFile::Reading::Once).
bool WriteSettingsFile(IniFile &ini, const Settings &s);
// Writes only the keys named "Section/Key" of `s`, each as WriteSettingsFile writes it (a
// path with its companion where it needs one), through the same working copy: a settings
// file that chooses a few things, made without the program (the demo's).
bool WriteSettingsKeys(IniFile &ini, const Settings &s, const QStringList &keys);
