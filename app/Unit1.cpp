/*
 * Builds the main window from its page forms, connects each handler slot to its control by name,
 * and carries the start-up and shutdown steps. The constructor calls BuildPages, which makes each
 * page's Ui object and widget and attaches the list models; it then makes the timers and the menu,
 * allocates the program-wide work lists, and ends with BindHandlersByName, which connects only
 * objects that exist by then. FormCreate prepares data folders, settings and list columns, then
 * starts Timer3 for the load. FormClose saves the cache and settings and frees the work lists, and
 * closeEvent defers it while the progress panel shows.
 */
#include "Unit1.h"

#include <QAction>
#include <QActionGroup>
#include <QSplitter>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

#include "EditMenu.h"
#include "FileUtil.h"
#include "ListColumns.h"
#include "MessageDlg.h"
#include "Unit2.h"
#include "Progress.h"
#include "Settings.h"

#include "QsoList.h"

// Each pointer stays null until its window is set; LoadAndRefresh and FormClose check Form2 for
// null before using it.
TForm1 *Form1 = nullptr;
TForm2 *Form2 = nullptr;
TForm3 *Form3 = nullptr;
TForm5 *Form5 = nullptr;

// Allocated by the constructor through WorkListPointers, then deleted and set to null by
// FormClose, so after close these pointers are null.
QStringList *AwardSheetHits = nullptr;
QStringList *AreaSheetHits = nullptr;
QStringList *ReshapeTexts1 = nullptr;
QStringList *ReshapeTexts2 = nullptr;
QStringList *JClusterPageLines = nullptr;
QStringList *AwardNumberIndex = nullptr;
QStringList *RoadStationNumberIndex = nullptr;
QStringList *ColourCallList = nullptr;

namespace {

// Holds the address of each global pointer, so one loop allocates them all and one loop frees
// them. A list declared above but not added here is never made.
QStringList **WorkListPointers[] = {&AwardSheetHits,    &AreaSheetHits,    &ReshapeTexts1,
                                    &ReshapeTexts2,     &JClusterPageLines, &AwardNumberIndex,
                                    &RoadStationNumberIndex, &ColourCallList};

// Creates a parentless page widget, fills it from the Ui class and hands the widget back through
// page. The caller owns the Ui object, which the destructor deletes, while addTab later reparents
// the widget to the tab control.
template <typename UiT>
UiT *MakePage(QWidget *&page) {
  auto *ui = new UiT;
  page = new QWidget;
  ui->setupUi(page);
  return ui;
}

const QString kCaption = QStringLiteral("KESTOVA v1.17a (64bit)");

}  // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
  setObjectName("Form1");
  // BuildPages must run first, since every later step reaches controls through the Ui objects it
  // makes.
  BuildPages();

  Timer1 = new QTimer(this);
  // The object names matter: BindHandlersByName connects each timer's timeout to the slot named
  // Timer1Timer or Timer3Timer through them.
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(10);
  Timer1->setSingleShot(true);
  Timer3 = new QTimer(this);
  Timer3->setObjectName("Timer3");
  Timer3->setInterval(1);
  Timer3->setSingleShot(true);

  // Context menu of "集計開始": which list a tally shows at its end.
  PopupMenu8 = new QMenu(this);
  PopupMenu8->setObjectName("PopupMenu8");
  N110 = PopupMenu8->addAction(QStringLiteral(" □  集計開始で運用地別集計画面を表示する"));
  N110->setObjectName("N110");
  N22 = PopupMenu8->addAction(QStringLiteral(" □  集計開始で運用地別日計画面を表示する"));
  N22->setObjectName("N22");
  // One choice at most: checking one item unchecks the other.
  auto *startChoice = new QActionGroup(this);
  // ExclusiveOptional also allows neither item to be checked: clicking the checked item clears it,
  // which plain Exclusive would not allow.
  startChoice->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction *a : {N110, N22}) {
    a->setCheckable(true);
    startChoice->addAction(a);
  }
  // The divider of the monitor page remembers where the user left it.
  // The QTH master keeps its width on the left; the logbook list takes what the window
  // gains or loses.
  uiDbMonitor->Splitter1->setStretchFactor(0, 0);
  uiDbMonitor->Splitter1->setStretchFactor(1, 1);
  // Each move stores the handle's new position in the splitter's dynamic property leftEdge, where
  // other code can read it back.
  connect(uiDbMonitor->Splitter1, &QSplitter::splitterMoved, this,
          [this](int pos, int) { uiDbMonitor->Splitter1->setProperty("leftEdge", pos); });
  // CustomContextMenu makes the button emit customContextMenuRequested with a widget-local point,
  // which is mapped to screen coordinates for the popup.
  uiMain->Button1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(uiMain->Button1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { PopupMenu8->popup(uiMain->Button1->mapToGlobal(p)); });

  // Members and program-wide objects made with the window.
  for (QStringList **p : WorkListPointers) *p = new QStringList;
  MemoRichPasted = false;
  SavedEdit2Width = -1;

  InstallEditMenus(this);
  // Binding runs last because it scans only the children present at that moment; an object created
  // after this call is not connected by name.
  BindHandlersByName();
}

