// Page " 設定 " (TabSheet4): the settings tabs PageControl2 (抽出条件, その他, ﾌｧｲﾙ設定,
// MCSV原本, DBﾓﾆﾀｰ), the call-sign pick-up strip Panel19 (shown while "抽出条件" is)
// and, beside the tabs, the maker's links and the external-browser button BitBtn1.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class SettingsPage;
}
class QLabel;
class QToolButton;
class MainWindow;

class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(QWidget *parent = nullptr);
  ~SettingsPage() override;
  Ui::SettingsPage *ui() const { return ui_.get(); }

  // Connects the pick-up to the main window's status bar and the tabs to the strip.
  void Attach(MainWindow *form);

  QLabel *StaticText43 = nullptr;   // "作者ﾌﾞﾛｸﾞ"
  QLabel *StaticText105 = nullptr;  // "ﾀﾞｳﾝﾛｰﾄﾞｻｲﾄ"
  QToolButton *BitBtn1 = nullptr;   // the home address in the external browser

  // "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ ｺｰﾙｻｲﾝだけにする": the clipboard text becomes its call signs.
  void Button47Click();
  void TabSheet6Show();  // the strip follows the page "抽出条件"
  void Label13Click();
  void Label19Click();
  void BitBtn1Click();

 private:
  std::unique_ptr<Ui::SettingsPage> ui_;
  MainWindow *form_ = nullptr;
};

// The maker's web log and download page.
inline constexpr char MakerBlogAddress[] = "https://www.example.com/blog/";
inline constexpr char MakerDownloadAddress[] = "https://www.example.com/kestova/download/";
