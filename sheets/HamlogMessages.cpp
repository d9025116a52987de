#include "HamlogMessages.h"

#include "Cp932.h"
#include "FileUtil.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString TrimControls(const QString &text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= 0x20) ++b;
  while (e > b && text[e - 1].unicode() <= 0x20) --e;
  return text.mid(b, e - b);
}

// Whether the file name of a Windows or Unix path is `name`, in any case.
bool HasFileName(const QString &path, const char *name) {
  const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return QStringView(path).mid(separator + 1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The folder a Wine program known by its file (PeerProgram::file) lies in; none where that is
// not certain: a removed file lies nowhere, and a file of several names lies in the folder of
// the name the program was started by, where that name (or, in the program folder, the name as
// the folder was renamed) still leads to it: the system names it by the name Wine opened
// first, perhaps for another program.
std::optional<FileIdentity> FolderOfProgram(const PeerProgram &program) {
  const RunningProgramFile &file = *program.file;
  if (file.removed) return std::nullopt;
  if (file.names <= 1) return file.folder;
  const QString started = QFileInfo::exists(program.path) ? program.path : ProgramFolder::Follow(program.path);
  if (started.isEmpty() || IdentityOfFile(started) != file.file) return std::nullopt;
  return IdentityOfFile(QFileInfo(started).path());
}

// Whether `folder` holds the file of a program known by its file, under the name the program
// was started by or the name the system gives.
bool HoldsFileOf(const QString &folder, const PeerProgram &program) {
  const RunningProgramFile &file = *program.file;
  if (file.removed) return false;
  for (const QString &path : {program.path, file.path}) {
    const QString name = QFileInfo(path).fileName();
    if (!name.isEmpty() && IdentityOfFile(QDir(folder).filePath(name)) == file.file) return true;
  }
  return false;
}

}  // namespace

bool IsInHamlogFolder(const QString &programPath, const QString &hamlogFolder) {
  const QString folder = TrimControls(hamlogFolder);
  if (programPath.isEmpty() || folder.isEmpty()) return false;
  if (programPath.startsWith(u'/')) {
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) return false;
    // A program started from the program folder before it was renamed or moved reports
    // the path it was started from: it is in the folder where the folder is now.
    const QFileInfo program(QFileInfo::exists(programPath) ? programPath : ProgramFolder::Follow(programPath));
    const QString programFolder = program.exists() ? program.canonicalPath() : QString();
    const QString setFolder = QDir(folder).canonicalPath();
    return !programFolder.isEmpty() && programFolder == setFolder;
  }
  const qsizetype slash = programPath.lastIndexOf(u'\\');
  return slash >= 0 && programPath.left(slash + 1) == folder;
}

HamlogFolderMatch MatchHamlogFolder(const PeerProgram &program, const QString &hamlogFolder) {
  const QString folder = TrimControls(hamlogFolder);
  const bool folderEnded = folder.endsWith(u'/') || folder.endsWith(u'\\');
  if (program.file) {
    if (!folderEnded) return HamlogFolderMatch::Elsewhere;
    const std::optional<FileIdentity> setFolder = IdentityOfFile(folder);
    const RunningProgramFile &file = *program.file;
    if (const std::optional<FileIdentity> lies = FolderOfProgram(program))
      return setFolder && *setFolder == *lies ? HamlogFolderMatch::InFolder : HamlogFolderMatch::Elsewhere;
    // Where it lies is not certain: it may be the set folder's program only when its file lay
    // there, lies there, or it was started from there.
    const bool layHere = file.removed && setFolder && *setFolder == file.folder;
    return layHere || HoldsFileOf(folder, program) || IsInHamlogFolder(program.path, folder)
               ? HamlogFolderMatch::Unknown
               : HamlogFolderMatch::Elsewhere;
  }
  if (IsInHamlogFolder(program.path, folder)) return HamlogFolderMatch::InFolder;
  const bool underWine = program.path.startsWith(u'/');
  return underWine && folderEnded ? HamlogFolderMatch::Unknown : HamlogFolderMatch::Elsewhere;
}

