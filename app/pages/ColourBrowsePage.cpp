/*
 * Hosts an embedded browser that marks worked callsigns on web pages, and answers the window
 * through signals. StartColourBrowse asks the user to confirm, then gathers the callsigns of one
 * chosen tally row from the QSO store into callList_. colourCallsClicked runs the colouring
 * scripts for that list in the loaded page. The browser is made on first use by Browser(), and its
 * completed navigations set pageLoaded_, isPdfPage_ and the current addresses that colouring and
 * PDF conversion check. The addresses, the search template and the colour style come from
 * settings_.
 */
#include "ColourBrowsePage.h"

#include <QMenu>

#include "AdRequestFilter.h"
#include "BrowserZoom.h"
#include "ColourBrowse.h"
#include "ColourPage.h"
#include "Cp932.h"
#include "DataFolder.h"
#include "EdgeBrowser.h"
#include "FileUtil.h"
#include "MessageDlg.h"
#include "ProgramMenu.h"
#include "QsoList.h"
#include "ui_ColourBrowsePage.h"

namespace {

// Asked each time a colour browse starts; Cancel sends the user back through
// closeColourPageClicked and leaves callList_ as it was.
const char kCollectQuestion[] =
    "色分けﾌﾞﾗｳｽﾞ画面にあるQSO済みｺｰﾙｻｲﾝに対して色分け表示をおこないます。\n"
    "ｱﾄﾞﾚｽﾊﾞｰにURLを直接記述しEnterｷｰ、または検索ｻｲﾄ経由でｻｲﾄｱｸｾｽし到達した目的の\n"
    "ｻｲﾄで 【 色分け 】 ﾎﾞﾀﾝの操作をおこなってください。\n\n"
    "HTMLやTXT形式以外のﾌｧｲﾙは直接に色分け表示ができません。 色分け表示ができない\n"
    "形式ﾌｧｲﾙは全選択操作(CTRL+A)とｺﾋﾟｰ操作(CTRL+C)によってｸﾘｯﾌﾟﾎﾞｰﾄﾞへﾃｷｽﾄ\n"
    "情報をｺﾋﾟｰして 【ｸﾘｯﾌﾟﾎﾞｰﾄﾞでﾌﾞﾗｳｽﾞ】 ﾎﾞﾀﾝを操作してください。　HTML化された\n"
    "再編集可能なﾌｧｲﾙが自動作成されﾌﾞﾗｳｻﾞ表示がおこなわれます。\n\n"
    "Microsoft-Officeアプリ「Word」がｲﾝｽﾄｰﾙされている場合はPDFからHTML変換が可能です。\n"
    "ﾌﾞﾗｳｻﾞにPDFﾌｧｲﾙが表示されたときに 【 色分け 】 ﾎﾞﾀﾝを選択するとHTML変換された\n"
    "HTMLﾌｧｲﾙに対して色分け表示がおこなわれます。（Word2013以降対応）";
// Shown when colouring is asked for on a loaded PDF page whose decoded address is still the one in
// the address bar.
const char kPdfColourMessage[] =
    "HTMLやTXT形式ﾌｧｲﾙ以外のPDFﾌｧｲﾙなどは直接色分けできません。\n"
    "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにﾃｷｽﾄをｺﾋﾟｰし 【ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ】 ﾎﾞﾀﾝの\n"
    "操作を行なってください。\n\n"
    "Microsoft-Officeの「WORD 2013以降」がｲﾝｽﾄｰﾙされているときは\n"
    "【 WordでPDF-HTML変換 】 ﾎﾞﾀﾝを操作後に再度 【 色分け 】 ﾎﾞﾀﾝ\n"
    "を選択してください。";
// Shown when no callsigns were collected and the page is not a PDF.
const char kEmptyListMessage[] =
    "色分け対象のｺｰﾙｻｲﾝが取得されていません。\n"
    "運用地別集計、運用地別日計、交信ﾃﾞｰﾀのﾎﾟｯﾌﾟ\n"
    "ｱｯﾌメニューから取得操作を行なってください。\n";

}  // namespace

