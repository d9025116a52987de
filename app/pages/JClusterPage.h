// Page "Jｸﾗｽﾀ" (TabSheet5, hidden until J-Cluster mode): the J-Cluster search and result
// pages in EdgeBrowser2.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class JClusterPage;
}

class JClusterPage : public QWidget {
  Q_OBJECT
 public:
  explicit JClusterPage(QWidget *parent = nullptr);
  ~JClusterPage() override;
  Ui::JClusterPage *ui() const { return ui_.get(); }

 private:
  std::unique_ptr<Ui::JClusterPage> ui_;
};
