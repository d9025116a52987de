/*
 * Shows two tables the page does not own, the logbook and the QTH master, through virtual list
 * models whose cell callbacks read from whichever table each list currently points at: the whole
 * table or a filtered copy the page holds. The import buttons only emit a request; after the
 * import the owner calls ShowLoadedTable to point a list at the table whole. A filter fills a
 * private table and repoints the list at it, while "全再表示" closes those tables and points back at
 * the whole one. The divider's left edge is kept in a splitter property so it survives while the
 * splitter has no layout.
 */
#include "DbMonitorPage.h"

#include <QMessageBox>
#include <QSplitter>

#include "HamlogImport.h"
#include "ListModels.h"
#include "Settings.h"
#include "TableLookup.h"
#include "ui_DbMonitorPage.h"

namespace {

void ShowPlainMessage(QWidget *owner, const QString &text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("KESTOVA"), text, QMessageBox::Ok, owner);
  box.exec();
}

// The field `name` of row `row`; "" when the table lacks it.
QString FieldText(const MemTable &table, int row, const char *name) {
  // Fields are found by name for every cell, so a table without the field gives an empty cell
  // instead of an error.
  const int field = table.FieldIndex(QString::fromLatin1(name));
  return field < 0 ? QString() : table.TextAt(row, field);
}

QString LogMonitorCell(const MemTable &t, int row, int column) {
  // Index 0 is never looked up, since column 0 returns first; an empty name makes a blank column.
  static const char *const kColumns[24] = {nullptr, "NUM",  "RMK1", "RMK2", "DATE2", "TIME2", "CALLS", "HIS",
                                           "MY",    "FREQ", "MODE", "CODE", "GL",    "QSL",   "NAME",  "QTH",
                                           "",      "",     "",     "FLAG", "",      "",      "",      "FREQ2"};
  // Column 0 is the 1-based row number right-aligned to seven characters: row 0 gives six spaces
  // then "1".
  if (column == 0) return QStringLiteral("%1").arg(row + 1, 7);
  if (column < 0 || column >= 24 || kColumns[column][0] == '\0') return {};
  // The call column joins CALLS and IGN with a slash when IGN has text, e.g. "ABC" and "P" give
  // "ABC/P".
  if (column == 6) {
    const QString ign = FieldText(t, row, "IGN");
    const QString call = FieldText(t, row, "CALLS");
    return ign.isEmpty() ? call : call + QLatin1Char('/') + ign;
  }
  return FieldText(t, row, kColumns[column]);
}

QString MasterMonitorCell(const MemTable &t, int row, int column) {
  static const char *const kColumns[14] = {nullptr, "NUM", "CODE", "QTH",  "FLG",  "HED",  "ERIA",
                                           "CFM",   "WKD", "NE",   "INF1", "INF2", "INF3", "INF4"};
  if (column == 0) return QStringLiteral("%1").arg(row + 1, 7);
  if (column < 0 || column >= 14) return {};
  return FieldText(t, row, kColumns[column]);
}

// Rows are read straight from the shown table by index, never past its end.
std::function<QString(int, int)> MonitorCells(const MemTable *const &shown,
                                              QString (*cell)(const MemTable &, int, int)) {
  // The lambda holds a reference to the pointer member itself, so ShowLog and ShowMaster repoint
  // what the model reads without making a new callback.
  return [&shown, cell](int row, int column) -> QString {
    const MemTable *t = shown;
    // A null or closed table, or a row outside it, gives an empty cell rather than a read past the
    // table's end.
    if (t == nullptr || !t->Active() || row < 0 || row >= t->RecordCount()) return {};
    return cell(*t, row, column);
  };
}

}  // namespace

DbMonitorPage::DbMonitorPage(const MemTable &logTable, const MemTable &masterTable, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::DbMonitorPage>()), log_(logTable), master_(masterTable) {
  ui_->setupUi(this);
  Ui::DbMonitorPage &u = *ui_;
  logModel_ = new VirtualListModel(ReportList::LogMonitor, this);
  masterModel_ = new VirtualListModel(ReportList::MasterMonitor, this);
  u.ListView7->setModel(logModel_);
  u.ListView8->setModel(masterModel_);
  // The shown pointers start null, so both lists stay empty until ShowLog or ShowMaster runs.
  logModel_->CellText = MonitorCells(logShown_, &LogMonitorCell);
  masterModel_->CellText = MonitorCells(masterShown_, &MasterMonitorCell);

  connect(u.Button55, &QPushButton::clicked, this, &DbMonitorPage::importLogbookClicked);
  connect(u.Button56, &QPushButton::clicked, this, &DbMonitorPage::importMasterClicked);
  connect(u.Button57, &QPushButton::clicked, this, &DbMonitorPage::filterLogbookClicked);
  connect(u.Button58, &QPushButton::clicked, this, &DbMonitorPage::wholeLogbookClicked);
  connect(u.Button59, &QPushButton::clicked, this, &DbMonitorPage::wholeMasterClicked);
  connect(u.Button60, &QPushButton::clicked, this, &DbMonitorPage::filterMasterClicked);

  // The QTH master keeps its width on the left; the logbook list takes what the window
  // gains or loses. The divider remembers where the user left it.
  u.Splitter1->setStretchFactor(0, 0);
  u.Splitter1->setStretchFactor(1, 1);
  // The property keeps the last dragged edge for DividerLeft when the splitter has no sizes to
  // report.
  connect(u.Splitter1, &QSplitter::splitterMoved, this,
          [this](int pos, int) { ui_->Splitter1->setProperty("leftEdge", pos); });
}

