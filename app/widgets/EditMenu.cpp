/*
 * Gives many text controls one shared context menu and carries out its items. Attach records each
 * control's role and routes its right click to Popup. Popup stores the control in component_,
 * works out from the control, its role and the clipboard text which items are enabled (StateFor),
 * applies that state and opens the menu. A triggered item then runs on whichever control
 * component_ holds at that moment. The width and case conversions encode the selection to CP932
 * bytes, convert those bytes and decode the result.
 */
#include "EditMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "Cp932.h"
#include "ProgramMenu.h"
#include "WidthConvert.h"

namespace {

// Used to gate pasting into digits-only boxes: "123" passes, while "" and "12-3" fail.
// QChar::isDigit also accepts decimal digits of other scripts, full-width ones included.
bool AllDigits(const QString &text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!c.isDigit()) return false;
  return true;
}

// For any widget other than the three text controls, the selection reads as empty.
QString SelectedText(QWidget *w) {
  if (auto *e = qobject_cast<QLineEdit *>(w)) return e->selectedText();
  if (auto *m = qobject_cast<QPlainTextEdit *>(w)) return m->textCursor().selectedText();
  if (auto *r = qobject_cast<QTextEdit *>(w)) return r->textCursor().selectedText();
  return {};
}

bool IsTextControl(QWidget *w) {
  return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
}

bool CanUndo(QWidget *w) {
  if (auto *e = qobject_cast<QLineEdit *>(w)) return e->isUndoAvailable();
  if (auto *m = qobject_cast<QPlainTextEdit *>(w)) return m->document()->isUndoAvailable();
  if (auto *r = qobject_cast<QTextEdit *>(w)) return r->document()->isUndoAvailable();
  return false;
}

// For a line edit, insert replaces the selection, and the new text is then selected from the old
// start. For example, a selection at 2 of "abc" becomes "ABC", selected from 2 to 5.
void ReplaceSelection(QWidget *w, const QString &text) {
  if (auto *e = qobject_cast<QLineEdit *>(w)) {
    int start = e->selectionStart();
    e->insert(text);
    e->setSelection(start, text.size());
  } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
    m->textCursor().insertText(text);
  } else if (auto *r = qobject_cast<QTextEdit *>(w)) {
    r->textCursor().insertText(text);
  }
}

}  // namespace

QString ConvertSelection(const QString &text, SelectionConversion kind) {
  // Each conversion works on the CP932 bytes of the text rather than on its characters.
  std::string bytes = Cp932Encode(text);
  switch (kind) {
    case SelectionConversion::FullWidth:
      bytes = ToFullWidth(bytes);
      break;
    case SelectionConversion::HalfWidth:
      bytes = ToHalfWidth(bytes);
      break;
    case SelectionConversion::Upper:
      bytes = Cp932ToUpper(bytes);
      break;
    case SelectionConversion::Lower:
      bytes = Cp932ToLower(bytes);
      break;
  }
  return Cp932Decode(bytes);
}

EditMenu::EditMenu(QWidget *owner, const QStringList *designTexts) : QObject(owner), designTexts_(designTexts) {
  contextMenu = new ProgramMenu(owner);
  contextMenu->setObjectName("PopupMenu4");
  // The items in their order; a null member is a separator.
  struct Item {
    QAction *EditMenu::*action;
    const char *name;
    const char *caption;
  };
  // Each entry points at the member that receives its action, so the trigger can be compared
  // against that member later. Separators carry a null member but still receive their object name.
  static const Item kItems[] = {
      {&EditMenu::undoAction, "U1", "( &U ) 元に戻す"},
      {nullptr, "MenuItem18", nullptr},
      {&EditMenu::cutAction, "T1", "( &T ) 切り取り"},
      {&EditMenu::copyAction, "C2", "( &C ) コピー"},
      {&EditMenu::pasteAction, "P1", "( &P ) 貼り付け"},
      {&EditMenu::deleteAction, "D1", "( &D ) 削除"},
      {nullptr, "MenuItem23", nullptr},
      {&EditMenu::selectAllAction, "A1", "( &A ) すべて選択"},
      {nullptr, "MenuItem25", nullptr},
      {&EditMenu::fullWidthAction, "Z1", "( &Z ) 半角→全角"},
      {&EditMenu::halfWidthAction, "H1", "( &H ) 全角→半角"},
      {&EditMenu::upperCaseAction, "N25", "小文字→大文字(&B)"},
      {&EditMenu::lowerCaseAction, "S1", "大文字→小文字(&S)"},
      {nullptr, "MenuItem30", nullptr},
      {&EditMenu::resetAction, "I1", "初期値に戻す(&R)"},
  };
  for (const Item &item : kItems) {
    if (!item.action) {
      contextMenu->addSeparator()->setObjectName(item.name);
      continue;
    }
    QAction *a = contextMenu->addAction(QString::fromUtf8(item.caption));
    a->setObjectName(item.name);
    // The item acts on component_ as it stands when triggered, which is the control Popup last
    // stored, not a control captured here.
    connect(a, &QAction::triggered, this, [this, a] { Run(a, component_); });
    this->*item.action = a;
  }
}

