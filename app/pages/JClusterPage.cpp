#include "JClusterPage.h"

#include "EdgeBrowser.h"
#include "JClusterSession.h"
#include "ui_JClusterPage.h"

JClusterPage::JClusterPage(JClusterState &state, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::JClusterPage>()), state_(state) {
  ui_->setupUi(this);
}

JClusterPage::~JClusterPage() = default;

void JClusterPage::OpenSearchPage() {
  if (!browser_) {
    // The browser and its engine start only when the user first asks for J-Cluster; its
    // profile keeps nothing on disk.
    browser_ = new EdgeBrowser(QString(), QString(), this);
    browser_->setObjectName(QStringLiteral("EdgeBrowser2"));
    layout()->addWidget(browser_);
    session_ = new JClusterSession(browser_, &state_, this);
    // The session reads them when a search page loads: as they stand then.
    session_->SetConditionsSource([this] { return conditions_; });
    connect(session_, &JClusterSession::StatusText, this, &JClusterPage::statusText);
    connect(session_, &JClusterSession::AddressShown, ui_->Edit23, &QLineEdit::setText);
    connect(session_, &JClusterSession::ResultPageShown, this, &JClusterPage::resultPageShown);
    connect(session_, &JClusterSession::StartButtonEnabled, this, &JClusterPage::startButtonEnabled);
  }
  session_->SetSearchAddress(conditions_.searchAddress);
  ui_->Edit23->setText(session_->OpenSearchPage());
}
