// The program folder: the executable's folder, below which every data path of the program
// lies (KESTOVA_DATA, and what the settings name inside the folder), whatever the current
// folder is. The program holds the folder itself while it runs (HeldFolder), not its path:
// renamed or moved meanwhile, every path below it leads where it is now, never into a new
// folder under the old name; removed, nothing of it is made again. Tests may set another.
//
// A path into the folder is spelled for whoever reads it:
// - OwnPath: for this process's own file calls. While a path as text leads to the folder,
//   that path. Where none does (renamed while the program runs to a name that is not UTF-8,
//   or moved into a folder this account may not enter), the folder's descriptor
//   (/proc/self/fd/N), which means the folder only inside this process: it is never shown,
//   saved, put in a dialog or handed to another program.
// - ShownPath: for the user and the settings file: where the folder is (where it was last
//   seen, once removed), each byte of its name outside UTF-8 as "%" and two hexadecimal
//   digits (HeldFolder::ShownName). The program reads that spelling back as its folder.
// - ForOthers: for another program (a child, Qt's file dialogs, which keep the folders they
//   showed in a history every Qt program of the user reads, the browser engine): the path
//   as text where one leads to the folder, else nothing. A child is then started in the
//   folder itself (ChildProcess.h), a dialog opens above it (DialogFolderFor), and the
//   browser gets the address of the path's bytes (FileUrlFor).
// - LastingPath: for a writer that keeps the path it is given (the embedded browsers'
//   profiles): it leads into the folder however the folder moves; never shown either.
//
// A program folder whose name is not UTF-8 when the program starts is refused (main.cpp):
// Qt's dialogs cannot list it and no other program can be handed a path into it. Such a
// name reached by a rename while the program runs is followed as above.
//
//   QFile settings(ProgramFolder::OwnPath("KESTOVA_DATA/KESTOVA.ini"));
//   message += ProgramFolder::ShownOf(settings.fileName());
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace ProgramFolder {

// The folder (no trailing separator), or a place below it given by its part there ('\'
// is read as a separator too, so "KESTOVA_DATA\\KESTOVA.ini" works everywhere), for this
// process's own file calls.
QString OwnPath(const QString &below = QString());
// The same for the user and the settings file.
QString ShownPath(const QString &below = QString());
// The same for a writer that keeps the path it is given (see above).
QString LastingPath(const QString &below = QString());

// Whether the folder's name is UTF-8 where a path leads to it: the path comes back
// unchanged through a QString.
bool NameIsUtf8();
// Whether the bytes of a path are UTF-8 as the program reads a name (come back unchanged
// through a QString), as the start judges its folder.
bool NameIsUtf8(const QByteArray &pathBytes);
// Whether a path as text leads to the folder now: its name is UTF-8, it has not been
// removed, and no folder this process may not enter lies on the way.
bool ReachedByPath();
// The folder has been removed while the program runs: nothing can be saved in it.
bool Gone();
// The folder is there but no path leads to it (moved into a folder this account may not
// enter): this process still works in it, but a program started there cannot name the
// files it is given, not even by its own folder's path.
bool OutOfReach();

// A path this process works with (an own path, or any other), as a message shows it, with
// the system's separators: one below the folder with the folder as ShownPath spells it, any
// other as it is.
QString ShownOf(const QString &path);
// The same for another program: one below the folder as a path that leads there as text,
// nothing when none does; any other as it is.
std::optional<QString> ForOthers(const QString &path);
// The folder a file dialog opens at for `path` (a folder): ForOthers, or where that is
// nothing, the nearest folder above the program folder that has a path as text.
QString DialogFolderFor(const QString &path);
// The address of a file for the browser engine: of a file below the folder, made of the
// bytes of its path (a name that is not UTF-8 is percent-encoded, as a browser reads a file
// address), empty when no path leads there; of any other, its plain file address.
QUrl FileUrlFor(const QString &path);

// Whether `path` names the folder, by the folder's identity (HeldFolder::Is): also through
// a link or under another spelling of the same folder.
bool Is(const QString &path);
// A path that led into the folder at a place where the folder was before it was renamed or
// moved (a program started from the folder then still reports that path), led to where the
// folder is now (OwnPath); empty when it did not lead into a former place of the folder.
QString Follow(const QString &path);
// The part of `path` below `folder`, both cleaned and '/'-separated, compared as spelled:
// empty for the folder itself, nothing when the path does not lie in it.
std::optional<QString> PartBelow(const QString &path, const QString &folder);

// Holds `folder` as the program folder (tests, tools); "" returns to the executable's
// folder. A folder set before stays held while a lasting path into it was handed out.
void Set(const QString &folder);

}  // namespace ProgramFolder
