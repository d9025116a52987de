// The main window's side of the operations: it answers their hosts, builds their
// requests from the pages and acts on their results.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTableView>

#include "BandTable.h"
#include "Cp932.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "MainWindow.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "StartupLoad.h"
#include "TallyListPage.h"
#include "TallyOperation.h"
#include "ui_ExtractPage.h"
#include "ui_FilesPage.h"
#include "ui_MainWindow.h"
#include "ui_OtherPage.h"
#include "ui_QsoDataPage.h"
#include "ui_SettingsPage.h"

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

void MainWindow::BindPeriodDoubleClick() {
  auto *filter = new DoubleClickFilter(tally_.get(), [this] { tally_->Button1Click(ui_->DatePicker1); });
  ui_->DatePicker1->installEventFilter(filter);
  for (QWidget *child : ui_->DatePicker1->findChildren<QWidget *>()) child->installEventFilter(filter);
}

CopyPromptAnswer MainWindow::AskToCopy(const QString &prompt) {
  switch (ShowMessageDlg(prompt, MsgDlgType::Information, MsgBtn(mbYes) | MsgBtn(mbNo) | MsgBtn(mbAbort),
                         QPoint(-1, -1), mbYes, this)) {
    case mrNo:
      return CopyPromptAnswer::No;
    case mrAbort:
      return CopyPromptAnswer::Abort;
    default:
      return CopyPromptAnswer::Yes;
  }
}

std::optional<QString> MainWindow::ChooseHamlogFolder() {
  QString current = Cp932Decode(AppPaths.HamlogFolder);
  while (current.size() > 1 && (current.endsWith(QLatin1Char('\\')) || current.endsWith(QLatin1Char('/'))))
    current.chop(1);

  QFileDialog dialog(this, QStringLiteral("Hamlogのﾌｫﾙﾀﾞを選択してください"), current);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);  // the labels below need our own dialog
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ﾌｫﾙﾀﾞ名:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("ﾌｫﾙﾀﾞの選択"));
  if (!current.isEmpty()) dialog.selectFile(current);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

  const QString folder = QDir::toNativeSeparators(dialog.selectedFiles().first()) + QDir::separator();
  AppPaths.HamlogFolder = Cp932Encode(folder);
  QLineEdit *edit = filesPage->ui()->Edit37;
  edit->setText(folder);
  edit->setCursorPosition(static_cast<int>(folder.size()));
  edit->deselect();
  return folder;
}

void MainWindow::CopyHamlogFiles(HamlogCopyRequest::Mode mode) {
  HamlogCopyRequest request;
  request.mode = mode;
  request.paths.dataFolder = DataPath(QStringLiteral("KESTOVA_DATA"));
  request.paths.hamlogFolder = Cp932Decode(AppPaths.HamlogFolder);
  request.paths.roadStationFile = Cp932Decode(AppPaths.RoadStationFile);

  const HamlogCopyResult result = copyStep_->Run(request);
  switch (result.outcome) {
    case HamlogCopyOutcome::Terminate:
      // Ends without the close handling: nothing is loaded and nothing is saved.
      TerminateWithoutSaving();
      return;
    case HamlogCopyOutcome::Stopped:
      return;
    case HamlogCopyOutcome::ShowFileSettings:
      ui_->PageControl1->setCurrentWidget(settingsPage);
      settingsPage->ui()->PageControl2->setCurrentWidget(filesPage);
      return;
    case HamlogCopyOutcome::Load:
      break;
  }
  if (result.copied) {
    startupLoad_->HandleBootCache(StartupLoad::CacheAction::Remove);
    ClearMemTable(&FDMemTable1);
    ClearMemTable(&FDMemTable2);
  }
  startupLoad_->LoadAndRefresh();
}

AwardSheetOptions MainWindow::CurrentAwardSheetOptions() const {
  const Ui::MainWindow &m = *ui_;
  const Ui::ExtractPage &x = *extractPage->ui();
  const Ui::OtherPage &o = *otherPage->ui();
  const Ui::FilesPage &f = *filesPage->ui();
  AwardSheetOptions options;
  options.list.awardSymbol = Cp932Encode(f.Edit_PK_0->text().trimmed());
  options.list.halfWidthNames = o.CheckBox82->isChecked();
  options.remarks1 = x.RadioButton1->isChecked();
  options.replaceColumn = o.ComboBox2->currentIndex();
  options.section.on = o.CheckBox55->isChecked();
  options.section.zeroAsBlank = o.CheckBox57->isChecked();
  options.section.halfWidthNames = options.list.halfWidthNames;
  const QCheckBox *bands[BandCount] = {
      o.CheckBox58, o.CheckBox59, o.CheckBox60, o.CheckBox61, o.CheckBox62, o.CheckBox63, o.CheckBox64, o.CheckBox65,
      o.CheckBox66, o.CheckBox67, o.CheckBox68, o.CheckBox69, o.CheckBox70, o.CheckBox71, o.CheckBox72, o.CheckBox73};
  for (size_t i = 0; i < BandCount; ++i) options.section.bands[i] = bands[i]->isChecked();
  options.wrap = o.CheckBox51->isChecked();
  options.notOperated.byList = o.CheckBox1->isChecked();
  options.notOperated.selection = PrefectureSelection;
  options.notOperated.byEdit = m.CheckBox50->isChecked();
  options.notOperated.edit24 = Cp932Encode(m.Edit24->text());
  options.notOperated.roadStations = x.CheckBox37->isChecked();
  options.periodFrom = m.DatePicker2->date();
  options.periodTo = m.DatePicker1->date();
  return options;
}

bool MainWindow::RunAwardSheet() {
  AwardSheetRequest request;
  request.store = TheQsoList;
  request.definitions = &definitions;
  request.options = CurrentAwardSheetOptions();
  if (!awardSheetRun_->DetectReferences(request)) return false;
  filesPage->RefreshDefinitionLists();
  QTableView *qsoList = qsoDataPage->ui()->ListView2;
  if (TheQsoList->Count() > 0) qsoList->setCurrentIndex(qsoList->model()->index(0, 0));

  request.places = FromReportRows(tallyByPlacePage->Rows());
  request.daily = FromReportRows(dailyTallyPage->Rows());
  const QString text = awardSheetRun_->BuildSheet(request);
  if (sheetWindow_) sheetWindow_->ShowAwardSheet(text);
  extractPage->ui()->RichEdit1_TMP->setPlainText(text);
  ui_->Button29->setEnabled(true);
  return true;
}
