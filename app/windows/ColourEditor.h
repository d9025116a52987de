// The clipboard colour editor: "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ", "編集" and "全選択ｺﾋﾟｰ" on the
// colour-browsing page's bar, and the editor strip of the settings page "抽出条件"
// (TAB幅 ComboBox3, "HTML書き出し", "色分けﾌﾞﾗｳｻﾞへ戻る", the search box Edit41) with
// the editor Memo_rich. Clipboard text becomes the colour page
// KESTOVA_DATA/KESTOVA_COLOR.html, which the colour browser then shows.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class ColourBrowsePage;
class ExtractPage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class ColourEditor : public QObject {
  Q_OBJECT
 public:
  // Builds the strip's buttons and search box beside ComboBox3 and connects the bar's
  // buttons of the colour page. `showEditor` brings the extraction page with the editor
  // to the front; the messages open over `dialogParent`.
  ColourEditor(ExtractPage *extract, ColourBrowsePage *page, QWidget *dialogParent, std::function<void()> showEditor);

  QPushButton *writeHtmlButton = nullptr;      // "HTML書き出し"
  QPushButton *backToBrowserButton = nullptr;  // "色分けﾌﾞﾗｳｻﾞへ戻る"
  QLabel *searchLabel = nullptr;               // "検索"
  QLineEdit *searchEdit = nullptr;             // the search word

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

  ExtractPage *extract_;
  ColourBrowsePage *page_;
  QWidget *dialogParent_;
  std::function<void()> showEditor_;
  QPlainTextEdit *memo_;
  bool MemoRichPasted = false;
};
