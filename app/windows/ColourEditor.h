// The clipboard colour editor, placed by the extraction page's form in its group
// "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ色分け用 ｴﾃﾞｨﾀ    TAB幅": the strip (TAB幅 ComboBox3, "HTML書き出し",
// "色分けﾌﾞﾗｳｻﾞへ戻る", the search box Edit41) above the editor Memo_rich. It also serves
// "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ", "編集" and "全選択ｺﾋﾟｰ" on the colour-browsing page's bar.
// Clipboard text becomes the colour page KESTOVA_DATA/KESTOVA_COLOR.html, which the
// colour browser then shows.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class ColourEditor;
}
class ColourBrowsePage;
struct Settings;
struct SettingsTransfer;

class ColourEditor : public QWidget {
  Q_OBJECT
 public:
  explicit ColourEditor(QWidget *parent = nullptr);
  ~ColourEditor() override;

  // The colour-browsing page whose bar's buttons this editor answers and whose browser
  // shows the pages it writes. `showEditor` brings the page with this editor to the front.
  void SetBrowsePage(ColourBrowsePage *page, std::function<void()> showEditor);

  // This editor's part of the settings: the tab width "TAB幅" (an index of ComboBox3).
  void MoveSettings(Settings &s, const SettingsTransfer &t);

  void browseClipboardClicked();  // "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ"
  void editColourPageClicked();   // "編集"
  void writeHtmlClicked();        // "HTML書き出し"
  void copyAllClicked();          // "全選択ｺﾋﾟｰ"
  void tabWidthChanged();
  void editorTextChanged();
  // The editor's tab stops at EditorTabWidth columns.
  void ApplyEditorTabStops();
  int CurrentTabWidth() const;
  // Selects the next (or previous) occurrence of the word in the editor, wrapping.
  void FindInEdit(bool forward, const QString &word);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void ShowPageInBrowser();
  bool searchKeyPressed(int key, Qt::KeyboardModifiers modifiers);

  std::unique_ptr<Ui::ColourEditor> ui_;
  ColourBrowsePage *page_ = nullptr;
  std::function<void()> showEditor_;
  bool MemoRichPasted = false;
};