// Only the buttons, the edit and the menu are wired here; the browser does not exist until
// Browser() is first called.
ColourBrowsePage::ColourBrowsePage(QsoList &store, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ColourBrowsePage>()), store_(store) {
  ui_->setupUi(this);
  Ui::ColourBrowsePage &u = *ui_;
  connect(u.Button33, &QPushButton::clicked, this, &ColourBrowsePage::browserBackClicked);
  connect(u.Button34, &QPushButton::clicked, this, &ColourBrowsePage::closeColourPageClicked);
  connect(u.Button35, &QPushButton::clicked, this, &ColourBrowsePage::browserForwardClicked);
  connect(u.Button36, &QPushButton::clicked, this, &ColourBrowsePage::colourCallsClicked);
  connect(u.Button37, &QPushButton::clicked, this, &ColourBrowsePage::searchSiteClicked);
  connect(u.Button39, &QPushButton::clicked, this, &ColourBrowsePage::browserHomeClicked);
  connect(u.Button40, &QPushButton::clicked, this, &ColourBrowsePage::browserReloadClicked);
  connect(u.Edit35, &QLineEdit::returnPressed, this, &ColourBrowsePage::addressEntered);
  connect(u.Button42, &QPushButton::clicked, this, &ColourBrowsePage::clipboardBrowseClicked);
  connect(u.Button43, &QPushButton::clicked, this, &ColourBrowsePage::editClicked);
  connect(u.Button46, &QPushButton::clicked, this, &ColourBrowsePage::copyStepsClicked);

  // Pops up on Panel20's context menu and through PopUpColourMenu; three entries ask the window
  // for a setting page, and the last shows this page again.
  colourMenu_ = new ProgramMenu(this);
  colourMenu_->setObjectName("PopupMenu6");
  QAction *searchSiteSettings = colourMenu_->addAction(QStringLiteral("( &F ) 設定画面へ 　検索ｻｲﾄ"));
  QAction *colourSettings = colourMenu_->addAction(QStringLiteral("( &C ) 設定画面へ 　色分け"));
  QAction *homeSettings = colourMenu_->addAction(QStringLiteral("( &H ) 設定画面へ 　ﾎｰﾑ"));
  colourMenu_->addSeparator();
  QAction *backToColourBrowser = colourMenu_->addAction(QStringLiteral("( &B ) 色分けﾌﾞﾗｳｽﾞ 画面へ戻る"));
  connect(backToColourBrowser, &QAction::triggered, this, &ColourBrowsePage::backToColourBrowserClicked);
  connect(searchSiteSettings, &QAction::triggered, this, [this] { emit settingRequested(Setting::WebSearchTemplate); });
  connect(colourSettings, &QAction::triggered, this, [this] { emit settingRequested(Setting::ColourStyle); });
  connect(homeSettings, &QAction::triggered, this, [this] { emit settingRequested(Setting::StartAddress); });
  connect(u.Panel20, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { colourMenu_->popup(ui_->Panel20->mapToGlobal(p)); });
}

ColourBrowsePage::~ColourBrowsePage() = default;

QString ColourBrowsePage::AddressText() const { return ui_->Edit35->text(); }
// The address goes into the bar and is then opened as if typed, so a refused address is caught as
// for any other.
void ColourBrowsePage::ShowWrittenPage(const QString &address) {
  ui_->Edit35->setText(address);
  NavigateColourBrowser(false);
}
void ColourBrowsePage::SetColourEnabled(bool enabled) { ui_->Button36->setEnabled(enabled); }
// While no browser exists yet, the focus stays on the clipboard-browse button.
void ColourBrowsePage::FocusForCopy() {
  ui_->Button42->setFocus(Qt::OtherFocusReason);
  if (browser_) browser_->FocusContent();
}
void ColourBrowsePage::PopUpColourMenu(const QPoint &globalPos) { colourMenu_->popup(globalPos); }