TForm1::~TForm1() {
  // uic's Ui classes are plain structs that no QObject parents, so they are deleted here; the
  // widgets they point to are freed through Qt's parent chain.
  delete uiMain;
  delete uiTallyByPlace;
  delete uiDailyTally;
  delete uiQsoData;
  delete uiSettings;
  delete uiExtract;
  delete uiOther;
  delete uiFiles;
  delete uiMcsvSource;
  delete uiDbMonitor;
  delete uiJCluster;
  delete uiColourBrowse;
}

void TForm1::BuildPages() {
  auto *central = new QWidget(this);
  uiMain = new Ui::MainFrame;
  uiMain->setupUi(central);
  setCentralWidget(central);

  // The tabs appear in the order they are added here: TabSheet3, 1, 2, 4, 5, 10. The numbers in
  // the names do not follow the visual order.
  uiTallyByPlace = MakePage<Ui::PageTallyByPlace>(TabSheet3);
  uiMain->PageControl1->addTab(TabSheet3, QStringLiteral("運用地別集計"));
  uiDailyTally = MakePage<Ui::PageDailyTally>(TabSheet1);
  uiMain->PageControl1->addTab(TabSheet1, QStringLiteral("運用地別日計"));
  uiQsoData = MakePage<Ui::PageQsoData>(TabSheet2);
  uiMain->PageControl1->addTab(TabSheet2, QStringLiteral("交信ﾃﾞｰﾀｰ"));
  uiSettings = MakePage<Ui::PageSettings>(TabSheet4);
  uiMain->PageControl1->addTab(TabSheet4, QStringLiteral(" 設定 "));
  uiJCluster = MakePage<Ui::PageJCluster>(TabSheet5);
  uiMain->PageControl1->addTab(TabSheet5, QStringLiteral("Jｸﾗｽﾀ"));
  uiColourBrowse = MakePage<Ui::PageColourBrowse>(TabSheet10);
  uiMain->PageControl1->addTab(TabSheet10, QStringLiteral("色分けﾌﾞﾗｳｽﾞ"));

  // The five sub-pages go into the settings page's own tab control, so uiSettings must be built
  // before them.
  QTabWidget *pc2 = uiSettings->PageControl2;
  uiExtract = MakePage<Ui::PageExtract>(TabSheet6);
  pc2->addTab(TabSheet6, QStringLiteral("抽出条件"));
  uiOther = MakePage<Ui::PageOther>(TabSheet7);
  pc2->addTab(TabSheet7, QStringLiteral("その他"));
  uiFiles = MakePage<Ui::PageFiles>(TabSheet8);
  pc2->addTab(TabSheet8, QStringLiteral("ﾌｧｲﾙ設定"));
  uiMcsvSource = MakePage<Ui::PageMcsvSource>(TabSheet9);
  pc2->addTab(TabSheet9, QStringLiteral("MCSV原本"));
  uiDbMonitor = MakePage<Ui::PageDbMonitor>(TabSheet11);
  pc2->addTab(TabSheet11, QStringLiteral("DBﾓﾆﾀｰ"));

  // The list buttons sit beside the page tabs.
  uiMain->PageControl1->setCornerWidget(uiMain->Panel2Buttons, Qt::TopRightCorner);

  // The progress panel floats above the pages, centred by FormResize.
  uiMain->Panel6->setParent(central);
  uiMain->Panel6->hide();

  ListView1Items = new ReportItemModel(ReportList::ListView1, this);
  ListView3Items = new ReportItemModel(ReportList::ListView3, this);
  ListView7Data = new VirtualListModel(ReportList::ListView7, this);
  ListView8Data = new VirtualListModel(ReportList::ListView8, this);
  ListViewMcsvData = new VirtualListModel(ReportList::ListViewMcsv, this);
  ListViewMcsvRsData = new VirtualListModel(ReportList::ListViewMcsvRs, this);
  ListView2Data = new QsoListModel(this);
  uiQsoData->ListView2->setModel(ListView2Data);
  uiDailyTally->ListView1->setModel(ListView1Items);
  uiTallyByPlace->ListView3->setModel(ListView3Items);
  uiDbMonitor->ListView7->setModel(ListView7Data);
  uiDbMonitor->ListView8->setModel(ListView8Data);
  uiFiles->ListView_MCSV->setModel(ListViewMcsvData);
  uiFiles->ListView_MCSV_RS->setModel(ListViewMcsvRsData);
  // The lambdas read AwardRows and RoadStationRows when a cell is drawn, so after those vectors
  // change only SetItemCount needs calling. A row past a vector's end reads as empty instead of
  // indexing out of range.
  ListViewMcsvData->CellText = [this](int row, int col) {
    return row < static_cast<int>(AwardRows.size()) ? AwardRows[row].Column(col) : QString();
  };
  ListViewMcsvRsData->CellText = [this](int row, int col) {
    return row < static_cast<int>(RoadStationRows.size()) ? RoadStationRows[row].Column(col) : QString();
  };
}

