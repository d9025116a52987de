// Page "交信ﾃﾞｰﾀｰ" (TabSheet2): the virtual QSO list ListView2 over the QSO store, its
// column sorts and cell copy, its jumps to the tally lists, its context menu PopupMenu3
// (jumps, record-number range, period transfers), and the replace panel Panel4.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "QsoReplace.h"

#include "ResultListUi.h"

namespace Ui {
class QsoDataPage;
}
class QAction;
class QLineEdit;
class QMenu;
class ProgressPanel;
class QsoList;
class QsoListModel;

class QsoDataPage : public QWidget {
  Q_OBJECT
 public:
  // The list shows `store` (the program's): it sorts its rows and sets their marks and
  // check boxes; "置換" asks the window to replace them.
  explicit QsoDataPage(QsoList &store, QWidget *parent = nullptr);
  ~QsoDataPage() override;

  // The list after a tally: its first row current, the grid shown.
  void SelectFirstRow();
  void ShowGrid();
  // Column widths: scaled to the screen from the design, or fitted to the cells.
  void ApplyListColumns(const std::function<int(int)> &scale);
  void FitColumnsToCells();
  // The replace panel Panel4; "置換文字列ｾｯﾄ" (Button3) follows whether there are rows.
  void SetReplacePanelShown(bool shown);
  // "ｸﾘｱ" (Button9), also as a tally starts and as J-Cluster mode is switched: both texts
  // emptied; while "置換文字列ｾｯﾄ" is off, every mark and award key of the rows cleared.
  void ClearReplacePanel();
  void EnableReplaceTextSet(bool enable);
  // The edits of the replace panel for the edit menus: the old text (Edit2) and the new
  // text (Edit4).
  std::array<QLineEdit *, 2> ReplaceEdits() const;

  // The lists the menu's jumps reach, given once by the main window.
  void SetJumps(ResultListLinks *jumps) { jumps_ = jumps; }
  // What the window tells the page as it changes elsewhere: whether "集計開始" may be
  // pressed, "J-ｸﾗｽﾀ集計", "ﾚｺｰﾄﾞNo" and the Remarks column of the extraction page, and
  // the replace choices of "その他".
  void SetTallyStartable(bool startable) { tallyStartable_ = startable; }
  void SetJClusterMode(bool on);  // the replace panel's label follows at once
  void SetRecordRangeOn(bool on) { recordRangeOn_ = on; }
  void SetPlaceCodesInRemarks1(bool remarks1) { placeCodesInRemarks1_ = remarks1; }
  void SetReplaceChoices(const ReplaceOptions &choices) { replaceChoices_ = choices; }
  // The replace choices changed: the panel's label, marks and layout follow at once.
  void ApplyReplaceChoices(const ReplaceOptions &choices);
  // A tally ended (or the start-up load made none the last): its closing status, which
  // the replace panel's texts begin with, and whether it went the J-Cluster road (its
  // rows are reports, not the logbook's).
  void SetLastTally(const QString &status, bool jcluster);
  // The rows of a run are in the store: the replace marks, the first row and the
  // replace controls follow them; `status` is the run's status so far.
  void ShowTallyRows(const QString &status, bool hasRows, bool jcluster);
  // The replace ran (or was refused or cancelled): the list shows the rows as they are.
  void ShowReplacedRows();
  // The status bar the page reads and writes (none: it shows nothing).
  void SetProgressPanel(ProgressPanel *progress) { progress_ = progress; }

  // Record number (column NUM) of the row under the context menu; empty when there was
  // none, when the tally cannot start or when the number is not positive.
  const std::string &PopupRecNo() const { return popupRecNo_; }
  // Remarks of that row (the column the place codes are read from), trimmed.
  const QString &RemarksSearchText() const { return remarksSearchText_; }

  int SelectedRow() const;
  // The list's model and its item count.
  QsoListModel &Model() const { return *qsoModel_; }
  int ItemCount() const;
  // The list shows `count` rows of the store (after the store was filled in bulk).
  void ShowRowCount(int count);
  // A QSO row shown by a jump: current (selected), scrolled just into view, with the focus.
  void ShowRowInView(int row);
  // "( &U ) 期間(自) へ転記" and the two after it: the selected row's date for the period,
  // while this page is shown.
  void TransferSelectedDate(PeriodTarget target);

  void qsoHeaderClicked(int column);
  void qsoRowsNeeded(int first, int last);
  void qsoMarksChanged();
  void qsoDoubleClicked();
  void qsoKeyPressed(int key);
  // Right click on the list at `pos` (viewport coordinates): the row there becomes the
  // selected row, the item states are set and PopupMenu3 opens.
  void openQsoMenu(const QPoint &pos);
  void toPlaceTallyClicked();
  void toDailyTallyClicked();
  void tallyFromRecord();
  void sameRemarksAreaSheetClicked();
  void recordRangeOnClicked();
  void rangeStartFromRowClicked();
  void rangeEndFromRowClicked();
  void wholeRangeClicked();
  void periodStartFromRowClicked();
  void periodEndFromRowClicked();
  void periodBothFromRowClicked();

