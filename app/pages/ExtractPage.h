// Page "抽出条件" (TabSheet6, inside " 設定 "): the extraction conditions of a tally, the
// start-up date options, the colour editor's tab stops, and the hidden copies of the two
// sheet texts (RichEdit1_TMP, RichEdit2_TMP) that the start-up cache keeps.
#pragma once

#include <QDate>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "BandTable.h"
#include "Extraction.h"

namespace Ui {
class ExtractPage;
}
class QAbstractButton;
class QLineEdit;

class ExtractPage : public QWidget {
  Q_OBJECT
 public:
  explicit ExtractPage(QWidget *parent = nullptr);
  ~ExtractPage() override;
  Ui::ExtractPage *ui() const { return ui_.get(); }

  // The conditions as the controls hold them now, with the period and the start record
  // that the main window gives.
  ExtractionConditions ReadExtractionConditions(QDate periodStart, QDate periodEnd,
                                                const std::string &startRecNo) const;
  // Writes the range back as the query builder settled it.
  void SetRecordRange(const QString &start, const QString &end);

  // The band boxes in the order of the band table, the mode boxes in list order.
  std::array<QAbstractButton *, BandCount> BandBoxes() const;
  std::array<QAbstractButton *, 7> ModeBoxes() const;
  std::array<QLineEdit *, 6> ModeEdits() const;

  // J-Cluster mode reads reports, not the logbook: the conditions on the logbook's
  // columns are hidden while it is on, and all shown again when it goes off.
  void SetJClusterMode(bool on);

  void CheckBox36Click();  // all code kinds
  void CheckBox28Click();  // all bands
  void CheckBox7Click();   // all modes
  void Button4Click();     // bands "一括ｵﾝ"
  void Button5Click();     // bands "一括ｵﾌ"
  void Button6Click();     // modes "一括ｵﾝ"
  void Button7Click();     // modes "一括ｵﾌ"
  void CheckBox40Click();  // record-number range

 private:
  std::unique_ptr<Ui::ExtractPage> ui_;
};
