// File helpers with the Windows semantics the program expects: file names are
// case-insensitive ("HAMLOG.hdb" and "hamlog.hdb" are one file), a copy keeps the
// last-write time as CopyFile does, files are replaced atomically, and a recursive
// delete never leaves the data folder.
// Paths use Qt's '/' separator, which Qt accepts on every platform; convert with
// QDir::toNativeSeparators only for display.
#pragma once

#include <QByteArray>
#include <QString>

// Path of the entry of `folder` whose name equals `name` ignoring case (an exact
// match wins; among several case variants the first in name order); folder + name
// when there is none. `name` is one path component.
QString FindFileNoCase(const QString &folder, const QString &name);

// Copies src over dst (overwriting), keeping src's last-write time. The data goes to
// a temporary file beside dst that is then renamed over it, so on failure (false)
// dst is unchanged. A read-only dst is not replaced, as CopyFile refuses it.
bool CopyFileKeepTime(const QString &src, const QString &dst);

// "yyyymmddhhnnss_size" of a file's last write (local time, to the second) and its size
// in bytes; "" when the file is missing or is a folder. A file edited in place on the
// same day keeps its size but not its time, so the seconds are part of the stamp.
QString FileStamp(const QString &path);

// Writes data to a temporary file beside path and renames it over path. False when
// the folder is missing, the existing file is read-only or the write fails; the
// previous file then stays whole.
bool WriteFileAtomically(const QString &path, const QByteArray &data);

// Removes everything inside `folder` (the folder itself stays) when folder lies at or
// below `root` after resolving links; refuses (returns false) otherwise. Links inside
// are removed, never followed. True also when folder does not exist (nothing to
// remove); false when an entry could not be removed.
bool ClearFolderInside(const QString &folder, const QString &root);

// The program folder (no trailing separator): the executable's folder; tests may set
// another. SetProgramFolder("") returns to the executable's folder.
QString ProgramFolder();
void SetProgramFolder(const QString &folder);
// Joins the program folder with a relative path; '\' in `relative` is read as a
// separator, so "KESTOVA_DATA\\KESTOVA.ini" works everywhere.
QString DataPath(const QString &relative);
