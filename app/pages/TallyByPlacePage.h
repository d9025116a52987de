// Page "運用地別集計" (TabSheet3): the tally by operating place in ListView3.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TallyByPlacePage;
}
class ReportItemModel;

class TallyByPlacePage : public QWidget {
  Q_OBJECT
 public:
  explicit TallyByPlacePage(QWidget *parent = nullptr);
  ~TallyByPlacePage() override;
  Ui::TallyByPlacePage *ui() const { return ui_.get(); }

  ReportItemModel *ListView3Items = nullptr;

 private:
  std::unique_ptr<Ui::TallyByPlacePage> ui_;
};
