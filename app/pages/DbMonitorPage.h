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

namespace Ui {
class DbMonitorPage;
}
class VirtualListModel;

class DbMonitorPage : public QWidget {
  Q_OBJECT
 public:
  // logTable, masterTable: FDMemTable1 and FDMemTable2, the program's, which outlive the
  // page; it shows them and asks for their imports through its signal.
  DbMonitorPage(const MemTable &logTable, const MemTable &masterTable, QWidget *parent = nullptr);
  ~DbMonitorPage() override;

  // The left edge of the divider between the two lists (Splitter1), which the settings
  // keep. A divider never laid out (the page not shown yet) keeps the edge last set.
  int DividerLeft() const;
  void SetDividerLeft(int left);
  // The column widths of both lists, scaled to the screen from the design.
  void ApplyListColumns(const std::function<int(int)> &scale);

  // The table of `mode` was imported (or its import tried): its list shows it whole,
  // when it is open.
  void ShowLoadedTable(HamlogImportMode mode);

  void importLogbookClicked();  // "hdbてすと": import the logbook copy
  void importMasterClicked();   // "mstてすと": import the QTH-master copy
  void filterLogbookClicked();  // record filter of the logbook (Edit46)
  void wholeLogbookClicked();   // "全再表示" of the logbook
  void wholeMasterClicked();    // "全再表示" of the QTH master
  void filterMasterClicked();   // record filter of the QTH master (Edit47)

 signals:
  // "hdbてすと" / "mstてすと": import the copy of `table` when it changed.
  void importRequested(HamlogImportMode table);
  // A logbook filter enables "集計開始", "全再表示" disables it.
  void startButtonEnabled(bool enabled);

 private:
  // The list shows `table` (the whole one or its filtered rows).
  void ShowLog(const MemTable &table);
  void ShowMaster(const MemTable &table);

  std::unique_ptr<Ui::DbMonitorPage> ui_;
  const MemTable &log_;
  const MemTable &master_;
  // Work tables of the record filters: the page's own.
  MemTable logFilterWork_, logFiltered_, masterFilterWork_, masterFiltered_;
  VirtualListModel *logModel_ = nullptr;
  VirtualListModel *masterModel_ = nullptr;
  const MemTable *logShown_ = nullptr;
  const MemTable *masterShown_ = nullptr;
};
