#include "FilesPage.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QStatusBar>

#include "ChosenNameDialog.h"
#include "Cp932.h"
#include "FileUtil.h"
#include "InputRules.h"
#include "ListModels.h"
#include "McsvFile.h"
#include "MessageDlg.h"
#include "ProgramFolder.h"
#include "Settings.h"
#include "SettingsPath.h"
#include "SettingsTransfer.h"
#include "SingleAwardFile.h"
#include "ui_FilesPage.h"

namespace {

// The sort column of a definition list shows light yellow (red 255, green 255, blue 127).
std::function<QColor(int, int)> SortColumnColour(const DefinitionStore &store) {
  return
      [&store](int, int column) { return column > 0 && column == store.sortColumn ? QColor(255, 255, 127) : QColor(); };
}

}  // namespace

QString FilesPage::AwardPath() const { return paths_.AwardFile.Path(); }

bool SingleAwardButtonAllowed(const QString &awardPath, const QString &shownName) {
  return QFileInfo(awardPath).isFile() && shownName.left(7).toUpper() != QLatin1String("KESTOVA") &&
         !awardPath.trimmed().isEmpty();
}

FilesPage::FilesPage(const DefinitionSheetState &definitions, const AppPathValues &paths, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::FilesPage>()), definitions_(definitions), paths_(paths) {
  SetUpScrollablePage(this, *ui_);
  Ui::FilesPage &u = *ui_;
  // The labels under the Remarks template say what its placeholders become; a screen
  // reader says them with the template.
  QStringList placeholders;
  for (const QLabel *label : {u.Label_ScriptP, u.Label_ScriptQ, u.Label_ScriptJ, u.Label_ScriptC, u.Label_ScriptS})
    placeholders << label->text().trimmed();
  u.Edit42->setAccessibleDescription(placeholders.join(QLatin1Char('\n')));
  awardListModel_ = new VirtualListModel(ReportList::AwardDefinitions, this);
  roadStationListModel_ = new VirtualListModel(ReportList::RoadStationDefinitions, this);
  u.ListView_MCSV->setModel(awardListModel_);
  u.ListView_MCSV_RS->setModel(roadStationListModel_);
  awardListModel_->CellText = [this](int row, int col) {
    const auto &rows = definitions_.awards.rows;
    return row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)].Column(col) : QString();
  };
  roadStationListModel_->CellText = [this](int row, int col) {
    const auto &rows = definitions_.roadStations.rows;
    return row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)].Column(col) : QString();
  };
  awardListModel_->CellBackColor = SortColumnColour(definitions_.awards);
  roadStationListModel_->CellBackColor = SortColumnColour(definitions_.roadStations);
  connect(u.Button31, &QPushButton::clicked, this, &FilesPage::copyAndLoadAgainClicked);
  connect(u.Button32, &QPushButton::clicked, this, &FilesPage::browseHamlogFolderClicked);
  connect(u.Button16, &QPushButton::clicked, this, &FilesPage::browseAwardFileClicked);
  connect(u.Button20, &QPushButton::clicked, this, &FilesPage::readAwardFileAgainClicked);
  connect(u.Button23, &QPushButton::clicked, this, &FilesPage::writeSingleAwardFileClicked);
  connect(u.Edit_PK_0, &QLineEdit::textChanged, this, &FilesPage::awardSymbolChanged);
  connect(u.ListView_MCSV->horizontalHeader(), &QHeaderView::sectionClicked, this, &FilesPage::awardListHeaderClicked);
  connect(u.ListView_MCSV_RS->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &FilesPage::roadStationListHeaderClicked);
  MakeUpperCaseEdit(u.Edit_PK_0);
}

FilesPage::~FilesPage() = default;

void FilesPage::RefreshDefinitionLists() {
  awardListModel_->SetItemCount(static_cast<int>(definitions_.awards.rows.size()));
  roadStationListModel_->SetItemCount(static_cast<int>(definitions_.roadStations.rows.size()));
}

void FilesPage::RepaintDefinitionList(DefinitionKind kind) {
  (kind == DefinitionKind::Award ? awardListModel_ : roadStationListModel_)->Refresh();
}

