// Page "運用地別日計" (TabSheet1): the daily tally by operating place in ListView1.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class DailyTallyPage;
}
class ReportItemModel;

class DailyTallyPage : public QWidget {
  Q_OBJECT
 public:
  explicit DailyTallyPage(QWidget *parent = nullptr);
  ~DailyTallyPage() override;
  Ui::DailyTallyPage *ui() const { return ui_.get(); }

  ReportItemModel *ListView1Items = nullptr;

 private:
  std::unique_ptr<Ui::DailyTallyPage> ui_;
};
