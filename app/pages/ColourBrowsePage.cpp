#include "ColourBrowsePage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "AdRequestFilter.h"
#include "BrowserZoom.h"
#include "ColourBrowse.h"
#include "ColourPage.h"
#include "Cp932.h"
#include "EdgeBrowser.h"
#include "FileUtil.h"
#include "MessageDlg.h"
#include "PdfToPage.h"
#include "ProgramMenu.h"
#include "QsoList.h"
#include "WaitCursor.h"
#include "ui_ColourBrowsePage.h"

namespace {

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
const char kPdfColourMessage[] =
    "HTMLやTXT形式ﾌｧｲﾙ以外のPDFﾌｧｲﾙなどは直接色分けできません。\n"
    "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにﾃｷｽﾄをｺﾋﾟｰし 【ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ】 ﾎﾞﾀﾝの\n"
    "操作を行なってください。\n\n"
    "Microsoft-Officeの「WORD 2013以降」がｲﾝｽﾄｰﾙされているときは\n"
    "【 WordでPDF-HTML変換 】 ﾎﾞﾀﾝを操作後に再度 【 色分け 】 ﾎﾞﾀﾝ\n"
    "を選択してください。";
const char kEmptyListMessage[] =
    "色分け対象のｺｰﾙｻｲﾝが取得されていません。\n"
    "運用地別集計、運用地別日計、交信ﾃﾞｰﾀのﾎﾟｯﾌﾟ\n"
    "ｱｯﾌメニューから取得操作を行なってください。\n";

}  // namespace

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

  colourMenu = new ProgramMenu(this);
  colourMenu->setObjectName("PopupMenu6");
  searchSiteSettingsAction = colourMenu->addAction(QStringLiteral("( &F ) 設定画面へ 　検索ｻｲﾄ"));
  colourSettingsAction = colourMenu->addAction(QStringLiteral("( &C ) 設定画面へ 　色分け"));
  homeSettingsAction = colourMenu->addAction(QStringLiteral("( &H ) 設定画面へ 　ﾎｰﾑ"));
  colourMenu->addSeparator();
  backToColourBrowserAction = colourMenu->addAction(QStringLiteral("( &B ) 色分けﾌﾞﾗｳｽﾞ 画面へ戻る"));
  connect(backToColourBrowserAction, &QAction::triggered, this, &ColourBrowsePage::backToColourBrowserClicked);
  const auto show = [](const std::function<void()> &setting) {
    if (setting) setting();
  };
  connect(searchSiteSettingsAction, &QAction::triggered, this, [this, show] { show(links_.showWebSearchTemplate); });
  connect(colourSettingsAction, &QAction::triggered, this, [this, show] { show(links_.showColourStyle); });
  connect(homeSettingsAction, &QAction::triggered, this, [this, show] { show(links_.showStartAddress); });
  connect(u.Panel20, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { colourMenu->popup(ui_->Panel20->mapToGlobal(p)); });
}

ColourBrowsePage::~ColourBrowsePage() = default;

QString ColourBrowsePage::AddressText() const { return ui_->Edit35->text(); }
void ColourBrowsePage::ShowWrittenPage(const QString &address) {
  ui_->Edit35->setText(address);
  NavigateColourBrowser(false);
}
void ColourBrowsePage::SetColourEnabled(bool enabled) { ui_->Button36->setEnabled(enabled); }
void ColourBrowsePage::FocusForCopy() {
  ui_->Button42->setFocus(Qt::OtherFocusReason);
  if (browser_) browser_->FocusContent();
}
void ColourBrowsePage::PopUpColourMenu(const QPoint &globalPos) { colourMenu->popup(globalPos); }

EdgeBrowser *ColourBrowsePage::Browser() {
  if (browser_) return browser_;
  const QString folder = userDataFolder_.isEmpty() ? DataPath("KESTOVA_DATA/cache1") : userDataFolder_;
  QDir().mkpath(folder);
  browser_ = new EdgeBrowser(QStringLiteral("KestovaColourBrowser"), folder, ui_->EdgeBrowser1);
  browser_->setObjectName("EdgeBrowser1View");
  ui_->layout111->addWidget(browser_);
  browser_->SetRequestFilter([](const QUrl &url) { return IsAdRequest(url); });
  connect(browser_, &EdgeBrowser::NavigationCompleted, this, &ColourBrowsePage::browserNavigationCompleted);
  connect(browser_, &EdgeBrowser::ZoomFactorChanged, this, &ColourBrowsePage::browserZoomChanged);
  return browser_;
}

QString ColourBrowsePage::SearchTemplate() const {
  return links_.webSearchTemplate ? links_.webSearchTemplate() : QString();
}

