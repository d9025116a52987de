// Reader of the dBase-style tables that Turbo HAMLOG keeps its logbook and QTH master
// in: a 32-byte header with the record count, 32-byte field descriptors up to a 0x0D
// byte, then fixed-length records (one deletion-flag byte, then the fields in
// descriptor order). The field widths come from the file's own descriptors, since
// installations differ. Every damage is found before a record is handed out and
// reported with a message naming the file.
#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct DbfField {
  QString name;     // up to the first NUL of bytes 0-10
  char type = 'C';  // byte 11
  int length = 0;   // byte 16, unsigned: 0-255
  int offset = 0;   // position in the record, after the deletion byte
};

struct DbfLayout {
  int recordCount = 0;
  int recordLength = 0;  // deletion byte + the field lengths
  qint64 dataOffset = 0;
  std::vector<DbfField> fields;
};

class DbfReader {
 public:
  // `displayName` names the file in messages; `maxFields` is how many descriptors the
  // caller's column maps hold (a file with more is refused).
  DbfReader(QString path, QString displayName, int maxFields);

  // Opens the file and reads and checks the header and descriptors. On failure
  // `error` holds a message for the user.
  bool Open(QString *error);
  const DbfLayout &Layout() const { return layout_; }

  // Hands every record (deletion byte first, recordLength bytes) to `visit` with its
  // 0-based number, straight from the file mapped into memory (or, where it cannot be
  // mapped, read in large blocks); a second walk costs no second read. `visit` returns
  // false to stop. False with `error` set when the file cannot be read to its end.
  bool ForEachRecord(const std::function<bool(const char *record, int index)> &visit, QString *error);

  // The first record (deletion byte first, records recordLength bytes apart) where
  // the file is mapped into memory after a successful Open; null where it could not
  // be mapped (ForEachRecord then reads it in blocks).
  const char *MappedRecords() const { return mapped_ ? mapped_ + layout_.dataOffset : nullptr; }

  // The message texts, shared with callers that report on the same file.
  static QString DamagedText(const QString &displayName, const QString &reason);

 private:
  QString path_;
  QString displayName_;
  int maxFields_;
  QFile file_;
  const char *mapped_ = nullptr;  // the whole file, when it could be mapped
  DbfLayout layout_;
};
