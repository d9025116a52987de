#include "SearchDialog.h"

#include "AppCaption.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

TForm3::TForm3(QWidget *parent) : QDialog(parent) {
  setObjectName("Form3");
  setWindowTitle(ProgramCaption());
  auto *layout = new QHBoxLayout(this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  ComboBox1->setMinimumWidth(400);
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  layout->addWidget(ComboBox1, 1);
  layout->addWidget(Button1);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}
