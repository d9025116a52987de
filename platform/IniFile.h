// A settings file with the rules of GetPrivateProfileString / WritePrivateProfileString
// over a CP932 file: section and key names compare case-insensitively, the first match
// wins, values are trimmed and lose one pair of surrounding quotes, integers accept
// "0x" hex. A write changes one key in place or appends it to its section (the section
// is appended when missing); every write replaces the file atomically (temporary file
// + rename), so a failed write leaves the previous file whole.
//
// Reading, in detail:
// - Lines may end in CR LF or LF. A section line is "[name]"; an entry line is
//   "key=value". Lines starting with ';', lines without '=' and lines before the first
//   section are ignored. Blanks (spaces, tabs) around names and values are dropped.
// - Only the first section of a name is searched, and in it the first key of a name.
// - ReadString: a value enclosed in one pair of '"' or '\'' comes back without the
//   pair; a value is cut to kMaxValueLength characters, as the 2048-character buffer
//   of the run time cuts it. A missing key gives the default less trailing spaces.
// - ReadInteger / ReadInt64 as the run time's TIniFile: optional sign, decimal digits,
//   or hex after "0x" / "0X" / "$" (hex fills all bits: "0xFFFFFFFF" reads as -1);
//   anything else, an empty value or a decimal out of range gives the default.
// - ReadBool reads an integer with default 1 / 0; nonzero is true ("yes" gives the
//   default).
//
// Writing, in detail:
// - An existing key keeps its spelling and layout up to the value; only the value is
//   replaced and every other byte of the file stays as it was (line endings too).
// - A missing key is inserted after the last non-blank line of its section; a missing
//   section is appended at the end of the file. New lines end in CR LF.
// - A write that would leave the file as it is writes nothing.
// - The file is read afresh for every call, so several objects on one file and other
//   programs editing it never see a stale copy -- unless the object is made to read it
//   once (IniFile::Reading::Once, below).
// - A CR or LF inside a value is written as a blank, so a value never adds lines; the
//   value ends at a NUL character, as a C string does.
// - The folder must exist; a read-only file is not replaced.
// - An entry that is not a file (a FIFO, a device, a socket) is never opened: it reads as
//   no file, and the first write replaces it with one. A folder, or such an entry behind
//   a link, is not replaced (FileWriter): every write fails.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct IniDocument;

class IniFile {
 public:
  static constexpr int kMaxValueLength = 2047;
  // What a read gives back of a value written as `written` (blanks and tabs at its ends
  // gone, then one pair of enclosing quotes, then cut to kMaxValueLength): for a caller
  // that must know beforehand whether a value comes back as it is.
  static QString AsRead(const QString &written);
  // What a read gives back of `value` after WriteString wrote it: the value as a line holds
  // it (it ends at a NUL, a CR or LF is a blank), in Shift-JIS (a character it lacks comes
  // back as "?", some as another: U+301C as U+FF5E), then AsRead.
  static QString AsReadAfterWrite(const QString &value);
  using Values = std::vector<std::pair<QString, QString>>;
  // A key of a section: (section, key).
  using KeyName = std::pair<QString, QString>;

  // EveryCall reads the file afresh for every call. Once reads it when the object is
  // made and keeps that copy, which follows the object's own writes: for a run of steps
  // on a file that nothing else writes meanwhile, such as the close, which saves the
  // start-up cache's stamps and then the settings into one file. A file that cannot be
  // read then is read at every call, as with EveryCall.
  enum class Reading { EveryCall, Once };

  explicit IniFile(const QString &path, Reading reading = Reading::EveryCall);

  const QString &FileName() const { return path_; }

  QString ReadString(const QString &section, const QString &key, const QString &def) const;
  // ReadString without the cut to kMaxValueLength, for a value that only this program
  // reads: the file itself holds lines of any length.
  QString ReadLongString(const QString &section, const QString &key, const QString &def) const;
  int ReadInteger(const QString &section, const QString &key, int def) const;
  qint64 ReadInt64(const QString &section, const QString &key, qint64 def) const;
  // Like the run time's ReadBool: the integer value != 0.
  bool ReadBool(const QString &section, const QString &key, bool def) const;
  // As the run time has it: true when the section holds at least one key.
  bool SectionExists(const QString &section) const;
  QStringList ReadSection(const QString &section) const;  // key names in file order

  // Each returns false when the file could not be written (the old file stays whole).
  bool WriteString(const QString &section, const QString &key, const QString &value);
  bool WriteInteger(const QString &section, const QString &key, int value);
  bool WriteInt64(const QString &section, const QString &key, qint64 value);
  bool WriteBool(const QString &section, const QString &key, bool value);  // "1" / "0"
  // WriteString of each (key, value) in turn, the file written once: the same file as
  // the single writes give, without a file replaced per key.
  bool WriteStrings(const QString &section, const Values &values);
  // WriteStrings of each section in turn, the file written once. With a working copy (a
  // file beside this one) the whole new text is written there first and the file is
  // replaced only after that succeeded; the copy is removed again, and so is one that a
  // killed write left. A run that changes nothing writes nothing, not even the copy. The
  // keys of `erased` are then removed with their lines, in the same write, as
  // WritePrivateProfileString removes a key given no value.
  bool WriteSections(const std::vector<std::pair<QString, Values>> &sections, const QString &workingCopy = QString(),
                     const std::vector<KeyName> &erased = {});
  bool EraseSection(const QString &section);

  // The text of the error the run time raises when a write fails:
  // "<full path> に書き込めません", the path as `shownPath` spells it when given.
  QString WriteErrorText(const QString &shownPath = QString()) const;

 private:
  // The document to read: the kept one, or the file loaded now into `fresh`; nullptr
  // when the file cannot be read.
  const IniDocument *Current(IniDocument &fresh) const;
  // Writes the text `edit` makes of the document (through `workingCopy` when given);
  // nothing when it makes none.
  bool Write(const std::function<std::optional<std::string>(const IniDocument &)> &edit,
             const QString &workingCopy = QString());
  // Puts `data` in place as the file at path_.
  bool WriteInPlace(const QByteArray &data) const;

  QString path_;
  std::shared_ptr<IniDocument> kept_;  // Reading::Once: the file as this object knows it
};
