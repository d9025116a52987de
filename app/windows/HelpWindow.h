// TForm5, the help window. Its browser comes with the web work; here it is a window with
// its caption, and its profile folder KESTOVA_DATA/cache2 is emptied and made.
#pragma once

#include <QMainWindow>

class TForm5 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm5(QWidget *parent = nullptr);

  QWidget *EdgeBrowser = nullptr;  // placeholder until the help browser exists
  QString ProfileFolder;
};
