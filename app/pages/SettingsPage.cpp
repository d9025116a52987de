#include "SettingsPage.h"

#include "ui_SettingsPage.h"

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::SettingsPage>()) {
  ui_->setupUi(this);
  // The call-sign pick-up from the clipboard is not built yet.
  ui_->Button47->setEnabled(false);
}

SettingsPage::~SettingsPage() = default;
