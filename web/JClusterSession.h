// The J-Cluster page's browser (EdgeBrowser2) driven by the page handling: the browser's
// events go through the decisions of JClusterPageHandling.h, and what they decide goes back to
// the browser (fetch the page, show the rewritten page) or out as signals for the
// window's controls (status bar, Edit23, Button11, Button1).
#pragma once

#include "JClusterPageHandling.h"

#include <QObject>
#include <functional>

class EdgeBrowser;

class JClusterSession : public QObject {
  Q_OBJECT
 public:
  // The session filters the browser's requests with AdRequestFilter, and watches what
  // the browser sends when a page sends a form (SentForms.h): the lines per page a
  // search really sent decide the result page's warning.
  JClusterSession(EdgeBrowser *browser, JClusterState *state, QObject *parent = nullptr);

  // The search page's address (the setting behind Edit23's design text).
  void SetSearchAddress(const QString &address);
  const JClusterSite &Site() const { return site_; }
  // Reads the period pickers and Edit24 when a page is handled.
  void SetConditionsSource(std::function<JClusterPageConditions()> source);

  // CheckBox48 checked, or "▲": forgets the prepared search page and opens the search
  // page. Returns the address opened (Edit23's new text).
  QString OpenSearchPage();

 signals:
  void StatusText(const QString &text);
  void AddressShown(const QString &decodedAddress);  // Edit23
  void ResultPageShown(bool resultPage);             // Button11 enabled
  void StartButtonEnabled();                         // Button1 enabled
  void PageHandled(bool resultPage);                 // after every handled page

 private:
  void OnNavigationStarting();
  void OnNavigationCompleted(bool success, int webErrorStatus);
  void OnPageRead(int errorCode, const QString &resultJson);
  void OnConsoleMessage(const QString &message);

  EdgeBrowser *browser_;
  JClusterState *state_;
  JClusterSite site_;
  std::function<JClusterPageConditions()> conditions_;
  QString reportToken_;  // marks the reports of the browser's form watch
  QString markName_;     // the attribute the page read marks elements with (JClusterPageRead.h)
};
