// Page "色分けﾌﾞﾗｳｽﾞ" (TabSheet10): colour-coded browsing in EdgeBrowser1 under a bar
// with the address box and its buttons. The user opens any page and "色分け" colours
// every call sign of its call list in it; the clipboard editor (ColourEditor) and the
// PDF conversion ("WordでPDF-HTML変換", Button52 of the main window's top bar) show
// their pages here.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

#include "PdfToPage.h"
#include "ReportList.h"

namespace Ui {
class ColourBrowsePage;
}
class EdgeBrowser;
class QAction;
class QMenu;
class QsoList;

class ColourBrowsePage : public QWidget {
  Q_OBJECT
 public:
  // "色分け" collects its call signs from `store` (the program's QSO rows, which it puts
  // back in row-number order).
  explicit ColourBrowsePage(QsoList &store, QWidget *parent = nullptr);
  ~ColourBrowsePage() override;

  // The settings of "その他" the page reads, told by the main window as they change: the
  // search template (Edit16), the colour style (Edit19), the start address "初期URL"
  // (Edit39) and the margin of a converted PDF page (CheckBox84, Edit40).
  struct BrowseSettings {
    QString webSearchTemplate;
    QString colourStyle;
    QString startAddress;
    bool pdfMarginOn = false;
    QString pdfMarginStyle;
  };
  void SetBrowseSettings(const BrowseSettings &settings) { settings_ = settings; }
  // Whether this page is the one on show, told as the shown page changes.
  void SetShown(bool shown) { shown_ = shown; }
  // The settings the "設定画面へ" items show with the focus.
  enum class Setting { WebSearchTemplate, ColourStyle, StartAddress };

  // The address box Edit35.
  QString AddressText() const;
  // A page the clipboard editor wrote: its address in the box, opened in the browser.
  void ShowWrittenPage(const QString &address);
  // The page a PDF of this page was converted into, opened in the browser.
  void ShowConvertedPage(const QString &pagePath);
  // "色分け" (Button36) may be used.
  void SetColourEnabled(bool enabled);
  // After the copy steps were read: "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ" (Button42) takes the focus, and
  // the browser's content, when there is a browser, takes the keys of the copy.
  void FocusForCopy();
  // The colour menu at a point of the screen (the clipboard editor's right click).
  void PopUpColourMenu(const QPoint &globalPos);

  // The profile folder of the browser, which the main window empties at every start.
  void SetUserDataFolder(const QString &folder) { userDataFolder_ = folder; }
  // The browser, made at its first use with that profile folder (none set:
  // DataFolder::ColourBrowserProfile).
  EdgeBrowser *Browser();
  bool BrowserMade() const { return browser_ != nullptr; }

  // The call signs "色分け" colours: those of a list row, or of the last Remarks search.
  const QStringList &CallList() const { return callList_; }
  void SetCallList(const QStringList &calls) { callList_ = calls; }

  // The state of the browser as colouring and conversion see it: the last navigation
  // completed successfully, its address (decoded), and whether that ends with ".pdf".
  bool PageLoaded() const { return pageLoaded_; }
  const QString &CurrentUrl() const { return currentUrl_; }
  bool IsPdfPage() const { return isPdfPage_; }

  // Collects the call signs of the selected row (its cells; none: no row selected) of
  // `list`, the daily tally or the tally by place, into the call list, after the user's
  // confirmation.
  void StartColourBrowse(ReportList list, std::optional<QStringList> selectedRow);
  // Opens the address box's text (the home address first when fromHome is set).
  void NavigateColourBrowser(bool fromHome);
  // A file: address of something that is no file nor folder (a FIFO the browser would
  // wait in) is refused with a message: true when it is.
  bool RefusedAddress(const QString &target);

  void browserBackClicked();          // "▲"
  void closeColourPageClicked();      // "閉じる"
  void browserForwardClicked();       // "▼"
  void colourCallsClicked();          // "色分け"
  void searchSiteClicked();           // "検索"
  void browserHomeClicked();          // "ﾎｰﾑ"
  void browserReloadClicked();        // "更新"
  void backToColourBrowserClicked();  // "色分けﾌﾞﾗｳｻﾞへ戻る"
  void pdfToHtmlClicked();            // "WordでPDF-HTML変換": a PDF from the web only
  void addressEntered();              // Enter in the address box
  void browserNavigationCompleted(bool success, int webErrorStatus);
  void browserZoomChanged(double factor);

 signals:
  // A "設定画面へ" item: the settings page is to show `setting` with the focus.
  void settingRequested(ColourBrowsePage::Setting setting);
  // This page is to be shown (its tab made visible), or the page it came from again.
  void showRequested();
  void returnRequested();
  // A text for the main window's status bar.
  void statusText(const QString &text);
  // "WordでPDF-HTML変換" (Button52 of the top bar) may be used.
  void pdfConversionEnabled(bool enabled);
  // "WordでPDF-HTML変換": the PDF shown to be made a page (ShowConvertedPage).
  void pdfToPageRequested(const PdfToPageRequest &request);
  // The bar's buttons of the clipboard editor: "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ" (Button42), "編集"
  // (Button43), "全選択ｺﾋﾟｰ" (Button46).
  void clipboardBrowseClicked();
  void editClicked();
  void copyStepsClicked();

 private:
  QString SearchTemplate() const;

  std::unique_ptr<Ui::ColourBrowsePage> ui_;
  QsoList &store_;
  BrowseSettings settings_;
  bool shown_ = false;
  QMenu *colourMenu_ = nullptr;  // of the bar and of the editor Memo_rich
  bool pageLoaded_ = false;
  QString currentUrl_;
  bool isPdfPage_ = false;
  QString userDataFolder_;
  EdgeBrowser *browser_ = nullptr;
  QUrl currentAddress_;   // the address as the browser holds it (encoded), for a PDF's download
  QStringList callList_;  // the call signs "色分け" colours
};