// Every call after the first returns the same browser. Its profile folder is userDataFolder_ when
// set, else the default colour-browser profile, and requests that IsAdRequest matches are
// filtered. Its navigation and zoom signals drive the two handlers below.
EdgeBrowser *ColourBrowsePage::Browser() {
  if (browser_) return browser_;
  const QString folder = userDataFolder_.isEmpty() ? DataFolder::ColourBrowserProfile().Path() : userDataFolder_;
  browser_ = new EdgeBrowser(QStringLiteral("KestovaColourBrowser"), folder, ui_->EdgeBrowser1);
  browser_->setObjectName("EdgeBrowser1View");
  ui_->layout111->addWidget(browser_);
  browser_->SetRequestFilter([](const QUrl &url) { return IsAdRequest(url); });
  connect(browser_, &EdgeBrowser::NavigationCompleted, this, &ColourBrowsePage::browserNavigationCompleted);
  connect(browser_, &EdgeBrowser::ZoomFactorChanged, this, &ColourBrowsePage::browserZoomChanged);
  return browser_;
}

QString ColourBrowsePage::SearchTemplate() const { return settings_.webSearchTemplate; }

// Does nothing while shown_ is set. After OK the list is emptied, and it stays empty when no row
// was passed. Cells are taken by column and encoded to CP932; only a Daily row passes its column 4
// date, so a row of another list leaves the date empty.
void ColourBrowsePage::StartColourBrowse(ReportList list, std::optional<QStringList> selectedRow) {
  if (shown_) return;
  emit showRequested();
  if (ShowMessageDlg(QString::fromUtf8(kCollectQuestion), MsgDlgType::Confirmation, mbOKCancel, QPoint(-1, -1), mbOK,
                     window()) != mrOk) {
    closeColourPageClicked();
    return;
  }
  callList_.clear();
  if (!selectedRow) return;
  // Columns: 0 "No", 1 "コード", 4 "年月日" / "最終年月日", 8 "交信数".
  ColourRow source;
  source.list = list;
  source.firstColumn = Cp932Encode(selectedRow->value(0));
  source.code = Cp932Encode(selectedRow->value(1));
  if (list == ReportList::Daily) source.date = Cp932Encode(selectedRow->value(4));
  source.qsoCount = Cp932Encode(selectedRow->value(8));
  QStringList calls = CollectColourCalls(store_, source);
  SortColourCallList(calls);
  callList_ = calls;
}

// With fromHome the bar is reset to the start address first. A refused target shows its warning
// and changes nothing. Otherwise pageLoaded_ is cleared, so colouring has no page until the
// navigation completes.
void ColourBrowsePage::NavigateColourBrowser(bool fromHome) {
  Ui::ColourBrowsePage &u = *ui_;
  if (fromHome) u.Edit35->setText(settings_.startAddress);
  const QString target = ColourBrowserTarget(u.Edit35->text(), SearchTemplate());
  if (RefusedAddress(target)) return;
  pageLoaded_ = false;
  backToColourBrowserClicked();
  Browser()->Navigate(target);
}

void ColourBrowsePage::browserBackClicked() { Browser()->GoBack(); }
void ColourBrowsePage::browserForwardClicked() { Browser()->GoForward(); }

void ColourBrowsePage::closeColourPageClicked() { emit returnRequested(); }

// Traced by case: a loaded PDF page whose address equals the bar shows kPdfColourMessage and
// stops. A loaded PDF page with other bar text skips the empty-list check. Any other page with an
// empty list shows kEmptyListMessage. Scripts run only with a loaded page and an existing browser,
// in the order ColourScripts returns them.
void ColourBrowsePage::colourCallsClicked() {
  bool checkList = true;
  if (pageLoaded_ && isPdfPage_) {
    if (currentUrl_ == ui_->Edit35->text()) {
      ShowMessageDlg(QString::fromUtf8(kPdfColourMessage), MsgDlgType::Confirmation, mbOKOnly, QPoint(-1, -1), mbOK,
                     window());
      return;
    }
    checkList = false;
  }
  const QStringList calls = callList_;
  if (checkList && calls.isEmpty()) {
    ShowMessageDlg(QString::fromUtf8(kEmptyListMessage), MsgDlgType::Confirmation, mbOKOnly, QPoint(-1, -1), mbOK,
                   window());
    return;
  }
  if (!pageLoaded_ || !browser_) return;
  for (const QString &script : ColourScripts(calls, settings_.colourStyle)) browser_->ExecuteScript(script);
}

