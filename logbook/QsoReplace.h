// Replace of QSO data on the page "交信ﾃﾞｰﾀｰ": marking the rows whose chosen
// column holds an old text, and replacing that text by a new one in the marked
// rows.
//
// The change is made in the QSO store only. No logbook file is written, neither
// Turbo HAMLOG's nor our copy of it: the next tally rebuilds the store from the
// imported logbook, and a replaced text is gone then. The texts shown to the user
// say so.
//
// Texts are CP932 byte strings (the edits' texts go through Cp932Encode). Finding
// the old text only accepts an occurrence that starts on a character boundary,
// since trail bytes of two-byte characters include letters and digits.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QsoList;
class QsoRow;
struct MemField;

// The replace options: the boxes of the panel and of the (hidden) settings panel.
struct ReplaceOptions {
  bool inhibit = false;       // CheckBox31 "置換更新を禁止する"
  bool wholeColumn = true;    // CheckBox33 "部分一致は置換しない": on = full-match mode
  bool anyColumn = false;     // CheckBox39 "任意列を置換"
  int columnItem = 1;         // ComboBox2 item index; -1 = no item chosen
  bool placeRemarks1 = true;  // RadioButton1 "Remarks１" checked (else Remarks２)
  bool cutTail = false;       // CheckBox47 "末尾を切り捨てる" shown and checked
};

// Length limits of the logbook's fields (the most bytes Turbo HAMLOG keeps); the
// defaults are its standard record layout.
struct ReplaceFieldLimits {
  int rmk1 = 54;
  int rmk2 = 54;
  int his = 3;
  int my = 3;
  int freq = 7;
  int mode = 5;
  int name = 12;
  int qth = 28;
};
// The limits of the imported logbook's field definitions (FDMemTable1); a field
// that is missing keeps its default.
ReplaceFieldLimits ReplaceLimitsFromFields(const std::vector<MemField> &fields);
// Limit of a QsoRow column in full-match mode: the logbook's field length, 6 for
// CODE and GL, 3 for QSL; 0 for a column the replace does not offer.
int ReplaceColumnLimit(int column, const ReplaceFieldLimits &limits);

// QsoRow column of a ComboBox2 item ("Remarks1" ... "QTH"); -1 for no item or an
// index outside the list.
int ReplaceComboColumn(int item);
// The column the panel works on: the ComboBox2 column when "部分一致は置換しない" and
// "任意列を置換" are both on, else the place Remarks column. -1 when the combo box
// has no item chosen: then nothing is marked and nothing replaced.
int ReplaceTargetColumn(const ReplaceOptions &options);

// 1-based byte position of the first occurrence of oldText in text that starts on
// a character boundary; 0 when there is none or oldText is empty.
int ReplaceOldTextPosition(std::string_view text, std::string_view oldText);

// The marking that follows every change of the old text (Edit2) while the replace
// panel is shown: checks the rows whose target column holds oldText (equals it in
// full-match mode, contains it in partial mode, begins with it while cutTail is set)
// and unchecks every other row. With
// matchEmptyText (only while "置換文字列ｾｯﾄ" runs) an empty oldText matches an
// empty column. Sorts by SortByNo while CheckedFirst is set. Returns the number
// checked (ReplaceTargetCount); 0 and every row unchecked when there is no target
// column.
int MarkReplaceTargets(QsoList &store, const ReplaceOptions &options, std::string_view oldText, bool matchEmptyText);

// Status text after the marking: the last tally's status + "   置換対象件数 " + count,
// and a note when no target column is chosen.
QString ReplaceTargetStatus(const QString &lastTallyStatus, int count, const ReplaceOptions &options);

// Enabled state of "置換" (Button2): targets exist and either the two texts differ
// and "置換更新を禁止する" is off, or "末尾を切り捨てる" (options.cutTail) is on.
bool ReplaceButtonEnabled(int targetCount, const QString &oldText, const QString &newText,
                          const ReplaceOptions &options);

// "置換文字列ｾｯﾄ": the selected row's target-column text for both edits (CP932);
// empty when there is no target column.
std::string ReplaceSourceText(const QsoRow &row, const ReplaceOptions &options);

// Caption of the hidden label StaticText4: "Remarks2整形" when J-Cluster mode is on
// and the place codes are read from Remarks1, or when it is off and the replace column
// item is 1; "Remarks1整形" otherwise.
QString ReformatTargetLabel(bool jclusterMode, bool placeCodesInRemarks1, int columnItem);

// LayoutReplacePanel: "末尾を切り捨てる" is offered only for the column "Freq" in
// full-match mode with "任意列を置換".
bool CutTailOffered(const ReplaceOptions &options);

// Where the confirmation of the run goes: near the "置換" button (its top-left in
// form coordinates), kept on a screen of the given size.
QPoint ReplaceConfirmPosition(QPoint formTopLeft, QPoint buttonTopLeft, QSize screen);

// Check of the new text in full-match mode for the target column. Returns the error
// text, empty when the text passes; a text that passes for one of the short
// columns (His ... QSL) is upper-cased in place.
QString CheckReplaceText(int column, std::string &text, const ReplaceFieldLimits &limits);

// "全選択解除" (Button17): unchecks every row.
void UncheckAllRows(QsoList &store);
// "ｸﾘｱ" while "置換文字列ｾｯﾄ" is disabled: unchecks every row and clears every award key.
void ClearMarksAndAwardKeys(QsoList &store);

// Outcome of "置換".
struct ReplaceRunResult {
  bool ran = false;    // the rows were walked (false: refused, backup failed, cancelled)
  int changed = 0;     // rows whose column got the new text
  int passedOver = 0;  // marked rows left as they were (old text no longer there)
  QString status;      // for the status bar
  QString warning;     // non-empty: show it in a warning box (after a line feed)
};

struct ReplaceRunHooks {
  // The question before the run; true for OK. Unset: OK.
  std::function<bool(const QString &question)> confirm;
};

// The replace run (ReplaceOrReformatLog) over the rows that are marked when it
// starts: the marks are taken once, before the walk, and the walk calls out to
// nothing, so no event can change which rows are replaced or move them. Every
// changed row stays marked; the marks and ReplaceTargetCount are not changed. The
// view is invalidated when a row changed.
ReplaceRunResult ReplaceMarkedRows(QsoList &store, const ReplaceOptions &options, std::string_view oldText,
                                   std::string_view newText, const ReplaceFieldLimits &limits = {},
                                   const ReplaceRunHooks &hooks = {});

// "置換" (Button2) after the window has seen that the button is enabled: refuses while "置換更新を禁止する" is on,
// after a J-Cluster tally and without a target column; backs up the logbook copy (KESTOVA_DATA\HAMLOG.hdb ->
// KESTOVA_DATA\KESTOVA_BAK\HAMLOG.hdb) once per load (backupDone); then asks and runs
// ReplaceMarkedRows.
ReplaceRunResult RunReplace(QsoList &store, const ReplaceOptions &options, std::string_view oldText,
                            std::string_view newText, bool jclusterMode, bool &backupDone,
                            const ReplaceFieldLimits &limits = {}, const ReplaceRunHooks &hooks = {});

// What "置換" asks for, as the replace panel stands: the options with "末尾を切り捨てる" as
// chosen, the old and new texts, whether the rows are the reports of a J-Cluster tally
// (RunReplace's jclusterMode), and where the question before the run stands.
struct ReplaceRequest {
  ReplaceOptions options;
  std::string oldText, newText;
  bool jclusterRows = false;
  QPoint questionAt;
};

// The question of the run, with the number of marked rows.
QString ReplaceConfirmText(int markedRows);
