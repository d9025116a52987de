// The sheet window: the area sheet (RichEdit2, SheetKind::Area) and the award /
// road-station sheet (RichEdit1, SheetKind::Award), one of them shown at a time, with the
// context menu PopupMenu4 of both sheets, find and F3 stepping (with the search dialog),
// zoom, the sheet font, the print preview and printing, the PNG picture, the tagged
// copy, the edit menu, sending a sheet line to Turbo HAMLOG / the clipboard / Dralo, and
// web and map look-ups.
//
// What the main window calls (all on the GUI thread):
//   BeginTally()                 at the start of "集計開始": both sheets and hit lists
//                                emptied, the award sheet's kind and caption.
//   ShowAwardSheet(text)         the award / road-station sheet into RichEdit1, shown.
//   FinishTally(show)            at the end of "集計開始": visible or hidden as chosen
//                                at its start ("集計表を同時出力する").
//   ShowAreaSheet(sheet, rect)   an area sheet made by BuildAreaTally into RichEdit2,
//                                shown.
//   RestoreSheets(award, area)   the cached sheets at the end of a load.
//   ToggleSheetWindow()          "集計表表示": show, switch sheets or hide.
// The Remarks search of the QSO list uses the search dialog (SearchDialog.h).
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PeerMessenger.h"
#include "SheetEdit.h"
#include "SheetLookup.h"
#include "SheetSettings.h"
#include "SheetTransfer.h"
#include "TransferTargets.h"
#include "WebLookup.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QStatusBar;
class QTimer;
class SearchDialog;
struct AreaSheet;
enum class SheetConversion;

// The two sheets of the window.
enum class SheetKind {
  Area,   // RichEdit2: an area sheet of a tally row or of a Remarks search
  Award,  // RichEdit1: the award / road-station sheet of the last tally
};

// What the sheet window asks of the main window: where it is, the settings of a
// sheet-line transfer and of the look-ups, and the transfer's history.
class SheetWindowHost {
 public:
  virtual ~SheetWindowHost() = default;
  // The main window's frame on the screen.
  virtual QRect MainWindowFrame() const = 0;
  // The settings and targets of a sheet-line transfer as the settings pages hold them;
  // the sheet window adds its own options (half-width kana, "ー" and spaces) and itself.
  virtual SheetTransferSettings TransferSettings() const = 0;
  virtual SheetTransferTargets TransferTargets() const = 0;
  // A target took the text: the history edits show it.
  virtual void TransferTaken(const std::optional<QString> &remarks, const std::optional<QString> &cwText) = 0;
  // The call-sign pattern a look-up recognises, and the look-up of a sheet's word with
  // the web-search or the map template, on the same road as the result lists' look-ups.
  virtual QString CallSignPattern() const = 0;
  virtual WebLookupResult LookUpSheetWord(LookupTemplate which, const QString &word) = 0;
  // "( &R ) 最新の情報に更新": the award / road-station sheet built again from the last
  // tally and shown through ShowAwardSheet.
  virtual void RebuildAwardSheet() = 0;
};

class SheetWindow : public QMainWindow {
  Q_OBJECT
 public:
  // settings: the sheet window's part of the settings, held by the main window (or by
  // whoever makes the window) for as long as the window lives. host: the main window;
  // without one the window places itself at the screen's corner and a transfer or a
  // look-up does nothing.
  explicit SheetWindow(SheetSettings &settings, SheetWindowHost *host = nullptr, QWidget *parent = nullptr);
  ~SheetWindow() override;
  // The program's search dialog; without one the window makes its own.
  void SetSearchDialog(SearchDialog *dialog) { searchDialog_ = dialog; }

  // ---- what the other windows call -------------------------------------------------
  void BeginTally();
  // The award / road-station sheet: RichEdit1 gets the text (CR LF or LF line breaks),
  // it becomes the sheet shown, its hit list and the status are emptied, the highlight of
  // the selection removed, and the window is shown.
  void ShowAwardSheet(const QString &text);
  void FinishTally(bool showSheet);
  // The area sheet: the window is hidden, its hit list and the status emptied, the lines
  // written into RichEdit2 (when the sheet was built; otherwise RichEdit2 keeps its
  // text), the build's messages shown; the first time since the start the window moves
  // to 40 pixels right of and 60 below the top-left corner of `pageControlOnScreen` (the
  // main window's page control); then the area sheet is the one shown and the window is
  // shown.
  void ShowAreaSheet(const AreaSheet &sheet, const QRect &pageControlOnScreen);
  // The sheets of the start-up cache, at the end of a load: RichEdit1 and RichEdit2 get
  // their texts; the window is neither shown nor hidden.
  void RestoreSheets(const QString &awardSheet, const QString &areaSheet);
  void ToggleSheetWindow();
  // Raises and activates the window.
  void BringToFront();

