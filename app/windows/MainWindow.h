// MainWindow, the main window: the top bar (Panel1: "集計開始", the period, the prefecture of
// the not-yet-operated places, the mode switches, "集計表表示", "設定を保存"), the page
// control PageControl1 with the list buttons beside its tabs (Panel2), the status bar
// (Panel3) and the progress panel Panel6 floating above the pages.
//
// The window composes one object per page (pages/), makes the operations (operations/:
// the copy step, the start-up load with the close's save, the tally run, the award sheet,
// the area sheets, the award file's reload, the DB monitor's imports, the replace, the SPC
// and single-award files, the colour page and the PDF made a page) over the program's data
// (AppData, data/), which it is handed and which outlives it, and runs them on the pages'
// signals; all its wiring is MainWindowWiring.cpp. The settings file is read and written
// by settings/ (SettingsStore); the window moves its values into and out of its controls
// and pages (MainWindowSettings.cpp). It keeps the design texts of the settings edits and
// what the last tally found.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "AppData.h"
#include "AwardSheetRun.h"
#include "ColourBrowsePage.h"
#include "FilesPage.h"
#include "HamlogCopyStep.h"
#include "MemTable.h"
#include "Progress.h"
#include "QsoList.h"
#include "ResultListUi.h"
#include "Settings.h"
#include "SheetSettings.h"
#include "SheetWindow.h"
#include "SpcFileWrite.h"
#include "StartupLoad.h"
#include "TallyOperation.h"

namespace Ui {
class MainWindow;
}
struct AreaSheetInput;
class AreaSheetRun;
class AwardFileReload;
struct AwardFileReloadRequest;
class ColourPageWrite;
struct ColourPageWriteRequest;
class PdfToPageConversion;
struct PdfToPageRequest;
class HamlogTableImport;
class ReplaceRun;
class SingleAwardFileWrite;
struct SingleAwardFileRequest;
struct ReplaceRequest;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
struct SettingsTransfer;
class DbMonitorPage;
class EditMenu;
class ExtractPage;
class JClusterPage;
class McsvSourcePage;
class OtherPage;
class QsoDataPage;
class SettingsPage;
class TallyListPage;
class PeriodMenu;
struct TallyItem;
class WindowReports;

class HelpWindow;
class SearchDialog;

// The pages of the main window, in the order of their tabs.
struct MainPages {
  TallyListPage *tallyByPlacePage = nullptr;     // TabSheet3 "運用地別集計"
  TallyListPage *dailyTallyPage = nullptr;       // TabSheet1 "運用地別日計"
  QsoDataPage *qsoDataPage = nullptr;            // TabSheet2 "交信ﾃﾞｰﾀｰ"
  SettingsPage *settingsPage = nullptr;          // TabSheet4 " 設定 " with PageControl2:
  ExtractPage *extractPage = nullptr;            //   TabSheet6 "抽出条件"
  OtherPage *otherPage = nullptr;                //   TabSheet7 "その他"
  FilesPage *filesPage = nullptr;                //   TabSheet8 "ﾌｧｲﾙ設定"
  McsvSourcePage *mcsvSourcePage = nullptr;      //   TabSheet9 "MCSV原本"
  DbMonitorPage *dbMonitorPage = nullptr;        //   TabSheet11 "DBﾓﾆﾀｰ"
  JClusterPage *jClusterPage = nullptr;          // TabSheet5 "Jｸﾗｽﾀ" (hidden)
  ColourBrowsePage *colourBrowsePage = nullptr;  // TabSheet10 "色分けﾌﾞﾗｳｽﾞ"
};