void EditMenu::Attach(QWidget *edit, EditMenuRole role) {
  if (!edit) return;
  // A control attached again gets its role replaced.
  roles_[edit] = role;
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edit, &QWidget::customContextMenuRequested, this,
          [this, edit](const QPoint &p) { Popup(edit, edit->mapToGlobal(p)); });
  // The role is dropped when its control dies, so a later widget at the same address does not
  // inherit it.
  connect(edit, &QObject::destroyed, this, [this, edit] { roles_.erase(edit); });
}

EditMenuRole EditMenu::RoleOf(QWidget *component) const {
  auto it = roles_.find(component);
  // A control that was never attached gets the default role.
  return it == roles_.end() ? EditMenuRole{} : it->second;
}

QString EditMenu::DesignText(const EditMenuRole &role) const {
  // With no list, a negative index or an index past the end, the design text is empty.
  if (!designTexts_ || role.designIndex < 0 || role.designIndex >= designTexts_->size()) return QString();
  return (*designTexts_)[role.designIndex];
}

EditMenuState EditMenu::StateFor(QWidget *w, const QString &clip, bool clipHasText) const {
  EditMenuState s;
  // Keep the items as they were for a control that is no text control.
  s.undo = undoAction->isEnabled();
  s.cut = cutAction->isEnabled();
  s.copy = copyAction->isEnabled();
  s.paste = pasteAction->isEnabled();
  s.del = deleteAction->isEnabled();
  s.selectAll = selectAllAction->isEnabled();
  s.fullWidth = fullWidthAction->isEnabled();
  s.halfWidth = halfWidthAction->isEnabled();
  s.upper = upperCaseAction->isEnabled();
  s.lower = lowerCaseAction->isEnabled();
  s.resetVisible = resetAction->isVisible();
  s.resetEnabled = resetAction->isEnabled();
  if (!w || !IsTextControl(w)) return s;
  const EditMenuRole role = RoleOf(w);
  const bool selection = !SelectedText(w).isEmpty();
  auto *edit = qobject_cast<QLineEdit *>(w);
  // Step 1: the context-popup handler of some edits.
  if (edit && role.popupStep) {
    // This step is the only place where selectAll is set from the text. Step 2 leaves selectAll
    // alone, so for any other control it keeps the value the menu last had.
    s.cut = s.copy = s.del = s.halfWidth = selection;
    const bool convertible = selection && !role.noConversion;
    s.fullWidth = s.upper = s.lower = convertible;
    s.undo = CanUndo(w);
    s.paste = clipHasText;
    s.selectAll = !edit->text().isEmpty();
  }
  // Step 2: the menu's own popup handler; it overrides step 1.
  s.undo = CanUndo(w);
  if (edit && role.digitsOnly) {
    s.cut = s.copy = s.del = s.halfWidth = selection;
    // A digits-only box offers no full-width or case conversion, only the half-width one when
    // there is a selection.
    s.fullWidth = s.upper = s.lower = false;
    // For example, a clipboard holding "42" enables paste, while "4 2" or an empty clipboard
    // disables it.
    s.paste = clipHasText && AllDigits(clip);
    s.resetVisible = true;
    // Reset is enabled only when the text differs from the design text: design "10" with text "10"
    // leaves it disabled.
    s.resetEnabled = role.designIndex >= 0 && edit->text() != DesignText(role);
  } else {
    s.cut = s.copy = s.del = s.fullWidth = s.halfWidth = s.upper = s.lower = selection;
    s.paste = clipHasText;
    // Outside digits-only boxes, reset shows only for a line edit that has a design index.
    s.resetVisible = edit && role.designIndex >= 0;
    s.resetEnabled = s.resetVisible && edit->text() != DesignText(role);
  }
  return s;
}

