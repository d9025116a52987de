#include "AreaSheetRequest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include "AreaRequest.h"
#include "AreaSheet.h"
#include "ExtractPage.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "QsoList.h"
#include "RemarksSearch.h"
#include "SheetWindow.h"
#include "TallyItem.h"
#include "TallyRunState.h"
#include "ui_ExtractPage.h"
#include "ui_MainWindow.h"
#include "ui_OtherPage.h"

AreaSheetInput AreaSheetInputFromControls(const TForm1 &main) {
  AreaSheetInput input;
  const Ui::ExtractPage &x = *main.extractPage->ui();
  input.SetUserModes(
      {x.Edit3->text(), x.Edit6->text(), x.Edit7->text(), x.Edit8->text(), x.Edit9->text(), x.Edit11->text()});
  input.rankingLimit = RankingLimit(main.otherPage->ui()->ComboBox1->currentText());
  input.jclusterMode = TallyState.JClusterMode;
  return input;
}

void OpenAreaSheet(TForm1 &main, const TallyItem &row, bool tallyByPlace) {
  if (!Form2 || !TheQsoList) return;
  AreaSheetInput input = AreaSheetInputFromControls(main);
  SetAreaKeysFromTallyRow(row, tallyByPlace, input.jclusterMode, input);
  const AreaSheet sheet = BuildAreaTally(*TheQsoList, input);
  const QWidget *pages = main.ui()->PageControl1;
  Form2->ShowAreaSheet(sheet, QRect(pages->mapToGlobal(QPoint(0, 0)), pages->size()));
}

void OpenAreaSheet(TForm1 &main, const QStringList &listRow, bool tallyByPlace) {
  const TallyItems rows = FromReportRows({listRow});
  if (!rows.empty()) OpenAreaSheet(main, rows.front(), tallyByPlace);
}
