// The start-up cache: the result lists, the QSO store, the definition lists, the raw
// definition texts, the two sheet texts and the two memory tables, written into eleven
// files of KESTOVA_DATA/KESTOVA_BOOT when the main window closes and restored at the
// next start when every file is still exactly the file that was written.
//
// This file is the cache without any window: the content travels as plain data
// (BootCacheContent), so saving, validating and loading are testable on their own.
// The start-up load (StartupLoad) moves the content between the cache and the window.
//
// A file is "exactly the file that was written" when its stamp -- last-write time to
// the second and size -- equals the stamp stored in [DumpFiles] of KESTOVA.ini under
// the file's name. The cache also records what its results were built from (the
// stamps of the logbook and QTH-master copies, BootCacheSources) and is taken only
// while those copies are still in the data folder. A cache that is missing, stale or
// damaged in any way is never fatal: the load reports it and the start-up imports the
// logbook instead.
#pragma once

#include "TextRows.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class IniFile;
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

// What the cached results were built from: the stamps (FileStamp) of the logbook and
// QTH-master copies in the data folder when they were imported, "0" for a copy that was
// missing. Stored in [DumpFiles] under the copies' names. Both empty: not known (a
// cache saved so records nothing and is loaded without this check).
struct BootCacheSources {
  QString logbook;  // KESTOVA_DATA/HAMLOG.hdb
  QString master;   // KESTOVA_DATA/HAMLOG.mst
  bool operator==(const BootCacheSources &) const = default;
  bool Known() const { return !logbook.isEmpty() || !master.isEmpty(); }
};
// The sources of the copies now in `dataFolder`.
BootCacheSources CurrentBootCacheSources(const QString &dataFolder);

// Everything the cache holds. A list row is its fields in order: for the tally lists
// the item caption and its sub-items, for the definition lists the award reference and
// the nine columns.
struct BootCacheContent {
  TextRows dailyTally;              // LV001  ListView1
  QsoList *qsoStore = nullptr;      // LV002  the QSO store
  TextRows placeTally;              // LV003  ListView3
  TextRows roadStationRows;         // LV004  RoadStationRows
  TextRows awardRows;               // LV005  AwardRows
  QString roadStationText;          // LV006  Memo1
  QString awardText;                // LV007  Memo5
  QString awardSheetText;           // LV008  RichEdit1_TMP
  QString areaSheetText;            // LV009  RichEdit2_TMP
  MemTable *logTable = nullptr;     // LV010  FDMemTable1
  MemTable *masterTable = nullptr;  // LV011  FDMemTable2
  // Saving: what the content was built from. Loading: the copies now in the data folder;
  // a cache built from others is refused as invalid (not checked while not known).
  BootCacheSources sources;
};

// A sheet's text as the cache stores it, and back. The cache stores a text as the
// platform's string list does, every line ended by a line break; the line break at the
// end of a sheet ends its last line and starts no empty line after it.
QString SheetTextForCache(const QString &sheetText);
QString SheetTextFromCache(const QString &cachedText);

// Two values of [DumpFiles] that ride along with the cache.
struct BootCacheExtras {
  int lastRecNum = 0;
  bool appendMode = false;  // Chk_TuikiMode "ログ追記ﾓｰﾄﾞ"
  bool operator==(const BootCacheExtras &) const = default;
};

// "yyyymmddhhnnss_size" of a file's last write (local time) and size; "" when missing.
QString BootCacheStamp(const QString &path);

// ViewCsvDump: one line per row ended by CR LF; fields joined by ","; a field holding a
// double quote has it doubled, and a field holding a double quote, comma, CR or LF is
// enclosed in double quotes.
QByteArray CsvDumpBytes(const TextRows &rows);
// The rows of a ViewCsvDump, each field unquoted exactly once; nothing for a text
// that is not well-formed (an unclosed quote, text after a closing quote).
std::optional<TextRows> ParseCsvDump(const QByteArray &bytes);

// ViewTextDump: UTF-8 with byte-order mark, lines ended by CR LF; read back exactly.
QByteArray TextDumpBytes(const QString &text);
std::optional<QString> ParseTextDump(const QByteArray &bytes);

