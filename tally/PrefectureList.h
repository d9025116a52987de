// The prefecture picker ListView4: 47 rows " 01" ... " 47" with the prefecture's name
// and a check mark; the marks are PrefectureSelection ('1' = chosen, '0' = not).
// A model over a vector of prefecture numbers in display order (QtCore only).
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

class PrefectureListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // selection: the program's PrefectureSelection, read and written through this model.
  explicit PrefectureListModel(std::string *selection, QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // BuildPrefectureList: the 47 rows in number order; every character of the selection
  // that is not '1' becomes '0' (a short selection is filled up, a long one cut).
  void Build();
  // Checks or unchecks every row.
  void SetAll(bool checked);
  // Number order, or the checked prefectures first (each part in number order).
  void Sort(bool checkedFirst);
  int CheckedCount() const;
  int PrefectureAt(int row) const { return order_[static_cast<size_t>(row)]; }
  bool IsChecked(int prefecture) const;

  // Called after a check mark changed (the count of checked rows).
  std::function<void(int count)> SelectionChanged;

 private:
  std::string *selection_;
  std::vector<int> order_;  // prefecture numbers in display order
};

// "選択数=%2d"
QString PrefectureCountText(int count);

// CheckBox50 "未運用地を集計に追加" is enabled only while Edit24 names a prefecture
// "01"-"47" followed by "*" (further characters do not matter).
bool PatternEnablesNotOperated(std::string_view prefecturePattern);