// Connects every slot named after a control and its event (see Unit1.h).
void TForm1::BindHandlersByName() {
  const QMetaObject *mo = metaObject();
  // A slot is found by its normalized signature, built as object name + event suffix + parameter
  // list; for example, "Button38" + "Click" + "()" gives Button38Click().
  auto slotIndex = [mo](const QString &signature) {
    return mo->indexOfSlot(QMetaObject::normalizedSignature(signature.toLatin1().constData()).constData());
  };
  // Handles slots without arguments: the wrapping lambda drops the signal's arguments, and a
  // missing slot connects nothing.
  auto bind0 = [&](auto *sender, const char *suffix, auto signal) {
    int idx = slotIndex(sender->objectName() + suffix + "()");
    if (idx < 0) return;
    QMetaMethod m = mo->method(idx);
    connect(sender, signal, this, [this, m]() { m.invoke(this, Qt::DirectConnection); });
  };
  // findChildren searches recursively, so the controls of every page (reparented by addTab) and
  // the timers parented to the window are all reached.
  for (QObject *o : findChildren<QObject *>()) {
    if (o->objectName().isEmpty()) continue;
    // Branch order matters. QCheckBox and QRadioButton are QAbstractButtons, so they are tested
    // before the general button case, which would otherwise bind clicked instead of toggled.
    if (auto *cb = qobject_cast<QCheckBox *>(o)) {
      bind0(cb, "Click", &QCheckBox::toggled);
    } else if (auto *rb = qobject_cast<QRadioButton *>(o)) {
      int idx = slotIndex(rb->objectName() + "Click()");
      if (idx >= 0) {
        QMetaMethod m = mo->method(idx);
        // A radio button's slot runs only on the toggle to checked, so switching between two
        // buttons calls only the newly checked button's handler.
        connect(rb, &QRadioButton::toggled, this, [this, m](bool on) {
          if (on) m.invoke(this, Qt::DirectConnection);
        });
      }
    } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
      bind0(b, "Click", &QAbstractButton::clicked);
    } else if (auto *a = qobject_cast<QAction *>(o)) {
      bind0(a, "Click", &QAction::triggered);
    } else if (auto *e = qobject_cast<QLineEdit *>(o)) {
      bind0(e, "Change", &QLineEdit::textChanged);
      bind0(e, "Exit", &QLineEdit::editingFinished);
    } else if (auto *pe = qobject_cast<QPlainTextEdit *>(o)) {
      bind0(pe, "Change", &QPlainTextEdit::textChanged);
    } else if (auto *te = qobject_cast<QTextEdit *>(o)) {
      bind0(te, "Change", &QTextEdit::textChanged);
    } else if (auto *c = qobject_cast<QComboBox *>(o)) {
      bind0(c, "Change", &QComboBox::activated);
    } else if (auto *d = qobject_cast<QDateTimeEdit *>(o)) {
      bind0(d, "Change", &QDateTimeEdit::dateTimeChanged);
    } else if (auto *t = qobject_cast<QTabWidget *>(o)) {
      bind0(t, "Change", &QTabWidget::currentChanged);
    } else if (auto *v = qobject_cast<QAbstractItemView *>(o)) {
      bind0(v, "DblClick", &QAbstractItemView::doubleClicked);
      bind0(v, "Click", &QAbstractItemView::clicked);
      // Only table views get a ColumnClick binding, wired to the header's sectionClicked with the
      // column index passed as an int.
      if (auto *tv = qobject_cast<QTableView *>(v)) {
        int idx = slotIndex(tv->objectName() + "ColumnClick(int)");
        if (idx >= 0) {
          QMetaMethod m = mo->method(idx);
          connect(tv->horizontalHeader(), &QHeaderView::sectionClicked, this,
                  [this, m](int section) { m.invoke(this, Qt::DirectConnection, Q_ARG(int, section)); });
        }
      }
    } else if (auto *tm = qobject_cast<QTimer *>(o)) {
      bind0(tm, "Timer", &QTimer::timeout);
    }
  }
  // Bind<Anything>() slots wire what names cannot express.
  for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
    QMetaMethod m = mo->method(i);
    if (m.methodType() == QMetaMethod::Slot && m.parameterCount() == 0 && m.name().startsWith("Bind"))
      m.invoke(this, Qt::DirectConnection);
  }
}

