#include "DailyTallyPage.h"

#include "ListModels.h"
#include "ui_DailyTallyPage.h"

DailyTallyPage::DailyTallyPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::DailyTallyPage>()) {
  ui_->setupUi(this);
  ListView1Items = new ReportItemModel(ReportList::ListView1, this);
  ui_->ListView1->setModel(ListView1Items);
}

DailyTallyPage::~DailyTallyPage() = default;
