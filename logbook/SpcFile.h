// The super-check-partial (SPC) file for the contest logger Dralo: a CP932 text
// file with one line per distinct call sign, "call second name" and CR LF, where
// second is the operating-place code (or the start of Remarks1) and name the
// operator's name. "SPCﾌｧｲﾙ作成" writes it from the QSO store; the call-sign pick-up
// writes it from its list of call signs (pick-up mode).
//
// The file is written to a temporary file beside the chosen one; the previous file
// is copied to its backup "<base name>_SPC.BAK" beside it, and only then the new file
// takes its name. A failure at any step is reported with the file's name and leaves
// the previous file as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QsoList;

// One source row of the file (CP932 texts).
struct SpcRecord {
  std::string call;    // at most 31 bytes (30 in pick-up mode)
  std::string second;  // at most 10 bytes; "?" when nothing is known
  std::string name;    // at most 31 bytes; empty in pick-up mode
};

// The second column: RadioButton12 "Code" or RadioButton13 "Remarks1".
enum class SpcSecondColumn { Code, Remarks1 };

// One record per QSO row, in store order.
std::vector<SpcRecord> SpcRecordsFromStore(const QsoList &store, SpcSecondColumn second);
// One record per call sign of the pick-up list, in list order (empty entries left out).
std::vector<SpcRecord> SpcRecordsFromCalls(const QStringList &calls);

// The ordering of the records: by call (bytes); for one call, a known second before
// "?", a longer second before its own prefix, else by the second's bytes; for equal
// seconds an empty name first. A strict weak order.
int CompareSpcRecords(const SpcRecord &a, const SpcRecord &b);

// The file's bytes: the records sorted (rows that compare equal keep store order) and
// one line for the first record of each call. lines (optional) gets the line count.
QByteArray SpcFileBytes(std::vector<SpcRecord> records, int *lines = nullptr);

// The backup beside the chosen file: its base name + "_SPC.BAK".
QString SpcBackupPath(const QString &path);

// Writes the bytes as the SPC file at path, keeping the previous file as the
// backup. Empty on success, else the message naming the file that failed.
QString WriteSpcFile(const QString &path, const QByteArray &bytes);

// The save dialog of "SPCﾌｧｲﾙ作成" (SaveDialog1): filter in Qt's form, title, default
// name and extension; it opens in the program folder.
QString SpcDialogFilter();
QString SpcDialogTitle();
QString SpcDefaultFileName();
QString SpcDefaultSuffix();

// What "SPCﾌｧｲﾙ作成" (Button10) writes.
struct SpcRequest {
  bool pickupMode = false;  // SpcPickupMode: the call signs come from pickupCalls
  QStringList pickupCalls;  // the pick-up's list, one call sign per entry
  SpcSecondColumn second = SpcSecondColumn::Code;
};
struct SpcHooks {
  // The save dialog: the chosen path, or nothing when cancelled.
  std::function<std::optional<QString>()> chooseFile;
};
enum class SpcOutcome {
  Nothing,    // normal mode with an empty store: nothing to do, nothing said
  EmptyList,  // pick-up mode with no call sign: message says so
  Cancelled,  // the dialog was cancelled
  Written,
  Failed,  // message names the file
};
struct SpcResult {
  SpcOutcome outcome = SpcOutcome::Nothing;
  QString message;  // for a warning box (EmptyList, Failed)
  QString path;     // the file written or tried
  int lines = 0;    // lines written
};
// Builds and writes the SPC file. Pick-up mode writes its list also when the store
// is empty.
SpcResult MakeSpcFile(const QsoList &store, const SpcRequest &request, const SpcHooks &hooks);
QString SpcEmptyListText();
