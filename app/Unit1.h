// TForm1, the main window.
//
// Where the controls live. The window is built from one Qt Designer form per page; every
// control keeps its designer name as objectName and as the member of its page's Ui object,
// so a handler reaches a control as <page object>-><control name>, e.g. uiExtract->Edit21.
//
//   uiMain         (MainFrame.ui)        Panel1 (top bar: Button1 "集計開始", DatePicker1/2,
//                                        Edit24, CheckBox50, CheckBox48, Button29, Button31,
//                                        Button38 ...), Panel2 with PageControl1, Button8,
//                                        Button10, Button52, RadioButton12/13, Panel3 with
//                                        StatusBar1, the progress panel Panel6 (StaticText2/5/6/8/9,
//                                        ProgressBar1)
//   uiTallyByPlace (PageTallyByPlace.ui) TabSheet3 "運用地別集計": ListView3 ...
//   uiDailyTally   (PageDailyTally.ui)   TabSheet1 "運用地別日計": ListView1 ...
//   uiQsoData      (PageQsoData.ui)      TabSheet2 "交信ﾃﾞｰﾀｰ": ListView2, replace panel Panel4 ...
//   uiSettings     (PageSettings.ui)     TabSheet4 " 設定 ": PageControl2, call pick-up Panel19 ...
//   uiExtract      (PageExtract.ui)      TabSheet6 "抽出条件": extraction conditions,
//                                        RichEdit1_TMP, RichEdit2_TMP, DatePicker3 ...
//   uiOther        (PageOther.ui)        TabSheet7 "その他": ListView4, StaticText7, RadioButton30-32 ...
//   uiFiles        (PageFiles.ui)        TabSheet8 "ﾌｧｲﾙ設定": ListView_MCSV, ListView_MCSV_RS ...
//   uiMcsvSource   (PageMcsvSource.ui)   TabSheet9 "MCSV原本": Memo1, Memo5
//   uiDbMonitor    (PageDbMonitor.ui)    TabSheet11 "DBﾓﾆﾀｰ": ListView7, ListView8, Splitter1 ...
//   uiJCluster     (PageJCluster.ui)     TabSheet5 "Jｸﾗｽﾀ": EdgeBrowser2 ...
//   uiColourBrowse (PageColourBrowse.ui) TabSheet10 "色分けﾌﾞﾗｳｽﾞ": EdgeBrowser1, Memo_rich ...
// The full list of controls per page is in ControlIndex.txt beside this file.
// The page widgets themselves are the members TabSheetN of TForm1.
//
// Lists are QTableView; ListView1 and ListView3 hold their rows in a ReportItemModel,
// the virtual lists get their rows from a model over their store (ListColumns.h).
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <exception>
#include <string>
#include <vector>

#include "McsvRow.h"
#include "Extraction.h"
#include "MemTable.h"

// Every page's generated Ui class, so that a handler needs only this header.
#include "ui_MainFrame.h"
#include "ui_PageTallyByPlace.h"
#include "ui_PageDailyTally.h"
#include "ui_PageQsoData.h"
#include "ui_PageSettings.h"
#include "ui_PageExtract.h"
#include "ui_PageOther.h"
#include "ui_PageFiles.h"
#include "ui_PageMcsvSource.h"
#include "ui_PageDbMonitor.h"
#include "ui_PageJCluster.h"
#include "ui_PageColourBrowse.h"

class QAction;
class QCheckBox;
class QMenu;
class QTimer;
class QWidget;
class PrefectureListModel;
class QsoListModel;
class ReportItemModel;
class VirtualListModel;

class TForm1 : public QMainWindow {
  Q_OBJECT

public:
  explicit TForm1(QWidget *parent = nullptr);
  ~TForm1() override;

  // ---- pages (see the table above) ----
  Ui::MainFrame *uiMain = nullptr;
  Ui::PageTallyByPlace *uiTallyByPlace = nullptr;
  Ui::PageDailyTally *uiDailyTally = nullptr;
  Ui::PageQsoData *uiQsoData = nullptr;
  Ui::PageSettings *uiSettings = nullptr;
  Ui::PageExtract *uiExtract = nullptr;
  Ui::PageOther *uiOther = nullptr;
  Ui::PageFiles *uiFiles = nullptr;
  Ui::PageMcsvSource *uiMcsvSource = nullptr;
  Ui::PageDbMonitor *uiDbMonitor = nullptr;
  Ui::PageJCluster *uiJCluster = nullptr;
  Ui::PageColourBrowse *uiColourBrowse = nullptr;