// What one process knows of its cache files: per file a fingerprint of the content it
// last read from or wrote into the file, and the stamp the file had then. With it a
// save leaves alone every file whose content and stamp are still those, and a save
// that would change nothing writes nothing at all, not even the settings file.
struct BootCacheState {
  bool known = false;
  std::array<QByteArray, 11> fingerprints;
  std::array<QString, 11> stamps;  // as stored in [DumpFiles]: "0" for no file
};

// Save mode. Withdraws the stamps of the files it is going to write, writes those
// files in order (the small ones through a temporary file renamed over the old one, the
// large ones into the old file) and then stores every stamp, the extras and the sources
// in one write of the settings file. An empty or closed memory table writes no file
// (its stamp "0"). With `state`, files whose content did not change since `state` was
// taken are not written again; the state then describes what the save left.
//
// A save killed part-way leaves every small file whole (its old or its new content) and
// may leave the large file it was writing cut short, part old and part new, but only
// under that file's withdrawn stamp: the next start restores the cache of one whole save
// or refuses it. The large files are not replaced whole: that would need the room of a
// second copy beside the old files (some 1.9 GB at a million QSOs) and seconds of
// waiting for the disk, and gain nothing a start could use, since a save killed after
// withdrawing the stamps is refused either way.
//
// A save that fails (a file or the settings file that cannot be written, a full disk)
// removes every cache file, so that the next start refuses the cache whatever the
// settings file could still take, and gives the disk its room back; `failedPath` then
// names the file that could not be written. False when the save failed.
//
// The stamps are read from and written through `ini`; the path form reads the file
// once, as an IniFile of Reading::Once does.
bool SaveBootCache(const QString &folder, IniFile &ini, const BootCacheContent &content, const BootCacheExtras &extras,
                   BootCacheState *state = nullptr, QString *failedPath = nullptr);
bool SaveBootCache(const QString &folder, const QString &iniPath, const BootCacheContent &content,
                   const BootCacheExtras &extras, BootCacheState *state = nullptr, QString *failedPath = nullptr);

enum class BootCacheLoadResult {
  Loaded,   // every file valid and read: `content` holds the cache
  Invalid,  // a file missing or its stamp differs: nothing was read
  Damaged,  // every stamp matched but a file could not be read: `content` is partial
};

// Load mode, begun and finished apart so that the files are read while the caller shows
// its progress. Beginning checks the stamps (and the sources, while known) and reads the
// extras whether the cache is valid or not (absent keys keep the values given); a valid
// cache's files are then read at once on threads of their own, side by side, without
// touching the content. Finishing fills the content on the calling thread, file by file
// in order, each as soon as it is read; `progress(i, done)` runs there before
// (done = false) and after each file i. On Damaged the caller must treat the cache like
// an invalid one and empty what was partly restored (the files before the damaged one
// are in the content). `state` receives what was loaded (Loaded) or is cleared.
//
// A load that stops at a damaged file, or is never finished, waits for its reads when
// it goes: no thread outlives it, and nothing read reaches the content afterwards.
class BootCacheLoad {
 public:
  // `content` tells which store and tables are to be filled and the sources of the
  // copies now in the data folder; Finish must be given a content with the same ones.
  BootCacheLoad(const QString &folder, const QString &iniPath, const BootCacheContent &content,
                BootCacheExtras &extras);
  BootCacheLoad(BootCacheLoad &&) noexcept;
  BootCacheLoad &operator=(BootCacheLoad &&) noexcept;
  ~BootCacheLoad();

  // Once; Invalid when the cache was refused at the beginning.
  BootCacheLoadResult Finish(BootCacheContent &content, const std::function<void(int file, bool done)> &progress = {},
                             BootCacheState *state = nullptr);

 private:
  struct Reads;
  std::unique_ptr<Reads> reads_;  // null: the cache is not valid, or the load is finished
};

// Both halves of the load mode at once.
BootCacheLoadResult LoadBootCache(const QString &folder, const QString &iniPath, BootCacheContent &content,
                                  BootCacheExtras &extras,
                                  const std::function<void(int file, bool done)> &progress = {},
                                  BootCacheState *state = nullptr);

// Delete mode: removes the eleven files; [DumpFiles] stays.
void DeleteBootCache(const QString &folder);

// Empties an open memory table, keeping its structure; nothing for none or a closed one.
void ClearMemTable(MemTable *table);
