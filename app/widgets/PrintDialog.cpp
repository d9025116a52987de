#include "PrintDialog.h"

#include <QAbstractButton>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>

#include "MessageDlg.h"
#include "RegularFile.h"

PrintDialog::PrintDialog(QPrinter *printer, QWidget *parent) : QPrintDialog(printer, parent) {
  // Qt's parts of its dialog, found by what they are: the button box of the dialog itself
  // (a properties dialog inside has its own) and the output file's name box, the one line
  // edit that completes file names. Where a dialog has no such parts (a system's own
  // print dialog), Qt's test is left as it is.
  const auto boxes = findChildren<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
  if (boxes.size() == 1) buttons_ = boxes.first();
  for (QLineEdit *edit : findChildren<QLineEdit *>())
    if (edit->completer() && qobject_cast<QFileSystemModel *>(edit->completer()->model())) outputFile_ = edit;
  // The box says which button was clicked before it says "accepted", on which Qt's test
  // runs; a click on the print button that names no file keeps that from being said.
  if (buttons_ && outputFile_) connect(buttons_, &QDialogButtonBox::clicked, this, &PrintDialog::ButtonClicked);
}

QString PrintDialog::OutputFileNamed() const { return outputFile_->isEnabled() ? outputFile_->text() : QString(); }

void PrintDialog::ButtonClicked(QAbstractButton *button) {
  if (buttons_->buttonRole(button) != QDialogButtonBox::AcceptRole) return;
  const QString name = OutputFileNamed();
  if (name.isEmpty()) return;
  // Qt tests the name as typed (a relative one against the working folder) and prints into
  // it below the home folder: both are looked at.
  QString refusal = ChosenNameNotAFileText(name);
  if (refusal.isEmpty() && QDir::isRelativePath(name)) refusal = ChosenNameNotAFileText(QDir::home().filePath(name));
  if (refusal.isEmpty()) return;
  // "accepted" is not said for this click; the box speaks again once the click is over,
  // and the message comes then, so that its own event loop cannot let the click go on.
  buttons_->blockSignals(true);
  QTimer::singleShot(0, this, [this, refusal] {
    buttons_->blockSignals(false);
    ShowMessageDlg(refusal, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, this);
  });
}
