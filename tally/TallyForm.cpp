// The main window's tally handlers: "集計開始" (TForm1::Button1Click) and what starts it.
// Thin glue: read the controls, run the list builds of TallyRun.h, show the results.
#include "Unit1.h"
#include "LogQuery.h"

#include "Cp932.h"
#include "ListColumns.h"
#include "MessageDlg.h"
#include "PrefectureList.h"
#include "Progress.h"
#include "QsoList.h"
#include "Settings.h"
#include "TallyRun.h"
#include "TallyRunState.h"
#include "TallyTexts.h"
#include "WinApi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Controls are reached by their designer names; a control that a page does not hold
// (yet) reads as unchecked / empty rather than failing the run.
template <typename T>
T *Control(TForm1 *form, const char *name) {
  return form->findChild<T *>(QString::fromLatin1(name));
}
bool IsChecked(TForm1 *form, const char *name) {
  const auto *box = Control<QAbstractButton>(form, name);
  return box && box->isChecked();
}
void SetEnabled(TForm1 *form, const char *name, bool enabled) {
  if (auto *w = Control<QWidget>(form, name)) w->setEnabled(enabled);
}
std::string EditBytes(TForm1 *form, const char *name) {
  const auto *edit = Control<QLineEdit>(form, name);
  return edit ? Cp932Encode(edit->text()) : std::string();
}
QString WidgetText(TForm1 *form, const char *name) {
  if (const auto *label = Control<QLabel>(form, name)) return label->text();
  if (const auto *edit = Control<QLineEdit>(form, name)) return edit->text();
  return {};
}

// The road-station definition lines (Memo1) as Shift-JIS.
std::vector<std::string> RoadStationLines(TForm1 *form) {
  QString text;
  if (const auto *memo = Control<QPlainTextEdit>(form, "Memo1")) text = memo->toPlainText();
  else if (const auto *rich = Control<QTextEdit>(form, "Memo1")) text = rich->toPlainText();
  std::vector<std::string> lines;
  for (const QString &line : text.split(QLatin1Char('\n'))) lines.push_back(Cp932Encode(line));
  return lines;
}

// ---- Steps of other subsystems that are not built yet. Each stands in for the handler
// of that name and does nothing, so the run follows its whole order already. ----
void ELAYUPARS1Click(TForm1 *, QObject *) {}         // award / road-station detection and sheet
void ResortAwardList(TForm1 *) {}                    // re-sort of the award definitions
void ResortRoadStationList(TForm1 *) {}              // re-sort of the road-station definitions
void RunJClusterTally(TForm1 *) {}                   // the J-Cluster tally of the kept page
void ClearSheetWindow(TForm1 *) {}                   // both sheets of TForm2, caption, SheetMode
void SetSheetWindowVisible(TForm1 *, bool) {}        // TForm2 shown / hidden at the end
void Button9Click(TForm1 *) {}                       // replace panel emptied
void Edit2Change(TForm1 *) {}                        // replace marks
void EnableReplaceControls(TForm1 *, bool) {}        // replace and reshape controls
void UpdateReformatTargetLabel(TForm1 *) {}          // "Remarks1整形" / "Remarks2整形"
void btn_FillNameCancelClick(TForm1 *, QObject *) {} // leave the fill-blank-names mode

// TForm1.N33Click: the period is today.
void SetPeriodToToday(TForm1 *form) {
  const QDateTime now = CurrentDateTime();
  form->uiMain->DatePicker2->setDateTime(now);
  form->uiMain->DatePicker1->setDate(now.date());
}

// The definition rows of the chosen prefectures become not worked.
void ResetWorkedFlags(TForm1 *form, const NotOperatedChoice &choice) {
  const auto reset = [](std::vector<McsvRow> &rows, int prefecture) {
    const QString head = QString::asprintf("%02d", prefecture);
    for (McsvRow &row : rows)
      if (row.key.startsWith(head)) row.worked = 0;
  };
  if (choice.byEdit) {
    if (const int p = Edit24Prefecture(choice.edit24, false)) {
      ShowProgress(3, 5, 1, 1, 3);
      reset(form->AwardRows, p);
      ShowProgress(4, 10, 1, 1, 4);
      reset(form->RoadStationRows, p);
    }
  }
  if (choice.byList) {
    for (int p = 1; p <= 47; ++p) {
      ShowProgress(5, 15, p, 47, 5);
      if (static_cast<size_t>(p) <= choice.selection.size() && choice.selection[static_cast<size_t>(p) - 1] != '0') {
        reset(form->AwardRows, p);
        reset(form->RoadStationRows, p);
      }
    }
  }
}

