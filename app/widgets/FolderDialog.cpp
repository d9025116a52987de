#include "FolderDialog.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "MessageDlg.h"

FolderDialog::FolderDialog(QWidget *parent, const QString &caption, const QString &directory)
    : QFileDialog(parent, caption, directory) {
  setFileMode(QFileDialog::Directory);
  setOption(QFileDialog::ShowDirsOnly, true);
  setOption(QFileDialog::DontUseNativeDialog, true);
  // Qt's parts of the dialog: its one line edit outside the views (the views make editors
  // of their own only while an entry is renamed) and its accept button.
  QList<QLineEdit *> boxes;
  for (QLineEdit *edit : findChildren<QLineEdit *>()) {
    bool inView = false;
    for (QObject *p = edit->parent(); p && p != this && !inView; p = p->parent())
      inView = qobject_cast<QAbstractItemView *>(p) != nullptr;
    if (!inView) boxes << edit;
  }
  if (boxes.size() == 1) nameBox_ = boxes.first();  // of several, none is trusted: Qt reads the name
  if (auto *buttons = findChild<QDialogButtonBox *>()) acceptButton_ = buttons->button(QDialogButtonBox::Open);
  if (nameBox_) connect(nameBox_, &QLineEdit::textChanged, this, &FolderDialog::KeepAcceptEnabled);
  if (acceptButton_) acceptButton_->installEventFilter(this);
  connect(this, &QFileDialog::currentChanged, this, [this](const QString &path) { current_ = path; });
}

bool FolderDialog::Quoted() const { return nameBox_ && nameBox_->text().contains(QLatin1Char('"')); }

QString FolderDialog::QuotedChoice() const {
  if (!Quoted()) return QString();
  const QString text = nameBox_->text();
  const QString named = QDir::cleanPath(QDir(directory().absolutePath()).absoluteFilePath(text));
  if (QFileInfo(named).isDir()) return named;
  // Qt writes the selected entries as "a" "b"; the one made current is the one clicked.
  const QFileInfo current(current_);
  if (current.isDir() && text.contains(QLatin1Char('"') + current.fileName() + QLatin1Char('"')))
    return QDir::cleanPath(current.absoluteFilePath());
  return QString();
}

void FolderDialog::KeepAcceptEnabled() {
  if (acceptButton_ && !acceptButton_->isEnabled() && !QuotedChoice().isEmpty()) acceptButton_->setEnabled(true);
}

bool FolderDialog::eventFilter(QObject *watched, QEvent *event) {
  // Qt disables the button whenever its reading of the name finds no folder.
  if (watched == acceptButton_ && event->type() == QEvent::EnabledChange) KeepAcceptEnabled();
  return QFileDialog::eventFilter(watched, event);
}

void FolderDialog::accept() {
  if (Quoted()) {
    const QString chosen = QuotedChoice();
    if (chosen.isEmpty()) {
      ShowMessageDlg(QStringLiteral("%1\nというﾌｫﾙﾀﾞが見つかりません。").arg(nameBox_->text()), MsgDlgType::Warning,
                     mbOKOnly, QPoint(-1, -1), mbOK, this);
      return;
    }
    chosen_ = chosen;
    QDialog::accept();  // past Qt's reading of the name
    return;
  }
  const QStringList files = selectedFiles();
  QFileDialog::accept();
  if (result() == QDialog::Accepted && !files.isEmpty()) chosen_ = QDir::cleanPath(files.first());
}
