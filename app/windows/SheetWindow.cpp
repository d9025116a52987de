#include "SheetWindow.h"

#include <QScreen>
#include <QSplitter>
#include <QTextEdit>

#include "AppCaption.h"
#include "MainWindow.h"
#include "SettingsStore.h"

TForm2::TForm2(QWidget *parent) : QMainWindow(parent) {
  setObjectName("Form2");
  setWindowTitle(ProgramCaption());
  resize(900, 640);  // design size
  auto *split = new QSplitter(Qt::Vertical, this);
  RichEdit2 = new QTextEdit(split);
  RichEdit2->setObjectName("RichEdit2");
  RichEdit1 = new QTextEdit(split);
  RichEdit1->setObjectName("RichEdit1");
  for (QTextEdit *e : {RichEdit1, RichEdit2}) {
    e->setAcceptRichText(false);
    e->setLineWrapMode(QTextEdit::NoWrap);
  }
  RichEdit1->hide();  // one sheet shows at a time (SheetMode)
  setCentralWidget(split);
  FormCreate();
}

void TForm2::FormCreate() {
  // -1 = not placed yet: left / top follow the main window + 30, sizes keep the design.
  QPoint mainPos = Form1 ? Form1->pos() : QPoint(0, 0);
  int left = WindowSettings[2] == -1 ? mainPos.x() + 30 : WindowSettings[2];
  int top = WindowSettings[3] == -1 ? mainPos.y() + 30 : WindowSettings[3];
  int width = WindowSettings[4] == -1 ? this->width() : WindowSettings[4];
  int height = WindowSettings[5] == -1 ? this->height() : WindowSettings[5];
  move(left, top);
  resize(width, height);
  WindowSettings[2] = left;
  WindowSettings[3] = top;
  WindowSettings[4] = width;
  WindowSettings[5] = height;
}
