#include "ColourBrowsePage.h"

#include "ui_ColourBrowsePage.h"

ColourBrowsePage::ColourBrowsePage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::ColourBrowsePage>()) {
  ui_->setupUi(this);
  // Colour browsing is not built yet: its button stays off.
  ui_->Button36->setEnabled(false);
}

ColourBrowsePage::~ColourBrowsePage() = default;