void ColourBrowsePage::StartColourBrowse(ReportList list, std::optional<QStringList> selectedRow) {
  if (!links_.shown || links_.shown()) return;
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

void ColourBrowsePage::NavigateColourBrowser(bool fromHome) {
  Ui::ColourBrowsePage &u = *ui_;
  if (fromHome && links_.startAddress) u.Edit35->setText(links_.startAddress());
  const QString target = ColourBrowserTarget(u.Edit35->text(), SearchTemplate());
  PageLoaded = false;
  backToColourBrowserClicked();
  Browser()->Navigate(target);
}

void ColourBrowsePage::browserBackClicked() { Browser()->GoBack(); }
void ColourBrowsePage::browserForwardClicked() { Browser()->GoForward(); }

void ColourBrowsePage::closeColourPageClicked() { emit returnRequested(); }

void ColourBrowsePage::colourCallsClicked() {
  bool checkList = true;
  if (PageLoaded && IsPdfPage) {
    if (CurrentUrl == ui_->Edit35->text()) {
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
  if (!PageLoaded || !browser_) return;
  const QString style = links_.colourStyle ? links_.colourStyle() : QString();
  for (const QString &script : ColourScripts(calls, style)) browser_->ExecuteScript(script);
}

void ColourBrowsePage::searchSiteClicked() { Browser()->Navigate(SearchSiteAddress(SearchTemplate())); }

void ColourBrowsePage::browserHomeClicked() {
  if (links_.startAddress) ui_->Edit35->setText(links_.startAddress());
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

void ColourBrowsePage::browserNavigationCompleted(bool success, int webErrorStatus) {
  Ui::ColourBrowsePage &u = *ui_;
  if (success) {
    u.Button36->setEnabled(true);
    currentAddress_ = browser_->Url();
    CurrentUrl = DecodeColourAddress(currentAddress_);
    PageLoaded = true;
    IsPdfPage = IsPdfAddress(CurrentUrl);
    u.Edit35->setText(CurrentUrl);
  } else {
    u.Button36->setEnabled(false);
    PageLoaded = false;
    IsPdfPage = false;
    emit statusText(ColourBrowserErrorText(webErrorStatus));
  }
  emit pdfConversionEnabled(IsPdfPage);
  u.Button33->setEnabled(browser_->CanGoBack());
  u.Button35->setEnabled(browser_->CanGoForward());
}

void ColourBrowsePage::browserZoomChanged(double factor) {
  const QString text = ZoomPercentText(factor);
  ui_->StaticText19->setText(text);
  emit statusText(text);
}

void ColourBrowsePage::pdfToHtmlClicked() {
  if (!IsPdfPage ||
      !(CurrentUrl.contains(QLatin1String("https://")) || CurrentUrl.contains(QLatin1String("http://")))) {
    ShowMessageDlg(QStringLiteral("PDF以外のファイルは対象外です"), MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK,
                   window());
    return;
  }
  emit pdfConversionEnabled(false);
  DownloadResult download;
  {
    WaitCursor wait;
    download = DownloadWithTimeout(currentAddress_);
  }
  emit pdfConversionEnabled(IsPdfPage);
  if (!download.ok) {
    ShowMessageDlg(QStringLiteral("PDFダウンロードエラー\n\n") + download.error, MsgDlgType::Error, mbOKOnly,
                   QPoint(-1, -1), mbOK, window());
    return;
  }
  const QString pdfPath = DataPath(QStringLiteral("KESTOVA_DATA/") + PdfFileNameOf(CurrentUrl));
  const QString pagePath = ConvertedPagePath(pdfPath, ColourPagePath());
  if (!WriteFileAtomically(pdfPath, download.body)) {
    ShowMessageDlg(QStringLiteral("%1 に書き込めませんでした。").arg(QDir::toNativeSeparators(pdfPath)),
                   MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, window());
    return;
  }
  PdfToHtmlResult run;
  {
    WaitCursor wait;
    run = RunPdfToHtml(pdfPath, pagePath);
  }
  if (run.toolMissing) {
    ShowMessageDlg(QStringLiteral("Wordの起動に失敗しました。\n\npdftohtml (poppler-utils) が見つかりません。"),
                   MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, window());
    return;
  }
  if (!run.ok) {
    ShowMessageDlg(run.errorOutput, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, window());
    return;
  }
  QFile page(pagePath);
  QByteArray bytes;
  if (page.open(QIODevice::ReadOnly)) bytes = page.readAll();
  page.close();
  const bool marginOn = links_.pdfMarginOn && links_.pdfMarginOn();
  const QString marginStyle = links_.pdfMarginStyle ? links_.pdfMarginStyle() : QString();
  if (!WriteFileAtomically(pagePath, FinishConvertedPage(bytes, marginOn, marginStyle))) {
    ShowMessageDlg(QStringLiteral("%1 に書き込めませんでした。").arg(QDir::toNativeSeparators(pagePath)),
                   MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, window());
    return;
  }
  Browser()->Navigate(QUrl::fromLocalFile(pagePath).toString());
}