  // The replace panel Panel4 (hidden until J-Cluster mode has been switched off once).
  void replaceOldTextChanged();  // marks the rows whose target column holds the old text
  void replaceNewTextChanged();  // "置換" follows the new text
  void setReplaceTextClicked();  // "置換文字列ｾｯﾄ": the selected row's text into both edits
  void replaceClicked();         // "置換": the marked rows get the new text (this list only)
  void unmarkAllClicked();       // "全選択解除"
  // The tail cut on: the new text is the old one cut, so it cannot be typed.
  void applyTailCut();
  void UpdateReformatTargetLabel();
  void LayoutReplacePanel();

 signals:
  // F1: one tally from this record number on.
  void tallyFromRecordRequested(const std::string &recNo);
  void remarksSearchRequested(const QString &remarks);
  void lookupRequested(ListLookup kind, int row);
  // A row's date text for the extraction period; the main window reads and checks it.
  void periodDateRequested(PeriodTarget target, const QString &dateText);
  // The record-number range of the extraction conditions: switched on or off, a new
  // start or end.
  void recordRangeSwitched(bool on);
  void recordRangeStartChosen(const QString &start);
  void recordRangeEndChosen(const QString &end);
  // "置換": the marked rows to get the new text as the panel asks; "置換" is off meanwhile.
  void replaceRequested(const ReplaceRequest &request);

 private:
  // The replace options as the settings pages and the extraction page chose them; with
  // "末尾を切り捨てる" as the panel offers and checks it.
  ReplaceOptions Options() const;
  ReplaceOptions ChosenOptions() const;
  // What "置換" asks for, as the panel stands.
  ReplaceRequest ReplaceAsked() const;
  // The replace targets marked, with `status` before the count in the status bar.
  void MarkReplaceTargets(const QString &status);
  void EnableReplaceControls(bool enable, const QString &status);
  // "置換" (Button2) and "置換文字列ｾｯﾄ" (Button3) on or off: the buttons show these.
  void SetReplaceEnabled(bool enabled);
  bool replaceEnabled_ = false;
  bool replaceTextSetEnabled_ = false;
  void SetMenuStates(int row);
  // A status text shown at once.
  void ShowStatusNow(const QString &text);
  std::unique_ptr<Ui::QsoDataPage> ui_;
  // The items of PopupMenu3 that its row or its handlers reach, in menu order.
  QMenu *qsoMenu = nullptr;
  QAction *licenceLookupAction = nullptr;  // "( &5 ) 無線局免許情報検索"
  QAction *callWebAction = nullptr;        // "( &6 ) ｺｰﾙｻｲﾝでWeb検索"
  QAction *qthWebAction = nullptr;         // "( &7 ) QTHでWeb検索"
  QAction *placeWebAction = nullptr;       // "( &8 ) 運用地名でWeb検索"
  QAction *blogAction = nullptr;           // "( &9 ) 自局ﾌﾞﾛｸﾞ記事閲覧"
  QAction *qthMapAction = nullptr;         // "( &A ) QTHでﾏｯﾌﾟ検索"
  QAction *placeMapAction = nullptr;       // "( &B ) 運用地名でﾏｯﾌﾟ検索"
  QAction *tallyFromRowAction = nullptr;   // "( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始"
  QAction *sameRemarksAreaSheetAction = nullptr;  // "( &G ) 現在行のﾚｺｰﾄﾞ番号以降の同一Remarks ｴﾘｱ別集計(+色分け)"
  QAction *recordRangeOnAction = nullptr;  // "( &H ) ﾚｺｰﾄﾞ番号の範囲を有効にする (開始点～終了点)"
  QAction *rangeStartFromRowAction = nullptr;   // "(  &I  ) 現在行のﾚｺｰﾄﾞ番号を開始点にする"
  QAction *rangeEndFromRowAction = nullptr;     // "(  &J  ) 現在行のﾚｺｰﾄﾞ番号を終了点にする"
  QAction *wholeRangeAction = nullptr;          // "(  &K ) ﾚｺｰﾄﾞ番号の範囲を 1～9999999 にする"
  QAction *periodStartFromRowAction = nullptr;  // "( &U ) 期間(自) へ転記"
  QAction *periodEndFromRowAction = nullptr;    // "( &V ) 期間(至) へ転記"
  QAction *periodBothFromRowAction = nullptr;   // "( &W ) 期間(自)(至)へ転記"

  QsoList &store_;
  QsoListModel *qsoModel_ = nullptr;
  ResultListLinks *jumps_ = nullptr;
  bool tallyStartable_ = false;
  bool jclusterMode_ = false;
  bool recordRangeOn_ = false;
  bool placeCodesInRemarks1_ = false;
  ReplaceOptions replaceChoices_;
  QString lastTallyStatus_;
  bool lastTallyWasJCluster_ = false;
  ProgressPanel *progress_ = nullptr;
  std::string popupRecNo_;
  bool matchEmptyText_ = false;  // only while "置換文字列ｾｯﾄ" runs
  int savedEdit2Width_ = -1;
  QString remarksSearchText_;
};
