// The program's file and folder dialogs: Qt's own dialog (not the desktop's), which gives
// back the file or folder the user chose whatever its name. Qt reads double quotes in the
// dialog's name box as a list of names ("a" "b"), so a file named "park".mcsv (quotes and
// all) would come back as the file park.mcsv beside it, or be refused as missing, and the
// dialog's button stay disabled, or a click on it beside such a file come back as a list
// of both. Here a name box whose text holds quotes is read by the user's choice: the entry
// its text names as it stands when there is one (a file to save to gets the default
// suffix as Qt gives it, when its name has no dot); else the entry last clicked (or
// reached by the keys) in the list, when the text names it among others; else, for a
// file to save to, a new file in a folder that exists: a name typed in quotes ("q.SPC")
// is the name between them, as Qt and Windows read it, and a name with quotes inside
// ("log".spc) is the name as it stands; else a message (also for a list of names to save
// to), and the dialog stays open. A folder named so in a file dialog is gone into, a file
// to save to that exists is asked about as Qt asks, unless DontConfirmOverwrite.
//
//   ChosenNameDialog dialog(parent, title, start, filter, QFileDialog::AnyFile,
//                           QFileDialog::AcceptSave);
//   if (dialog.exec() == QDialog::Accepted) use(dialog.Chosen());
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;

class ChosenNameDialog : public QFileDialog {
  Q_OBJECT

 public:
  // The file mode and accept mode are set here, once: Qt makes the accept button anew when
  // the accept mode changes. The dialog opens at `directory` as another program may be given
  // it (ProgramFolder::DialogFolderFor): the dialog lists it itself and keeps it in the
  // user's Qt file-dialog history, where a path of the program folder's own spelling would
  // name another folder, or none.
  ChosenNameDialog(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                   FileMode mode, AcceptMode acceptMode);

  // Selects the entry at `path` (as the program reaches it) where another program may be
  // given its path; nothing otherwise.
  void SelectEntry(const QString &path);

  // The file or folder accepted, without a final separator; empty before.
  QString Chosen() const { return chosen_; }

 public Q_SLOTS:
  void accept() override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Whether the shown name box's text holds a double quote, which Qt would read as a list.
  bool Quoted() const;
  // Whether an entry at the path can be what the dialog gives back or goes into.
  bool Fits(const QString &path) const;
  // The name box's text read against the shown folder, with the default suffix when asked.
  QString NamedAsItStands(bool withSuffix) const;
  // A name read against the shown folder, with the default suffix as Qt adds it.
  QString InShownFolder(const QString &name, bool withSuffix) const;
  // The names in quotes when the text is nothing else (blanks apart): "q.SPC", or the
  // list "a" "b"; empty when anything stands outside the quotes.
  QStringList NamesInQuotes() const;
  // A new file to save to: the name in quotes, else the name as it stands; empty for a
  // list of names.
  QString NewFileNamed() const;
  // The entry the user chose when the text is Quoted(): see above; empty when there is
  // none.
  QString QuotedChoice() const;
  // The button stays usable while the name box names an entry of such a name.
  void KeepAcceptEnabled();

  QLineEdit *nameBox_ = nullptr;
  QPushButton *acceptButton_ = nullptr;
  QString current_;  // the entry last made current in the list
  QString chosen_;
};