// Whatever ends the run (its end, a failed query, an exception from a step), the
// progress panel goes away, the panels and the cursor come back, the period is put
// back, and "集計開始" can be pressed again (unless J-Cluster mode waits for a page).
class TallyRunGuard {
public:
  explicit TallyRunGuard(TForm1 *form) : form_(form) {}
  TallyRunGuard(const TallyRunGuard &) = delete;
  TallyRunGuard &operator=(const TallyRunGuard &) = delete;
  ~TallyRunGuard() {
    try {
      while (cursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --cursors_;
      }
      form_->uiMain->Panel1->setEnabled(true);
      form_->uiMain->Panel2->setEnabled(true);
      if (!form_->uiMain->Panel6->isHidden()) ShowProgress(14, -999, 1, 1, 14);
      if (todayOnly_) {
        form_->uiMain->DatePicker1->setDateTime(keptEnd_);
        form_->uiMain->DatePicker2->setDateTime(keptStart_);
      }
      if (!IsChecked(form_, "CheckBox48")) form_->uiMain->Button1->setEnabled(true);
    } catch (...) {
      // A destructor must not throw; the window is as usable as it can be made.
    }
  }
  void KeepPeriod() {
    todayOnly_ = true;
    keptEnd_ = form_->uiMain->DatePicker1->dateTime();
    keptStart_ = form_->uiMain->DatePicker2->dateTime();
  }
  bool TodayOnly() const { return todayOnly_; }
  void Hourglass() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++cursors_;
  }
  void RestoreCursor() {
    if (cursors_ > 0) {
      QApplication::restoreOverrideCursor();
      --cursors_;
    }
  }

private:
  TForm1 *form_;
  bool todayOnly_ = false;
  QDateTime keptEnd_, keptStart_;
  int cursors_ = 0;
};

void ShowChosenPage(TForm1 *form) {
  if (form->N110 && form->N110->isChecked()) form->uiMain->PageControl1->setCurrentWidget(form->TabSheet3);
  else if (form->N22 && form->N22->isChecked()) form->uiMain->PageControl1->setCurrentWidget(form->TabSheet1);
}

void ShowStatusDirectly(const std::string &text) { ShowStatusText(Cp932Decode(text), true); }

void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The menu items of the start button: at most one checked.
void ToggleStartMenuItem(QAction *item, QAction *other) {
  if (!item) return;
  if (!item->isCheckable()) {  // a plain item: clicking switches it
    item->setCheckable(true);
    item->setChecked(true);
  }
  if (item->isChecked() && other) other->setChecked(false);
}

}  // namespace

void TForm1::Button1Click() { RunTally(sender()); }

namespace {
// Runs an action on a double click of the watched widgets: a date picker has no signal
// for it.
class DoubleClickFilter : public QObject {
public:
  DoubleClickFilter(QObject *parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    action_();
    return true;
  }

private:
  std::function<void()> action_;
};
}  // namespace

void TForm1::BindTallyControls() {
  // A double click on the period's end "至" starts the tally as the button does (the run
  // refuses while the button is disabled).
  auto *filter = new DoubleClickFilter(this, [this] { RunTally(uiMain->DatePicker1); });
  uiMain->DatePicker1->installEventFilter(filter);
  for (QWidget *child : uiMain->DatePicker1->findChildren<QWidget *>()) child->installEventFilter(filter);
}

void TForm1::Timer1Timer() {
  Timer1->stop();
  RunTally(nullptr);
}

void TForm1::F1Click() {
  // The record number of the QSO row under the context menu (the current row).
  StartRecNo.clear();
  const QModelIndex current = uiQsoData->ListView2->currentIndex();
  if (TheQsoList && current.isValid() && current.row() < TheQsoList->Count())
    StartRecNo = std::string(TrimBytes(TheQsoList->GetRow(current.row()).ColumnView(NUM)));
  RunTally(nullptr);
  StartRecNo.clear();
}

void TForm1::N110Click() { ToggleStartMenuItem(N110, N22); }
void TForm1::N22Click() { ToggleStartMenuItem(N22, N110); }

