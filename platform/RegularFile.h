// A path from the settings or a dialog can name anything the file system holds, not only a
// file: a FIFO, whose open for reading waits for a writer that may never come; a device
// such as /dev/zero, which never ends, or a terminal, whose read waits for a key; a
// socket; a folder. The program reads only regular files: each is opened here without
// ever waiting, and anything else is refused before a byte is read, so that the caller
// says what it says of a file it cannot open, and the window goes on.
//
// POSIX: the path is looked at first, and what is not a regular file is never opened
// (opening a device can act on it: a serial line raises its signals, a tape rewinds at the
// close). The open itself does not wait (O_NONBLOCK, also O_NOCTTY), and the opened file is
// looked at again: a file swapped for a FIFO between the look and the open is opened
// without waiting and then refused too.
//
// Windows: a path on a disk names a file or a folder only. Named pipes live in their own
// namespace (\\.\pipe\...), whose open does not wait either (it fails at once when no
// instance is free); devices (CON, NUL, COM1, \\.\...) open as character files. There the
// file is opened by Qt and kept only when the system says it lies on a disk
// (GetFileType FILE_TYPE_DISK).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

enum class RegularFileOpen {
  Opened,    // a regular file, open in the mode asked for
  NotAFile,  // something else is at the path (a folder, a FIFO, a socket, a device): not read
  Failed,    // missing, not permitted, an error of the system: nothing opened
};

// Opens `file` (its name set, not open) in `mode`: ReadOnly, or with WriteOnly a file that
// is made when missing; Unbuffered as QFile::open takes it. Anything but Opened leaves
// `file` closed, and `reason`, when given, says why in words for a message. On POSIX the
// QFile is given the handle opened here, and its fileName() is empty from then on: a
// message names the file by the caller's own path.
RegularFileOpen OpenRegularFile(QFile &file, QIODevice::OpenMode mode, QString *reason = nullptr);

// What stands at a path when it is neither a regular file nor a folder (a FIFO, a socket,
// a device), as the reason for a message; nullopt for a file, a folder or nothing. Only
// looked at, never opened: for a path that another program (the browser) would open and
// wait in. The path is given as its bytes, as a browser takes it from a file: address
// (they need not be UTF-8): on POSIX as they stand, on Windows UTF-8 (a drive may follow a
// slash, as a file: address writes it).
std::optional<QString> NotAFileOrFolderAt(const QByteArray &nativePath);

// What stands at `path` when it is neither missing nor a regular file (also through a
// link): its kind in words ("名前付きﾊﾟｲﾌﾟ", "ﾃﾞﾊﾞｲｽ", "ｿｹｯﾄ", "ﾌｫﾙﾀﾞ"); empty for a regular
// file, for nothing at all and for a link that leads nowhere.
QString NotAFileKindAt(const QString &path);

// The message for a name the user chose or typed to write to that names such an entry:
// the entry is the user's (a device, a pipe a program reads, a socket), so it is left as
// it is and nothing is written. Empty when `path` names no such entry.
QString ChosenNameNotAFileText(const QString &path);