bool StartupFailed = false;

// The default message stays when error is null or holds something not derived from std::exception.
// Otherwise what() replaces it, decoded with the local 8-bit codec.
void ReportStartupException(std::exception_ptr error) {
  StartupFailed = true;
  QString text = QStringLiteral("起動時に例外が発生しました。");
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception &e) {
    text = QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  ShowExceptionBox(text);
}

void ShowExceptionBox(const QString &text) {
  // exec blocks in a local event loop until the box is closed. With Form1 still null, the box
  // shows without a parent window.
  QMessageBox box(QMessageBox::Critical, QStringLiteral("KESTOVA"), text, QMessageBox::Ok, Form1);
  box.exec();
}

void ExtractWebView2Loader(TForm1 *form) {
  // The embedded browser engine here needs no loader library: only the folder is made,
  // so that the PATH entry points at an existing folder as before.
  form->WebView2LoaderFolder = QDir::toNativeSeparators(DataPath("KESTOVA_DATA/bin/x64"));
  // Also kept in AppPaths, so code outside the window can find the folder.
  AppPaths.WebView2LoaderFolder = form->WebView2LoaderFolder;
  QDir().mkpath(form->WebView2LoaderFolder);
}

void PrependToPath(const QString &folder) {
  QByteArray path = qgetenv("PATH");
  // The folder goes in front, so it is searched first; the result is folder + list separator + the
  // previous PATH, even when PATH was empty.
  qputenv("PATH", QDir::toNativeSeparators(folder).toLocal8Bit() + QDir::listSeparator().toLatin1() + path);
}

void KeepOnScreen(QWidget *window) {
  // The screen is chosen by the frame's centre, falling back to the primary screen; with no screen
  // at all, nothing moves.
  QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  QRect frame = window->frameGeometry();
  if (area.contains(frame)) return;
  // Clamps the top-left corner so the frame fits; max keeps the range valid when the window is
  // larger than the area, pinning it to the left or top edge. For example, with area right 1919,
  // frame width 800 and x 1500, the bound is 1919 - 800 + 1 = 1120, so x becomes 1120.
  int x = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1));
  int y = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1));
  window->move(x, y);
}

int ScaleColumnWidth(TForm1 *form, int width) {
  // Starts from the form's logical DPI, or 96 with no form, and prefers the current screen's
  // logical DPI when there is one; ScaleColumnWidthAt does the arithmetic.
  double ppi = form ? form->logicalDpiX() : 96.0;
  if (auto *screen = form ? form->screen() : nullptr) ppi = screen->logicalDotsPerInchX();
  return ScaleColumnWidthAt(ppi, width);
}

