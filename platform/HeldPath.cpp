#include "HeldPath.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "FileUtil.h"
#include "ProgramFolder.h"

HeldPath::HeldPath(const QString &path) : given_(path) {
  finalSeparator_ = path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
  const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(path));
  if (path.isEmpty() || !QDir::isAbsolutePath(cleaned)) return;
  // A program folder that no path as text leads to (a name that is not UTF-8) is spelled for
  // showing by a path that leads nowhere: one that begins so is taken by its spelling.
  if (!ProgramFolder::ReachedByPath() && !ProgramFolder::Gone()) {
    if (const std::optional<QString> below = ProgramFolder::PartBelow(cleaned, ProgramFolder::ShownPath())) {
      inProgramFolder_ = true;
      below_ = *below;
      return;
    }
  }
  // From the path itself up to the root, every folder that exists is compared with the
  // program folder, and the first that is it decides. A folder that does not exist (yet)
  // cannot be the program folder, which the program holds; one that exists and is not the
  // program folder may still lie in it.
  QString folder = cleaned, below;
  for (;;) {
    const QFileInfo info(folder);
    if (info.exists()) {
      if (info.isDir() && ProgramFolder::Is(folder)) {
        inProgramFolder_ = true;
        below_ = below;
      }
    }
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || folder.size() <= 1 || inProgramFolder_) return;
    const QString name = folder.mid(slash + 1);
    if (name.isEmpty()) return;  // the root itself
    below = below.isEmpty() ? name : name + QLatin1Char('/') + below;
    folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
    // "C:" of a Windows path is its root: "C:/" names it.
    if (folder.endsWith(QLatin1Char(':'))) folder += QLatin1Char('/');
  }
}

HeldPath HeldPath::BelowProgramFolder(const QString &below, bool finalSeparator) {
  HeldPath held;
  held.inProgramFolder_ = true;
  held.below_ = QDir::cleanPath(QDir::fromNativeSeparators(below));
  if (held.below_ == QLatin1String(".")) held.below_.clear();
  held.finalSeparator_ = finalSeparator;
  return held;
}

QString HeldPath::AsGiven(const QString &path) const {
  QString native = QDir::toNativeSeparators(path);
  if (finalSeparator_ && !native.endsWith(QDir::separator())) native += QDir::separator();
  return native;
}

QString HeldPath::Path() const {
  if (!inProgramFolder_) return given_;
  return AsGiven(ProgramFolder::OwnPath(below_));
}

QString HeldPath::ShownPath() const {
  if (!inProgramFolder_) return given_;
  return AsGiven(ProgramFolder::ShownPath(below_));
}

QString HeldPath::LastingPath() const {
  if (!inProgramFolder_) return given_;
  return QDir::toNativeSeparators(ProgramFolder::LastingPath(below_));
}

HeldPath HeldPath::Child(const QString &name) const {
  if (inProgramFolder_) return BelowProgramFolder(below_.isEmpty() ? name : below_ + QLatin1Char('/') + name);
  return HeldPath(QDir(given_).filePath(name));
}

QString HeldPath::PartInProgramFolder() const {
  return inProgramFolder_ ? QDir::toNativeSeparators(below_) : QString();
}
