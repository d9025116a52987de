#include "McsvSourcePage.h"

#include "ui_McsvSourcePage.h"

McsvSourcePage::McsvSourcePage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::McsvSourcePage>()) {
  ui_->setupUi(this);
}

McsvSourcePage::~McsvSourcePage() = default;
