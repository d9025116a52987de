// Qt's print dialog, whose output file is looked at before anything opens it. On its print
// button Qt's dialog tests the file it is to print into by opening it for appending: a
// FIFO that nobody reads keeps that open waiting, and with it every window of the program
// (Escape and Cancel too) until a reader comes; a device or a socket is opened for
// writing, and one that exists is offered for replacing. Here the button first looks at
// the name, never opening it: a name of something that is no file is refused with the
// program's message for such a name (ChosenNameNotAFileText), and the dialog stays open
// for another name; any other name goes on to Qt's own test and question.
//
//   PrintDialog dialog(printer, this);
//   if (dialog.exec() == QDialog::Accepted) print(printer);
#pragma once

#include <QAbstractButton>
#include <QPrintDialog>

class QDialogButtonBox;
class QLineEdit;

class PrintDialog : public QPrintDialog {
  Q_OBJECT

 public:
  PrintDialog(QPrinter *printer, QWidget *parent);

 private:
  // The name Qt's test would open, when printing into a file is chosen; empty otherwise.
  QString OutputFileNamed() const;
  void ButtonClicked(QAbstractButton *button);

  QDialogButtonBox *buttons_ = nullptr;
  QLineEdit *outputFile_ = nullptr;
};
