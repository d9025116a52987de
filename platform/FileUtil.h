// File helpers with the Windows semantics the program expects: file names are
// case-insensitive ("HAMLOG.hdb" and "hamlog.hdb" are one file), a copy keeps the
// last-write time as CopyFile does, files are replaced atomically, and a recursive
// delete never leaves the data folder.
#pragma once

#include <QByteArray>
#include <QString>

// Path of the entry of `folder` whose name equals `name` ignoring case (an exact
// match wins); folder + name when there is none.
QString FindFileNoCase(const QString &folder, const QString &name);

// Copies src over dst (overwriting), keeping src's last-write time. False on failure,
// in which case dst is unchanged.
bool CopyFileKeepTime(const QString &src, const QString &dst);

// "yyyymmdd_size" of a file's last write and size; "" when the file is missing.
QString FileStamp(const QString &path);

// Writes data to a temporary file beside path and renames it over path.
bool WriteFileAtomically(const QString &path, const QByteArray &data);

// Removes everything inside `folder` (the folder itself stays) when folder lies at or
// below `root` after resolving links; refuses (returns false) otherwise.
bool ClearFolderInside(const QString &folder, const QString &root);

// The program folder: the executable's folder; tests may set another.
QString ProgramFolder();
void SetProgramFolder(const QString &folder);
// Joins the program folder with a relative path, using the platform's separator.
QString DataPath(const QString &relative);