void EditMenu::Apply(const EditMenuState &s) {
  undoAction->setEnabled(s.undo);
  cutAction->setEnabled(s.cut);
  copyAction->setEnabled(s.copy);
  pasteAction->setEnabled(s.paste);
  deleteAction->setEnabled(s.del);
  selectAllAction->setEnabled(s.selectAll);
  fullWidthAction->setEnabled(s.fullWidth);
  halfWidthAction->setEnabled(s.halfWidth);
  upperCaseAction->setEnabled(s.upper);
  lowerCaseAction->setEnabled(s.lower);
  resetAction->setVisible(s.resetVisible);
  resetAction->setEnabled(s.resetEnabled);
}

void EditMenu::Popup(QWidget *component, const QPoint &globalPos) {
  component_ = component;
  const QMimeData *mime = QApplication::clipboard()->mimeData();
  // When the clipboard has no data, no text is passed and paste is disabled.
  bool hasText = mime && mime->hasText();
  Apply(StateFor(component, hasText ? mime->text() : QString(), hasText));
  contextMenu->popup(globalPos);
}

void EditMenu::Run(QAction *item, QWidget *w) {
  // An item triggered with no text control stored only beeps.
  if (!w || !IsTextControl(w)) {
    QApplication::beep();
    return;
  }
  auto *e = qobject_cast<QLineEdit *>(w);
  auto *m = qobject_cast<QPlainTextEdit *>(w);
  auto *r = qobject_cast<QTextEdit *>(w);
  // The lambda calls the one handler that matches the control's type. After the check above,
  // exactly one of the three casts is non-null.
  auto each = [&](auto lineEdit, auto plain, auto rich) {
    if (e)
      lineEdit(e);
    else if (m)
      plain(m);
    else
      rich(r);
  };
  if (item == undoAction)
    each([](QLineEdit *x) { x->undo(); }, [](QPlainTextEdit *x) { x->undo(); }, [](QTextEdit *x) { x->undo(); });
  else if (item == cutAction)
    each([](QLineEdit *x) { x->cut(); }, [](QPlainTextEdit *x) { x->cut(); }, [](QTextEdit *x) { x->cut(); });
  else if (item == copyAction)
    each([](QLineEdit *x) { x->copy(); }, [](QPlainTextEdit *x) { x->copy(); }, [](QTextEdit *x) { x->copy(); });
  else if (item == pasteAction)
    each([](QLineEdit *x) { x->paste(); }, [](QPlainTextEdit *x) { x->paste(); }, [](QTextEdit *x) { x->paste(); });
  else if (item == deleteAction)
    each([](QLineEdit *x) { x->del(); }, [](QPlainTextEdit *x) { x->textCursor().removeSelectedText(); },
         [](QTextEdit *x) { x->textCursor().removeSelectedText(); });
  else if (item == selectAllAction)
    each([](QLineEdit *x) { x->selectAll(); }, [](QPlainTextEdit *x) { x->selectAll(); },
         [](QTextEdit *x) { x->selectAll(); });
  else if (item == fullWidthAction || item == halfWidthAction || item == upperCaseAction || item == lowerCaseAction) {
    SelectionConversion kind = item == fullWidthAction   ? SelectionConversion::FullWidth
                               : item == halfWidthAction ? SelectionConversion::HalfWidth
                               : item == upperCaseAction ? SelectionConversion::Upper
                                                         : SelectionConversion::Lower;
    // The converted text replaces the selection in place.
    ReplaceSelection(w, ConvertSelection(SelectedText(w), kind));
  } else if (item == resetAction) {
    const EditMenuRole role = RoleOf(w);
    // Reset acts only on a line edit with a valid design index; anything else beeps, even if the
    // item was enabled earlier.
    if (!e || role.designIndex < 0 || !designTexts_ || role.designIndex >= designTexts_->size()) {
      QApplication::beep();
      return;
    }
    e->setText(DesignText(role));
  }
}
