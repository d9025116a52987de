// SheetWindow, the sheet window: the area sheet (RichEdit2, SheetMode 0) and the award /
// road-station sheet (RichEdit1, SheetMode 1), one of them shown at a time, with the
// context menu PopupMenu4 of both sheets, find and F3 stepping (with the search dialog
// SearchDialog), zoom, the sheet font, the print preview and printing, the PNG picture, the
// tagged copy, the edit menu, sending a sheet line to Turbo HAMLOG / the clipboard /
// Dralo, and web and map look-ups.
//
// What the main window calls (all on the GUI thread):
//   BeginTally()                 at the start of "集計開始": both sheets and hit lists
//                                emptied, SheetMode 1 and the award sheet's caption.
//   ShowAwardSheet(text)         the award / road-station sheet into RichEdit1, shown.
//   FinishTally(show)            at the end of "集計開始": visible or hidden as chosen
//                                at its start ("集計表を同時出力する").
//   ShowAreaSheet(sheet, rect)   an area sheet made by BuildAreaTally into RichEdit2,
//                                shown; OpenAreaSheet (AreaSheetRequest.h) does the
//                                whole "( &4 ) ｴﾘｱ別集計" from a tally row.
//   ToggleSheetWindow()          "集計表表示" (Button29): show, switch sheets or hide.
// The Remarks search of the QSO list uses the search dialog (SearchDialog.h).
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "PeerMessenger.h"
#include "SheetEdit.h"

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

// The word of the last web or map look-up from a sheet (Shift-JIS); the look-ups of
// the web pages read it for their source 999.
extern std::string WebSearchWord;
// Set by the first area sheet after the program started, which places the window
// beside the main window's pages.
extern bool AreaSheetPlaced;

class SheetWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit SheetWindow(QWidget *parent = nullptr);
  ~SheetWindow() override;

  // ---- what the other windows call -------------------------------------------------
  void BeginTally();
  // The award / road-station sheet: RichEdit1 gets the text (CR LF or LF line breaks),
  // SheetMode 1, AwardSheetHits emptied, the highlight of the selection removed, and the
  // window is shown.
  void ShowAwardSheet(const QString &text);
  void FinishTally(bool showSheet);
  // The area sheet: the window is hidden, AreaSheetHits and the status emptied, the lines
  // written into RichEdit2 (when the sheet was built; otherwise RichEdit2 keeps its text),
  // the build's messages shown; the first time since the start the window moves to 40
  // pixels right of and 60 below the top-left corner of `pageControlOnScreen` (the main
  // window's page control); then SheetMode 0 and the window is shown.
  void ShowAreaSheet(const AreaSheet &sheet, const QRect &pageControlOnScreen);
  void ToggleSheetWindow();
  // Raises and activates the window.
  void BringToFront();

  // ---- the window's state --------------------------------------------------------------
  SheetEdit *RichEdit1 = nullptr;  // award / road-station sheet (SheetMode 1)
  SheetEdit *RichEdit2 = nullptr;  // area sheet (SheetMode 0)
  int SheetMode = 0;
  QString SheetTitle;
  // The sheet of the current SheetMode, and its hit list (AwardSheetHits /
  // AreaSheetHits of the main window).
  SheetEdit *VisibleSheet() const;
  QStringList &VisibleHits();
  QStringList &HitsOf(int sheetMode);

  // The simple text of StatusBar1.
  QString StatusText() const;
  void SetStatusText(const QString &text);

  // The window's font: that of the sheet shown (its record in SheetFontSettings), with
  // the style last chosen in the font dialog.
  const QFont &WindowFont() const { return windowFont_; }

  // Mode 1: the selection of the visible sheet gets a yellow background; any other mode
  // white. Nothing else of the text changes.
  void SetSheetHighlight(int mode);
  // Marks every occurrence of a word in the visible sheet and makes them its hit list;
  // returns the number of hits.
  int FindAllInSheet(const QString &word);
  // The search dialog's ENTER and ESC on the visible sheet.
  void RunSheetSearch(const QString &word);
  void CancelSheetSearch();

  // Default beeps sounded (the user hears them; tests count them).
  int BeepCount = 0;
  void Beep();

  // How a sheet line reaches Turbo HAMLOG and Dralo (the helper under Wine on Linux),
  // and the program that opens web addresses (empty: the desktop's own).
  PeerMessengerOptions PeerOptions;
  QString UrlOpener;
  // The helper kept running for the transfers, started when the window shows.
  const std::shared_ptr<PeerHelperSession> &PeerSession() const { return peerSession_; }

  // ---- controls --------------------------------------------------------------------------
  QWidget *Panel2 = nullptr;
  QStatusBar *StatusBar1 = nullptr;
  QMenu *PopupMenu4 = nullptr;
  QAction *N1HamlogRemarks1 = nullptr, *N21 = nullptr, *N91 = nullptr, *N41 = nullptr;
  QAction *U1 = nullptr, *T1 = nullptr, *C2 = nullptr, *P1 = nullptr, *D1 = nullptr, *A1 = nullptr;
  QAction *Z1 = nullptr, *H1 = nullptr, *N25 = nullptr, *S1 = nullptr, *TTW1 = nullptr;
  QAction *popMenu_Find = nullptr, *T2 = nullptr, *N5 = nullptr, *popMenu_Edit = nullptr;
  QAction *F1 = nullptr, *ZoomIn1 = nullptr, *ZoomOut1 = nullptr, *ZoomReset1 = nullptr, *P3 = nullptr;
  QAction *AQTH1 = nullptr, *B1 = nullptr, *QPNG1 = nullptr;
  QTimer *Timer1 = nullptr;  // 100 ms after "( &Q ) PNGﾌｧｲﾙを作成する"

  // Preview mode: the toolbar and the page at half size (Qt's print preview page view).
  QWidget *PanelControls = nullptr;
  QPushButton *BtnPrint = nullptr, *BtnSetup = nullptr, *BtnClose = nullptr;
  QPushButton *BtnPrev = nullptr, *BtnNext = nullptr;
  QLabel *LabelZoomDisp = nullptr;
  QPrintPreviewWidget *PreviewPage = nullptr;
  QPrinter *Printer() const { return printer_.get(); }
  std::vector<int> FPageOffsets{0};
  int FCurrentPage = 0;
  static constexpr int FPreviewPercent = 50;
  QString PrinterName;  // the printer chosen in the printer setup, until the program ends

  // ---- handlers ----------------------------------------------------------------------------
  void FormCreate();
  void FormShow();
  void F1Click();
  void FontDialog1Apply(const QFont &font);
  void RichEdit1KeyDown(SheetEdit *sheet, QKeyEvent *event);
  void RichEdit1KeyPress(SheetEdit *sheet, QKeyEvent *event);
  void RichEdit1DblClick(SheetEdit *sheet);
  void SelectWordAtDblClick(SheetEdit *sheet);
  void RichEdit1ContextPopup(SheetEdit *sheet, const QPoint &globalPos);
  void PopupMenu4Popup();
  void SheetZoomWheelProc(SheetEdit *sheet);
  void T2Click();
  void popMenu_EditClick();
  void popMenu_FindClick();
  void N5Click();
  void ZoomIn1Click();
  void ZoomOut1Click();
  void ZoomReset1Click();
  // Printing and the preview.
  void P3Click();
  void BtnPrintClick();
  void BtnSetupClick();
  void BtnCloseClick();
  void BtnPrevClick();
  void BtnNextClick();
  void RichEdit_PreViewMouseWheel(int delta);
  void LayoutPreviewPage();
  void UpdatePageButtons();
  void SelectPrinter(const QString &name, int orientation, int copies);
  void PaginateSheet();
  // PNG picture and tagged copy.
  void QPNG1Click();
  void Timer1Timer();
  void ExportSheetAsPng(SheetEdit *sheet, int frame);
  void TTW1Click();
  // Edit menu.
  void U1Click();
  void T1Click();
  void C2Click();
  void P1Click();
  void D1Click();
  void A1Click();
  void Z1Click();
  void H1Click();
  void N25Click();
  void S1Click();
  // Sending a sheet line; web and map look-ups.
  void N1HamlogRemarks1Click();
  void N21Click();
  void N91Click();
  void N41Click();
  void TransferSheetLine(bool stationMoves);
  void AQTH1Click();
  void B1Click();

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
  void ShowSheetOfMode();
  void ApplyWindowFont(SheetEdit *sheet);
  void SetCaption();
  void ReopenPopupMenu();
  void ConvertSelection(SheetConversion kind);
  SheetEdit *PopupSheet();
  void LookUp(bool mapItem);
  void StorePrinterChoice();
  void PaintPreview(QPrinter *printer);
  int PageCount() const;

  QLabel *statusText_ = nullptr;  // the simple panel of StatusBar1
  QFont windowFont_;
  int windowColour_ = 0;
  SheetEdit *popupComponent_ = nullptr;
  QPoint lastPopupPos_;
  SheetEdit *FPreviewSheet = nullptr;
  std::unique_ptr<QPrinter> printer_;
  SearchDialog *ownSearchDialog_ = nullptr;
  QStringList ownHits_[2];  // hit lists while the main window's are not there
  std::shared_ptr<PeerHelperSession> peerSession_ = std::make_shared<PeerHelperSession>();
};