// The window offers its pages, what it has loaded and a few services (a tally run, the
// start-up load, the settings file, an area sheet, a look-up, the list copy); the data it
// keeps and the steps of its handlers stay its own.
class MainWindow : public QMainWindow,
                   public SheetWindowHost,
                   public HamlogCopyHost,
                   public TallyHost,
                   public SpcFileHost {
  Q_OBJECT

 public:
  // `data` outlives the window.
  explicit MainWindow(AppData &data, QWidget *parent = nullptr);
  ~MainWindow() override;

  // The other windows as they are made (AppWindows); none of them is required.
  void SetWindows(SheetWindow *sheet, SearchDialog *search, HelpWindow *help);
  // Builds the pages and reads the settings; the start-up copy follows on its timer.
  void FormCreate();
  // The sheet window's part of the settings: read with the others before the sheet
  // window exists, handed to it and to the search dialog.
  SheetSettings &SheetWindowSettings() { return sheetSettings_; }
  // The progress panel and the status bar, which the long steps report to.
  ProgressPanel &Progress() { return progress_; }
  const MainPages &Pages() const { return pages_; }
  EditMenu *editMenu() const { return editMenu_; }

  // The design-time texts of the sixteen settings edits, for "初期値に戻す(&R)", in the
  // order of SettingsEdits().
  const QStringList &EditDesignTexts() const { return editDesignTexts_; }

  // The start-up copy runs on a 1 ms timer once the window is made; stopping the timer
  // leaves the window without data until the user loads it.
  QTimer &StartupCopyTimer() { return *startupCopyTimer_; }
  // The start-up load of the copies in the data folder: its request read from the window
  // and its result shown; done once it has run to its end.
  void LoadStartupData();
  bool StartupLoadDone() const { return startupLoad_->Done(); }
  // The first tally after the start-up load waits on its timer.
  bool FirstTallyDue() const;
  // The page to come back to when a tally starts on "色分けﾌﾞﾗｳｽﾞ".
  QWidget *ReturnPage() const { return returnPage_; }

  // The settings as the main window and its pages hold them: applying moves a value in
  // (in the order of the keys in the file, the held "未運用地を集計に追加" last; `now` is
  // the start-up period's today), collecting gives them back.
  void ApplySettings(Settings s, const QDateTime &now);
  Settings CollectSettings();
  // The settings file applied (once, as the window is made); written with a failure told
  // to the user ("設定を保存" without its question), false on failure.
  void LoadSettings();
  bool SaveSettings();

  // "集計開始".
  void startTallyClicked();
  // A tally run as asked for with `keys` held (the button, its timer after the start
  // prompt, a double click on "至", the QSO list's run from a record): nothing while a
  // run may not start (TallyMayStart).
  void RunTally(const ModifierKeys &keys, const std::string &startRecNo = std::string());
  // What the last tally found, and its closing status text.
  const TallyRunState &LastTally() const { return lastTally_; }
  const QString &LastTallyStatus() const { return lastTallyStatus_; }
  // The daily tally, the QSO list or the tally by place as text on the clipboard; any
  // other list leaves the clipboard as it is.
  void CopyListToClipboard(ReportList list);
  // The area sheet of a tally row (the daily tally's, tallyByPlace false, or the tally by
  // place's) shown in the sheet window; nothing without the sheet window or the QSO store.
  void OpenAreaSheet(const TallyItem &row, bool tallyByPlace);
  // The same for a row as the list's report model holds it (its cells as shown).
  void OpenAreaSheet(const QStringList &listRow, bool tallyByPlace);
  // The look-up of the selected row of the source's list, or of the sheet window's word
  // (sheetWord, WebLookupSource::SheetWord). Fills an address template of the page "その他"
  // with a word of the row and opens it in the browser chosen in "使用ﾌﾞﾗｳｻﾞ"; opens nothing
  // when the row or the template gives nothing to look up. The lists leave a failure
  // unreported; the sheet window reports it.
  WebLookupResult OpenWebLookup(WebLookupMode mode, WebLookupSource source, const QString &sheetWord = QString());
  // A list row's date text into the period pickers; an invalid date is refused with a
  // message and the pickers keep their dates.
  void TransferPeriodDate(PeriodTarget target, const QString &dateText);
  // "ﾍﾙﾌﾟ": the help window over this one.
  void ShowHelp();
  // True once FormClose has run (the saved state is released).
  bool Closed() const { return closed_; }

  // SheetWindowHost
  QRect MainWindowFrame() const override;
  SheetTransferSettings TransferSettings() const override;
  SheetTransferTargets TransferTargets() const override;
  void TransferTaken(const std::optional<QString> &remarks, const std::optional<QString> &cwText) override;
  QString CallSignPattern() const override;
  WebLookupResult LookUpSheetWord(LookupTemplate which, const QString &word) override;
  void RebuildAwardSheet() override;

  // HamlogCopyHost
  CopyPromptAnswer AskToCopy(const QString &prompt) override;
  // The folder dialog; the chosen folder goes into the settings and the folder edit.
  std::optional<QString> ChooseHamlogFolder() override;
  // The keyboard as it is.
  ModifierKeys HeldKeys() override;

  // SpcFileHost: the save dialog of an SPC file.
  std::optional<QString> ChooseSpcFile() override;

  // TallyHost (MainWindowTallyHost.cpp): what the window does while a run goes on.
  void BeginRun(const TallyRequest &request) override;
  void ShowPage(TallyPage page) override;
  void ShowQsoPage() override;
  void ShowPeriod(const TallyPeriod &period) override;
  void ShowStoreCount(int count) override;
  void ShowLists(const TallyResult &result) override;
  void BeginSheets() override;
  // The award / road-station run of a tally's results: the detection, then the sheet
  // shown in the sheet window and kept for the start-up cache. False when not due.
  bool BuildAwardSheet(const TallyResult &result) override;
  void FinishSheets(bool show) override;

 protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool event(QEvent *event) override;

 private:
  // Whether a run may start: the window's own state, which "集計開始" shows. Off in
  // J-Cluster mode until a result page is there; on after a DB-monitor filter of the
  // logbook and off after its "全再表示"; off while a run goes on. The QSO list's
  // "( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始" follows it too.
  void SetStartEnabled(bool enabled);
  // A run starts only while none runs, no other operation holds the progress panel (it
  // blocks the top bar) and starting is on.
  bool TallyMayStart() const;
  // "更新" of the award group on "ﾌｧｲﾙ設定": the award file read again, the page and the
  // lists that show the definitions after it.
  void ReloadAwardFile(const AwardFileReloadRequest &request);
  // A header click of a definition list: the list sorted by that column.
  void SortDefinitionList(DefinitionKind kind, int column);
  // "hdbてすと" / "mstてすと" of the DB monitor: the copy imported, its list shown.
  void ImportHamlogTable(HamlogImportMode table);
  // "置換" of the QSO list: the marked rows replaced as its panel asks.
  void ReplaceInQsoList(const ReplaceRequest &request);
  // The SPC file of the call signs the pick-up on " 設定 " found.
  void WritePickedCallsSpcFile(const QStringList &calls);
  // "単一ｱﾜｰﾄﾞのMCSVﾌｧｲﾙを作成し更新する": the file written and made the award file.
  void WriteSingleAwardFile(const SingleAwardFileRequest &request);
  // The clipboard colour editor's page written and shown in the colour browser.
  void WriteColourPage(const ColourPageWriteRequest &request);
  // "WordでPDF-HTML変換": the colour browser's PDF made a page and shown; the button is
  // off while the download lets events in.
  void ConvertPdfToPage(const PdfToPageRequest &request);
  void FormClose();
  void FormResize();
  void ScaleDatePickers();
  // Where the start-up load finds its files.
  StartupPaths Paths() const;
  // The copy step and what follows it: the start-up load, the file settings page or
  // the end of the program.
  void CopyHamlogFiles(HamlogCopyRequest::Mode mode);
  // The places never operated that join the lists, as the top bar and the settings choose
  // them; the tally run and the award sheet read the same.
  NotOperatedChoice CurrentNotOperatedChoice() const;
  // The settings the award run and its sheet read, as they stand now.
  AwardSheetOptions CurrentAwardSheetOptions() const;
  std::vector<QLineEdit *> SettingsEdits() const;
  // The page control's frame on the screen, where the sheet window opens an area sheet.
  QRect PagesFrame() const;
  // Ends the program from the start prompt: nothing is saved (FormClose does not run).
  void TerminateWithoutSaving();
  // A close request that came while the progress panel showed runs now.
  void CloseIfPending();

  // ---- handlers of the window's own controls ----
  void writeSpcFileClicked();     // "SPCﾌｧｲﾙ作成": the super-check-partial file of the QSO list
  void showSheetsClicked();       // "集計表表示": the sheet window with the last sheets
  void saveSettingsClicked();     // "設定を保存"
  void switchJClusterMode();      // "J-ｸﾗｽﾀ集計": the J-Cluster mode on or off
  void searchPageAgainClicked();  // "▲": the search page again
  void enableNotOperatedByPrefecture();
  void prefecturePatternChanged();
  void shownPageChanged();
  void rememberReturnPage();
  void firstTallyTimerFired();
  void startupCopyTimerFired();
  void showPlaceTallyAfterRunClicked();
  void showDailyTallyAfterRunClicked();
  void copyListClicked();    // "ｺﾋﾟｰ"
  void fitColumnsClicked();  // "列幅調整" (hidden)
  // "ﾌｧｲﾙ設定" of the top bar: the settings page "ﾌｧｲﾙ設定".
  void showFileSettingsClicked();
  // "ｺﾋﾟｰ" is on while the list of the page on show has rows; off on any other page.
  void EnableCopyButton();
  // The call-sign pick-up strip above the settings pages shows with the extraction page.
  void ShowPickUpStrip();
  // The J-Cluster page's search form is pre-filled with the period, the prefecture
  // pattern and the search address as they stand.
  void TellJClusterConditions();
  // The progress panel came or went: the tally-by-place list shows its hints only while
  // no operation runs, a close that waited for the panel runs, and a window left without
  // a control with the focus (the one that had it went with its page) has it on "集計開始".
  void ProgressIdleChanged(bool idle);
  // "集計開始" (Button1), the first control of the window's Tab order, takes the focus, or
  // where it cannot (J-Cluster mode turns it off), the first control after it that can.
  void FocusFirstControl();

  void MoveSettings(Settings &s, const SettingsTransfer &t, const QDateTime &now);
  // The settings as they are written: the prefecture list's scroll position kept first.
  Settings SettingsToSave();
  // The constructor's steps (MainWindow.cpp): the pages; the top bar's timers, menus and
  // help button "ﾍﾙﾌﾟ" (Button49); the operations over the program's data; the progress
  // panel over the window's controls; the edit menus. FormCreate sizes the list columns.
  void BuildPages();
  void BuildTopBar();
  void MakeOperations();
  void InstallProgressPanel();
  void AttachEditMenus();
  void BuildListColumns();
  // The wiring (MainWindowWiring.cpp), every connection of the window: what the pages
  // ask of the window and its operations; the top bar's controls with the start menu, the
  // timers and the J-Cluster page's conditions; the period menus and the double click on
  // "至"; the result lists with each other and what they ask beyond that; the colour
  // browse with its clipboard editor; the settings pages' links and the help button.
  void Wire();
  void ConnectPageRequests();
  void ConnectTopBar();
  void ConnectPeriodMenus();
  void ConnectResultLists();
  void ConnectListRequests();
  void ConnectColourBrowsing();
  void ConnectSettingsPages();
  // The period menus: `end` takes the other end's day, today, or today for both ends
  // (the other end then takes its day); the start takes the start-up date of the
  // extraction page.
  void SetPeriodToOtherEnd(PeriodTarget end);
  void SetPeriodToToday(PeriodTarget end);
  void SetPeriodTodayOnly(PeriodTarget clicked);
  void SetPeriodStartToStartUpDate();
  // "( &4 ) 一覧選択行の年月日にする": the selected row of the list shown.
  void SetPeriodFromShownList(PeriodTarget end);
  // What the colour-browsing page and its clipboard editor ask of the window
  // (MainWindowWebTools.cpp): the settings of "その他" they read, told as they change;
  // "設定画面へ" with the setting in the focus; the page shown, or the page it came from
  // again; the editor shown on the extraction page.
  void TellColourBrowseSettings();
  void ShowColourBrowseSetting(ColourBrowsePage::Setting setting);
  void ShowColourBrowsePage();
  void LeaveColourBrowsePage();
  void ShowClipboardEditor();
  // A look-up of the selected row of `list` from its menu: in the browser, or the colour
  // browse of a tally row's call signs.
  void LookUpListRow(ListLookup kind, ReportList list);
  // The area sheet of row `row` of the daily tally or of the tally by place.
  void OpenAreaSheetOfListRow(ReportList list, int row);
  // The award / road-station sheet of the last detection: what it reads as it stands now,
  // and the sheet built from it, shown and kept for the start-up cache.
  AwardSheetRequest CurrentAwardSheetRequest() const;
  void ShowBuiltAwardSheet(const AwardSheetRequest &request, const TallyLists &lists);
  // The start-up load's result shown (its lists showed as the cache was read): the sheets,
  // the definitions and the pages that follow the loaded data; then the definition files
  // that could not be read.
  void ShowStartupLoadResult(const StartupLoadResult &result);
  // The two tally lists as a run or the cache gives them, or none.
  void ShowTallyLists(TextRows daily, TextRows places);
  void ShowTallyLists(std::vector<QStringList> daily, std::vector<QStringList> places);
  void ClearTallyLists();
  // The tally run's request as the window stands, with the keys of the start prompt that
  // no run has used yet; its result shown.
  TallyRequest ReadTallyRequest(const ModifierKeys &keys, const std::string &startRecNo);
  void ShowTallyResult(const TallyResult &result);
  // What an area sheet reads from the window: the user modes of the extraction page, the
  // ranking limit of ComboBox1 ("ALL" = no limit) and the J-Cluster mode of the last tally.
  AreaSheetInput CurrentAreaSheetInput() const;
  // "( &G ) 現在行のﾚｺｰﾄﾞ番号以降の同一Remarks ｴﾘｱ別集計(+色分け)" of the QSO list: the
  // search dialog in its Remarks mode offers the row's Remarks; the area sheet of what it
  // finds is shown, and its call signs become the colour browser's list.
  void RunRemarksSearch(int row, const QString &rowRemarks, const QString &popupRecNo);
  // The words of the look-up's row; none when the source's list has no row selected.
  std::optional<WebLookupRow> ReadWebLookupRow(WebLookupSource source, const QString &sheetWord) const;

  AppData &data_;
  std::unique_ptr<Ui::MainWindow> ui_;
  MainPages pages_;
  QStringList editDesignTexts_;
  // One-shot timers: 10 ms (first tally), 1 ms (start-up copy and load).
  QTimer *firstTallyTimer_ = nullptr;
  QTimer *startupCopyTimer_ = nullptr;
  // Context menu of "集計開始": which list a tally shows at its end.
  QMenu *startButtonMenu_ = nullptr;
  PeriodMenu *startPeriodMenu_ = nullptr;      // PopupMenu5 of "自"
  PeriodMenu *endPeriodMenu_ = nullptr;        // PopupMenu7 of "至"
  QPushButton *helpButton_ = nullptr;          // "ﾍﾙﾌﾟ" (Button49)
  QAction *showPlaceTallyAfterRun_ = nullptr;  // " □  集計開始で運用地別集計画面を表示する"
  QAction *showDailyTallyAfterRun_ = nullptr;  // " □  集計開始で運用地別日計画面を表示する"
  QWidget *returnPage_ = nullptr;
  std::unique_ptr<HamlogCopyStep> copyStep_;
  ProgressPanel progress_;                  // the panel Panel6 and the status bar
  std::unique_ptr<WindowReports> reports_;  // how the operations report while they run
  std::unique_ptr<StartupLoad> startupLoad_;
  std::unique_ptr<TallyOperation> tally_;
  std::unique_ptr<AwardSheetRun> awardSheetRun_;
  std::unique_ptr<AreaSheetRun> areaSheetRun_;
  std::unique_ptr<AwardFileReload> awardFileReload_;
  std::unique_ptr<HamlogTableImport> hamlogTableImport_;
  std::unique_ptr<ReplaceRun> replaceRun_;
  std::unique_ptr<SpcFileWrite> spcFileWrite_;
  std::unique_ptr<SingleAwardFileWrite> singleAwardFileWrite_;
  std::unique_ptr<ColourPageWrite> colourPageWrite_;
  std::unique_ptr<PdfToPageConversion> pdfToPage_;
  SheetSettings sheetSettings_;
  SheetWindow *sheetWindow_ = nullptr;
  SearchDialog *searchDialog_ = nullptr;
  HelpWindow *helpWindow_ = nullptr;
  EditMenu *editMenu_ = nullptr;
  ModifierKeys promptKeys_;   // held at the copy step's prompt, until a tally uses them
  TallyRunState lastTally_;   // what the last tally found
  QString lastTallyStatus_;   // the closing status of the last tally
  bool running_ = false;      // a tally run is going on
  bool startEnabled_ = true;  // a run may start (SetStartEnabled); "集計開始" shows it
  bool closed_ = false;
  bool closePending_ = false;
  bool terminating_ = false;
};
