/*
 * Connects the J-Cluster browser's events to the page-handling decisions and sends the outcomes
 * back to the browser or out as signals. The constructor sets the ad filter, random names for the
 * report token and the mark, and a document script that reports sent forms through the console. A
 * completed navigation that asks for a fetch runs the read script. Its result, together with the
 * conditions source, goes to HandleJClusterPage. Every handler reads and changes the shared
 * JClusterState through state_.
 */
#include "JClusterSession.h"

#include "AdRequestFilter.h"
#include "EdgeBrowser.h"

#include <QPointer>
#include <QRandomGenerator>

JClusterSession::JClusterSession(EdgeBrowser *browser, JClusterState *state, QObject *parent)
    : QObject(parent), browser_(browser), state_(state) {
  browser_->SetRequestFilter(IsAdRequest);
  connect(browser_, &EdgeBrowser::NavigationStarting, this, &JClusterSession::OnNavigationStarting);
  connect(browser_, &EdgeBrowser::NavigationCompleted, this, &JClusterSession::OnNavigationCompleted);
  // The page's scripts write to the console too: only the program knows the token.
  QRandomGenerator *random = QRandomGenerator::system();
  // Two 64-bit random numbers, each padded to 16 hex digits, make a 32-digit token that a page
  // script cannot produce by chance.
  reportToken_ = QStringLiteral("kestova-sent-%1%2:")
                     .arg(random->generate64(), 16, 16, QLatin1Char('0'))
                     .arg(random->generate64(), 16, 16, QLatin1Char('0'));
  // A fresh random attribute name is used so that the read script's marks cannot collide with the
  // page's own attributes.
  markName_ = QStringLiteral("data-kestova-%1").arg(random->generate64(), 16, 16, QLatin1Char('0'));
  browser_->AddDocumentScript(QStringLiteral("kestova-sent-forms"), SentFormsScript(reportToken_));
  connect(browser_, &EdgeBrowser::ConsoleMessage, this, &JClusterSession::OnConsoleMessage);
}

void JClusterSession::SetSearchAddress(const QString &address) { site_ = JClusterSite(address); }

void JClusterSession::SetConditionsSource(std::function<JClusterPageConditions()> source) {
  conditions_ = std::move(source);
}

QString JClusterSession::OpenSearchPage() {
  BeginJClusterSearch(*state_);
  browser_->Navigate(site_.SearchAddress());
  return site_.SearchAddress();
}

void JClusterSession::OnNavigationStarting() {
  if (const auto status = JClusterNavigationStarting(*state_, browser_->LocationUrl(), site_)) emit StatusText(*status);
}

void JClusterSession::OnNavigationCompleted(bool success, int webErrorStatus) {
  const JClusterCompletion done =
      JClusterNavigationCompleted(*state_, success, webErrorStatus, browser_->LocationUrl(), site_);
  if (done.status) emit StatusText(*done.status);
  if (done.edit23) emit AddressShown(*done.edit23);
  if (done.fetch) {
    // The script's callback can arrive after the session is destroyed; QPointer turns to null
    // then, and the result is dropped.
    QPointer<JClusterSession> self(this);
    browser_->ExecuteScript(JClusterReadScript(markName_), [self](int code, const QString &json) {
      if (self) self->OnPageRead(code, json);
    });
  }
}

void JClusterSession::OnPageRead(int errorCode, const QString &resultJson) {
  const std::optional<JClusterPageRead> read = JClusterPageReadOf(errorCode, resultJson);
  // A failed script run handles nothing and emits no signal.
  if (!read) return;
  // With no source set, default conditions are used. The search address is always the session's
  // own.
  JClusterPageConditions conditions = conditions_ ? conditions_() : JClusterPageConditions();
  conditions.searchAddress = site_.SearchAddress();
  const JClusterPageAction action = HandleJClusterPage(read->html, *state_, conditions, read->frames, markName_);
  emit ResultPageShown(action.resultPage);
  if (action.showPage) browser_->NavigateToString(action.pageToShow);
  emit StatusText(action.status);
  if (action.enableStartButton) emit StartButtonEnabled();
  emit PageHandled(action.resultPage);
}

void JClusterSession::OnConsoleMessage(const QString &message) {
  // Console messages are handled only when ReadSentForms yields forms for this token; other
  // messages are ignored.
  if (const std::optional<std::vector<SentForm>> forms = ReadSentForms(message, reportToken_))
    JClusterFormsSent(*state_, *forms);
}
