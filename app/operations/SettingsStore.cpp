#include "SettingsStore.h"
#include "BandTable.h"
#include "Prefectures.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <initializer_list>
#include <utility>

#include "Cp932.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FilesPage.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "SettingsPage.h"
#include "SheetWindow.h"
#include "WinApi.h"
#include "WindowPlacement.h"
#include "ui_DbMonitorPage.h"
#include "ui_MainWindow.h"
#include "ui_SettingsPage.h"

static_assert(SettingsBandCount == BandCount && SettingsPrefectureCount == PrefectureCount);

AppPathValues AppPaths;
QString CallPickupPatternF = CallPickupSettings().pattern;
QString CallPickupPatternP = CallPickupSettings().portablePattern;

namespace {

// The controls of the settings, reached through the pages that own them.
struct Controls {
  explicit Controls(MainWindow *f)
      : form(*f),
        main(*f->ui()),
        st(*f->settingsPage->ui()),
        db(*f->dbMonitorPage->ui()) {}
  MainWindow &form;
  Ui::MainWindow &main;
  Ui::SettingsPage &st;
  Ui::DbMonitorPage &db;
};

// One way of moving the settings: into the controls and globals (apply, with the side
// effects of a user's change: a check box that changes runs its handler) or out of
// them into the value (collect).
struct Transfer {
  bool apply;
  void Box(QAbstractButton *box, bool &v) const {
    if (apply)
      box->setChecked(v);
    else
      v = box->isChecked();
  }
  void Edit(QLineEdit *edit, QString &v) const {
    if (apply)
      edit->setText(v);
    else
      v = edit->text();
  }
  // The value is an index inside the list or -1 (no selection).
  void Combo(QComboBox *combo, int &v) const {
    if (apply)
      combo->setCurrentIndex(v);
    else
      v = combo->currentIndex();
  }
  template <class T>
  void Global(T &global, T &v) const {
    if (apply)
      global = v;
    else
      v = global;
  }
  // Radio buttons of one choice. Applying checks the button of the value, or the last
  // one for a value without a button; collecting gives the value of the checked one,
  // or `unchecked` when none is.
  template <class T>
  void Radios(std::initializer_list<std::pair<QAbstractButton *, T>> buttons, T &v, T unchecked) const {
    if (apply) {
      QAbstractButton *chosen = (buttons.end() - 1)->first;
      for (const auto &[button, value] : buttons)
        if (value == v) chosen = button;
      chosen->setChecked(true);
      return;
    }
    v = unchecked;
    for (const auto &[button, value] : buttons)
      if (button->isChecked()) {
        v = value;
        return;
      }
  }
};

// The left edge of the monitor page's divider. A splitter that was never laid out (the
// page not shown yet) reports no sizes, so the last position set is kept beside it.
int SplitterLeft(QSplitter *s) {
  QList<int> sizes = s->sizes();
  if (s->isVisible() && !sizes.isEmpty() && sizes[0] > 0) return sizes[0];
  QVariant kept = s->property("leftEdge");
  return kept.isValid() ? kept.toInt() : WindowLayoutSettings().dbMonitorSplit;
}

void SetSplitterLeft(QSplitter *s, int left) {
  s->setProperty("leftEdge", left);
  int total = std::max(s->width(), left + 100);
  s->setSizes({left, std::max(0, total - left)});
}

WindowBounds BoundsOf(const QRect &r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Moves every setting between the value and the controls and globals; applying goes in
// the order of the keys in the file (the start-up behaviour), with the held
// "未運用地を集計に追加" last. `now` is the start-up period's today (applying only).
void MoveSettings(MainWindow *f, Settings &s, const Transfer &t, const QDateTime &now = QDateTime()) {
  const Controls c(f);
  Ui::MainWindow &m = c.main;
  SheetSettings &sheet = f->SheetWindowSettings();
  const SheetWindow *sheetWindow = f->Sheets();

  // [Window]: the main window's bounds (outer position, client size), then the sheet
  // window's. A maximized window stores the bounds it returns to.
  WindowLayoutSettings &w = s.window;
  // A window closed maximized opens maximized.
  if (t.apply) {
    PlaceWindow(f, QPoint(w.main.left, w.main.top), QSize(w.main.width, w.main.height));
    if (w.mainMaximized) OpenMaximized(f);
    f->FormResize();
    sheet.bounds = w.sheet;
    sheet.maximized = w.sheetMaximized;
  } else {
    w.main = BoundsOf(StoredBounds(f));
    w.sheet = sheetWindow ? BoundsOf(StoredBounds(sheetWindow)) : sheet.bounds;
    w.mainMaximized = IsKeptMaximized(f);
    w.sheetMaximized = sheetWindow ? IsKeptMaximized(sheetWindow) : sheet.maximized;
  }
  t.Global(sheet.pngFrame, w.pngFrame);
  t.Global(sheet.lastPngFolder, w.lastPngFolder);
  if (t.apply)
    SetSplitterLeft(c.db.Splitter1, w.dbMonitorSplit);
  else
    w.dbMonitorSplit = SplitterLeft(c.db.Splitter1);
  t.Global(sheet.paperSize, s.printer.paperSize);

  // [Date] and the extraction page's part of [Item], [Find], [Band], [Mode], [Other].
  if (t.apply)
    f->extractPage->ApplySettings(s);
  else
    f->extractPage->CollectSettings(s);
  DateSettings &d = s.date;
  if (t.apply) {
    DateSettings shown = d;
    ApplyStartUpPeriod(shown, now);
    m.DatePicker1->setDateTime(shown.periodEnd);
    m.DatePicker2->setDateTime(shown.periodStart);
  } else {
    d.periodEnd = m.DatePicker1->dateTime();
    d.periodStart = m.DatePicker2->dateTime();
  }
  FindSettings &fd = s.find;
  if (t.apply) {
    // Checking one item unchecks the other; with neither chosen both stay as they are.
    if (fd.startButtonShows == StartButtonShows::PlaceTally) f->N110->setChecked(true);
    if (fd.startButtonShows == StartButtonShows::DailyTally) f->N22->setChecked(true);
  } else {
    fd.startButtonShows = f->N110->isChecked()  ? StartButtonShows::PlaceTally
                          : f->N22->isChecked() ? StartButtonShows::DailyTally
                                                : StartButtonShows::Neither;
  }

  // The page "その他": [MY_INFO], the frame's radio buttons, [Replace], [Display], its
  // part of [Other], [DispFreq].
  if (t.apply)
    f->otherPage->ApplySettings(s);
  else
    f->otherPage->CollectSettings(s);

  // [Other]: the paths, then the page "ﾌｧｲﾙ設定" (which shows them) with its part of
  // [Other] and [SendRmks].
  OtherSettings &ot = s.other;
  t.Global(AppPaths.HamlogFolder, ot.hamlogFolder);
  t.Global(AppPaths.RoadStationFile, ot.roadStationFile);
  t.Global(AppPaths.AwardFile, ot.awardFile);
  if (t.apply)
    f->filesPage->ApplySettings(s);
  else
    f->filesPage->CollectSettings(s);
  t.Edit(m.Edit24, ot.jclusterPrefecture);

  t.Global(sheet.fonts, s.fonts);
  t.Global(sheet.caseSensitiveFind, fd.caseSensitiveFind);
  t.Global(sheet.searchHistory, fd.searchHistory);

  // [CallPickup]
  CallPickupSettings &cp = s.callPickup;
  t.Radios({{c.st.RadioButton24, CallListLayout::Lines},
            {c.st.RadioButton25, CallListLayout::Comma5},
            {c.st.RadioButton26, CallListLayout::Tab5}},
           cp.layout, CallListLayout::Lines);
  t.Box(c.st.CheckBox85, cp.keepPortableSuffix);
  if (t.apply)
    c.st.CheckBox85->setText(cp.portableCaption);
  else
    cp.portableCaption = c.st.CheckBox85->text();
  t.Box(c.st.CheckBox86, cp.removeDuplicates);
  t.Global(CallPickupPatternF, cp.pattern);
  t.Global(CallPickupPatternP, cp.portablePattern);

  // [SendRmks]: the sheet window's part.
  SendRemarksSettings &sr = s.sendRemarks;
  t.Global(sheet.halfWidthKana, sr.halfWidthKana);
  t.Global(sheet.removeBarAndSpace, sr.removeBarAndSpace);

  // Last: the held not-yet-operated switch (its handler runs at most once, here).
  t.Box(m.CheckBox50, ot.addUnoperatedPlaces);
}

}  // namespace

QString SettingsFilePath() { return DataPath("KESTOVA_DATA/KESTOVA.ini"); }

Settings CollectSettings(MainWindow *form) {
  Settings s;
  MoveSettings(form, s, Transfer{false});
  return s;
}

void LoadSettings(MainWindow *form) {
  // A missing key keeps what the program holds now; where it holds nothing yet, the
  // sheet window's bounds are those the sheet window will be made with, the period is
  // now and the Turbo HAMLOG folder is the program folder.
  Settings current = CollectSettings(form);
  current.window.sheet = form->SheetWindowSettings().bounds;
  const QDateTime now = CurrentDateTime();
  current.date.periodEnd = current.date.periodStart = now;
  current.other.hamlogFolder = Cp932Encode(AppPaths.ProgramFolder);
  Settings s = ReadSettings(IniFile(SettingsFilePath()), current);
  MoveSettings(form, s, Transfer{true}, now);
}

bool SaveSettings(MainWindow *form) {
  form->otherPage->KeepListScrollPosition();
  IniFile ini(SettingsFilePath());
  if (WriteSettingsFile(ini, CollectSettings(form))) return true;
  ShowMessageDlg(ini.WriteErrorText(), MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, form);
  return false;
}
