// The pop-up menu of every window of the program.
#pragma once

#include <QList>
#include <QMenu>

class QAction;

// A key whose letter marks several items of a menu, of which only one can be chosen now
// (the others disabled or hidden), chooses that one, as a menu of the system does; Qt's
// own menu only steps between such items. Everything else is QMenu's.
class ProgramMenu : public QMenu {
  Q_OBJECT
 public:
  explicit ProgramMenu(QWidget *parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
};

// The item that the key `key` chooses among `items` when their captions share it: the
// only enabled and visible one; nullptr when the key marks one item or none (QMenu's own
// handling applies) or several that can be chosen.
QAction *SharedMnemonicChoice(const QList<QAction *> &items, QChar key);
