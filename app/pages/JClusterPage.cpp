#include "JClusterPage.h"

#include "ui_JClusterPage.h"

JClusterPage::JClusterPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::JClusterPage>()) {
  ui_->setupUi(this);
}

JClusterPage::~JClusterPage() = default;
