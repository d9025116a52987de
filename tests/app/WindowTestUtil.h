// Tests reach the main window's controls by their designer names.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QString>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <stdexcept>
#include <string>

#include "MainWindow.h"

template <typename T = QWidget>
T *C(const char *name) {
  T *control = Form1 ? Form1->findChild<T *>(QString::fromLatin1(name)) : nullptr;
  if (!control) throw std::runtime_error(std::string("no control ") + name);
  return control;
}
