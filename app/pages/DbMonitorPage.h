// Page "DBﾓﾆﾀｰ" (TabSheet11, inside " 設定 "): the imported QTH master (ListView8) and
// logbook (ListView7) as virtual lists, the imports behind the hidden "hdbてすと" /
// "mstてすと" buttons and the record filters of the hidden panel Panel22. The lists only
// show the tables: the tally reads the tables themselves.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "HamlogImport.h"
#include "MemTable.h"

class ProgressPanel;
namespace Ui {
class DbMonitorPage;
}
class VirtualListModel;

class DbMonitorPage : public QWidget {
  Q_OBJECT
 public:
  // logTable, masterTable: FDMemTable1 and FDMemTable2, owned by the main window.
  DbMonitorPage(MemTable *logTable, MemTable *masterTable, QWidget *parent = nullptr);
  ~DbMonitorPage() override;
  // The progress panel and status bar that reading a file reports to (none: silent).
  void SetProgressPanel(ProgressPanel *progress) { progress_ = progress; }

  // The left edge of the divider between the two lists (Splitter1), which the settings
  // keep. A divider never laid out (the page not shown yet) keeps the edge last set.
  int DividerLeft() const;
  void SetDividerLeft(int left);
  // The column widths of both lists, scaled to the screen from the design.
  void ApplyListColumns(const std::function<int(int)> &scale);

  // The start-up load read the table of `mode`: its list shows it whole, when it is open.
  void ShowLoadedTable(HamlogImportMode mode);

  void importLogbookClicked();  // "hdbてすと": import the logbook copy
  void importMasterClicked();   // "mstてすと": import the QTH-master copy
  void filterLogbookClicked();  // record filter of the logbook (Edit46)
  void wholeLogbookClicked();   // "全再表示" of the logbook
  void wholeMasterClicked();    // "全再表示" of the QTH master
  void filterMasterClicked();   // record filter of the QTH master (Edit47)

  // Work tables of the record filters.
  MemTable logFilterWork, logFiltered, masterFilterWork, masterFiltered;
  VirtualListModel *logModel = nullptr;
  VirtualListModel *masterModel = nullptr;

 signals:
  // A logbook filter enables "集計開始", "全再表示" disables it.
  void startButtonEnabled(bool enabled);

 private:
  // Imports the logbook copy or the QTH-master copy when it changed, behind the progress
  // panel; shows a failure; shows the whole table again.
  void ImportHamlogTable(HamlogImportMode mode);
  // The list shows `table` (the whole one or its filtered rows).
  void ShowLog(const MemTable &table);
  void ShowMaster(const MemTable &table);

  std::unique_ptr<Ui::DbMonitorPage> ui_;
  MemTable *log_;
  MemTable *master_;
  const MemTable *logShown_ = nullptr;
  const MemTable *masterShown_ = nullptr;
  ProgressPanel *progress_ = nullptr;
};
