// A settings file with the rules of GetPrivateProfileString / WritePrivateProfileString
// over a CP932 file: section and key names compare case-insensitively, the first match
// wins, values are trimmed and lose one pair of surrounding quotes, integers accept
// "0x" hex. A write changes one key in place or appends it to its section (the section
// is appended when missing); every write replaces the file atomically (temporary file
// + rename), so a failed write leaves the previous file whole.
#pragma once

#include <QString>
#include <QStringList>

class IniFile {
public:
  explicit IniFile(const QString &path);

  const QString &FileName() const { return path_; }

  QString ReadString(const QString &section, const QString &key, const QString &def) const;
  int ReadInteger(const QString &section, const QString &key, int def) const;
  // Like the run time's ReadBool: the integer value != 0.
  bool ReadBool(const QString &section, const QString &key, bool def) const;
  bool SectionExists(const QString &section) const;
  QStringList ReadSection(const QString &section) const;  // key names in file order

  // Each returns false when the file could not be written (the old file stays whole).
  bool WriteString(const QString &section, const QString &key, const QString &value);
  bool WriteInteger(const QString &section, const QString &key, int value);
  bool WriteBool(const QString &section, const QString &key, bool value);  // "1" / "0"
  bool EraseSection(const QString &section);

private:
  QString path_;
};
