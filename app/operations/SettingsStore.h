// The settings file KESTOVA_DATA/KESTOVA.ini and the settings kept in globals.
//
// The controls of the settings pages hold most settings; their design-time values are the
// defaults. LoadSettings fills them once inside TForm1::FormCreate (check boxes fire their
// click handlers as they change, so the order of the keys is start-up behaviour);
// SaveSettings writes them back at close and on "設定を保存". The section [DumpFiles] of
// the same file belongs to the start-up cache and is left untouched here.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <string>

class TForm1;

// Eight integers: progress phase, print copies, sheet-window left, top, width, height
// (-1 = not placed yet), PNG frame width 0-2, spare.
extern std::array<int, 8> WindowSettings;
extern bool SheetWindowMaximized;  // [Window] A_Maximized: the sheet window opens maximized
extern int PaperSize;  // the platform's paper-size code, 9 = A4

struct SheetFontRecord {
  uint8_t Charset = 0;
  int Color = 0;
  int Height = 0;
  std::string Name;  // Shift-JIS
  int Pitch = 0;
  int Size = 0;
  uint8_t TateYoko = 0;  // 0 portrait, 1 landscape
};
// [0] the area sheet (SheetMode 0), [1] the award / road-station sheet (SheetMode 1).
extern std::array<SheetFontRecord, 2> SheetFontSettings;

struct SheetOptionFlags {
  bool CaseSensitiveFind = false;
  bool HalfWidthKana = false;      // before a transfer
  bool RemoveBarAndSpace = false;  // "ー" and spaces before a transfer
};
extern SheetOptionFlags SheetOptions;

extern std::string SearchHistory;        // Shift-JIS words joined by CR LF
extern std::string PrefectureSelection;  // 47 '0' / '1'
extern bool PrefListCheckedFirst;
extern int PrefListScrollPos;

struct AppPathValues {
  QString ProgramFolder;        // with a trailing separator
  std::string HamlogFolder;     // Shift-JIS
  std::string AwardFile;        // Shift-JIS full path
  std::string RoadStationFile;  // Shift-JIS file name only
  QString LastPngFolder;
  QString WebView2LoaderFolder;
  // The four paths of the copy step.
  std::string HdbCopy, MstCopy, HdbSource, MstSource;
};
extern AppPathValues AppPaths;

extern QString CallPickupPatternF;
extern QString CallPickupPatternP;

// KESTOVA_DATA/KESTOVA.ini below the program folder.
QString SettingsFilePath();

void LoadSettings(TForm1 *form);
// Writes every key; the previous file stays whole when any write fails, and then the
// user is told which file could not be written. Returns false on failure.
bool SaveSettings(TForm1 *form);

// [Find] Hist: the history as stored (quotes and line breaks escaped, reversibly) and back.
QString EncodeSearchHistory(const std::string &history);
std::string DecodeSearchHistory(const QString &stored);

// Unix seconds of a local date-time taken as if it were UTC, and back.
int64_t DateTimeToIniSeconds(const QDateTime &local);
QDateTime IniSecondsToDateTime(int64_t seconds);
