#include "EdgeBrowser.h"

#include "BrowserAccessibility.h"
#include "BrowserZoom.h"
#include "JClusterSite.h"
#include "StringPageScheme.h"
#include "WebPageAccessibility.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWheelEvent>

#include <deque>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr char kDataAddressHead[] = "data:text/html;charset=UTF-8,";

bool StringSchemeRegistered() {
  return QWebEngineUrlScheme::schemeByName(QByteArray(StringPageSchemeName)).name() == QByteArray(StringPageSchemeName);
}

// The length of the data: address setHtml() makes of a page: every byte outside the
// unreserved characters is percent-encoded.
qsizetype DataAddressLength(const QByteArray &utf8) {
  qsizetype length = static_cast<qsizetype>(sizeof(kDataAddressHead) - 1);
  for (char c : utf8) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    length += plain ? 1 : 3;
  }
  return length;
}

QString ToJson(const QVariant &value) {
  const QByteArray array = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

// New windows open in the page itself.
// The view. When the page hands the focus on at its last (or first) link and its window has
// no other control to take it, the page takes it again at its first (or last) one, as the
// Tab key goes round a window: without that the focus stayed in the view with nothing in
// the page focused, and a screen reader had nothing to say.
class BrowserView : public QWebEngineView {
 public:
  using QWebEngineView::QWebEngineView;

 protected:
  bool focusNextPrevChild(bool next) override {
    QWidget *inner = focusProxy();
    const bool inside = inner && inner->hasFocus();
    const bool moved = QWebEngineView::focusNextPrevChild(next);
    if (!inside || !inner->hasFocus()) return moved;
    // A focus that comes by the Tab key makes the page focus its first (last) stop.
    inner->clearFocus();
    inner->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
};

class EdgePage : public QWebEnginePage {
 public:
  EdgePage(QWebEngineProfile *profile, EdgeBrowser *browser, QObject *parent)
      : QWebEnginePage(profile, parent), browser_(browser) {}

 protected:
  QWebEnginePage *createWindow(WebWindowType) override {
    // Qt asks for the page before it knows where the window goes.
    emit browser_->NewWindowRequested();
    return this;
  }

  bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override {
    if (isMainFrame && browser_->storedPages_ && type != NavigationTypeBackForward) {
      if (std::optional<StoredPage> page = browser_->storedPages_(url)) {
        // The page is shown once this navigation has been turned down.
        QPointer<EdgePage> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, url, page = std::move(*page)] {
              if (self) self->setContent(page.content, page.mimeType, page.address.isEmpty() ? url : page.address);
            },
            Qt::QueuedConnection);
        return false;
      }
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
  }

  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                const QString &source) override {
    emit browser_->ConsoleMessage(message);
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
  }

 private:
  EdgeBrowser *browser_;
};

// Pages shown from a string that are too large for a data: address. The last few are
// kept, so that going back to one still finds it.
class StringPageSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

  QUrl Add(const QString &html) {
    const QString id = QString::number(++lastId_);
    pages_.emplace_back(id, html.toUtf8());
    while (pages_.size() > kKept) pages_.pop_front();
    QUrl url;
    url.setScheme(QString::fromLatin1(StringPageSchemeName));
    url.setPath(id);
    return url;
  }

  void requestStarted(QWebEngineUrlRequestJob *job) override {
    const QString id = job->requestUrl().path();
    for (const auto &[pageId, bytes] : pages_) {
      if (pageId != id) continue;
      auto *buffer = new QBuffer(job);
      buffer->setData(bytes);
      job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
      return;
    }
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  }

 private:
  static constexpr size_t kKept = 4;
  quint64 lastId_ = 0;
  std::deque<std::pair<QString, QByteArray>> pages_;
};

// Asks the browser's filter about every request of the profile. Qt 6 calls it on the
// GUI thread.
class EdgeRequestFilter : public QWebEngineUrlRequestInterceptor {
 public:
  EdgeRequestFilter(EdgeBrowser *browser) : QWebEngineUrlRequestInterceptor(browser), browser_(browser) {}

  std::function<bool(const QUrl &)> block;

  void interceptRequest(QWebEngineUrlRequestInfo &info) override {
    if (!block) return;
    const QUrl url = info.requestUrl();
    if (!url.isValid() || !block(url)) return;
    // Qt 6.4 cannot answer the request with a response of ours ("403 Forbidden"):
    // blocking it is the nearest, the page sees the request fail.
    info.block(true);
    QMetaObject::invokeMethod(
        browser_,
        [b = browser_, url] {
          if (b) emit b->RequestBlocked(url);
        },
        Qt::QueuedConnection);
  }

 private:
  QPointer<EdgeBrowser> browser_;
};