void TForm1::FormCreate() {
  // Both definition lists start empty, so the start-up load fills them only from the cache or from
  // their loaders.
  RoadStationRows.clear();
  AwardRows.clear();
  try {
    // KESTOVA_BOOT is the folder that HandleBootCache reads and writes.
    QDir().mkpath(DataPath("KESTOVA_DATA/KESTOVA_BOOT"));
    QDir().mkpath(DataPath("KESTOVA_DATA/KESTOVA_BAK"));
    ExtractWebView2Loader(this);
    PrependToPath(WebView2LoaderFolder);
    uiOther->StaticText7->setText(QStringLiteral(
        "本ｱﾌﾟﾘを配置するﾌｫﾙﾀﾞを変更するときは以下のﾌｧｲﾙとﾌｫﾙﾀﾞｰを移動してください。\n\n"
        "　　1) KESTOVA.exe\n　　2) 直下ﾌｫﾙﾀﾞ KESTOVA_DATA\n\n　　※本アプリの終了後に移動を行なってください。"));
    // Captures the edits' texts before LoadSettings below can change them, so this step must stay
    // above LoadSettings.
    EditDesignTexts.clear();
    for (QLineEdit *e : SettingsEdits(this)) EditDesignTexts << e->text();
    move(60, 60);
    setWindowTitle(kCaption);
    uiMain->lbl_Version->setText(kCaption);
    // Hints stay 5 s (QToolTip has no global duration; widgets show their tool tips for
    // the platform's time, which the style keeps near that).
    if (!TheQsoList) TheQsoList = new QsoList(ListView2Data);
    const char *bandBoxes[16] = {"CheckBox58", "CheckBox59", "CheckBox60", "CheckBox61", "CheckBox62",
                                 "CheckBox63", "CheckBox64", "CheckBox65", "CheckBox66", "CheckBox67",
                                 "CheckBox68", "CheckBox69", "CheckBox70", "CheckBox71", "CheckBox72",
                                 "CheckBox73"};
    // findChild returns null for a missing box, so entries can be null; index i holds CheckBox58 +
    // i.
    for (int i = 0; i < 16; ++i) BandCheckBoxes[i] = findChild<QCheckBox *>(bandBoxes[i]);
    QTabWidget *pc1 = uiMain->PageControl1;
    pc1->setCurrentWidget(TabSheet1);
    uiSettings->PageControl2->setCurrentWidget(TabSheet6);
    pc1->setTabVisible(pc1->indexOf(TabSheet5), false);
    ScaleDatePickers();
    // Stored in native form with a trailing separator, so a file name can be appended directly.
    AppPaths.ProgramFolder = QDir::toNativeSeparators(ProgramFolder() + "/");
    LoadSettings(this);
    KeepOnScreen(this);
    ReturnTab = TabSheet3;
    pc1->setCurrentWidget(TabSheet3);
    // Called directly so the button visibility matches even when TabSheet3 was already current and
    // no currentChanged signal fires.
    PageControl1Change();
    BuildListColumns();
    uiMain->Panel6->setAutoFillBackground(true);
    uiMain->Panel6->setStyleSheet("QFrame#Panel6 { background: rgb(255, 255, 0); }");
    // The colour browser's profile folder starts empty at every run.
    QString cache1 = DataPath("KESTOVA_DATA/cache1");
    // An existing cache1 is emptied by ClearFolderInside and a missing one is made, so
    // userDataFolder always names an existing folder.
    if (QDir(cache1).exists()) ClearFolderInside(cache1, DataPath("KESTOVA_DATA"));
    QDir().mkpath(cache1);
    uiColourBrowse->EdgeBrowser1->setProperty("userDataFolder", cache1);
    ShowStatusText(QStringLiteral(" しばらくお待ちください..."), true);
    // Timer3 fires only once the event loop runs after FormCreate returns, so the window can show
    // before Timer3Timer's copy and load.
    Timer3->start();
  } catch (...) {
    // The window still comes up, with its QSO store, and the failure is reported.
    if (!TheQsoList) TheQsoList = new QsoList(ListView2Data);
    ReportStartupException(std::current_exception());
  }
}

void TForm1::BuildListColumns() {
  auto scale = [this](int w) { return ScaleColumnWidth(this, w); };
  ApplyReportColumns(uiDailyTally->ListView1, ReportList::ListView1, scale);
  ApplyReportColumns(uiQsoData->ListView2, ReportList::ListView2, scale);
  ApplyReportColumns(uiDbMonitor->ListView7, ReportList::ListView7, scale);
  ApplyReportColumns(uiDbMonitor->ListView8, ReportList::ListView8, scale);
  ApplyReportColumns(uiTallyByPlace->ListView3, ReportList::ListView3, scale);
  ApplyReportColumns(uiFiles->ListView_MCSV_RS, ReportList::ListViewMcsvRs, scale);
  ApplyReportColumns(uiFiles->ListView_MCSV, ReportList::ListViewMcsv, scale);
}

