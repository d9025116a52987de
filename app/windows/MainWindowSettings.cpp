// The main window's settings: its own part (the bounds, the period, the start button's
// menu, the paths, the prefecture pattern, the sheet window's part it holds) moved with
// each page's part in the order of the keys in the file, and the settings file read at
// the start and written at the close and on "設定を保存".
#include <QAction>
#include <QDateTimeEdit>
#include <QDir>

#include "BandTable.h"
#include "Cp932.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "Prefectures.h"
#include "ProgramFolder.h"
#include "SettingsPage.h"
#include "SettingsPath.h"
#include "SettingsStore.h"
#include "SettingsTransfer.h"
#include "SheetWindow.h"
#include "WinApi.h"
#include "WindowPlacement.h"
#include "WindowReports.h"
#include "ui_MainWindow.h"

static_assert(SettingsBandCount == BandCount && SettingsPrefectureCount == PrefectureCount);

namespace {

WindowBounds BoundsOf(const QRect &r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

// Moves every setting between the value and the main window with its pages; applying goes in
// the order of the keys in the file (the start-up behaviour), with the held
// "未運用地を集計に追加" last. `now` is the start-up period's today (applying only).
void MainWindow::MoveSettings(Settings &s, const SettingsTransfer &t, const QDateTime &now) {
  Ui::MainWindow &m = *ui_;
  SheetSettings &sheet = SheetWindowSettings();
  const SheetWindow *sheetWindow = sheetWindow_;

  // [Window]: the main window's bounds (outer position, client size), then the sheet
  // window's. A maximized window stores the bounds it returns to.
  WindowLayoutSettings &w = s.window;
  // A window closed maximized opens maximized.
  if (t.apply) {
    PlaceWindow(this, QPoint(w.main.left, w.main.top), QSize(w.main.width, w.main.height));
    if (w.mainMaximized) OpenMaximized(this);
    FormResize();
    sheet.bounds = w.sheet;
    sheet.maximized = w.sheetMaximized;
  } else {
    w.main = BoundsOf(StoredBounds(this));
    w.sheet = sheetWindow ? BoundsOf(StoredBounds(sheetWindow)) : sheet.bounds;
    w.mainMaximized = IsKeptMaximized(this);
    w.sheetMaximized = sheetWindow ? IsKeptMaximized(sheetWindow) : sheet.maximized;
  }
  t.Value(sheet.pngFrame, w.pngFrame);
  t.Value(sheet.lastPngFolder, w.lastPngFolder);
  if (t.apply)
    pages_.dbMonitorPage->SetDividerLeft(w.dbMonitorSplit);
  else
    w.dbMonitorSplit = pages_.dbMonitorPage->DividerLeft();
  t.Value(sheet.paperSize, s.printer.paperSize);

  // [Date] and the extraction page's part of [Item], [Find], [Band], [Mode], [Other].
  pages_.extractPage->MoveSettingsPart(s, t);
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
    if (fd.startButtonShows == StartButtonShows::PlaceTally) showPlaceTallyAfterRun_->setChecked(true);
    if (fd.startButtonShows == StartButtonShows::DailyTally) showDailyTallyAfterRun_->setChecked(true);
  } else {
    fd.startButtonShows = showPlaceTallyAfterRun_->isChecked()   ? StartButtonShows::PlaceTally
                          : showDailyTallyAfterRun_->isChecked() ? StartButtonShows::DailyTally
                                                                 : StartButtonShows::Neither;
  }

  // The page "その他": [MY_INFO], the frame's radio buttons, [Replace], [Display], its
  // part of [Other], [DispFreq].
  pages_.otherPage->MoveSettingsPart(s, t);

  // [Other]: the paths, then the page "ﾌｧｲﾙ設定" (which shows them) with its part of
  // [Other] and [SendRmks]. A folder or file in the program folder is kept by its place
  // there and saved where it is at the save (HeldPath): it goes with a program folder
  // that was moved meanwhile.
  OtherSettings &ot = s.other;
  if (t.apply) {
    data_.paths.HamlogFolder = HeldPathFromSettings(ot.hamlogFolder);
    data_.paths.AwardFile = HeldPathFromSettings(ot.awardFile);
  } else {
    ot.hamlogFolder = data_.paths.HamlogFolder.ShownPath();
    ot.awardFile = data_.paths.AwardFile.ShownPath();
  }
  t.Value(data_.paths.RoadStationFile, ot.roadStationFile);
  pages_.filesPage->MoveSettingsPart(s, t);
  t.Edit(m.Edit24, ot.jclusterPrefecture);

  t.Value(sheet.fonts, s.fonts);
  t.Value(sheet.caseSensitiveFind, fd.caseSensitiveFind);
  t.Value(sheet.searchHistory, fd.searchHistory);

  // [CallPickup]
  pages_.settingsPage->MoveSettingsPart(s, t);

  // [SendRmks]: the sheet window's part.
  SendRemarksSettings &sr = s.sendRemarks;
  t.Value(sheet.halfWidthKana, sr.halfWidthKana);
  t.Value(sheet.removeBarAndSpace, sr.removeBarAndSpace);

  // Last: the held not-yet-operated switch (its handler runs at most once, here).
  t.Box(m.CheckBox50, ot.addUnoperatedPlaces);
}

void MainWindow::ApplySettings(Settings s, const QDateTime &now) { MoveSettings(s, SettingsTransfer{true}, now); }

Settings MainWindow::CollectSettings() {
  Settings s;
  MoveSettings(s, SettingsTransfer{false}, QDateTime());
  return s;
}

void MainWindow::LoadSettings() {
  // A missing key keeps what the program holds now; where it holds nothing yet, the
  // sheet window's bounds are those the sheet window will be made with, the period is
  // now and the Turbo HAMLOG folder is the program folder.
  Settings current = CollectSettings();
  current.window.sheet = SheetWindowSettings().bounds;
  const QDateTime now = CurrentDateTime();
  current.date.periodEnd = current.date.periodStart = now;
  current.other.hamlogFolder = HeldPath::BelowProgramFolder(QString(), true).ShownPath();
  ApplySettings(ReadSettingsFile(SettingsFilePath(), current), now);
}

Settings MainWindow::SettingsToSave() {
  pages_.otherPage->KeepListScrollPosition();
  return CollectSettings();
}

bool MainWindow::SaveSettings() {
  if (ProgramFolder::Gone()) {
    reports_->ShowError(ProgramFolderGoneText(QStringLiteral("設定（KESTOVA.ini）")));
    return false;
  }
  IniFile settingsFile(SettingsFilePath());
  const QString failure = StoreSettings(settingsFile, SettingsToSave());
  if (failure.isEmpty()) return true;
  reports_->ShowError(failure);
  return false;
}