void PrepareEdgeBrowserEngine() {
#ifdef Q_OS_UNIX
  // Chromium refuses to start its sandbox for root and ends the program instead; as
  // root the browser processes run without it.
  if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
  if (!StringSchemeRegistered()) {
    QWebEngineUrlScheme scheme{QByteArray(StringPageSchemeName)};
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // A screen reader reads the pages too (the help, the J-Cluster and colour-browse pages).
  EnableWebPageAccessibility();
}

EdgeBrowser::EdgeBrowser(const QString &profileName, const QString &userDataFolder, QWidget *parent) : QWidget(parent) {
  profile_ = profileName.isEmpty() ? new QWebEngineProfile(this) : new QWebEngineProfile(profileName, this);
  if (!userDataFolder.isEmpty()) {
    profile_->setPersistentStoragePath(userDataFolder);
    profile_->setCachePath(userDataFolder + QStringLiteral("/Cache"));
  }
  filter_ = new EdgeRequestFilter(this);
  profile_->setUrlRequestInterceptor(filter_);
  if (StringSchemeRegistered()) {
    strings_ = new StringPageSchemeHandler(this);
    profile_->installUrlSchemeHandler(QByteArray(StringPageSchemeName), strings_);
  }

  view_ = new BrowserView(this);
  auto *page = new EdgePage(profile_, this, view_);
  page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  // PDF documents open in the engine's own viewer instead of being downloaded.
  page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
  page->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
  view_->setPage(page);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  connect(page, &QWebEnginePage::loadingChanged, this, &EdgeBrowser::OnLoadingChanged);

  // The engine's own CTRL+wheel zoom reports nothing: the browser zooms itself. The
  // page's input goes to a child widget the view makes later, so children are watched.
  WatchForZoomInput(view_);
  const struct {
    QKeySequence keys;
    int direction;
  } zoomKeys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Plus), 1},
                  {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1},
                  {QKeySequence(Qt::CTRL | Qt::Key_Minus), -1},
                  {QKeySequence(Qt::CTRL | Qt::Key_0), 0}};
  for (const auto &k : zoomKeys) {
    auto *shortcut = new QShortcut(k.keys, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    const int direction = k.direction;
    connect(shortcut, &QShortcut::activated, this, [this, direction] { StepZoom(direction); });
  }
}

void EdgeBrowser::WatchForZoomInput(QObject *object) {
  object->installEventFilter(this);
  for (QObject *child : object->children())
    if (child->isWidgetType()) WatchForZoomInput(child);
}

bool EdgeBrowser::eventFilter(QObject *watched, QEvent *event) {
  if ((event->type() == QEvent::FocusIn || event->type() == QEvent::Show) && view_ && watched == view_->focusProxy())
    MakeBrowserViewReadable(view_);  // before the focus is told to a screen reader
  if (event->type() == QEvent::ChildAdded) {
    QObject *child = static_cast<QChildEvent *>(event)->child();
    if (child && child->isWidgetType()) WatchForZoomInput(child);
  } else if (event->type() == QEvent::Wheel) {
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      const int delta = wheel->angleDelta().y();
      if (delta != 0) StepZoom(delta > 0 ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void EdgeBrowser::StepZoom(int direction) { SetZoomFactor(NextZoomFactor(ZoomFactor(), direction)); }

void EdgeBrowser::SetStoredPages(std::function<std::optional<StoredPage>(const QUrl &)> lookup) {
  storedPages_ = std::move(lookup);
}

void EdgeBrowser::FocusContent() {
  view_->setFocus(Qt::OtherFocusReason);
  if (QWidget *content = view_->focusProxy()) content->setFocus(Qt::OtherFocusReason);
}

EdgeBrowser::~EdgeBrowser() {
  // The page must go before its profile, and the profile before its filter.
  delete view_;
  view_ = nullptr;
  profile_->setUrlRequestInterceptor(nullptr);
  delete profile_;
  profile_ = nullptr;
}

qsizetype EdgeBrowser::MaxDataAddressBytes() { return 2 * 1024 * 1024; }

void EdgeBrowser::Navigate(const QString &address) { view_->setUrl(QUrl(address.trimmed())); }

void EdgeBrowser::NavigateToString(const QString &html) {
  const QByteArray utf8 = html.toUtf8();
  if (strings_ && DataAddressLength(utf8) > MaxDataAddressBytes()) {
    view_->setUrl(strings_->Add(html));
    return;
  }
  view_->page()->setContent(utf8, QStringLiteral("text/html;charset=UTF-8"));
}

QString EdgeBrowser::LocationUrl() const { return DecodedBrowserAddress(committedUrl_); }

void EdgeBrowser::ExecuteScript(const QString &script, std::function<void(int, const QString &)> done) {
  QPointer<EdgeBrowser> self(this);
  view_->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, done](const QVariant &result) {
    if (!self) return;
    const QString json = ToJson(result);
    emit self->ScriptExecuted(0, json);
    if (done) done(0, json);
  });
}

bool EdgeBrowser::CanGoBack() const { return view_->history()->canGoBack(); }
bool EdgeBrowser::CanGoForward() const { return view_->history()->canGoForward(); }
void EdgeBrowser::GoBack() { view_->back(); }
void EdgeBrowser::GoForward() { view_->forward(); }

void EdgeBrowser::AddDocumentScript(const QString &name, const QString &source) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setRunsOnSubFrames(true);
  view_->page()->scripts().insert(script);
}

void EdgeBrowser::SetRequestFilter(std::function<bool(const QUrl &)> block) { filter_->block = std::move(block); }

double EdgeBrowser::ZoomFactor() const { return view_->zoomFactor(); }

void EdgeBrowser::SetZoomFactor(double factor) {
  if (qFuzzyCompare(view_->zoomFactor(), factor)) return;
  view_->setZoomFactor(factor);
  emit ZoomFactorChanged(view_->zoomFactor());
}

void EdgeBrowser::OnLoadingChanged(const QWebEngineLoadingInfo &info) {
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      emit NavigationStarting();
      break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      committedUrl_ = view_->url();
      emit NavigationCompleted(true, 0);
      break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus: {
      committedUrl_ = view_->url();
      // A stopped navigation carries no code of its own: Chromium's "aborted" (-3).
      const int code = info.errorCode() != 0 ? info.errorCode() : -3;
      emit NavigationCompleted(false, code);
      break;
    }
  }
}