DbMonitorPage::~DbMonitorPage() = default;

void DbMonitorPage::importLogbookClicked() { emit importRequested(HamlogImportMode::Logbook); }
void DbMonitorPage::importMasterClicked() { emit importRequested(HamlogImportMode::Master); }

void DbMonitorPage::ShowLoadedTable(HamlogImportMode mode) {
  const MemTable &table = mode == HamlogImportMode::Logbook ? log_ : master_;
  // A closed table leaves its list as it was.
  if (!table.Active()) return;
  if (mode == HamlogImportMode::Logbook)
    ShowLog(table);
  else
    ShowMaster(table);
}

void DbMonitorPage::ShowLog(const MemTable &table) {
  logShown_ = &table;
  // The virtual model is told only the row count; it asks the cell callback for each cell as it is
  // drawn.
  logModel_->SetItemCount(static_cast<int>(table.RecordCount()));
}

void DbMonitorPage::ShowMaster(const MemTable &table) {
  masterShown_ = &table;
  masterModel_->SetItemCount(static_cast<int>(table.RecordCount()));
}

void DbMonitorPage::filterLogbookClicked() {
  if (!log_.Active()) return;
  QString error;
  // On a failed filter the message shows the error and the list keeps what it showed before.
  if (!FilterRecordsInto(log_, logFilterWork_, logFiltered_, ui_->Edit46->text(), &error)) {
    ShowPlainMessage(window(), QStringLiteral("フィルタエラー: ") + error);
    return;
  }
  ShowLog(logFiltered_);
  emit startButtonEnabled(true);
}

void DbMonitorPage::wholeLogbookClicked() {
  if (!log_.Active()) return;
  // Closing the filtered tables before ShowLog is harmless: the cell callback returns empty text
  // for a closed table.
  logFilterWork_.Close();
  logFiltered_.Close();
  ShowLog(log_);
  emit startButtonEnabled(false);
}

void DbMonitorPage::wholeMasterClicked() {
  if (!master_.Active()) return;
  masterFilterWork_.Close();
  masterFiltered_.Close();
  ShowMaster(master_);
}

void DbMonitorPage::filterMasterClicked() {
  if (!master_.Active()) return;
  QString error;
  if (!FilterRecordsInto(master_, masterFilterWork_, masterFiltered_, ui_->Edit47->text(), &error)) {
    ShowPlainMessage(window(), QStringLiteral("フィルタエラー: ") + error);
    return;
  }
  ShowMaster(masterFiltered_);
}

// The live width counts only when the splitter is visible and its first pane is laid out;
// otherwise the kept edge, and failing that the saved setting.
int DbMonitorPage::DividerLeft() const {
  QSplitter *s = ui_->Splitter1;
  QList<int> sizes = s->sizes();
  if (s->isVisible() && !sizes.isEmpty() && sizes[0] > 0) return sizes[0];
  QVariant kept = s->property("leftEdge");
  return kept.isValid() ? kept.toInt() : WindowLayoutSettings().dbMonitorSplit;
}

void DbMonitorPage::SetDividerLeft(int left) {
  QSplitter *s = ui_->Splitter1;
  s->setProperty("leftEdge", left);
  // The total is at least left plus 100, so an unlaid splitter still gives the right list room:
  // width 0 and left 300 give sizes {300, 100}.
  int total = std::max(s->width(), left + 100);
  s->setSizes({left, std::max(0, total - left)});
}

void DbMonitorPage::ApplyListColumns(const std::function<int(int)> &scale) {
  ApplyReportColumns(ui_->ListView7, ReportList::LogMonitor, scale);
  ApplyReportColumns(ui_->ListView8, ReportList::MasterMonitor, scale);
}
