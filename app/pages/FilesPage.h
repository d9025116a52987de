// Page "ﾌｧｲﾙ設定" (TabSheet8, inside " 設定 "): the Turbo HAMLOG folder with "参照" and
// "更新", the award definition file and symbol with the award list ListView_MCSV, the
// road-station list ListView_MCSV_RS, and the settings of the sheet-line transfer.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "McsvRow.h"

namespace Ui {
class FilesPage;
}
class HamlogCopyStep;
class VirtualListModel;

// The award and road-station definition rows the two lists show.
struct DefinitionRows {
  std::vector<McsvRow> AwardRows;
  std::vector<McsvRow> RoadStationRows;
};

class FilesPage : public QWidget {
  Q_OBJECT
 public:
  explicit FilesPage(DefinitionRows *definitions, QWidget *parent = nullptr);
  ~FilesPage() override;
  Ui::FilesPage *ui() const { return ui_.get(); }

  // The copy step behind "更新" and "参照" (set once by the main window).
  void SetCopyStep(HamlogCopyStep *step) { copyStep_ = step; }
  // The lists show the rows as they are now.
  void RefreshDefinitionLists();

  void Button31Click();  // "更新": copy and load again, without the start prompt
  void Button32Click();  // "参照": choose the Turbo HAMLOG folder

  VirtualListModel *ListViewMcsvData = nullptr;
  VirtualListModel *ListViewMcsvRsData = nullptr;

 private:
  std::unique_ptr<Ui::FilesPage> ui_;
  DefinitionRows *definitions_;
  HamlogCopyStep *copyStep_ = nullptr;
};