  // The page widgets (each the top-level widget of its page form).
  QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr,
          *TabSheet5 = nullptr, *TabSheet6 = nullptr, *TabSheet7 = nullptr, *TabSheet8 = nullptr,
          *TabSheet9 = nullptr, *TabSheet10 = nullptr, *TabSheet11 = nullptr;

  // One-shot timers: Timer1 10 ms (first tally), Timer3 1 ms (start-up copy and load).
  QTimer *Timer1 = nullptr;
  QTimer *Timer3 = nullptr;

  // Models behind the report lists. ListView1 / ListView3 hold their rows as items;
  // ListView7, ListView8, ListView_MCSV, ListView_MCSV_RS are virtual lists whose row
  // count and cell texts come from their owners. ListView2's model is the QsoList's view.
  ReportItemModel *ListView1Items = nullptr;
  ReportItemModel *ListView3Items = nullptr;
  VirtualListModel *ListView7Data = nullptr;
  VirtualListModel *ListView8Data = nullptr;
  VirtualListModel *ListViewMcsvData = nullptr;
  VirtualListModel *ListViewMcsvRsData = nullptr;
  QsoListModel *ListView2Data = nullptr;  // CellText is set by the QSO list view handlers

  // ---- members made by the constructor ----
  std::vector<McsvRow> RoadStationRows;
  std::vector<McsvRow> AwardRows;
  QString WebView2LoaderFolder;
  std::string LastTallyStatus;
  bool MemoRichPasted = false;
  int SavedEdit2Width = -1;
  std::array<QCheckBox *, 16> BandCheckBoxes{};  // CheckBox58..CheckBox73, BandTable order
  QWidget *ReturnTab = nullptr;

  // ---- shell handlers (app/) ----
  void FormCreate();
  void FormClose();
  void FormResize();
  void PageControl1Change();
  void PageControl1Exit();
  void RadioButton30Click();
  void RadioButton31Click();
  void RadioButton32Click();
  void Button38Click();  // "設定を保存"
  void ScaleDatePickers();
  // The design-time texts of the sixteen settings edits, for "初期値に戻す(&R)".
  QStringList EditDesignTexts;
  // True while FormClose has run (the saved state is released).
  bool Closed() const { return closed_; }

  // Writes a deferred close: a close request that came while Panel6 showed runs now.
  void CloseIfPending();

  // Handlers of the subsystems. Everything declared in these blocks is a Qt slot, and a
  // slot named after a control and its event is connected to that control when the window
  // is built (see BindHandlersByName in Unit1.cpp):
  //   <button>Click()  QPushButton::clicked, QCheckBox::toggled, QRadioButton toggled on,
  //                    QAction::triggered (menu items, e.g. N110Click)
  //   <edit>Change()   QLineEdit / QPlainTextEdit / QTextEdit textChanged, QComboBox activated,
  //                    QDateTimeEdit dateTimeChanged, QTabWidget currentChanged
  //   <edit>Exit()     QLineEdit editingFinished
  //   <list>DblClick() QAbstractItemView doubleClicked;  <list>Click() clicked
  //   <list>ColumnClick(int)  header section clicked
  //   <timer>Timer()   QTimer timeout (Timer1Timer, Timer3Timer; both are single-shot)
  //   Bind<Anything>() called once at the end of the constructor, for wiring that names
  //                    cannot express (context menus, models).
  // Keep helpers whose arguments are not plain Qt / built-in types out of these blocks
  // (a slot's argument types must be complete for the meta-object).
public Q_SLOTS:
  // ---- logbook handlers (defined in logbook/) ----
  void Timer3Timer();
  void Button31Click();  // "更新"
  void Button32Click();  // "参照"
  void Button55Click();  // import the logbook copy (hidden "hdbてすと")
  void Button56Click();  // import the QTH-master copy (hidden "mstてすと")
  void Button57Click();  // record filter of the logbook (Edit46)
  void Button58Click();  // "全再表示" of the logbook
  void Button59Click();  // "全再表示" of the QTH master
  void Button60Click();  // record filter of the QTH master (Edit47); the tally reads ListView8
  void Edit46Enter();
  // page 抽出条件
  void CheckBox36Click();
  void CheckBox28Click();
  void CheckBox7Click();
  void Button4Click();  // bands "一括ｵﾝ"
  void Button5Click();  // bands "一括ｵﾌ"
  void Button6Click();  // modes "一括ｵﾝ"
  void Button7Click();  // modes "一括ｵﾌ"
  void CheckBox40Click();
  void BindLogbookControls();  // monitor lists, digit-only range edits
public:
  // Copy step: mode 0 start-up with prompt, 1 "更新" without.
  void CopyHamlogFiles(int mode);
  bool SelectHamlogFolder();
  void ImportHamlogTable(int mode);
  // The extraction conditions of the page 抽出条件 and the period pickers, as read now.
  ExtractionConditions ReadExtractionConditions();
  // Builds the query of the current conditions; writes back the range edits and
  // empties StartRecNo as the conditions say.
  LogQuery ExtractionQuery();
  // 0 = the query ran; 1 = no database; 2 = the query failed (LastLogQueryError holds
  // the engine's reason, also shown in the status bar as "SQL error: %s").
  int RunLogQuery(const LogQuery &query);
  QString LastLogQueryError;
  std::string StartRecNo;  // record number from which the next tally starts (one run)

