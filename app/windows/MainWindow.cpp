#include "MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QTimer>

#include "AppCaption.h"
#include "AwardSheetRun.h"
#include "ColourBrowsePage.h"
#include "Cp932.h"
#include "DailyTallyPage.h"
#include "DbMonitorPage.h"
#include "EditMenu.h"
#include "ExceptionBox.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "HamlogCopyStep.h"
#include "InputRules.h"
#include "JClusterPage.h"
#include "ListModels.h"
#include "McsvSourcePage.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "PrefectureList.h"
#include "Progress.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "StartupLoad.h"
#include "TallyByPlacePage.h"
#include "TallyOperation.h"
#include "WebTools.h"
#include "WindowPlacement.h"
#include "ui_DailyTallyPage.h"
#include "ui_DbMonitorPage.h"
#include "ui_ExtractPage.h"
#include "ui_FilesPage.h"
#include "ui_MainWindow.h"
#include "ui_OtherPage.h"
#include "ui_QsoDataPage.h"
#include "ui_SettingsPage.h"
#include "ui_TallyByPlacePage.h"

TForm1 *Form1 = nullptr;
TForm2 *Form2 = nullptr;
TForm3 *Form3 = nullptr;
TForm5 *Form5 = nullptr;

QStringList *AwardSheetHits = nullptr;
QStringList *AreaSheetHits = nullptr;
QStringList *ReshapeTexts1 = nullptr;
QStringList *ReshapeTexts2 = nullptr;
QStringList *JClusterPageLines = nullptr;
QStringList *AwardNumberIndex = nullptr;
QStringList *RoadStationNumberIndex = nullptr;
QStringList *ColourCallList = nullptr;

