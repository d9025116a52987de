// The clipboard colour editor, placed by the extraction page's form in its group
// "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ色分け用 ｴﾃﾞｨﾀ    TAB幅": the strip (TAB幅 ComboBox3, "HTML書き出し",
// "色分けﾌﾞﾗｳｻﾞへ戻る", the search box Edit41) above the editor Memo_rich. It also serves
// "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ", "編集" and "全選択ｺﾋﾟｰ" on the colour-browsing page's bar.
// Clipboard text becomes the colour page KESTOVA_DATA/KESTOVA_COLOR.html, which the
// colour browser then shows: the editor asks what it asks and signals the write.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

#include "ColourPage.h"

namespace Ui {
class ColourEditor;
}
struct Settings;
struct SettingsTransfer;

// The editor knows no page and writes no file: the page it asks to be written is
// written and shown by whoever listens to colourPageWriteRequested, and the
// colour-browsing page's bar reaches it through the slots below, which the main window
// connects.
class ColourEditor : public QWidget {
  Q_OBJECT
 public:
  explicit ColourEditor(QWidget *parent = nullptr);
  ~ColourEditor() override;

  // This editor's part of the settings: the tab width "TAB幅" (an index of ComboBox3).
  void MoveSettings(Settings &s, const SettingsTransfer &t);

  void browseClipboardClicked();  // "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ"
  // "編集": the page at `address` (the colour browser's, when it is a local file) into
  // the editor, which then asks to be shown.
  void EditColourPage(const QString &address);
  void writeHtmlClicked();  // "HTML書き出し"
  void copyAllClicked();    // "全選択ｺﾋﾟｰ"
  void tabWidthChanged();
  void editorTextChanged();
  // The editor's tab stops at EditorTabWidth columns.
  void ApplyEditorTabStops();
  int CurrentTabWidth() const;
  // Selects the next (or previous) occurrence of the word in the editor, wrapping.
  void FindInEdit(bool forward, const QString &word);

 signals:
  // The colour page to be written (the user said yes where the editor asks), then shown
  // in the colour browser.
  void colourPageWriteRequested(const ColourPageWriteRequest &request);
  // The editor with a page to edit wants to be seen (the settings page "抽出条件").
  void showRequested();
  // "色分けﾌﾞﾗｳｻﾞへ戻る" (Button45).
  void backToBrowserClicked();
  // The copy steps were read: the browser takes the keys of the copy.
  void copyStepsRead();
  // A right click on the editor Memo_rich at `globalPos`: the colour menu opens there.
  void menuRequested(const QPoint &globalPos);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool searchKeyPressed(int key, Qt::KeyboardModifiers modifiers);

  std::unique_ptr<Ui::ColourEditor> ui_;
  bool MemoRichPasted = false;
};