HamlogFolderMatch MatchHamlogFolder(const PeerWindow &window, const QString &hamlogFolder) {
  return MatchHamlogFolder(PeerProgram{window.programPath, window.programFile}, hamlogFolder);
}

bool IsHamlogProgram(const QString &programPath, const QString &hamlogFolder) {
  return HasFileName(programPath, kHamlogProgramName) && IsInHamlogFolder(programPath, hamlogFolder);
}

bool IsHamlogProgram(const PeerProgram &program, const QString &hamlogFolder) {
  return HasFileName(program.FilePath(), kHamlogProgramName) &&
         MatchHamlogFolder(program, hamlogFolder) == HamlogFolderMatch::InFolder;
}

bool IsDraloProgram(const QString &programPath) { return HasFileName(programPath, kDraloProgramName); }

std::optional<PeerWindow> FindHamlogWindow(const std::vector<PeerWindow> &windows, const QString &hamlogFolder) {
  for (const PeerWindow &w : windows) {
    if (MatchHamlogFolder(w, hamlogFolder) == HamlogFolderMatch::InFolder) return w;
  }
  return std::nullopt;
}

PeerCopyData HamlogCopyData(std::string_view text, int fieldCode, std::uintptr_t sheetWindow) {
  PeerCopyData data;
  data.data = 0x100000u | std::uint64_t(fieldCode);
  data.bytes = Cp932Cut(text, kHamlogTextMax);
  data.senderWindow = sheetWindow;
  return data;
}

PeerCopyData DraloCopyData(std::string_view first, std::string_view second, std::uintptr_t window) {
  PeerCopyData data;
  data.data = kDraloCopyDataId;
  data.bytes.reserve(first.size() + second.size() + 1);
  data.bytes.append(first);
  data.bytes.append(second);
  data.bytes.push_back('\0');
  data.senderWindow = window;
  return data;
}

PeerSendResult SendToHamlog(const PeerMessenger &messenger, std::uintptr_t sheetWindow, const QString &hamlogFolder,
                            std::string_view text, int fieldCode) {
  const QString folder = TrimControls(hamlogFolder);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
  PeerReceiver hamlog;
  hamlog.className = kHamlogWindowClass;
  hamlog.pickWindow = [&folder](const std::vector<PeerWindow> &windows) { return FindHamlogWindow(windows, folder); };
  hamlog.isProgram = [&folder](const PeerProgram &program) { return IsHamlogProgram(program, folder); };
  hamlog.mayBeIts = [&folder](const PeerWindow &w) {
    return MatchHamlogFolder(w, folder) == HamlogFolderMatch::Unknown;
  };
  const PeerWindowSearch search = messenger.FindReceiverWindow(hamlog);
  switch (search.end) {
    case PeerSearchEnd::Found:
      break;
    case PeerSearchEnd::NotRunning:
      return {};
    case PeerSearchEnd::Failed:  // no list, a Turbo HAMLOG that may be starting, or one not told apart
      return {PeerSendStatus::Failed, 0, std::nullopt};
  }
  // Visibility is checked at the send: the window may have been hidden since.
  return messenger.SendCopyData(search.window.handle, true, HamlogCopyData(text, fieldCode, sheetWindow));
}

PeerSendResult SendToDralo(const PeerMessenger &messenger, std::uintptr_t window, std::string_view first,
                           std::string_view second) {
  PeerReceiver dralo;
  dralo.className = kDraloWindowClass;
  dralo.isProgram = [](const PeerProgram &program) { return IsDraloProgram(program.FilePath()); };
  return messenger.SendCopyDataToClass(dralo, DraloCopyData(first, second, window));
}

std::pair<std::string, std::string> DraloSampleRecord() {
  return {Cp932Encode(QStringLiteral("移動\tMIRVAL/4\t")), "JCC3115 / PK123\t"};
}
