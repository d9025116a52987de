// Page " 設定 " (TabSheet4): the settings tabs PageControl2 (抽出条件, その他, ﾌｧｲﾙ設定,
// MCSV原本, DBﾓﾆﾀｰ), the call-sign pick-up strip Panel19 (shown while "抽出条件" is)
// and, beside the tabs, the maker's links and the external-browser button BitBtn1.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "Settings.h"
#include "SettingsTransfer.h"

namespace Ui {
class SettingsPage;
}
class QLabel;
class QToolButton;

class SettingsPage : public QWidget, public SettingsPart {
  Q_OBJECT
 public:
  explicit SettingsPage(QWidget *parent = nullptr);
  ~SettingsPage() override;

  // The call-sign patterns of the pick-up: the plain one (also the sheet window's) and
  // the one that keeps a portable suffix.
  QString CallSignPattern() const { return callPatterns_.pattern; }
  QString PortableCallSignPattern() const { return callPatterns_.portablePattern; }
  void SetCallSignPatterns(const QString &pattern, const QString &portablePattern);

  // The settings tabs PageControl2.
  void AddPage(QWidget *page, const QString &title);
  void ShowPage(QWidget *page);
  QWidget *ShownPage() const;
  // The pick-up strip Panel19 (the main window shows it with the extraction page).
  void SetPickUpStripShown(bool shown);

  QLabel *blogLink = nullptr;                  // "作者ﾌﾞﾛｸﾞ"
  QLabel *downloadLink = nullptr;              // "ﾀﾞｳﾝﾛｰﾄﾞｻｲﾄ"
  QToolButton *homeInBrowserButton = nullptr;  // the home address in the external browser

  // "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ ｺｰﾙｻｲﾝだけにする": the clipboard text becomes its call signs.
  void callsFromClipboardClicked();
  void blogLinkClicked();
  void downloadLinkClicked();
  void homeInBrowserClicked();

 signals:
  // Another settings tab is shown.
  void shownPageChanged();
  // A text for the main window's status bar.
  void statusText(const QString &text);
  // "Web" (BitBtn1): the colour browser's start address in the external browser.
  void homeAddressRequested();
  // A link of the page: its address in the external browser.
  void addressRequested(const QString &address);
  // The call signs picked up from the clipboard, to be written into an SPC file (the
  // user said yes to it).
  void pickedCallsSpcRequested(const QStringList &calls);

 private:
  // The call-sign pick-up's part of the settings ([CallPickup]).
  void MoveSettings(Settings &s, const SettingsTransfer &t) override;
  std::unique_ptr<Ui::SettingsPage> ui_;
  CallPickupSettings callPatterns_;  // only its two patterns are used
};

// The maker's web log and download page.
inline constexpr char MakerBlogAddress[] = "https://www.example.com/blog/";
inline constexpr char MakerDownloadAddress[] = "https://www.example.com/kestova/download/";
