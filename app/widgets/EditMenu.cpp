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

bool AllDigits(const QString &text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!c.isDigit()) return false;
  return true;
}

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
  PopupMenu4 = new ProgramMenu(owner);
  PopupMenu4->setObjectName("PopupMenu4");
  auto add = [this](QAction *&a, const char *name, const char *caption) {
    a = PopupMenu4->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, a] { Run(a, component_); });
  };
  add(U1, "U1", "( &U ) 元に戻す");
  PopupMenu4->addSeparator()->setObjectName("MenuItem18");
  add(T1, "T1", "( &T ) 切り取り");
  add(C2, "C2", "( &C ) コピー");
  add(P1, "P1", "( &P ) 貼り付け");
  add(D1, "D1", "( &D ) 削除");
  PopupMenu4->addSeparator()->setObjectName("MenuItem23");
  add(A1, "A1", "( &A ) すべて選択");
  PopupMenu4->addSeparator()->setObjectName("MenuItem25");
  add(Z1, "Z1", "( &Z ) 半角→全角");
  add(H1, "H1", "( &H ) 全角→半角");
  add(N25, "N25", "小文字→大文字(&B)");
  add(S1, "S1", "大文字→小文字(&S)");
  PopupMenu4->addSeparator()->setObjectName("MenuItem30");
  add(I1, "I1", "初期値に戻す(&R)");
}

void EditMenu::Attach(QWidget *edit, EditMenuRole role) {
  if (!edit) return;
  roles_[edit] = role;
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edit, &QWidget::customContextMenuRequested, this,
          [this, edit](const QPoint &p) { Popup(edit, edit->mapToGlobal(p)); });
  connect(edit, &QObject::destroyed, this, [this, edit] { roles_.erase(edit); });
}

EditMenuRole EditMenu::RoleOf(QWidget *component) const {
  auto it = roles_.find(component);
  return it == roles_.end() ? EditMenuRole{} : it->second;
}

QString EditMenu::DesignText(const EditMenuRole &role) const {
  if (!designTexts_ || role.designIndex < 0 || role.designIndex >= designTexts_->size()) return QString();
  return (*designTexts_)[role.designIndex];
}

EditMenuState EditMenu::StateFor(QWidget *w, const QString &clip, bool clipHasText) const {
  EditMenuState s;
  // Keep the items as they were for a control that is no text control.
  s.undo = U1->isEnabled();
  s.cut = T1->isEnabled();
  s.copy = C2->isEnabled();
  s.paste = P1->isEnabled();
  s.del = D1->isEnabled();
  s.selectAll = A1->isEnabled();
  s.fullWidth = Z1->isEnabled();
  s.halfWidth = H1->isEnabled();
  s.upper = N25->isEnabled();
  s.lower = S1->isEnabled();
  s.resetVisible = I1->isVisible();
  s.resetEnabled = I1->isEnabled();
  if (!w || !IsTextControl(w)) return s;
  const EditMenuRole role = RoleOf(w);
  const bool selection = !SelectedText(w).isEmpty();
  auto *edit = qobject_cast<QLineEdit *>(w);
  // Step 1: the context-popup handler of some edits.
  if (edit && role.popupStep) {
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
    s.fullWidth = s.upper = s.lower = false;
    s.paste = clipHasText && AllDigits(clip);
    s.resetVisible = true;
    s.resetEnabled = role.designIndex >= 0 && edit->text() != DesignText(role);
  } else {
    s.cut = s.copy = s.del = s.fullWidth = s.halfWidth = s.upper = s.lower = selection;
    s.paste = clipHasText;
    s.resetVisible = edit && role.designIndex >= 0;
    s.resetEnabled = s.resetVisible && edit->text() != DesignText(role);
  }
  return s;
}

void EditMenu::Apply(const EditMenuState &s) {
  U1->setEnabled(s.undo);
  T1->setEnabled(s.cut);
  C2->setEnabled(s.copy);
  P1->setEnabled(s.paste);
  D1->setEnabled(s.del);
  A1->setEnabled(s.selectAll);
  Z1->setEnabled(s.fullWidth);
  H1->setEnabled(s.halfWidth);
  N25->setEnabled(s.upper);
  S1->setEnabled(s.lower);
  I1->setVisible(s.resetVisible);
  I1->setEnabled(s.resetEnabled);
}

void EditMenu::Popup(QWidget *component, const QPoint &globalPos) {
  component_ = component;
  const QMimeData *mime = QApplication::clipboard()->mimeData();
  bool hasText = mime && mime->hasText();
  Apply(StateFor(component, hasText ? mime->text() : QString(), hasText));
  PopupMenu4->popup(globalPos);
}

void EditMenu::Run(QAction *item, QWidget *w) {
  if (!w || !IsTextControl(w)) {
    QApplication::beep();
    return;
  }
  auto *e = qobject_cast<QLineEdit *>(w);
  auto *m = qobject_cast<QPlainTextEdit *>(w);
  auto *r = qobject_cast<QTextEdit *>(w);
  auto each = [&](auto lineEdit, auto plain, auto rich) {
    if (e)
      lineEdit(e);
    else if (m)
      plain(m);
    else
      rich(r);
  };
  if (item == U1)
    each([](QLineEdit *x) { x->undo(); }, [](QPlainTextEdit *x) { x->undo(); }, [](QTextEdit *x) { x->undo(); });
  else if (item == T1)
    each([](QLineEdit *x) { x->cut(); }, [](QPlainTextEdit *x) { x->cut(); }, [](QTextEdit *x) { x->cut(); });
  else if (item == C2)
    each([](QLineEdit *x) { x->copy(); }, [](QPlainTextEdit *x) { x->copy(); }, [](QTextEdit *x) { x->copy(); });
  else if (item == P1)
    each([](QLineEdit *x) { x->paste(); }, [](QPlainTextEdit *x) { x->paste(); }, [](QTextEdit *x) { x->paste(); });
  else if (item == D1)
    each([](QLineEdit *x) { x->del(); }, [](QPlainTextEdit *x) { x->textCursor().removeSelectedText(); },
         [](QTextEdit *x) { x->textCursor().removeSelectedText(); });
  else if (item == A1)
    each([](QLineEdit *x) { x->selectAll(); }, [](QPlainTextEdit *x) { x->selectAll(); },
         [](QTextEdit *x) { x->selectAll(); });
  else if (item == Z1 || item == H1 || item == N25 || item == S1) {
    SelectionConversion kind = item == Z1    ? SelectionConversion::FullWidth
                               : item == H1  ? SelectionConversion::HalfWidth
                               : item == N25 ? SelectionConversion::Upper
                                             : SelectionConversion::Lower;
    ReplaceSelection(w, ConvertSelection(SelectedText(w), kind));
  } else if (item == I1) {
    const EditMenuRole role = RoleOf(w);
    if (!e || role.designIndex < 0 || !designTexts_ || role.designIndex >= designTexts_->size()) {
      QApplication::beep();
      return;
    }
    e->setText(DesignText(role));
  }
}