void TForm1::RunTally(QObject *sender) {
  // A.1: a run in progress (or J-Cluster mode waiting for a page) disables the button.
  if (!uiMain->Button1->isEnabled()) return;
  TallyRunGuard guard(this);

  // A.2 today only
  const ModifierKeys keys = CurrentModifierKeys();
  if (keys.shift || (TallyState.PromptCtrlHeld && TallyState.PromptShiftHeld)) {
    guard.KeepPeriod();
    SetPeriodToToday(this);
  }
  TallyState.PromptCtrlHeld = TallyState.PromptShiftHeld = false;

  // A.3 - A.8
  ShowProgress(0, 0, 0, 0, 1);
  ShowChosenPage(this);
  ClearSheetWindow(this);
  for (QStringList *list : {AwardSheetHits, AreaSheetHits, ColourCallList})
    if (list) list->clear();
  TallyState.AwardRefCount = TallyState.RoadStationRefCount = 0;
  SetEnabled(this, "Button36", false);
  QTabWidget *pages = uiMain->PageControl1;
  if (pages->currentWidget() == TabSheet10 && ReturnTab) pages->setCurrentWidget(ReturnTab);
  else ReturnTab = pages->currentWidget();
  SetEnabled(this, "Button29", false);
  const ModifierKeys now = CurrentModifierKeys();
  const bool sheetAtEnd = IsChecked(this, "CheckBox56") != (now.shift && now.ctrl);
  QCoreApplication::processEvents();

  // A.9 - A.12
  ShowProgress(1, 1, 0, 1, 1);
  ResortAwardList(this);
  ShowProgress(2, 2, 0, 1, 2);
  ResortRoadStationList(this);

  TallyListInputs inputs;
  inputs.notOperated.byList = IsChecked(this, "CheckBox1");
  inputs.notOperated.selection = PrefectureSelection;
  inputs.notOperated.byEdit = IsChecked(this, "CheckBox50");
  inputs.notOperated.edit24 = EditBytes(this, "Edit24");
  inputs.notOperated.roadStations = IsChecked(this, "CheckBox37");
  ResetWorkedFlags(this, inputs.notOperated);

  TallyState.TallyRowCount = TheQsoList ? TheQsoList->Count() : 0;
  if (auto *fill = Control<QWidget>(this, "btn_FillName"); fill && fill->isVisible())
    btn_FillNameCancelClick(this, sender);
  TallyState.TallyTime = CurrentDateTime();

  if (IsChecked(this, "CheckBox48")) {
    // B. J-Cluster road: the J-Cluster tally brings its own rows and list builds.
    TallyState.JClusterMode = true;
    guard.Hourglass();
    ShowStatusDirectly(ShiftJisText(" 集計開始..."));
    uiMain->Button1->setEnabled(false);
    QCoreApplication::processEvents();
    RunJClusterTally(this);
    ShowProgress(6, 90, 0, 1, 6);
    pages->setCurrentWidget(TabSheet2);
    UpdateReformatTargetLabel(this);
    guard.RestoreCursor();
    ELAYUPARS1Click(this, sender);
    SetSheetWindowVisible(this, sheetAtEnd);
    SetEnabled(this, "Button29", true);
    ShowProgress(7, 100, 0, 1, 7);
    ShowChosenPage(this);
    ShowProgress(7, 100, 1, 1, 7);
    ShowProgress(7, -999, 0, 1, 7);
    return;  // Button1 stays disabled until the next result page (the guard knows)
  }

  // C. Logbook road
  QsoList &store = *TheQsoList;
  TallyState.JClusterMode = false;
  Button9Click(this);
  QWidget *focus = QApplication::focusWidget();
  uiMain->Button1->setEnabled(false);
  store.Clear();
  ListView1Items->Clear();
  ListView3Items->Clear();
  TallyState.ContestCodesSeen = false;
  TallyState.CodeOrderNext.fill(false);
  TallyState.ContestMode = IsChecked(this, "CheckBox41");
  uiMain->Button8->setEnabled(false);
  guard.Hourglass();
  TallyState.TallyRowCount = TallyState.TallyRowIndex = 0;
  uiMain->Panel1->setEnabled(false);
  uiMain->Panel2->setEnabled(false);

  if (const int failed = RunLogQuery(ExtractionQuery()); failed != 0) {
    // Only a database that cannot even be opened is a memory fault; a query that fails
    // says why, so the user can mend the condition instead of restarting Windows.
    const QString text =
        failed == LogQueryRun::QueryFailed
            ? QStringLiteral("抽出条件による検索に失敗しました。\n本アプリの集計処理を中断します。\n\n") + LastLogQueryError
            : QStringLiteral("Windowsメモリーシステム異常を検知しました。\n本アプリの集計処理を中断します。\n\n"
                             "「集計開始」で繰り返しこのエラーが生じるときは\n本アプリ終了後にWindowsの再起動をおすすめします。");
    ShowMessageDlg(text, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, this);
    return;  // the guard hides the panel and enables the button again
  }

  inputs.daily.remarks1 = IsChecked(this, "RadioButton1");
  inputs.daily.code.roadStations = inputs.notOperated.roadStations;
  inputs.daily.code.awardSymbol = EditBytes(this, "Edit_PK_0");
  inputs.daily.code.contestMode = TallyState.ContestMode;
  inputs.daily.code.jclusterMode = false;
  inputs.qthMaster = &FDMemTable2;
  inputs.roadStationLines = RoadStationLines(this);
  inputs.today = CurrentDateTime().date();

  TallyHooks hooks;
  hooks.progress = [](int stage, int end, int step, int steps, int phase) { ShowProgress(stage, end, step, steps, phase); };
  hooks.status = [](const std::string &text) { ShowStatusText(Cp932Decode(text), false); };
  hooks.processMessages = [] { QCoreApplication::processEvents(); };
  TallyLists lists;
  std::string status = RunTallyLists(store, inputs, TallyState, lists, hooks);
  if (QsoListView *view = store.View()) view->SetItemCount(store.Count());

  // C.11 - C.19
  uiMain->Panel1->setEnabled(true);
  uiMain->Panel2->setEnabled(true);
  ListView1Items->SetRows(ToReportRows(lists.daily));
  ListView3Items->SetRows(ToReportRows(lists.places));
  LastTallyStatus = status;
  ShowStatusText(Cp932Decode(LastTallyStatus), false);
  Edit2Change(this);
  if (!IsChecked(this, "CheckBox48")) uiMain->Button1->setEnabled(true);
  PageControl1Change();
  const bool hasRows = store.Count() > 0;
  if (hasRows) uiQsoData->ListView2->setCurrentIndex(uiQsoData->ListView2->model()->index(0, 0));
  if (focus) focus->setFocus();
  TallyState.CheckedFirst = false;
  CheckedFirst = false;
  SetEnabled(this, "Button3", hasRows);
  EnableReplaceControls(this, hasRows);
  QWidget *page = pages->currentWidget();
  const int pageRows = page == TabSheet1 ? ListView1Items->rowCount()
                       : page == TabSheet2 ? store.Count()
                       : page == TabSheet3 ? ListView3Items->rowCount()
                                           : 0;
  uiMain->Button8->setEnabled(page != TabSheet4 && pageRows > 0);
  for (QTableView *list : {uiDailyTally->ListView1, uiQsoData->ListView2, uiTallyByPlace->ListView3})
    list->setShowGrid(true);
  uiMain->Button10->setEnabled(hasRows);
  uiMain->RadioButton13->setEnabled(hasRows);
  uiMain->RadioButton12->setEnabled(hasRows);
  guard.RestoreCursor();

  // C.20 the award / road-station sheet
  const bool sheet = hasRows || inputs.notOperated.byEdit ||
                     (inputs.notOperated.byList && WidgetText(this, "StaticText3") != QStringLiteral("選択数= 0"));
  if (sheet) {
    ReplaceAll(LastTallyStatus, ShiftJisText(" 集計完了  "), ShiftJisText(" 集計表作成"));
    ShowStatusDirectly(LastTallyStatus);
    ELAYUPARS1Click(this, sender);
    SetSheetWindowVisible(this, sheetAtEnd);
    SetEnabled(this, "Button29", true);
  }

  // C.21 - C.22
  ShowChosenPage(this);
  ShowProgress(14, 100, 1, 1, 14);
  ShowProgress(14, -999, 1, 1, 14);
  ReplaceAll(LastTallyStatus, ShiftJisText(" 集計表作成"), ShiftJisText(" すべて完了"));
  ShowStatusDirectly(LastTallyStatus);
  // C.23: the guard puts the period back.
}

