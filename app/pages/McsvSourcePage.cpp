/*
 * Fills the page's two read-only views from the kept definition state: the road-station lines go
 * to Memo1 and the award lines to Memo5, each joined by RawLinesText.
 */
#include "McsvSourcePage.h"

#include "AwardState.h"
#include "McsvFile.h"
#include "ui_McsvSourcePage.h"

McsvSourcePage::McsvSourcePage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::McsvSourcePage>()) {
  ui_->setupUi(this);
}

McsvSourcePage::~McsvSourcePage() = default;

void McsvSourcePage::ShowDefinitionLines(const DefinitionSheetState &definitions) {
  ui_->Memo1->setPlainText(RawLinesText(definitions.roadStations.lines));
  ui_->Memo5->setPlainText(RawLinesText(definitions.awards.lines));
}
