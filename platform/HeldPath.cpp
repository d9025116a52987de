#include "HeldPath.h"

#include <QDir>

#include "FileUtil.h"

namespace {

// Windows spells one path in either case.
constexpr Qt::CaseSensitivity kPathCase =
#ifdef _WIN32
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

}  // namespace

HeldPath::HeldPath(const QString &path) : given_(path) {
  finalSeparator_ = path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
  const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(path));
  if (path.isEmpty() || !QDir::isAbsolutePath(cleaned)) return;
  const QString folder = QDir::cleanPath(ProgramFolder());
  if (cleaned.compare(folder, kPathCase) == 0) {
    inProgramFolder_ = true;
    return;
  }
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  if (!cleaned.startsWith(prefix, kPathCase)) return;
  inProgramFolder_ = true;
  below_ = cleaned.mid(prefix.size());
}

QString HeldPath::Path() const {
  if (!inProgramFolder_) return given_;
  QString path = QDir::toNativeSeparators(below_.isEmpty() ? ProgramFolder() : DataPath(below_));
  if (finalSeparator_ && !path.endsWith(QDir::separator())) path += QDir::separator();
  return path;
}