  // Memory tables: the imported logbook and QTH master, and the working copies and
  // results of the database monitor's record filters (3/4 logbook, 5/6 QTH master).
  MemTable FDMemTable1, FDMemTable2, FDMemTable3, FDMemTable4, FDMemTable5, FDMemTable6;
  MemTable *LogMonitorDataSet = nullptr;     // shown by ListView7
  MemTable *MasterMonitorDataSet = nullptr;  // shown by ListView8
  qint64 LogMonitorCount = 0;
  qint64 MasterMonitorCount = 0;
public Q_SLOTS:

  // ---- start-up load and cache (defined in app/StartupLoad.cpp, app/BootCache.cpp) ----
public:
  void LoadAndRefresh();
  // save: write the cache; remove: delete its files; neither: load it.
  void HandleBootCache(bool save, bool remove);
  bool AwardsLoadedOnce = false;  // award definitions prepared once in this process
  bool StartupLoadDone = false;   // LoadAndRefresh has run once
  int LastRecNum = 0;             // [DumpFiles] LastRecNum, kept as read
public Q_SLOTS:

  // ---- tally handlers (defined in tally/) ----
  void Button1Click();  // "集計開始"
  void Timer1Timer();   // the first tally after the start prompt
  void F1Click();       // QSO list: "( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始"
  void N110Click();
  void N22Click();
  // prefecture picker ListView4 (page その他) and the prefecture of Edit24
  void BuildPrefectureList();
  void ListView4ColumnClick(int column);  // column -1: no column (apply the checked-first order)
  void Button13Click();  // "全ｵﾝ"
  void Button14Click();  // "全ｵﾌ"
  void CheckBox50Click();
  void Edit24Change();
  void BindTallyControls();  // DatePicker1's double click

public:
  // The tally run behind Button1Click; sender goes on to the steps that take one.
  void RunTally(QObject *sender);
  PrefectureListModel *ListView4Items = nullptr;
  QMenu *PopupMenu8 = nullptr;  // context menu of Button1 "集計開始": N110, N22
  QAction *N110 = nullptr;      // " □  集計開始で運用地別集計画面を表示する"
  QAction *N22 = nullptr;       // " □  集計開始で運用地別日計画面を表示する"

protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool event(QEvent *event) override;

private:
  void BuildPages();
  void BuildListColumns();
  void BindHandlersByName();
  bool closed_ = false;
  bool closePending_ = false;
};

// FormPointers: set as each window is made (main.cpp), in the order Form1, Form2, Form3, Form5.
class TForm2;
class TForm3;
class TForm5;
extern TForm1 *Form1;
extern TForm2 *Form2;
extern TForm3 *Form3;
extern TForm5 *Form5;

// The one QSO store (TheQsoList, logbook/QsoList.h) is made by TForm1::FormCreate, bound
// to ListView2 through ListView2Data, and lives for the process.

// WorkLists: made by the main window's constructor in this order, freed by FormClose.
extern QStringList *AwardSheetHits;
extern QStringList *AreaSheetHits;
extern QStringList *ReshapeTexts1;
extern QStringList *ReshapeTexts2;
extern QStringList *JClusterPageLines;
extern QStringList *AwardNumberIndex;
extern QStringList *RoadStationNumberIndex;
extern QStringList *ColourCallList;

// Scales a list column's design width (designed for 120 ppi) to the main window's ppi.
int ScaleColumnWidth(TForm1 *form, int width);

// Makes KESTOVA_DATA/bin/x64 and sets the loader folder of the main window. The browser
// engine of this platform needs no loader library, so no file is written.
void ExtractWebView2Loader(TForm1 *form);
// PATH becomes folder + list separator + the previous PATH.
void PrependToPath(const QString &folder);
// Moves a window that lies partly outside the screen fully onto it.
void KeepOnScreen(QWidget *window);

// An exception at start-up: shown in the exception box; the process then ends with a
// failure exit code (StartupFailed).
extern bool StartupFailed;
void ReportStartupException(std::exception_ptr error);
void ShowExceptionBox(const QString &text);
