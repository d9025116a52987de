#include "AwardSheetRun.h"
#include "BandTable.h"

#include <QApplication>
#include <QTableView>
#include <QTextEdit>

#include "AwardRun.h"
#include "Cp932.h"
#include "ExtractPage.h"
#include "FilesPage.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "Progress.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "TallyListPage.h"
#include "TallyRunState.h"
#include "ui_MainWindow.h"

namespace {

// The sheet's steps write the status bar at once, not every tenth text.
TallyHooks SheetHooks() { return ProgressHooks(StepReport::EveryStatus); }

}  // namespace

AwardSheetOptions AwardSheetRun::Options() const {
  const Ui::MainWindow &m = *form_.ui();
  const OtherPage &o = *form_.otherPage;
  AwardSheetOptions options;
  options.list.awardSymbol = Cp932Encode(form_.filesPage->AwardSymbol().trimmed());
  options.list.halfWidthNames = o.HalfWidthPlaceNames();
  options.remarks1 = form_.extractPage->PlaceCodesInRemarks1();
  options.replaceColumn = o.ReplaceChoices().columnItem;
  options.section.on = o.ShowPlaceSection();
  options.section.zeroAsBlank = o.ZeroAsBlank();
  options.section.halfWidthNames = options.list.halfWidthNames;
  const std::array<bool, BandCount> bands = o.ShownBands();
  for (size_t i = 0; i < BandCount; ++i) options.section.bands[i] = bands[i];
  options.wrap = o.WrapSheetLines();
  options.notOperated.byList = o.AddChosenPrefectures();
  options.notOperated.selection = o.PrefectureSelection();
  options.notOperated.byEdit = m.CheckBox50->isChecked();
  options.notOperated.edit24 = Cp932Encode(m.Edit24->text());
  options.notOperated.roadStations = form_.extractPage->RoadStationsApart();
  options.periodFrom = m.DatePicker2->date();
  options.periodTo = m.DatePicker1->date();
  return options;
}

bool AwardSheetRun::ELAYUPARS1Click(QObject *sender) {
  const AwardSheetOptions options = Options();
  if (!AwardRunDue(TheQsoList ? TheQsoList->Count() : 0, options.notOperated)) return false;
  TallyState.QuietDetect = true;
  RunAwardPasses(*TheQsoList, form_.definitions, TallyState, options, SheetHooks());
  TallyState.QuietDetect = false;
  form_.filesPage->RefreshDefinitionLists();
  if (TheQsoList->Count() > 0) form_.qsoDataPage->SelectFirstRow();
  DLAYUPARS1Click(sender);
  return true;
}

void AwardSheetRun::DLAYUPARS1Click(QObject *) {
  const AwardSheetOptions options = Options();
  const TallyItems places = FromReportRows(form_.tallyByPlacePage->Rows());
  const TallyItems daily = FromReportRows(form_.dailyTallyPage->Rows());
  const AwardSheet sheet =
      BuildAwardSheet(form_.definitions, options, places, daily, *TheQsoList, TallyState, SheetHooks());
  QString text;
  for (const std::string &line : sheet.lines) text += Cp932Decode(line) + QLatin1Char('\n');
  if (SheetWindow *sheets = form_.Sheets()) sheets->ShowAwardSheet(text);
  form_.extractPage->SetAwardSheetCopy(text);
  form_.ui()->Button29->setEnabled(true);
}
