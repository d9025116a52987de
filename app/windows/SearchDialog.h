// TForm3, the search dialog (its behaviour comes with the sheets).
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget *parent = nullptr);

  QComboBox *ComboBox1 = nullptr;
  QPushButton *Button1 = nullptr;  // "OK"
};
