#include "ProgramFolder.h"

#include "HeldFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <iterator>
#else
#include <unistd.h>
#include <climits>
#endif

namespace {

std::unique_ptr<HeldFolder> &Override() {
  static std::unique_ptr<HeldFolder> folder;
  return folder;
}

// Program folders set before the one set now whose lasting path was handed out.
std::vector<std::unique_ptr<HeldFolder>> &Retired() {
  static std::vector<std::unique_ptr<HeldFolder>> folders;
  return folders;
}

// The executable's folder as the system names it: on Linux its bytes, links resolved, which
// need not be UTF-8 (a folder unpacked from an archive made on Windows): the start judges
// them.
HeldFolder::NativePath ExecutableFolder() {
#ifdef __linux__
  char target[PATH_MAX + 1];
  const ssize_t n = ::readlink("/proc/self/exe", target, PATH_MAX);
  if (n > 0 && target[0] == '/') {
    const QByteArray exe(target, int(n));
    return {exe.left(std::max<qsizetype>(exe.lastIndexOf('/'), 1))};
  }
#endif
  if (QCoreApplication::instance()) return HeldFolder::NativePathOf(QCoreApplication::applicationDirPath());
#ifdef _WIN32
  wchar_t buffer[32768];
  const DWORD len = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
  if (len > 0 && len < std::size(buffer))
    return HeldFolder::NativePathOf(QFileInfo(QString::fromWCharArray(buffer, int(len))).absolutePath());
#endif
  return HeldFolder::NativePathOf(QDir::currentPath());
}

// The executable's folder is held from the first question on, which the entry routine asks
// before anything else.
HeldFolder &Held() {
  if (const auto &folder = Override()) return *folder;
  static HeldFolder executable(ExecutableFolder());
  return executable;
}

// The folder itself for an empty `below`.
QString JoinBelow(const QString &folder, const QString &below) {
  if (below.isEmpty()) return folder;
  QString part = below;
  part.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(QDir(folder).filePath(part));
}

QString Cleaned(const QString &path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

// The part of a path this process works with below the folder, as its own path spells it.
std::optional<QString> OwnPartOf(const QString &path) {
  if (path.isEmpty()) return std::nullopt;
  return ProgramFolder::PartBelow(Cleaned(path), Held().Path());
}

}  // namespace

namespace ProgramFolder {

QString OwnPath(const QString &below) { return JoinBelow(Held().Path(), below); }

QString ShownPath(const QString &below) { return JoinBelow(Held().ShownPath(), below); }

QString LastingPath(const QString &below) { return JoinBelow(Held().LastingPath(), below); }

bool NameIsUtf8() {
  const QByteArray bytes = Held().BytesForOthers();
  return bytes.isEmpty() || NameIsUtf8(bytes);
}

bool NameIsUtf8(const QByteArray &pathBytes) { return HeldFolder::IsText(pathBytes); }

bool ReachedByPath() { return !Held().PathForOthers().isEmpty(); }

bool Gone() { return Held().Gone(); }

bool OutOfReach() { return Held().OutOfReach(); }

QString ShownOf(const QString &path) {
  const std::optional<QString> below = OwnPartOf(path);
  if (!below) return QDir::toNativeSeparators(path);
  QString shown = QDir::toNativeSeparators(ShownPath(*below));
  if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) shown += QDir::separator();
  return shown;
}

std::optional<QString> ForOthers(const QString &path) {
  const std::optional<QString> below = OwnPartOf(path);
  if (!below) return path;
  const QString folder = Held().PathForOthers();
  if (folder.isEmpty()) return std::nullopt;
  return JoinBelow(folder, *below);
}

QString DialogFolderFor(const QString &path) {
  if (const std::optional<QString> forOthers = ForOthers(path)) return *forOthers;
  // Up from where the folder is, to the first folder a path as text leads to.
  QByteArray bytes = Held().BytesForOthers();
  if (bytes.isEmpty()) bytes = QFile::encodeName(Held().ShownPath());
  for (;;) {
    const qsizetype slash = bytes.lastIndexOf('/');
    if (slash <= 0) return QStringLiteral("/");
    bytes.truncate(slash);
    if (NameIsUtf8(bytes) && QFileInfo(QFile::decodeName(bytes)).isDir()) return QFile::decodeName(bytes);
  }
}

QUrl FileUrlFor(const QString &path) {
  if (const std::optional<QString> forOthers = ForOthers(path)) return QUrl::fromLocalFile(*forOthers);
  // No path as text leads there: the bytes of the one that does, where one does.
  const std::optional<QString> below = OwnPartOf(path);
  const QByteArray folder = Held().BytesForOthers();
  if (!below || folder.isEmpty()) return QUrl();
  const QByteArray bytes = below->isEmpty() ? folder : folder + '/' + QFile::encodeName(*below);
  return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

bool Is(const QString &path) { return Held().Is(path); }

QString Follow(const QString &path) {
  HeldFolder &folder = Held();
  const QString cleaned = Cleaned(path);
  for (const QString &former : folder.FormerPaths()) {
    if (const std::optional<QString> below = PartBelow(cleaned, former)) return JoinBelow(folder.Path(), *below);
  }
  return QString();
}

std::optional<QString> PartBelow(const QString &path, const QString &folder) {
  if (path == folder) return QString();
  if (path.startsWith(folder + QLatin1Char('/'))) return path.mid(folder.size() + 1);
  return std::nullopt;
}

void Set(const QString &folder) {
  std::unique_ptr<HeldFolder> &current = Override();
  // A folder whose lasting path was handed out stays held: the writer that keeps that path
  // (a browser's profile, which the engine writes on its own threads after the browser is
  // gone) must not be led into whatever folder a reused descriptor would name.
  if (current && current->LastingPathGiven()) Retired().push_back(std::move(current));
  current = folder.isEmpty() ? nullptr : std::make_unique<HeldFolder>(folder);
}

}  // namespace ProgramFolder
