#include "FilesPage.h"

#include "HamlogCopyStep.h"
#include "InputRules.h"
#include "ListModels.h"
#include "MessageDlg.h"
#include "ui_FilesPage.h"

FilesPage::FilesPage(DefinitionRows *definitions, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::FilesPage>()), definitions_(definitions) {
  QWidget *body = ScrollablePageBody(this);
  ui_->setupUi(body);
  setObjectName(body->objectName());
  body->setObjectName(body->objectName() + QStringLiteral("Body"));
  ListViewMcsvData = new VirtualListModel(ReportList::ListViewMcsv, this);
  ListViewMcsvRsData = new VirtualListModel(ReportList::ListViewMcsvRs, this);
  ui_->ListView_MCSV->setModel(ListViewMcsvData);
  ui_->ListView_MCSV_RS->setModel(ListViewMcsvRsData);
  ListViewMcsvData->CellText = [this](int row, int col) {
    const auto &rows = definitions_->AwardRows;
    return row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)].Column(col) : QString();
  };
  ListViewMcsvRsData->CellText = [this](int row, int col) {
    const auto &rows = definitions_->RoadStationRows;
    return row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)].Column(col) : QString();
  };
  connect(ui_->Button31, &QPushButton::clicked, this, &FilesPage::Button31Click);
  connect(ui_->Button32, &QPushButton::clicked, this, &FilesPage::Button32Click);
}

FilesPage::~FilesPage() = default;

void FilesPage::RefreshDefinitionLists() {
  ListViewMcsvData->SetItemCount(static_cast<int>(definitions_->AwardRows.size()));
  ListViewMcsvRsData->SetItemCount(static_cast<int>(definitions_->RoadStationRows.size()));
}

void FilesPage::Button31Click() {
  if (!copyStep_) return;
  ui_->Button31->setEnabled(false);
  ui_->Button32->setEnabled(false);
  copyStep_->CopyHamlogFiles(HamlogCopyStep::Mode::Refresh);
  if (definitions_->AwardRows.empty())
    ShowMessageDlg(QStringLiteral("引き続き左下の「[２] ｱﾜｰﾄﾞ運用地」を設定してください。\n"), MsgDlgType::Information,
                   mbOKOnly, QPoint(-1, -1), mbOK, window());
  ui_->Button31->setEnabled(true);
  ui_->Button32->setEnabled(true);
}

void FilesPage::Button32Click() {
  if (copyStep_) copyStep_->SelectHamlogFolder();
}