void TForm1::ScaleDatePickers() {
  // Qt scales widgets with the screen's device pixel ratio by itself; the pickers only
  // need their size hints refreshed after a display change.
  for (QDateTimeEdit *d : {uiMain->DatePicker1, uiMain->DatePicker2, uiExtract->DatePicker3}) d->updateGeometry();
}

// Button10 and its two radio buttons show only on the QSO data page and are enabled only when
// ListView2's model has rows; Button52 replaces Button8 on the colour browser page.
void TForm1::PageControl1Change() {
  QWidget *page = uiMain->PageControl1->currentWidget();
  bool qsoPage = page == TabSheet2;
  uiMain->Button10->setVisible(qsoPage);
  uiMain->RadioButton12->setVisible(qsoPage);
  uiMain->RadioButton13->setVisible(qsoPage);
  QAbstractItemModel *m = uiQsoData->ListView2->model();
  uiMain->Button10->setEnabled(m && m->rowCount() > 0);
  uiMain->RadioButton13->setEnabled(uiMain->Button10->isEnabled());
  uiMain->RadioButton12->setEnabled(uiMain->Button10->isEnabled());
  bool colourPage = page == TabSheet10;
  uiMain->Button52->setVisible(colourPage);
  uiMain->Button8->setVisible(!colourPage);
  // UpdateReformatTargetLabel comes with the replace tools.
}

void TForm1::PageControl1Exit() { ReturnTab = uiMain->PageControl1->currentWidget(); }

void TForm1::FormResize() {
  QWidget *p = uiMain->Panel6;
  QWidget *host = p->parentWidget();
  // Centres Panel6 in its host with integer halves; for example, a host 800 wide and a panel 301
  // wide give left 249. The panel moves only when its position differs.
  int left = (host->width() - p->width()) / 2;
  int top = (host->height() - p->height()) / 2;
  if (p->x() != left || p->y() != top) p->move(left, top);
}

void TForm1::RadioButton30Click() {
  // WindowSettings[6] takes 0, 1 or 2 only when the button has focus, so a check set by code
  // without focus leaves the stored choice unchanged.
  if (uiOther->RadioButton30->hasFocus()) WindowSettings[6] = 0;
}
void TForm1::RadioButton31Click() {
  if (uiOther->RadioButton31->hasFocus()) WindowSettings[6] = 1;
}
void TForm1::RadioButton32Click() {
  if (uiOther->RadioButton32->hasFocus()) WindowSettings[6] = 2;
}

void TForm1::Button38Click() {
  // Settings are saved only on mrOk; Cancel or closing the dialog saves nothing.
  if (ShowMessageDlg(QStringLiteral("　　　　 　設定を保存します。　　　　 　"), MsgDlgType::Confirmation,
                     mbOKCancel, QPoint(-1, -1), mbOK, this) == mrOk)
    SaveSettings(this);
}

void TForm1::FormClose() {
  // closed_ makes FormClose run at most once, even if closeEvent arrives again.
  if (closed_) return;
  closed_ = true;
  if (Form2) {
    // Form2's editors are copied back into the hidden sheets first, so the cache save below stores
    // their current texts.
    uiExtract->RichEdit1_TMP->setPlainText(Form2->RichEdit1->toPlainText());
    uiExtract->RichEdit2_TMP->setPlainText(Form2->RichEdit2->toPlainText());
  }
  // The cache is saved before the work lists are freed and before the settings are saved.
  HandleBootCache(true, false);
  // Prefecture indexes: ClearPrefectureIndexes comes with the award definitions.
  for (QStringList **p : WorkListPointers) {
    delete *p;
    *p = nullptr;
  }
  SaveSettings(this);
}

void TForm1::closeEvent(QCloseEvent *event) {
  // A close while an operation runs (it processes events behind the progress panel) is
  // deferred until the panel hides, so no running step works on released state.
  if (!uiMain->Panel6->isHidden()) {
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
  // The flag is cleared before the queued close, so a close still blocked by the panel can set it
  // again; singleShot with 0 runs close() from the event loop after the caller returns.
  QTimer::singleShot(0, this, [this] { close(); });
}

void TForm1::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

bool TForm1::event(QEvent *event) {
  bool result = QMainWindow::event(event);
  // The base handler runs first, then the pickers refresh whenever the window reports a move to
  // another screen.
  if (event->type() == QEvent::ScreenChangeInternal)
    ScaleDatePickers();
  return result;
}