  // ---- the window's state --------------------------------------------------------------
  SheetEdit *AwardSheetView() const { return awardSheet_; }  // RichEdit1
  SheetEdit *AreaSheetView() const { return areaSheet_; }    // RichEdit2
  // The sheet shown (or to be shown when the window shows).
  SheetKind ShownSheet() const { return shown_; }
  SheetEdit *VisibleSheet() const;
  // The find hits of a sheet ("%20d%20d", start and length).
  const QStringList &HitsOf(SheetKind sheet) const { return sheet == SheetKind::Area ? areaHits_ : awardHits_; }

  // The simple text of StatusBar1.
  QString StatusText() const;
  void SetStatusText(const QString &text);

  // Marks every occurrence of a word in the visible sheet and makes them its hit list;
  // returns the number of hits.
  int FindAllInSheet(const QString &word);
  // The search dialog's ENTER and ESC on the visible sheet.
  void RunSheetSearch(const QString &word);
  void CancelSheetSearch();

  // The default beep of a refused key or find (beeped tells it).
  void Beep();

  // The word of the last web or map look-up from a sheet (Shift-JIS).
  const std::string &LookupWord() const { return lookupWord_; }

  // How a sheet line reaches Turbo HAMLOG and Dralo (the helper under Wine on Linux).
  const PeerMessengerOptions &PeerOptions() const { return peerOptions_; }
  void SetPeerOptions(const PeerMessengerOptions &options) { peerOptions_ = options; }
  // The helper kept running for the transfers, started when the window shows.
  const std::shared_ptr<PeerHelperSession> &PeerSession() const { return peerSession_; }

  // ---- printing ---------------------------------------------------------------------------
  QPrinter *Printer() const { return printer_.get(); }
  // The preview's pages: where each begins in the sheet, and the page shown (0-based).
  const std::vector<int> &PageOffsets() const { return pageOffsets_; }
  int CurrentPage() const { return currentPage_; }
  // "( &P ) 印刷プレビュー": the preview of the shown sheet in place of the sheets.
  void OpenPrintPreview();
  // "閉じる" of the preview: the sheet again.
  void ClosePrintPreview();
  // The wheel over the preview's page: down the next page, up the previous one.
  void PreviewWheel(int delta);
  void SelectPrinter(const QString &name, int orientation, int copies);
  // The sheet as a PNG picture with a frame of 0-2 pixels, saved where the user says.
  void ExportSheetAsPng(SheetEdit *sheet, int frame);

  // A double click selects the word under the caret (blanks and line ends part words).
  void SelectWordAtCaret(SheetEdit *sheet);

 signals:
  void beeped();

 protected:
  void showEvent(QShowEvent *event) override;
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
#ifdef _WIN32
  bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
#endif

 private:
  void BuildSheets();
  void BuildPopupMenu();
  void BuildPreview();
  void PlaceAtStart();
  void PrepareShownSheet();
  // The shown sheet's kind, shown with its title, font and caption.
  void ShowSheetOfKind();
  QStringList &Hits(SheetKind sheet) { return sheet == SheetKind::Area ? areaHits_ : awardHits_; }
  // The settings' font record of a sheet (its print orientation too).
  SheetFontRecord &FontOf(SheetKind sheet) { return settings_.fonts[static_cast<size_t>(sheet)]; }
  QStringList &VisibleHits() { return Hits(shown_); }
  // The selection of the visible sheet loses any background a find gave it.
  void ClearSelectionHighlight();
  void ApplyWindowFont(SheetEdit *sheet);
  void SetCaption();
  // Every text that a sheet gets from outside comes in here: it replaces the sheet's whole
  // text in plain characters (no find mark of the old text stays), and the sheet's find
  // hits and the find status go with the old text.
  void SetSheetText(SheetKind sheet, const QString &text);