void ColourBrowsePage::searchSiteClicked() {
  const QString target = SearchSiteAddress(SearchTemplate());
  if (RefusedAddress(target)) return;
  Browser()->Navigate(target);
}

// True after the warning from RefusedFileAddressText has been shown; false when that function
// returned no text.
bool ColourBrowsePage::RefusedAddress(const QString &target) {
  const std::optional<QString> refused = RefusedFileAddressText(target);
  if (refused) ShowMessageDlg(*refused, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, window());
  return refused.has_value();
}

// The same as NavigateColourBrowser(true).
void ColourBrowsePage::browserHomeClicked() {
  ui_->Edit35->setText(settings_.startAddress);
  NavigateColourBrowser(false);
}

void ColourBrowsePage::browserReloadClicked() { NavigateColourBrowser(false); }

void ColourBrowsePage::backToColourBrowserClicked() {
  emit showRequested();
  if (browser_)
    browser_->FocusContent();
  else
    ui_->EdgeBrowser1->setFocus(Qt::OtherFocusReason);
}

void ColourBrowsePage::addressEntered() {
  // Enter reaches the edit only while it has the focus.
  NavigateColourBrowser(false);
}

// browser_ is used without a check because only the browser's own signal reaches this handler. A
// success enables colouring and records both the raw address and the decoded address that the bar
// shows. A failure disables colouring and reports the error status. Either way the PDF-conversion
// state is sent and the back and forward buttons follow the history.
void ColourBrowsePage::browserNavigationCompleted(bool success, int webErrorStatus) {
  Ui::ColourBrowsePage &u = *ui_;
  if (success) {
    u.Button36->setEnabled(true);
    currentAddress_ = browser_->Url();
    currentUrl_ = DecodeColourAddress(currentAddress_);
    pageLoaded_ = true;
    isPdfPage_ = IsPdfAddress(currentUrl_);
    u.Edit35->setText(currentUrl_);
  } else {
    u.Button36->setEnabled(false);
    pageLoaded_ = false;
    isPdfPage_ = false;
    emit statusText(ColourBrowserErrorText(webErrorStatus));
  }
  emit pdfConversionEnabled(isPdfPage_);
  u.Button33->setEnabled(browser_->CanGoBack());
  u.Button35->setEnabled(browser_->CanGoForward());
}

// The zoom percentage goes both to the label beside the browser and to the status bar.
void ColourBrowsePage::browserZoomChanged(double factor) {
  const QString text = ZoomPercentText(factor);
  ui_->StaticText19->setText(text);
  emit statusText(text);
}

void ColourBrowsePage::pdfToHtmlClicked() {
  if (!isPdfPage_ ||
      !(currentUrl_.contains(QLatin1String("https://")) || currentUrl_.contains(QLatin1String("http://")))) {
    ShowMessageDlg(QStringLiteral("PDF以外のファイルは対象外です"), MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK,
                   window());
    return;
  }
  emit pdfToPageRequested({currentAddress_, currentUrl_, settings_.pdfMarginOn, settings_.pdfMarginStyle});
}

// An empty address means the page path could not be turned into one; the reason filled into why is
// shown instead of navigating.
void ColourBrowsePage::ShowConvertedPage(const QString &pagePath) {
  QString why;
  const QUrl address = ColourBrowserAddressOf(pagePath, &why);
  if (address.isEmpty()) {
    ShowMessageDlg(why, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, window());
    return;
  }
  Browser()->Navigate(address.toString(QUrl::FullyEncoded));
}
