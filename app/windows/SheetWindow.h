// TForm2, the sheet window: the area sheet (RichEdit2) and the award / road-station
// sheet (RichEdit1). Its own behaviour comes with the sheets; here it is made and placed.
#pragma once

#include <QMainWindow>

class QTextEdit;

class TForm2 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm2(QWidget *parent = nullptr);

  QTextEdit *RichEdit1 = nullptr;  // award / road-station sheet (SheetMode 1)
  QTextEdit *RichEdit2 = nullptr;  // area sheet (SheetMode 0)
  int SheetMode = 0;

  // Places the window from WindowSettings elements 2-5 and writes the used values back.
  void FormCreate();
};