void TForm1::BuildPrefectureList() {
  QTableView *list = uiOther->ListView4;
  if (!ListView4Items) {
    ListView4Items = new PrefectureListModel(&PrefectureSelection, this);
    ListView4Items->SelectionChanged = [this](int count) {
      if (auto *label = Control<QLabel>(this, "StaticText3")) label->setText(PrefectureCountText(count));
    };
    list->setModel(ListView4Items);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setShowGrid(true);
    list->verticalHeader()->hide();
    list->setColumnWidth(0, ScaleColumnWidth(this, 70));
    list->setColumnWidth(1, ScaleColumnWidth(this, 90));
  }
  ListView4Items->Build();
  if (auto *label = Control<QLabel>(this, "StaticText3")) label->setText(PrefectureCountText(ListView4Items->CheckedCount()));
  if (ListView4Items->rowCount() > 0) {
    list->setCurrentIndex(ListView4Items->index(0, 0));
    list->verticalScrollBar()->setValue(PrefListScrollPos);
  }
}

void TForm1::ListView4ColumnClick(int column) {
  if (!ListView4Items || ListView4Items->rowCount() == 0 || column > 0) return;
  PrefListCheckedFirst = !PrefListCheckedFirst;
  ListView4Items->Sort(PrefListCheckedFirst);
  uiOther->ListView4->setCurrentIndex(ListView4Items->index(0, 0));
}

// The two buttons change the selection and the count at once.
void TForm1::Button13Click() {
  if (ListView4Items) ListView4Items->SetAll(true);
}
void TForm1::Button14Click() {
  if (ListView4Items) ListView4Items->SetAll(false);
}

void TForm1::CheckBox50Click() {
  if (auto *box = Control<QCheckBox>(this, "CheckBox50"))
    box->setEnabled(Edit24EnablesNotOperated(EditBytes(this, "Edit24")));
}

void TForm1::Edit24Change() { CheckBox50Click(); }
