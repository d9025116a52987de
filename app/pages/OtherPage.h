// Page "その他" (TabSheet7, inside " 設定 "): the prefecture picker ListView4 for the
// not-yet-operated places, the call sign, the ranking limit, the sheet options, the band
// columns shown, the PNG frame, the web look-up addresses and the replace options.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "BandTable.h"
#include "BrowserLauncher.h"
#include "QsoReplace.h"
#include "SettingsTransfer.h"

namespace Ui {
class OtherPage;
}
class PrefectureListModel;
class QLineEdit;
struct Settings;

class OtherPage : public QWidget, public SettingsPart {
  Q_OBJECT
 public:
  explicit OtherPage(QWidget *parent = nullptr);
  ~OtherPage() override;

  // The prefecture list's scroll position as shown becomes the one the settings keep.
  void KeepListScrollPosition();

  PrefectureListModel *prefectureModel = nullptr;

  // The prefectures of the not-yet-operated places, 47 '0' / '1' in prefecture order,
  // and whether the list shows the chosen ones first.
  const std::string &PrefectureSelection() const { return prefectureSelection_; }
  void SetPrefectureSelection(const std::string &selection) { prefectureSelection_ = selection; }
  bool CheckedPrefecturesFirst() const { return checkedFirst_; }
  void SetCheckedPrefecturesFirst(bool first) { checkedFirst_ = first; }
  // "未運用地を集計に追加" by the list (CheckBox1) and how many prefectures it has chosen.
  bool AddChosenPrefectures() const;
  int ChosenPrefectureCount() const { return chosenCount_; }

  QString MyCall() const;  // "自局ｺｰﾙ" Edit_MyCALL, as typed
  // The address templates and options of the look-ups and the colour browser.
  QString LicenceSearchTemplate() const;  // Edit34
  QString WebSearchTemplate() const;      // Edit16
  QString MapSearchTemplate() const;      // Edit17
  QString MyBlogAddress() const;          // Edit15
  QString ColourStyle() const;            // Edit19
  QString ColourStartAddress() const;     // Edit39 "初期URL"
  void SetColourStartAddress(const QString &address);
  QString JClusterSearchAddress() const;  // Edit_JClusterURL, as typed
  // "使用ﾌﾞﾗｳｻﾞ": RadioButton27 "Chrome", RadioButton28 "Edge", RadioButton29 "既定".
  BrowserChoice ChosenBrowser() const;
  QString PdfMarginStyle() const;  // Edit40
  bool PdfMarginOn() const;        // CheckBox84
  // Settings a user may be sent to from elsewhere: the page shows them with the focus.
  enum class Setting { WebSearchTemplate, ColourStyle, ColourStartAddress };
  void FocusSetting(Setting setting);

  // The replace options of this page (their Remarks column and tail cut not included).
  ReplaceOptions ReplaceChoices() const;
  // The sheets: "ﾗﾝｷﾝｸﾞ" depth as shown (ComboBox1), place names in half-width kana
  // (CheckBox82), the place section (CheckBox55), zero as blank (CheckBox57), the band
  // columns shown (CheckBox58 ... CheckBox73), line wrapping (CheckBox51), the sheets at
  // the end of a tally (CheckBox56), the call values on the progress panel (CheckBox89).
  QString RankingDepthText() const;
  bool HalfWidthPlaceNames() const;
  bool ShowPlaceSection() const;
  bool ZeroAsBlank() const;
  std::array<bool, BandCount> ShownBands() const;
  bool WrapSheetLines() const;
  bool SheetsWithTally() const;
  bool ShowCallValues() const;

  // The address edits, in the order of the design texts the edit menus restore:
  // Edit16, Edit17, Edit15, Edit19, Edit34, Edit39, Edit40.
  std::array<QLineEdit *, 7> AddressEdits() const;

  // Fills ListView4 from the selection, in the order the user last chose.
  void BuildPrefectureList();
  void prefectureHeaderClicked(int column);
  void allPrefecturesOnClicked();   // "全ｵﾝ"
  void allPrefecturesOffClicked();  // "全ｵﾌ"
  // The PNG frame width 0, 1 or 2 (WindowSettings[6]): the user's choice changes it, by
  // a click, the keyboard or a screen reader; the settings load does not.
  void pngFrameNoneToggled(bool chosen);
  void pngFrameOneToggled(bool chosen);
  void pngFrameTwoToggled(bool chosen);
  // The replace options (on the hidden panel Panel13; the settings load sets them):
  // "任意列を置換" can be chosen only while "部分一致は置換しない" is on, and its column
  // only while it is chosen.
  void enableReplaceColumnChoices();

 signals:
  void replaceOptionsChanged();
  // The PNG frame width the user chose.
  void pngFrameChosen(int frame);
  // "現在URLを設定": the colour browser's address is to become the start address.
  void useCurrentColourAddressClicked();
  // A setting the colour browser reads changed: the search template (Edit16), the
  // colour style (Edit19), the start address (Edit39) or the PDF margin (CheckBox84,
  // Edit40). By the user or by the program (the settings file, the edit menu).
  void colourBrowseSettingsChanged();
  // The J-Cluster search address (Edit_JClusterURL) changed.
  void jClusterSearchAddressChanged();
  // "Panel6 数値表示するデバッグ用" (CheckBox89), whether the progress panel shows the
  // values of each report, changed.
  void callValuesShownChanged(bool shown);

 private:
  // This page's part of the settings: the call sign, the PNG frame (applied only), the
  // replace options, the prefectures chosen, the options of the sheets and look-ups,
  // the band columns shown.
  void MoveSettings(Settings &s, const SettingsTransfer &t) override;
  std::unique_ptr<Ui::OtherPage> ui_;
  std::string prefectureSelection_;
  bool checkedFirst_ = false;
  int listScroll_ = 0;
  int chosenCount_ = 0;
};