namespace {

QStringList **WorkListPointers[] = {&AwardSheetHits,    &AreaSheetHits,    &ReshapeTexts1,          &ReshapeTexts2,
                                    &JClusterPageLines, &AwardNumberIndex, &RoadStationNumberIndex, &ColourCallList};

}  // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>()) {
  setObjectName("Form1");
  BuildPages();
  resize(1287, 632);  // the design size, until the settings give the user's

  Timer1 = new QTimer(this);
  Timer1->setInterval(10);
  Timer1->setSingleShot(true);
  Timer3 = new QTimer(this);
  Timer3->setInterval(1);
  Timer3->setSingleShot(true);

  PopupMenu8 = new QMenu(this);
  PopupMenu8->setObjectName("PopupMenu8");
  N110 = PopupMenu8->addAction(QStringLiteral(" □  集計開始で運用地別集計画面を表示する"));
  N110->setObjectName("N110");
  N22 = PopupMenu8->addAction(QStringLiteral(" □  集計開始で運用地別日計画面を表示する"));
  N22->setObjectName("N22");
  // One choice at most: checking one item unchecks the other.
  auto *startChoice = new QActionGroup(this);
  startChoice->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction *a : {N110, N22}) {
    a->setCheckable(true);
    startChoice->addAction(a);
  }

  copyStep_ = std::make_unique<HamlogCopyStep>(*this);
  startupLoad_ = std::make_unique<StartupLoad>(*this);
  tally_ = std::make_unique<TallyOperation>(*this);
  awardSheetRun_ = std::make_unique<AwardSheetRun>(*this);
  filesPage->SetCopyStep(copyStep_.get());

  Ui::MainWindow &u = *ui_;
  connect(u.Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  u.Button1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(u.Button1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { PopupMenu8->popup(ui_->Button1->mapToGlobal(p)); });
  connect(u.Button29, &QPushButton::clicked, this, &TForm1::Button29Click);
  connect(u.Button38, &QPushButton::clicked, this, &TForm1::Button38Click);
  connect(u.CheckBox50, &QCheckBox::toggled, this, &TForm1::CheckBox50Click);
  connect(u.Edit24, &QLineEdit::textChanged, this, &TForm1::Edit24Change);
  connect(u.PageControl1, &QTabWidget::currentChanged, this, &TForm1::PageControl1Change);
  connect(u.PageControl1, &QTabWidget::tabBarClicked, this, &TForm1::PageControl1Exit);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
  connect(N110, &QAction::triggered, this, &TForm1::N110Click);
  connect(N22, &QAction::triggered, this, &TForm1::N22Click);
  connect(dbMonitorPage, &DbMonitorPage::startButtonEnabled, u.Button1, &QWidget::setEnabled);
  connect(filesPage, &FilesPage::awardDefinitionsReloaded, mcsvSourcePage,
          [this] { mcsvSourcePage->ShowDefinitionLines(definitions); });
  connect(qsoDataPage, &QsoDataPage::tallyFromRecordRequested, tally_.get(), &TallyOperation::F1Click);
  tally_->BindPeriodDoubleClick();
  for (QDateTimeEdit *picker : {u.DatePicker1, u.DatePicker2, extractPage->ui()->DatePicker3})
    MakeDatePickerTypable(picker);
  // The features behind these controls are not built yet; they stay off.
  for (QWidget *w : {static_cast<QWidget *>(u.CheckBox48), static_cast<QWidget *>(u.Button11),
                     static_cast<QWidget *>(u.Button8), static_cast<QWidget *>(u.Button10),
                     static_cast<QWidget *>(u.RadioButton12), static_cast<QWidget *>(u.RadioButton13),
                     static_cast<QWidget *>(u.Button52), static_cast<QWidget *>(u.Button30)})
    w->setEnabled(false);

  // Members and program-wide objects made with the window.
  for (QStringList **p : WorkListPointers) *p = new QStringList;

  ProgressWidgets progress;
  progress.panel = u.Panel6;
  progress.bar = u.ProgressBar1;
  progress.line1 = u.StaticText2;
  progress.line2 = u.StaticText6;
  progress.line3 = u.StaticText5;
  progress.step = u.StaticText8;
  progress.callValues = u.StaticText9;
  progress.showCallValues = otherPage->ui()->CheckBox89;
  progress.blocked = {u.Panel1, u.Panel2, u.Panel3};
  progress.status = u.StatusBar1;
  progress.idleChanged = [this](bool idle) {
    // The tally-by-place list shows its hints only while no operation runs.
    tallyByPlacePage->ui()->ListView3->setProperty("showHint", idle);
    if (idle) CloseIfPending();
  };
  InstallProgressWidgets(progress);
  SetMessageDlgOwner(this);

  AttachEditMenus();
  AttachWebTools(*this);
}

