#include "ChosenNameDialog.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "MessageDlg.h"
#include "ProgramFolder.h"

ChosenNameDialog::ChosenNameDialog(QWidget *parent, const QString &caption, const QString &directory,
                                   const QString &filter, FileMode mode, AcceptMode acceptMode)
    : QFileDialog(parent, caption, ProgramFolder::DialogFolderFor(directory), filter) {
  setFileMode(mode);
  setAcceptMode(acceptMode);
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
  if (auto *buttons = findChild<QDialogButtonBox *>())
    acceptButton_ = buttons->button(acceptMode == AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
  if (nameBox_) connect(nameBox_, &QLineEdit::textChanged, this, &ChosenNameDialog::KeepAcceptEnabled);
  if (acceptButton_) acceptButton_->installEventFilter(this);
  connect(this, &QFileDialog::currentChanged, this, [this](const QString &path) { current_ = path; });
}

bool ChosenNameDialog::Quoted() const {
  return nameBox_ && nameBox_->isVisible() && nameBox_->text().contains(QLatin1Char('"'));
}

bool ChosenNameDialog::Fits(const QString &path) const {
  const QFileInfo info(path);
  return fileMode() == Directory ? info.isDir() : info.exists();
}

QString ChosenNameDialog::InShownFolder(const QString &name, bool withSuffix) const {
  QString named = QDir::cleanPath(QDir(directory().absolutePath()).absoluteFilePath(name));
  // The default suffix as Qt adds it to a typed name.
  if (withSuffix && fileMode() != Directory && !defaultSuffix().isEmpty() &&
      !QFileInfo(named).fileName().contains(QLatin1Char('.')))
    named += QLatin1Char('.') + defaultSuffix();
  return named;
}

QString ChosenNameDialog::NamedAsItStands(bool withSuffix) const { return InShownFolder(nameBox_->text(), withSuffix); }

QStringList ChosenNameDialog::NamesInQuotes() const {
  const QString text = nameBox_->text();
  QStringList names;
  for (qsizetype at = 0; at < text.size();) {
    if (text.at(at).isSpace()) {
      ++at;
      continue;
    }
    const qsizetype close = text.at(at) == QLatin1Char('"') ? text.indexOf(QLatin1Char('"'), at + 1) : -1;
    // Something outside the quotes, or nothing between them: a name that holds them.
    if (close < at + 2) return {};
    names << text.mid(at + 1, close - at - 1);
    at = close + 1;
  }
  return names;
}

QString ChosenNameDialog::NewFileNamed() const {
  const QStringList names = NamesInQuotes();
  if (names.size() > 1) return QString();
  return names.size() == 1 ? InShownFolder(names.first(), true) : NamedAsItStands(true);
}

QString ChosenNameDialog::QuotedChoice() const {
  if (!Quoted()) return QString();
  const QString text = nameBox_->text();
  if (const QString named = NamedAsItStands(false); Fits(named)) return named;
  if (const QString named = NamedAsItStands(true); Fits(named)) return named;
  // Qt writes the selected entries as "a" "b"; the one made current is the one clicked.
  const QFileInfo current(current_);
  if (Fits(current_) && text.contains(QLatin1Char('"') + current.fileName() + QLatin1Char('"')))
    return QDir::cleanPath(current.absoluteFilePath());
  if (acceptMode() == AcceptSave) {
    // A name typed in quotes may also name a file that exists: it is offered for replacing.
    const QString named = NewFileNamed();
    if (!named.isEmpty() && QFileInfo(named).dir().exists()) return named;
  }
  return QString();
}

void ChosenNameDialog::KeepAcceptEnabled() {
  if (acceptButton_ && !acceptButton_->isEnabled() && !QuotedChoice().isEmpty()) acceptButton_->setEnabled(true);
}

bool ChosenNameDialog::eventFilter(QObject *watched, QEvent *event) {
  // Qt disables the button whenever its reading of the name finds nothing to take.
  if (watched == acceptButton_ && event->type() == QEvent::EnabledChange) KeepAcceptEnabled();
  return QFileDialog::eventFilter(watched, event);
}

void ChosenNameDialog::accept() {
  if (Quoted()) {
    const QString chosen = QuotedChoice();
    if (chosen.isEmpty()) {
      // A name to save to misses its folder (or is a list of names); one to open or a folder
      // misses itself.
      const QString newFile = NewFileNamed();
      const QString text =
          fileMode() == Directory ? QStringLiteral("%1\nというﾌｫﾙﾀﾞが見つかりません。").arg(nameBox_->text())
          : acceptMode() == AcceptOpen ? QStringLiteral("%1\nというﾌｧｲﾙが見つかりません。").arg(nameBox_->text())
          : newFile.isEmpty()
              ? QStringLiteral("%1\nには名前がいくつもあります。保存するﾌｧｲﾙの名前を一つ指定してください。")
                    .arg(nameBox_->text())
              : QStringLiteral("%1\nというﾌｫﾙﾀﾞが見つかりません。")
                    .arg(QDir::toNativeSeparators(QFileInfo(newFile).path()));
      ShowMessageDlg(text, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, this);
      return;
    }
    const QFileInfo info(chosen);
    if (fileMode() != Directory && info.isDir()) {
      // As Qt does with a folder named in a file dialog: it is gone into.
      setDirectory(chosen);
      nameBox_->clear();
      return;
    }
    if (acceptMode() == AcceptSave && info.exists() && !testOption(DontConfirmOverwrite) &&
        QMessageBox::warning(
            this, windowTitle(),
            QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                .arg(info.fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    chosen_ = chosen;
    QDialog::accept();  // past Qt's reading of the name
    return;
  }
  const QStringList files = selectedFiles();
  QFileDialog::accept();
  if (result() == QDialog::Accepted && !files.isEmpty()) chosen_ = QDir::cleanPath(files.first());
}

void ChosenNameDialog::SelectEntry(const QString &path) {
  if (const std::optional<QString> forOthers = ProgramFolder::ForOthers(path)) selectFile(*forOthers);
}
