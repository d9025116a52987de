// The embedded browser of the main window's pages and the help window: one Qt WebEngine
// view on a named profile of its own, with the operations and events the program uses
// of a browser control (navigation started / completed, the decoded address, scripts
// with JSON results, pages shown from a string, history, new windows in the same view,
// a request filter, zoom).
//
// Qt 6.4 limits this layer works within:
// - a request can be let through or blocked, not answered: a filtered request is
//   blocked (the page sees a failed request), not answered with "403 Forbidden";
// - setHtml() takes at most 2 MB once percent-encoded into a data: address, so larger
//   pages are served under the browser's own scheme, which must be registered before
//   the QApplication exists (PrepareEdgeBrowserEngine);
// - a script's failure is not reported: a script that throws yields the JSON "null";
// - the engine reports no zoom changes of its own: the browser zooms itself on
//   CTRL+wheel and CTRL + "+", "-", "0", and ZoomFactorChanged follows SetZoomFactor;
// - a request for a web address cannot be answered with content of ours: a page kept
//   by the program for an address (SetStoredPages) is shown in place of the navigation
//   to it, under that address, so its relative links resolve against it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QWebEngineProfile;
class QWebEnginePage;
class QWebEngineView;
class QWebEngineLoadingInfo;
class StringPageSchemeHandler;
class EdgeRequestFilter;

// Before the QApplication is made (in main()): registers the string-page scheme and
// shares OpenGL contexts, as Qt WebEngine needs, and lets a screen reader read the pages
// (EnableWebPageAccessibility).
void PrepareEdgeBrowserEngine();

// A page the program keeps for an address.
struct StoredPage {
  QByteArray content;
  QString mimeType;  // with its charset, e.g. "text/html;charset=utf-8"
  QUrl address;      // the address it is shown under; empty: the one navigated to
};

class EdgeBrowser : public QWidget {
  Q_OBJECT
 public:
  // profileName names the profile (its folders lie below the user's local application
  // data unless userDataFolder names one); an empty name makes an off-the-record profile.
  explicit EdgeBrowser(const QString &profileName, const QString &userDataFolder = QString(),
                       QWidget *parent = nullptr);
  ~EdgeBrowser() override;

  QWebEngineView *View() const { return view_; }
  QWebEngineProfile *Profile() const { return profile_; }

  void Navigate(const QString &address);
  // Shows a page given as text. Its address reads as empty (LocationUrl).
  void NavigateToString(const QString &html);
  // The address of the page shown, URL-decoded; empty while no page is shown and for a
  // page shown from a string. While a navigation starts it is still the old page's.
  QString LocationUrl() const;
  QUrl Url() const { return committedUrl_; }

  // Runs a script in the page, in the program's own world: it sees and changes the page's
  // elements, and its events reach the page, but nothing the page's scripts did to the
  // built-in objects (an old library that replaces Array.from) or set on the window reaches
  // it, nor does it reach them. Its result arrives as ScriptExecuted (and in `done`) with
  // error code 0 and the result as JSON text.
  void ExecuteScript(const QString &script, std::function<void(int errorCode, const QString &resultJson)> done = {});

  bool CanGoBack() const;
  bool CanGoForward() const;
  void GoBack();
  void GoForward();

  // Adds a script that runs in every document and frame the browser shows, as the
  // document is made, in a world of the program's own: it sees the page's elements and
  // events, and the page's scripts see nothing of it. What it writes to the console
  // arrives as ConsoleMessage.
  void AddDocumentScript(const QString &name, const QString &source);

  // Every request of the profile is asked; true blocks it. Empty lets all through.
  void SetRequestFilter(std::function<bool(const QUrl &url)> block);

  double ZoomFactor() const;
  void SetZoomFactor(double factor);
  // One zoom step up (> 0), down (< 0) or back to 100 % (0), as CTRL+wheel and the keys do.
  void StepZoom(int direction);

  // Main-frame navigations to an address for which `lookup` gives a page show that page
  // under the address instead of loading it. Empty: every address loads as usual.
  void SetStoredPages(std::function<std::optional<StoredPage>(const QUrl &url)> lookup);
  // Moves the keyboard focus into the page.
  void FocusContent();

  // Pages shown from a string larger than this go through the browser's own scheme.
  static qsizetype MaxDataAddressBytes();

 signals:
  void NavigationStarting();
  void NavigationCompleted(bool success, int webErrorStatus);
  void ScriptExecuted(int errorCode, const QString &resultJson);
  // A page asked for a new window; it opens in this view.
  void NewWindowRequested();
  void RequestBlocked(const QUrl &url);
  // A script of the page or of AddDocumentScript wrote to the console.
  void ConsoleMessage(const QString &message);
  void ZoomFactorChanged(double factor);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  friend class EdgePage;
  void OnLoadingChanged(const QWebEngineLoadingInfo &info);
  void WatchForZoomInput(QObject *object);

  std::function<std::optional<StoredPage>(const QUrl &)> storedPages_;

  QWebEngineProfile *profile_ = nullptr;
  QWebEngineView *view_ = nullptr;
  StringPageSchemeHandler *strings_ = nullptr;
  EdgeRequestFilter *filter_ = nullptr;
  QUrl committedUrl_;
};
