// The program's folder dialog: a folder named in double quotes comes back as itself (see
// ChosenNameDialog).
//
//   FolderDialog dialog(parent, title, start);
//   if (dialog.exec() == QDialog::Accepted) use(dialog.ChosenFolder());
#pragma once

#include "ChosenNameDialog.h"

class FolderDialog : public ChosenNameDialog {
  Q_OBJECT

 public:
  FolderDialog(QWidget *parent, const QString &caption, const QString &directory)
      : ChosenNameDialog(parent, caption, directory, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen) {
    setOption(QFileDialog::ShowDirsOnly, true);
  }

  // The folder accepted, without a final separator; empty before.
  QString ChosenFolder() const { return Chosen(); }
};
