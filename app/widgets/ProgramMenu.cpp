#include "ProgramMenu.h"

#include <QAction>
#include <QKeyEvent>

namespace {

// The letter after the single '&' of a caption ("&&" is a plain '&').
QChar Mnemonic(const QString &caption) {
  for (int i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toUpper();
    ++i;
  }
  return QChar();
}

}  // namespace

ProgramMenu::ProgramMenu(QWidget *parent) : QMenu(parent) {}

QAction *SharedMnemonicChoice(const QList<QAction *> &items, QChar key) {
  if (key.isNull()) return nullptr;
  int marked = 0;
  QAction *choice = nullptr;
  for (QAction *item : items) {
    if (item->isSeparator() || Mnemonic(item->text()) != key.toUpper()) continue;
    ++marked;
    if (!item->isEnabled() || !item->isVisible()) continue;
    if (choice) return nullptr;  // two can be chosen: QMenu steps between them
    choice = item;
  }
  return marked > 1 ? choice : nullptr;
}

void ProgramMenu::keyPressEvent(QKeyEvent *event) {
  const QString text = event->text();
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && text.size() == 1) {
    if (QAction *choice = SharedMnemonicChoice(actions(), text[0])) {
      // Chosen as with ENTER on it: the menu closes and the item triggers.
      setActiveAction(choice);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QMenu::keyPressEvent(&enter);
      event->accept();
      return;
    }
  }
  QMenu::keyPressEvent(event);
}
