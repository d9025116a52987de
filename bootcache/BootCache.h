// The start-up cache: the result lists, the QSO store, the definition lists, the raw
// definition texts, the two sheet texts and the two memory tables, written into eleven
// files of KESTOVA_DATA/KESTOVA_BOOT when the main window closes and restored at the
// next start when every file is still exactly the file that was written.
//
// This file is the cache without any window: the content travels as plain data
// (BootCacheContent), so saving, validating and loading are testable on their own.
// TForm1::HandleBootCache moves the content between the cache and the controls.
//
// A file is "exactly the file that was written" when its stamp -- last-write time to
// the second and size -- equals the stamp stored in [DumpFiles] of KESTOVA.ini under
// the file's name. A cache that is missing, stale or damaged in any way is never
// fatal: the load reports it and the start-up imports the logbook instead.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class MemTable;
class QsoList;

enum class BootCacheKind {
  ListCsv = 0,      // ViewCsvDump: a list's rows as CSV (UTF-8, no byte-order mark)
  MemoText = 1,     // ViewTextDump of a memo
  SheetText = 2,    // ViewTextDump of a hidden sheet text
  LogTable = 3,     // MemTableDump of FDMemTable1
  MasterTable = 4,  // MemTableDump of FDMemTable2
  QsoRows = 5,      // QsoRowDump: the raw records of the QSO store
};

struct BootCacheFile {
  const char *name;  // "LV001.dat" ...; also its key in [DumpFiles]
  BootCacheKind kind;
  int loadPhase;   // ShowProgress phase while the file loads
  int endPercent;  // ShowProgress end percentage of the file
};
extern const std::array<BootCacheFile, 11> BootCacheFiles;

// Everything the cache holds. A list row is its fields in order: for the tally lists
// the item caption and its sub-items, for the definition lists the award reference and
// the nine columns.
struct BootCacheContent {
  std::vector<QStringList> dailyTally;       // LV001  ListView1
  QsoList *qsoStore = nullptr;               // LV002  the QSO store
  std::vector<QStringList> placeTally;       // LV003  ListView3
  std::vector<QStringList> roadStationRows;  // LV004  RoadStationRows
  std::vector<QStringList> awardRows;        // LV005  AwardRows
  QString roadStationText;                   // LV006  Memo1
  QString awardText;                         // LV007  Memo5
  QString awardSheetText;                    // LV008  RichEdit1_TMP
  QString areaSheetText;                     // LV009  RichEdit2_TMP
  MemTable *logTable = nullptr;              // LV010  FDMemTable1
  MemTable *masterTable = nullptr;           // LV011  FDMemTable2
};

// Two values of [DumpFiles] that ride along with the cache.
struct BootCacheExtras {
  int lastRecNum = 0;
  bool appendMode = false;  // Chk_TuikiMode "ログ追記ﾓｰﾄﾞ"
};

// "yyyymmddhhnnss_size" of a file's last write (local time) and size; "" when missing.
QString BootCacheStamp(const QString &path);

// ViewCsvDump: one line per row ended by CR LF; fields joined by ","; a field holding a
// double quote has it doubled, and a field holding a double quote, comma, CR or LF is
// enclosed in double quotes.
QByteArray CsvDumpBytes(const std::vector<QStringList> &rows);
// The rows of a ViewCsvDump, each field unquoted exactly once; nothing for a text
// that is not well-formed (an unclosed quote, text after a closing quote).
std::optional<std::vector<QStringList>> ParseCsvDump(const QByteArray &bytes);

// ViewTextDump: UTF-8 with byte-order mark, lines ended by CR LF; read back exactly.
QByteArray TextDumpBytes(const QString &text);
std::optional<QString> ParseTextDump(const QByteArray &bytes);

// Save mode. Writes the files in order, each through a temporary file renamed over
// the old one, and then the stamps. An empty or closed memory table writes no file (its
// stamp "0"). A file that cannot be written stops the save: it and the files after it
// keep the stamp "0". False when the save stopped or the stamps could not be stored.
bool SaveBootCache(const QString &folder, const QString &iniPath, const BootCacheContent &content,
                   const BootCacheExtras &extras);

enum class BootCacheLoadResult {
  Loaded,   // every file valid and read: `content` holds the cache
  Invalid,  // a file missing or its stamp differs: nothing was read
  Damaged,  // every stamp matched but a file could not be read: `content` is partial
};

// Load mode. Reads the extras whether the cache is valid or not (absent keys keep the
// values given). The QSO rows and the log table are read ahead on threads of their own;
// the content is filled on the calling thread, file by file in order, and
// `progress(i, done)` runs there before (done = false) and after each file i.
// On Damaged the caller must treat the cache like an invalid one and empty what was
// partly restored (the files before the damaged one are in the content).
BootCacheLoadResult LoadBootCache(const QString &folder, const QString &iniPath, BootCacheContent &content,
                                  BootCacheExtras &extras,
                                  const std::function<void(int file, bool done)> &progress = {});

// Delete mode: removes the eleven files; [DumpFiles] stays.
void DeleteBootCache(const QString &folder);

// Empties an open memory table, keeping its structure; nothing for none or a closed one.
void ClearMemTable(MemTable *table);
