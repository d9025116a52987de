// Helpers of the tests that run the embedded browser offscreen.
#pragma once

#include "EdgeBrowser.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

// Before the application is made: Qt WebEngine's sandbox does not run as root in a
// container, and offscreen there is no GPU; the environment may say otherwise.
inline void PrepareOffscreenBrowserTest() {
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!flags.contains("--disable-gpu")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --disable-gpu");
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  PrepareEdgeBrowserEngine();
}

// The script's result as JSON text; "<no result>" when none came within timeoutMs. The
// script runs in the page's own world, as the page's scripts and a user's would: it sees
// what the page's scripts set. A result that comes after the time-out (or never) must not
// land in this frame: it goes to a shared holder.
inline QString RunBrowserScript(EdgeBrowser &browser, const QString &script, int timeoutMs) {
  auto result = std::make_shared<std::optional<QString>>();
  browser.View()->page()->runJavaScript(script, [result](const QVariant &value) {
    const QByteArray array = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    *result = QString::fromUtf8(array.mid(1, array.size() - 2));
  });
  if (!QTest::qWaitFor([&] { return result->has_value(); }, timeoutMs)) return QStringLiteral("<no result>");
  return **result;
}

// The same in the program's own world (EdgeBrowser::ExecuteScript), where the program runs
// its scripts: it sees the page's elements and none of what the page's scripts did to the
// built-in objects. "" when the script failed.
inline QString RunProgramScript(EdgeBrowser &browser, const QString &script, int timeoutMs) {
  auto result = std::make_shared<std::optional<QString>>();
  browser.ExecuteScript(script, [result](int code, const QString &json) { *result = code == 0 ? json : QString(); });
  if (!QTest::qWaitFor([&] { return result->has_value(); }, timeoutMs)) return QStringLiteral("<no result>");
  return **result;
}

// Sends the form of the page the browser shows once that page is the pre-filled one
// (shown from a string, not fetched over http) and loaded, in the same step that finds it
// so: a page that finished loading before the test looked does not leave it waiting.
// The script runs until it has sent once and never again: a QTRY macro would run it once
// more to check its last value, sending twice or failing on the result page, as the
// machine's load decides. Callers check QTest::currentTestFailed() afterwards.
inline void SubmitPrefilledForm(EdgeBrowser &browser, int timeoutMs) {
  const QString sendWhenShown = QStringLiteral(
      "location.protocol !== 'http:' && document.readyState === 'complete' && document.forms.length > 0"
      " ? (document.forms[0].submit(), true) : false");
  bool sent = false;
  const bool done = QTest::qWaitFor(
      [&] { return sent || (sent = RunBrowserScript(browser, sendWhenShown, timeoutMs) == QLatin1String("true")); },
      timeoutMs);
  QVERIFY2(done, "the pre-filled search page was not shown");
}
