// Page "色分けﾌﾞﾗｳｽﾞ" (TabSheet10): colour-coded browsing in EdgeBrowser1.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class ColourBrowsePage;
}

class ColourBrowsePage : public QWidget {
  Q_OBJECT
 public:
  explicit ColourBrowsePage(QWidget *parent = nullptr);
  ~ColourBrowsePage() override;
  Ui::ColourBrowsePage *ui() const { return ui_.get(); }

 private:
  std::unique_ptr<Ui::ColourBrowsePage> ui_;
};