void FilesPage::ShowAwardFile() {
  const QString path = AwardPath();
  ui_->Edit26->setText(QFileInfo(path).fileName());
  ui_->Button23->setEnabled(SingleAwardButtonAllowed(path, ui_->Edit26->text()));
}

void FilesPage::copyAndLoadAgainClicked() {
  ui_->Button31->setEnabled(false);
  ui_->Button32->setEnabled(false);
  emit hamlogRefreshRequested();
  if (definitions_.awards.rows.empty())
    ShowMessageDlg(QStringLiteral("引き続き左下の「[２] ｱﾜｰﾄﾞ運用地」を設定してください。\n"), MsgDlgType::Information,
                   mbOKOnly, QPoint(-1, -1), mbOK, window());
  ui_->Button31->setEnabled(true);
  ui_->Button32->setEnabled(true);
}

void FilesPage::browseHamlogFolderClicked() { emit hamlogFolderRequested(); }

void FilesPage::browseAwardFileClicked() {
  const QString current = AwardPath();
  ChosenNameDialog dialog(window(), QString(), QFileInfo(current).path(), QStringLiteral("mcsv files (*.mcsv)"),
                          QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
  if (QFileInfo(current).isFile()) dialog.SelectEntry(current);
  if (dialog.exec() == QDialog::Accepted && !dialog.Chosen().isEmpty()) {
    const QString chosen = QDir::toNativeSeparators(dialog.Chosen());
    // A file the settings file could not give back is refused now, not at the next start.
    if (const QString refusal = PathNotKeptText(chosen); !refusal.isEmpty())
      ShowMessageDlg(refusal, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, window());
    else
      emit awardFileChosen(chosen);
  }
  // The file is read by "更新"; the single-award button follows the choice (also a cancel).
  ShowAwardFile();
}

void FilesPage::readAwardFileAgainClicked() { emit awardFileReloadRequested({AwardPath(), AwardSymbol()}); }

void FilesPage::ShowAwardFileRead(const std::optional<QString> &symbol, const std::optional<bool> &singleAwardAllowed) {
  if (symbol) ui_->Edit_PK_0->setText(*symbol);
  if (singleAwardAllowed) ui_->Button23->setEnabled(*singleAwardAllowed);
}

void FilesPage::writeSingleAwardFileClicked() {
  const SingleAwardFileRequest request =
      SingleAwardFileRequestFor(AwardPath(), Cp932Encode(ui_->Edit_PK_0->text().trimmed()));
  // Only a file is offered for replacing: a folder or a device of that name is refused by
  // the write, with the message that says the name is no file.
  if (QFileInfo(request.target.Path()).isFile() &&
      ShowMessageDlg(QStringLiteral("\n同名のファイルが存在しています。\n　　　 上書きしますか？"), MsgDlgType::Warning,
                     mbYesNo, QPoint(-1, -1), mbNo, window()) != mrYes)
    return;
  emit singleAwardFileRequested(request);
}

void FilesPage::ShowSingleAwardFileWritten(const QString &path) {
  ui_->Edit26->setText(QFileInfo(path).fileName());
  ui_->Button23->setEnabled(false);
}

void FilesPage::awardSymbolChanged() {
  // Only typing empties the symbol of the definition file, not a change by the program.
  if (ui_->Edit_PK_0->hasFocus()) ui_->Edit_PK_MCSV->clear();
}

void FilesPage::awardListHeaderClicked(int column) { emit definitionListSortRequested(DefinitionKind::Award, column); }

void FilesPage::roadStationListHeaderClicked(int column) {
  emit definitionListSortRequested(DefinitionKind::RoadStation, column);
}

void FilesPage::filesPageShown() {
  ShowHeldHamlogFolder();
  // The end of a long path is what tells the files apart.
  for (QLineEdit *edit : {ui_->Edit26, ui_->Edit37, ui_->Edit38}) {
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    edit->deselect();
  }
}

void FilesPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  filesPageShown();
}

bool FilesPage::event(QEvent *event) {
  // The user comes back to the window shown on this page, perhaps after renaming the
  // program folder in a file manager: the Turbo HAMLOG folder is shown where it is now.
  if (event->type() == QEvent::WindowActivate && isVisible()) ShowHeldHamlogFolder();
  return QWidget::event(event);
}