  // ---- handlers ----
  void ChooseFont();  // "( &J ) フォント"
  void ApplyDialogFont(const QFont &font);
  void SheetKeyPressed(SheetEdit *sheet, QKeyEvent *event);  // F3 steps through the hits
  void SheetShortcut(SheetEdit *sheet, QKeyEvent *event);    // CTRL+F, CTRL+A
  void ShowZoomAfterWheel(SheetEdit *sheet);
  void OpenSheetMenu(SheetEdit *sheet, const QPoint &globalPos);
  void UpdateMenuChecks();
  void ReopenPopupMenu();
  void ToggleCaseSensitiveFind();  // "( &D ) 大小文字区別 ( a A )  [設定]"
  void ToggleEditing();            // "( &E ) 編集を許可する   [設定]"
  void OpenSearch();               // "( &F ) 検索"
  void ClearSearchHistory();       // "( &K ) 検索ヒストリ消去"
  void RefreshAwardSheet();        // "( &R ) 最新の情報に更新"
  void ZoomIn();                   // "( &+ ) 拡大表示"
  void ZoomOut();                  // "( &- ) 縮小表示"
  void ZoomReset();                // "( &0 ) 100%表示"
  void PrintSheet();               // "印刷" of the preview
  void SetUpPrinter();             // "設定" of the preview
  void PreviousPage();             // "前頁"
  void NextPage();                 // "次頁"
  void LayoutPreviewPage();
  void UpdatePageButtons();
  void PaginateSheet();
  void StorePrinterChoice();
  void PaintPreview(QPrinter *printer);
  int PageCount() const;
  void StartPngExport();  // "( &Q ) PNGﾌｧｲﾙを作成する", 100 ms later
  void ExportShownSheetAsPng();
  void CopyTagged();  // "( &T ) タグ付きコピー"
  // The edit menu on the sheet the menu was opened on.
  SheetEdit *PopupSheet();
  void Undo();
  void Cut();
  void Copy();
  void Paste();
  void Delete();
  void SelectAll();
  void ConvertSelection(SheetConversion kind);
  // Sending a sheet line; web and map look-ups.
  void ToggleHalfWidthKana();      // "( &3 ) カナを半角にして転記  [設定]"
  void ToggleRemoveBarAndSpace();  // "( &4 ) ーとｽﾍﾟｰｽを除き転記  [設定]"
  void TransferSheetLine(bool stationMoves);
  void ShowTransferNotice(const QString &notice);
  void LookUp(bool mapItem);

  SheetSettings &settings_;
  SheetWindowHost *host_ = nullptr;
  SearchDialog *searchDialog_ = nullptr;
  SearchDialog *ownSearchDialog_ = nullptr;
  SheetEdit *awardSheet_ = nullptr;
  SheetEdit *areaSheet_ = nullptr;
  QWidget *sheetArea_ = nullptr;   // Panel2: the sheets and the preview's page
  QWidget *previewBar_ = nullptr;  // PanelControls
  QPushButton *printButton_ = nullptr, *setupButton_ = nullptr, *closeButton_ = nullptr;
  QPushButton *previousButton_ = nullptr, *nextButton_ = nullptr;
  QLabel *pageLabel_ = nullptr;  // LabelZoomDisp
  QPrintPreviewWidget *previewPage_ = nullptr;
  QStatusBar *statusBar_ = nullptr;  // StatusBar1
  QLabel *statusText_ = nullptr;     // the simple panel of StatusBar1
  QMenu *menu_ = nullptr;            // PopupMenu4
  QAction *undo_ = nullptr, *cut_ = nullptr, *copy_ = nullptr, *paste_ = nullptr, *delete_ = nullptr;
  QAction *selectAll_ = nullptr, *fullWidth_ = nullptr, *halfWidth_ = nullptr, *upper_ = nullptr, *lower_ = nullptr;
  QAction *taggedCopy_ = nullptr, *find_ = nullptr, *caseSensitive_ = nullptr, *editing_ = nullptr;
  QAction *halfWidthKana_ = nullptr, *removeBarAndSpace_ = nullptr, *printPreview_ = nullptr;
  QAction *webLookup_ = nullptr, *mapLookup_ = nullptr;
  QTimer *pngTimer_ = nullptr;  // 100 ms after "( &Q ) PNGﾌｧｲﾙを作成する"
  // The sheet shown's font (its record in the settings' fonts), with the style last
  // chosen in the font dialog.
  QFont windowFont_;
  int windowColour_ = 0;
  int printCopies_ = 1;
  SheetEdit *popupComponent_ = nullptr;
  QPoint lastPopupPos_;
  SheetEdit *previewSheet_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  SheetKind shown_ = SheetKind::Area;
  QString title_;                     // of the sheet shown, in the caption after the program's
  QStringList areaHits_, awardHits_;  // the find hits of the area sheet and of the award sheet
  PeerMessengerOptions peerOptions_;
  std::vector<int> pageOffsets_{0};
  int currentPage_ = 0;
  static constexpr int kPreviewPercent = 50;
  // The client area of the form's design, where the window opens until the user sizes it.
  static constexpr QSize kDesignClientSize{607, 397};
  QString printerName_;  // the printer chosen in the printer setup, until the program ends
  std::string lookupWord_;
  bool areaSheetPlaced_ = false;  // the first area sheet since the start placed the window
  QString transferNotice_;        // the status text the last transfer left, if any
  QString statusBeforeNotice_;    // the status text it replaced
  std::shared_ptr<PeerHelperSession> peerSession_ = std::make_shared<PeerHelperSession>();
};
