#include "TallyByPlacePage.h"

#include "ListModels.h"
#include "ui_TallyByPlacePage.h"

TallyByPlacePage::TallyByPlacePage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::TallyByPlacePage>()) {
  ui_->setupUi(this);
  ListView3Items = new ReportItemModel(ReportList::ListView3, this);
  ui_->ListView3->setModel(ListView3Items);
}

TallyByPlacePage::~TallyByPlacePage() = default;
