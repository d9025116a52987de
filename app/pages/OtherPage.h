// Page "その他" (TabSheet7, inside " 設定 "): the prefecture picker ListView4 for the
// not-yet-operated places, the call sign, the ranking limit, the sheet options, the band
// columns shown, the PNG frame, the web look-up addresses and the replace options.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class OtherPage;
}
class PrefectureListModel;

class OtherPage : public QWidget {
  Q_OBJECT
 public:
  explicit OtherPage(QWidget *parent = nullptr);
  ~OtherPage() override;
  Ui::OtherPage *ui() const { return ui_.get(); }

  PrefectureListModel *ListView4Items = nullptr;

  // Fills ListView4 from PrefectureSelection, in the order the user last chose.
  void BuildPrefectureList();
  void ListView4ColumnClick(int column);
  void Button13Click();  // "全ｵﾝ"
  void Button14Click();  // "全ｵﾌ"
  // The PNG frame width 0, 1 or 2 (WindowSettings[6]); only a user's click changes it.
  void RadioButton30Click();
  void RadioButton31Click();
  void RadioButton32Click();
  // The replace options (on the hidden panel Panel13; the settings load sets them).
  void CheckBox31Click();  // "置換更新を禁止する"
  void CheckBox33Click();  // "部分一致は置換しない"
  void CheckBox39Click();  // "任意列を置換"

 signals:
  void replaceOptionsChanged();
  // The PNG frame width the user chose.
  void pngFrameChosen(int frame);

 private:
  std::unique_ptr<Ui::OtherPage> ui_;
};
