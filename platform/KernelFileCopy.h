// A file copied by the system: on Linux copy_file_range moves the bytes from file to file
// inside the kernel (and shares them where the file system can), without passing them
// through the program. Where the call is missing or refuses the two files, the rest is
// read and written in large blocks.
#pragma once

#include <QString>

// Copies src into dst (made when missing; an existing dst is written over and cut to
// src's length, which spares the system freeing and allocating the pages of a large
// file) and gives dst src's last-write time, as CopyFile does. False when src cannot be
// read, either is no regular file (a FIFO, a device, a folder: neither is opened to wait
// or read for good), dst has no write permission at all (Windows' read-only attribute,
// which not even an administrator overrides) or a write fails; dst is then damaged, so
// this is for files that the caller removes on failure (the import's working copy).
bool CopyFileInto(const QString &src, const QString &dst);