TForm1::~TForm1() {
  InstallProgressWidgets({});
  // The store lives for the process; it must not drive the list of a window that is gone.
  if (TheQsoList && TheQsoList->View() == qsoDataPage->ListView2Data) TheQsoList->SetView(nullptr);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildPages() {
  auto *central = new QWidget(this);
  ui_->setupUi(central);
  setCentralWidget(central);
  Ui::MainWindow &u = *ui_;

  tallyByPlacePage = new TallyByPlacePage;
  u.PageControl1->addTab(tallyByPlacePage, QStringLiteral("運用地別集計"));
  dailyTallyPage = new DailyTallyPage;
  u.PageControl1->addTab(dailyTallyPage, QStringLiteral("運用地別日計"));
  qsoDataPage = new QsoDataPage;
  u.PageControl1->addTab(qsoDataPage, QStringLiteral("交信ﾃﾞｰﾀｰ"));
  settingsPage = new SettingsPage;
  u.PageControl1->addTab(settingsPage, QStringLiteral(" 設定 "));
  jClusterPage = new JClusterPage;
  u.PageControl1->addTab(jClusterPage, QStringLiteral("Jｸﾗｽﾀ"));
  colourBrowsePage = new ColourBrowsePage;
  u.PageControl1->addTab(colourBrowsePage, QStringLiteral("色分けﾌﾞﾗｳｽﾞ"));

  QTabWidget *pc2 = settingsPage->ui()->PageControl2;
  extractPage = new ExtractPage;
  pc2->addTab(extractPage, QStringLiteral("抽出条件"));
  otherPage = new OtherPage;
  pc2->addTab(otherPage, QStringLiteral("その他"));
  filesPage = new FilesPage(&definitions);
  pc2->addTab(filesPage, QStringLiteral("ﾌｧｲﾙ設定"));
  mcsvSourcePage = new McsvSourcePage;
  pc2->addTab(mcsvSourcePage, QStringLiteral("MCSV原本"));
  dbMonitorPage = new DbMonitorPage(&FDMemTable1, &FDMemTable2);
  pc2->addTab(dbMonitorPage, QStringLiteral("DBﾓﾆﾀｰ"));

  // The list buttons sit beside the page tabs.
  u.PageControl1->setCornerWidget(u.Panel2Buttons, Qt::TopRightCorner);
  // The progress panel floats above the pages, centred by FormResize.
  u.Panel6->setParent(central);
  u.Panel6->hide();
}

std::vector<QLineEdit *> TForm1::SettingsEdits() const {
  const Ui::ExtractPage &x = *extractPage->ui();
  const Ui::OtherPage &o = *otherPage->ui();
  return {x.Edit13, x.Edit14, o.Edit16, o.Edit17, o.Edit15, o.Edit19, o.Edit34, o.Edit39,
          o.Edit40, x.Edit3,  x.Edit6,  x.Edit7,  x.Edit8,  x.Edit9,  x.Edit11, ui_->Edit24};
}

void TForm1::AttachEditMenus() {
  editMenu_ = new EditMenu(this, &EditDesignTexts);
  const std::vector<QLineEdit *> designed = SettingsEdits();
  auto designIndex = [&designed](QWidget *w) {
    for (size_t i = 0; i < designed.size(); ++i)
      if (designed[i] == w) return static_cast<int>(i);
    return -1;
  };
  const Ui::ExtractPage &x = *extractPage->ui();
  const Ui::OtherPage &o = *otherPage->ui();
  const Ui::FilesPage &f = *filesPage->ui();
  const Ui::QsoDataPage &q = *qsoDataPage->ui();
  // Edits whose own context-popup step sets the items first; of those, the call sign,
  // the record-number range and the prefecture offer no full width or case conversion.
  const QWidget *popupStep[] = {ui_->Edit24, q.Edit2,  q.Edit4,  x.Edit1,  x.Edit5, x.Edit10,
                                x.Edit12,    x.Edit13, x.Edit14, f.Edit26, f.Edit37};
  const QWidget *noConversion[] = {x.Edit12, x.Edit13, x.Edit14, ui_->Edit24};
  auto in = [](const auto &list, const QWidget *w) {
    return std::find(std::begin(list), std::end(list), w) != std::end(list);
  };
  QWidget *edits[] = {ui_->Edit24, q.Edit2,  q.Edit4,  x.Edit1,  x.Edit5,     x.Edit10,       x.Edit12,
                      x.Edit13,    x.Edit14, x.Edit3,  x.Edit6,  x.Edit7,     x.Edit8,        x.Edit9,
                      x.Edit11,    o.Edit15, o.Edit16, o.Edit17, o.Edit19,    o.Edit34,       o.Edit39,
                      o.Edit40,    f.Edit26, f.Edit37, f.Edit38, f.Edit_PK_0, f.Edit_PK_MCSV, x.RichEdit1};
  for (QWidget *w : edits) {
    EditMenuRole role;
    role.popupStep = in(popupStep, w);
    role.noConversion = in(noConversion, w);
    role.digitsOnly = w == x.Edit13 || w == x.Edit14;
    role.designIndex = designIndex(w);
    editMenu_->Attach(w, role);
  }
}

void TForm1::FormCreate() {
  try {
    QDir().mkpath(DataPath("KESTOVA_DATA/KESTOVA_BOOT"));
    QDir().mkpath(DataPath("KESTOVA_DATA/KESTOVA_BAK"));
    AppPaths.WebView2LoaderFolder = ExtractWebView2Loader();
    PrependToPath(AppPaths.WebView2LoaderFolder);
    otherPage->ui()->StaticText7->setText(QStringLiteral(
        "本ｱﾌﾟﾘを配置するﾌｫﾙﾀﾞを変更するときは以下のﾌｧｲﾙとﾌｫﾙﾀﾞｰを移動してください。\n\n"
        "　　1) KESTOVA.exe\n　　2) 直下ﾌｫﾙﾀﾞ KESTOVA_DATA\n\n　　※本アプリの終了後に移動を行なってください。"));
    EditDesignTexts.clear();
    for (QLineEdit *e : SettingsEdits()) EditDesignTexts << e->text();
    move(60, 60);
    setWindowTitle(ProgramCaption());
    ui_->lbl_Version->setText(ProgramCaption());
    if (!TheQsoList)
      TheQsoList = new QsoList(qsoDataPage->ListView2Data);
    else
      TheQsoList->SetView(qsoDataPage->ListView2Data);
    QTabWidget *pc1 = ui_->PageControl1;
    pc1->setCurrentWidget(dailyTallyPage);
    settingsPage->ui()->PageControl2->setCurrentWidget(extractPage);
    pc1->setTabVisible(pc1->indexOf(jClusterPage), false);
    ScaleDatePickers();
    AppPaths.ProgramFolder = QDir::toNativeSeparators(ProgramFolder() + "/");
    LoadSettings(this);
    KeepOnScreen(this);
    ReturnTab = tallyByPlacePage;
    pc1->setCurrentWidget(tallyByPlacePage);
    PageControl1Change();
    BuildListColumns();
    ui_->Panel6->setAutoFillBackground(true);
    ui_->Panel6->setStyleSheet("QFrame#Panel6 { background: rgb(255, 255, 0); }");
    // The colour browser's profile folder starts empty at every run.
    const QString cache1 = DataPath("KESTOVA_DATA/cache1");
    if (QDir(cache1).exists()) ClearFolderInside(cache1, DataPath("KESTOVA_DATA"));
    QDir().mkpath(cache1);
    colourBrowsePage->setProperty("userDataFolder", cache1);
    ShowStatusText(QStringLiteral(" しばらくお待ちください..."), true);
    Timer3->start();
  } catch (...) {
    // The window still comes up, with its QSO store, and the failure is reported.
    if (!TheQsoList) TheQsoList = new QsoList(qsoDataPage->ListView2Data);
    ReportStartupException(std::current_exception());
  }
}

void TForm1::BuildListColumns() {
  auto scale = [this](int w) { return ScaleColumnWidth(this, w); };
  ApplyReportColumns(dailyTallyPage->ui()->ListView1, ReportList::ListView1, scale);
  ApplyReportColumns(qsoDataPage->ui()->ListView2, ReportList::ListView2, scale);
  ApplyReportColumns(dbMonitorPage->ui()->ListView7, ReportList::ListView7, scale);
  ApplyReportColumns(dbMonitorPage->ui()->ListView8, ReportList::ListView8, scale);
  ApplyReportColumns(tallyByPlacePage->ui()->ListView3, ReportList::ListView3, scale);
  ApplyReportColumns(filesPage->ui()->ListView_MCSV_RS, ReportList::ListViewMcsvRs, scale);
  ApplyReportColumns(filesPage->ui()->ListView_MCSV, ReportList::ListViewMcsv, scale);
}

void TForm1::ScaleDatePickers() {
  // Qt scales widgets with the screen's device pixel ratio by itself; the pickers only
  // need their size hints refreshed after a display change.
  for (QDateTimeEdit *d : {ui_->DatePicker1, ui_->DatePicker2, extractPage->ui()->DatePicker3}) d->updateGeometry();
}

void TForm1::PageControl1Change() {
  Ui::MainWindow &u = *ui_;
  QWidget *page = u.PageControl1->currentWidget();
  const bool qsoPage = page == qsoDataPage;
  u.Button10->setVisible(qsoPage);
  u.RadioButton12->setVisible(qsoPage);
  u.RadioButton13->setVisible(qsoPage);
  const bool colourPage = page == colourBrowsePage;
  u.Button52->setVisible(colourPage);
  u.Button8->setVisible(!colourPage);
}

void TForm1::PageControl1Exit() { ReturnTab = ui_->PageControl1->currentWidget(); }

void TForm1::FormResize() {
  QWidget *p = ui_->Panel6;
  QWidget *host = p->parentWidget();
  const int left = (host->width() - p->width()) / 2;
  const int top = (host->height() - p->height()) / 2;
  if (p->x() != left || p->y() != top) p->move(left, top);
}

void TForm1::Button1Click() { tally_->Button1Click(sender()); }

void TForm1::Button29Click() {
  if (!Form2) return;
  Form2->show();
  Form2->raise();
  Form2->activateWindow();
}

void TForm1::Button38Click() {
  if (ShowMessageDlg(QStringLiteral("　　　　 　設定を保存します。　　　　 　"), MsgDlgType::Confirmation, mbOKCancel,
                     QPoint(-1, -1), mbOK, this) == mrOk)
    SaveSettings(this);
}

void TForm1::CheckBox50Click() {
  ui_->CheckBox50->setEnabled(Edit24EnablesNotOperated(Cp932Encode(ui_->Edit24->text())));
}

void TForm1::Edit24Change() { CheckBox50Click(); }

void TForm1::Timer1Timer() {
  Timer1->stop();
  tally_->Button1Click(nullptr);
}

void TForm1::Timer3Timer() {
  Timer3->stop();
  copyStep_->CopyHamlogFiles(HamlogCopyStep::Mode::Startup);
}

namespace {
// The menu items of the start button: at most one checked.
void ToggleStartMenuItem(QAction *item, QAction *other) {
  if (!item->isCheckable()) {  // a plain item: clicking switches it
    item->setCheckable(true);
    item->setChecked(true);
  }
  if (item->isChecked() && other) other->setChecked(false);
}
}  // namespace

void TForm1::N110Click() { ToggleStartMenuItem(N110, N22); }
void TForm1::N22Click() { ToggleStartMenuItem(N22, N110); }

void TForm1::TerminateWithoutSaving() {
  terminating_ = true;
  closed_ = true;  // nothing of FormClose runs: the INI and the cache stay as they are
  QCoreApplication::exit(0);
}

void TForm1::FormClose() {
  if (closed_) return;
  closed_ = true;
  if (Form2) {
    extractPage->ui()->RichEdit1_TMP->setPlainText(Form2->RichEdit1->toPlainText());
    extractPage->ui()->RichEdit2_TMP->setPlainText(Form2->RichEdit2->toPlainText());
  }
  startupLoad_->HandleBootCache(StartupLoad::CacheAction::Save);
  ClearPrefectureIndexes(definitions, 4);
  ClearPrefectureIndexes(definitions, 1);
  for (QStringList **p : WorkListPointers) {
    delete *p;
    *p = nullptr;
  }
  SaveSettings(this);
}

void TForm1::closeEvent(QCloseEvent *event) {
  if (terminating_) {
    event->accept();
    return;
  }
  // A close while an operation runs (it processes events behind the progress panel) is
  // deferred until the panel hides, so no running step works on released state.
  if (!ui_->Panel6->isHidden()) {
    closePending_ = true;
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
  // Closing the main window ends the program, whatever other windows are open.
  QCoreApplication::quit();
}

void TForm1::CloseIfPending() {
  if (!closePending_) return;
  closePending_ = false;
  QTimer::singleShot(0, this, [this] { close(); });
}

void TForm1::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

bool TForm1::event(QEvent *event) {
  const bool result = QMainWindow::event(event);
  if (event->type() == QEvent::ScreenChangeInternal) ScaleDatePickers();
  return result;
}

QString ExtractWebView2Loader() {
  // The embedded browser engine here needs no loader library: only the folder is made,
  // so that the PATH entry points at an existing folder.
  const QString folder = QDir::toNativeSeparators(DataPath("KESTOVA_DATA/bin/x64"));
  QDir().mkpath(folder);
  return folder;
}

void PrependToPath(const QString &folder) {
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QDir::toNativeSeparators(folder).toLocal8Bit() + QDir::listSeparator().toLatin1() + path);
}
