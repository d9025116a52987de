// Page " 設定 " (TabSheet4): the settings tabs PageControl2 (抽出条件, その他, ﾌｧｲﾙ設定,
// MCSV原本, DBﾓﾆﾀｰ) and the call-sign pick-up panel Panel19.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class SettingsPage;
}

class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(QWidget *parent = nullptr);
  ~SettingsPage() override;
  Ui::SettingsPage *ui() const { return ui_.get(); }

 private:
  std::unique_ptr<Ui::SettingsPage> ui_;
};
