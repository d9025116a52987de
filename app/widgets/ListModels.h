// Columns of the seven report lists and the list models behind them.
//
// Column widths are designed for 120 pixels per inch and scaled with ScaleColumnWidth.
// ListView1 and ListView3 hold their rows as items (ReportItemModel); the other lists are
// virtual: their owner sets a row count and answers cell texts (VirtualListModel).
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <functional>
#include <vector>

#include "QsoListView.h"

class QTableView;
class QWidget;

struct ListColumn {
  const char *caption;  // UTF-8
  int width;            // design width at 120 ppi
};

enum class ReportList { ListView1, ListView2, ListView7, ListView8, ListView3, ListViewMcsvRs, ListViewMcsv };

const std::vector<ListColumn> &ReportListColumns(ReportList list);

// trunc(width * ppi / 120) + 2, in double precision.
int ScaleColumnWidthAt(double ppi, int width);
// The same at the pixels per inch of the screen the widget is on.
int ScaleColumnWidth(const QWidget *widget, int width);

// Sets a table view's column widths from the column table (the model supplies captions),
// makes it read-only, whole-row selection, grid lines on.
void ApplyReportColumns(QTableView *view, ReportList list, const std::function<int(int)> &scale);

// Rows held as items: caption (column 0) and sub-items.
class ReportItemModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ReportItemModel(ReportList list, QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Rows: one QStringList per row, caption first. Refills reset the model.
  const std::vector<QStringList> &Rows() const { return rows_; }
  void SetRows(std::vector<QStringList> rows);
  void Clear();
  void AddRow(QStringList row);  // appends one row (insertRows signals)
  void SetCell(int row, int column, const QString &text);
  // Optional per-row colours (text, background); empty QColor = default.
  std::function<QColor(int row)> RowTextColor;
  std::function<QColor(int row)> RowBackColor;

 private:
  ReportList list_;
  std::vector<QStringList> rows_;
};

// A virtual list: the owner gives the row count and answers cell texts.
class VirtualListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  VirtualListModel(ReportList list, QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The list's item count; resets the model (views repaint).
  void SetItemCount(int count);
  int ItemCount() const { return count_; }
  // Repaint all rows without changing the count.
  void Refresh();
  // Cell text of (row, column): the list's data event.
  std::function<QString(int row, int column)> CellText;
  std::function<QColor(int row)> RowTextColor;
  std::function<QColor(int row)> RowBackColor;
  // Background of one cell; an invalid colour leaves the row's.
  std::function<QColor(int row, int column)> CellBackColor;

 private:
  ReportList list_;
  int count_ = 0;
};

// The model of ListView2, driven by the QSO store as an owner-data list.
class QsoListModel : public VirtualListModel, public QsoListView {
  Q_OBJECT
 public:
  explicit QsoListModel(QObject *parent = nullptr) : VirtualListModel(ReportList::ListView2, parent) {}
  void SetItemCount(int count) override { VirtualListModel::SetItemCount(count); }
  void Invalidate() override { VirtualListModel::Refresh(); }
  void Refresh() override { VirtualListModel::Refresh(); }
};
