// Page "Jｸﾗｽﾀ" (TabSheet5, shown only in J-Cluster mode): the address box Edit23 and the
// browser EdgeBrowser2 on the J-Cluster site. The browser is made the first time the mode
// is switched on; its events go through the page handling of web/JClusterSession.
#pragma once

#include <QWidget>
#include <memory>

#include "JClusterPageHandling.h"

namespace Ui {
class JClusterPage;
}
class EdgeBrowser;
class JClusterSession;

class JClusterPage : public QWidget {
  Q_OBJECT
 public:
  // `state` (the program's) is written by the page's browser session as each page is
  // handled; it outlives the page.
  explicit JClusterPage(JClusterState &state, QWidget *parent = nullptr);
  ~JClusterPage() override;

  // What the pre-fill of the search form uses (the period, the prefecture pattern, the
  // search address), told by the main window as it changes.
  void SetConditions(const JClusterPageConditions &conditions) { conditions_ = conditions; }
  // Opens the search page (made on first use) at the search address of the conditions;
  // Edit23 shows it.
  void OpenSearchPage();

  EdgeBrowser *SearchBrowser() const { return browser_; }

 signals:
  void statusText(const QString &text);
  void resultPageShown(bool resultPage);  // Button11 enabled
  void startButtonEnabled();              // Button1 enabled

 private:
  std::unique_ptr<Ui::JClusterPage> ui_;
  JClusterState &state_;
  EdgeBrowser *browser_ = nullptr;
  JClusterSession *session_ = nullptr;
  JClusterPageConditions conditions_;
};