void FilesPage::ShowHeldHamlogFolder() {
  // A removed program folder has no place to show: the last one stays.
  if (paths_.HamlogFolder.InProgramFolder() && ProgramFolder::Gone()) return;
  const QString folder = paths_.HamlogFolder.ShownPath();
  if (ui_->Edit37->text() != folder) ShowHamlogFolder(folder);
}

QString FilesPage::AwardSymbol() const { return ui_->Edit_PK_0->text(); }
void FilesPage::ShowHamlogFolder(const QString &folder) {
  // The end of a long path is what tells the folders apart.
  ui_->Edit37->setText(folder);
  ui_->Edit37->setCursorPosition(static_cast<int>(folder.size()));
  ui_->Edit37->deselect();
}
void FilesPage::FocusHamlogFolderChoice() { ui_->Button32->setFocus(Qt::OtherFocusReason); }
bool FilesPage::AppendMode() const { return ui_->Chk_TuikiMode->isChecked(); }
void FilesPage::SetAppendMode(bool on) { ui_->Chk_TuikiMode->setChecked(on); }

SheetTransferSettings FilesPage::TransferSettings() const {
  const Ui::FilesPage &u = *ui_;
  SheetTransferSettings settings;
  settings.remarksTemplate = u.Edit42->text();
  settings.awardSymbol = u.Edit_PK_0->text();
  settings.jccPrefix = u.CheckBox91->isChecked();
  settings.cwSuffix = u.CheckBox94->isChecked();
  return settings;
}

SheetTransferTargets FilesPage::TransferTargets() const {
  const Ui::FilesPage &u = *ui_;
  SheetTransferTargets targets;
  targets.inhibitHamlog = u.CheckBox93->isChecked();
  // Where the Turbo HAMLOG folder is now: in the program folder it moves with it, while
  // Edit37 only shows it.
  targets.hamlogFolder = paths_.HamlogFolder.Path();
  targets.copyToClipboard = u.CheckBox90->isChecked();
  targets.cwToClipboard = u.CheckBox92->isChecked();
  targets.toDralo = u.CheckBox95->isChecked();
  targets.draloTitle = u.Edit45->text();
  return targets;
}

void FilesPage::SetLastTransferTexts(const std::optional<QString> &remarks, const std::optional<QString> &cwText) {
  if (remarks) ui_->Edit43->setText(*remarks);
  if (cwText) ui_->Edit44->setText(*cwText);
}

void FilesPage::ApplyListColumns(const std::function<int(int)> &scale) {
  ApplyReportColumns(ui_->ListView_MCSV_RS, ReportList::RoadStationDefinitions, scale);
  ApplyReportColumns(ui_->ListView_MCSV, ReportList::AwardDefinitions, scale);
}

std::array<QLineEdit *, 5> FilesPage::MenuEdits() const {
  const Ui::FilesPage &u = *ui_;
  return {u.Edit26, u.Edit37, u.Edit38, u.Edit_PK_0, u.Edit_PK_MCSV};
}

void FilesPage::MoveSettings(Settings &s, const SettingsTransfer &t) {
  Ui::FilesPage &u = *ui_;
  // [Other]
  OtherSettings &ot = s.other;
  t.Box(u.CheckBox49, ot.colourByCode);
  if (t.apply) {
    ShowHamlogFolder(paths_.HamlogFolder.ShownPath());
    u.Edit26->setText(FileNamePart(ot.awardFile));
    u.Button23->setEnabled(false);
  }
  t.Edit(u.Edit_PK_0, ot.awardSymbol);

  // [SendRmks]
  SendRemarksSettings &sr = s.sendRemarks;
  t.Edit(u.Edit42, sr.remarksTemplate);
  t.Box(u.CheckBox91, sr.hashAsJcc);
  t.Box(u.CheckBox90, sr.alsoClipboard);
  t.Box(u.CheckBox92, sr.cwText);
  t.Box(u.CheckBox94, sr.cwPortable);
  t.Box(u.CheckBox93, sr.noHamlog);
  t.Edit(u.Edit43, sr.lastRemarks);
  t.Edit(u.Edit44, sr.lastCwText);
  t.Box(u.CheckBox95, sr.toDralo);
  t.Edit(u.Edit45, sr.draloTitle);
}
