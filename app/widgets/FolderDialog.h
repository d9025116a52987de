// The program's folder dialog: Qt's own dialog (not the desktop's), which gives back the
// folder the user chose whatever its name. Qt reads double quotes in the dialog's name box
// as a list of names ("a" "b"), so a folder named "quoted" (quotes and all) would come
// back as the folder quoted beside it, or be refused as missing, and its button stay
// disabled, or a click on it beside such a folder come back as a list of both. Here a
// name box whose text holds quotes is read by the user's choice: the folder its text
// names as it stands when there is one; else the folder last clicked (or reached by the
// keys) in the list, when the text names it among others; else a message, and the
// dialog stays open.
//
//   FolderDialog dialog(parent, title, start);
//   if (dialog.exec() == QDialog::Accepted) use(dialog.ChosenFolder());
#pragma once

#include <QFileDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class FolderDialog : public QFileDialog {
  Q_OBJECT

 public:
  FolderDialog(QWidget *parent, const QString &caption, const QString &directory);

  // The folder accepted, without a final separator; empty before.
  QString ChosenFolder() const { return chosen_; }

 public Q_SLOTS:
  void accept() override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Whether the name box's text holds a double quote, which Qt would read as a list.
  bool Quoted() const;
  // The folder the user chose when the text is Quoted(): see above; empty when there is
  // none.
  QString QuotedChoice() const;
  // The button stays usable while the name box names a folder of such a name.
  void KeepAcceptEnabled();

  QLineEdit *nameBox_ = nullptr;
  QPushButton *acceptButton_ = nullptr;
  QString current_;  // the entry last made current in the list
  QString chosen_;
};
