#include "IniFile.h"

#include "Cp932.h"
#include "FileUtil.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One line of the file as byte offsets, so that a write can keep every other byte.
struct Line {
  enum Kind { Other, Section, Entry };
  Kind kind = Other;
  size_t begin = 0;                     // first byte
  size_t contentEnd = 0;                // end of the text, before CR LF or LF
  size_t end = 0;                       // after the line ending
  size_t nameBegin = 0, nameEnd = 0;    // section name or key, trimmed
  size_t valueBegin = 0, valueEnd = 0;  // value, trimmed (entries only)
};

}  // namespace

// The file's bytes and their lines.
struct IniDocument {
  std::string bytes;
  std::vector<Line> lines;
};

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Trail bytes of CP932 are 0x40 and above, so trimming blanks byte-wise never cuts
// into a two-byte character.
void TrimRange(const std::string &bytes, size_t &begin, size_t &end) {
  while (begin < end && IsBlank(bytes[begin])) ++begin;
  while (end > begin && IsBlank(bytes[end - 1])) --end;
}

std::vector<Line> ParseLines(const std::string &bytes) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    Line line;
    line.begin = pos;
    const size_t lf = bytes.find('\n', pos);
    line.end = lf == std::string::npos ? bytes.size() : lf + 1;
    line.contentEnd = lf == std::string::npos ? bytes.size() : lf;
    if (line.contentEnd > line.begin && bytes[line.contentEnd - 1] == '\r') --line.contentEnd;
    pos = line.end;

    size_t b = line.begin, e = line.contentEnd;
    TrimRange(bytes, b, e);
    const std::string_view text(bytes.data() + b, e - b);
    if (text.empty() || text[0] == ';') {
      // blank line or comment
    } else if (text[0] == '[') {
      // ']' is also a trail byte, so the search must respect character boundaries.
      const size_t close = Cp932Find(text.substr(1), "]");
      if (close != std::string_view::npos) {
        line.kind = Line::Section;
        line.nameBegin = b + 1;
        line.nameEnd = b + 1 + close;
        TrimRange(bytes, line.nameBegin, line.nameEnd);
      }
    } else {
      const size_t eq = Cp932Find(text, "=");
      if (eq != std::string_view::npos) {
        line.kind = Line::Entry;
        line.nameBegin = b;
        line.nameEnd = b + eq;
        TrimRange(bytes, line.nameBegin, line.nameEnd);
        line.valueBegin = b + eq + 1;
        line.valueEnd = e;
        TrimRange(bytes, line.valueBegin, line.valueEnd);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// False when the file exists but cannot be read: a write must not replace what it
// could not see. Something else in the file's place (a FIFO, a device, a socket) holds
// no settings: it reads as no file, unopened, and a write puts a file in its place (a
// file written beside it and renamed over it; the entry is never written into).
bool LoadDocument(const QString &path, IniDocument &doc) {
  doc = IniDocument();
  QFile file(path);
  if (!file.exists()) return true;
  switch (OpenRegularFile(file, QIODevice::ReadOnly)) {
    case RegularFileOpen::Opened:
      break;
    case RegularFileOpen::NotAFile:
      return true;
    case RegularFileOpen::Failed:
      return false;
  }
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  doc.bytes.assign(data.constData(), size_t(data.size()));
  doc.lines = ParseLines(doc.bytes);
  return true;
}

bool IsAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool NameEquals(std::string_view bytes, const QString &name) {
  if (IsAscii(bytes)) {
    if (bytes.size() != size_t(name.size())) return false;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const char16_t u = name[qsizetype(i)].unicode();
      if (u >= 0x80) return false;
      char a = bytes[i], b = char(u);
      if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
      if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
      if (a != b) return false;
    }
    return true;
  }
  return Cp932Decode(bytes).compare(name, Qt::CaseInsensitive) == 0;
}

std::string_view NameOf(const IniDocument &doc, const Line &line) {
  return std::string_view(doc.bytes).substr(line.nameBegin, line.nameEnd - line.nameBegin);
}

std::string_view ValueOf(const IniDocument &doc, const Line &line) {
  return std::string_view(doc.bytes).substr(line.valueBegin, line.valueEnd - line.valueBegin);
}

// Index of the first section line of that name, or npos.
size_t FindSection(const IniDocument &doc, const QString &section) {
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    const Line &line = doc.lines[i];
    if (line.kind == Line::Section && NameEquals(NameOf(doc, line), section)) return i;
  }
  return std::string::npos;
}

// One past the last line of the section whose header is at index `header`.
size_t SectionEnd(const IniDocument &doc, size_t header) {
  size_t i = header + 1;
  while (i < doc.lines.size() && doc.lines[i].kind != Line::Section) ++i;
  return i;
}

size_t FindEntry(const IniDocument &doc, size_t header, const QString &key) {
  const size_t end = SectionEnd(doc, header);
  for (size_t i = header + 1; i < end; ++i) {
    const Line &line = doc.lines[i];
    if (line.kind == Line::Entry && NameEquals(NameOf(doc, line), key)) return i;
  }
  return std::string::npos;
}

// The raw (trimmed, still quoted) value of a key; nullopt when the file, the section
// or the key is missing.
std::optional<QString> RawValue(const IniDocument *read, const QString &section, const QString &key) {
  if (!read) return std::nullopt;
  const IniDocument &doc = *read;
  const size_t header = FindSection(doc, section);
  if (header == std::string::npos) return std::nullopt;
  const size_t entry = FindEntry(doc, header, key);
  if (entry == std::string::npos) return std::nullopt;
  return Cp932Decode(ValueOf(doc, doc.lines[entry]));
}

QString Unquoted(const QString &value) {
  if (value.size() >= 2) {
    const QChar first = value.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
      return value.mid(1, value.size() - 2);
  }
  return value;
}

QString CutToMax(const QString &value) {
  return value.size() > IniFile::kMaxValueLength ? value.left(IniFile::kMaxValueLength) : value;
}

// The run time's StrToInt / StrToInt64 after TIniFile has turned a leading "0x" into
// "$": leading spaces, an optional sign, then decimal digits or hex digits after "$"
// or "0x"; nothing may follow. Decimal must fit in `bits`; hex fills all bits and wraps.
std::optional<int64_t> ParseRunTimeInteger(const QString &text, int bits) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  bool hex = false;
  if (i < n && text[i] == QLatin1Char('$')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
             (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    hex = true;
    i += 2;
  }
  if (i == n) return std::nullopt;

  const uint64_t hexMax = bits == 64 ? UINT64_MAX : uint64_t(UINT32_MAX);
  const uint64_t decMax = (uint64_t(1) << (bits - 1)) - (negative ? 0 : 1);
  uint64_t value = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    const uint64_t base = hex ? 16 : 10;
    const uint64_t max = hex ? hexMax : decMax;
    if (value > (max - uint64_t(digit)) / base) return std::nullopt;
    value = value * base + uint64_t(digit);
  }
  if (negative) value = uint64_t(0) - value;
  if (bits == 32) return int64_t(int32_t(uint32_t(value)));
  return int64_t(value);
}

std::optional<int64_t> ReadIntegerValue(const IniDocument *doc, const QString &section, const QString &key, int bits) {
  const std::optional<QString> raw = RawValue(doc, section, key);
  if (!raw) return std::nullopt;
  QString text = CutToMax(Unquoted(*raw));
  if (text.size() > 2 && text[0] == QLatin1Char('0') && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X')))
    text = QLatin1Char('$') + text.mid(2);
  return ParseRunTimeInteger(text, bits);
}

// Ends the file's last line before more lines are appended. A last line that ends in a
// lone CR has that CR read as its line ending, so only the LF is missing: another CR LF
// would leave the CR inside the line and change its value.
void FinishLastLine(std::string &bytes) {
  if (bytes.empty() || bytes.back() == '\n') return;
  bytes += bytes.back() == '\r' ? "\n" : "\r\n";
}

// The value as one line holds it: it ends at a NUL, as a C string does, and a line break
// becomes a blank, so a value never adds lines.
QString AsOneLine(const QString &value) {
  QString clean = value;
  const qsizetype nul = clean.indexOf(QChar(0));
  if (nul >= 0) clean.truncate(nul);
  clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
  clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return clean;
}

std::string EncodeValue(const QString &value) { return Cp932Encode(AsOneLine(value)); }

}  // namespace

QString IniFile::AsRead(const QString &written) {
  const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  qsizetype b = 0, e = written.size();
  while (b < e && blank(written[b])) ++b;
  while (e > b && blank(written[e - 1])) --e;
  return CutToMax(Unquoted(written.mid(b, e - b)));
}

QString IniFile::AsReadAfterWrite(const QString &value) { return AsRead(Cp932Decode(EncodeValue(value))); }

IniFile::IniFile(const QString &path, Reading reading) : path_(path) {
  if (reading == Reading::Once) {
    auto doc = std::make_shared<IniDocument>();
    if (LoadDocument(path_, *doc)) kept_ = std::move(doc);
  }
}

const IniDocument *IniFile::Current(IniDocument &fresh) const {
  if (kept_) return kept_.get();
  return LoadDocument(path_, fresh) ? &fresh : nullptr;
}

// The file is read through a link at its name, so a link to a file elsewhere (settings
// the user keeps in another place) is written where it leads, as it is read there, and
// stays a link; a link to anything but a file is not written through. Any other entry at
// the name is replaced by the file.
bool IniFile::WriteInPlace(const QByteArray &data) const {
  return QFileInfo(path_).isSymLink() ? WriteChosenFile(path_, data) : WriteFileAtomically(path_, data);
}

// A write that changes nothing leaves the file alone, as the system's profile functions
// do; a save of a few hundred mostly unchanged keys then costs only reads.
bool IniFile::Write(const std::function<std::optional<std::string>(const IniDocument &)> &edit,
                    const QString &workingCopy) {
  if (!workingCopy.isEmpty()) QFile::remove(workingCopy);
  IniDocument fresh;
  const IniDocument *doc = Current(fresh);
  if (!doc) return false;
  std::optional<std::string> edited = edit(*doc);
  if (!edited || (*edited == doc->bytes && QFileInfo::exists(path_))) return true;
  std::string &bytes = *edited;
  const QByteArray data(bytes.data(), qsizetype(bytes.size()));
  bool written;
  if (workingCopy.isEmpty()) {
    written = WriteInPlace(data);
  } else {
    written = WriteFileAtomically(workingCopy, data) && WriteInPlace(data);
    QFile::remove(workingCopy);
  }
  if (written && kept_) {
    kept_->lines = ParseLines(bytes);
    kept_->bytes = std::move(bytes);
  }
  return written;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const {
  return CutToMax(ReadLongString(section, key, def));
}

QString IniFile::ReadLongString(const QString &section, const QString &key, const QString &def) const {
  IniDocument fresh;
  const std::optional<QString> raw = RawValue(Current(fresh), section, key);
  if (raw) return Unquoted(*raw);
  QString result = def;
  while (result.endsWith(QLatin1Char(' '))) result.chop(1);
  return result;
}

int IniFile::ReadInteger(const QString &section, const QString &key, int def) const {
  IniDocument fresh;
  const std::optional<int64_t> value = ReadIntegerValue(Current(fresh), section, key, 32);
  return value ? int(*value) : def;
}

qint64 IniFile::ReadInt64(const QString &section, const QString &key, qint64 def) const {
  IniDocument fresh;
  const std::optional<int64_t> value = ReadIntegerValue(Current(fresh), section, key, 64);
  return value ? qint64(*value) : def;
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const QString &section) const { return !ReadSection(section).isEmpty(); }

QStringList IniFile::ReadSection(const QString &section) const {
  QStringList keys;
  IniDocument fresh;
  const IniDocument *read = Current(fresh);
  if (!read) return keys;
  const IniDocument &doc = *read;
  const size_t header = FindSection(doc, section);
  if (header == std::string::npos) return keys;
  const size_t end = SectionEnd(doc, header);
  for (size_t i = header + 1; i < end; ++i) {
    if (doc.lines[i].kind == Line::Entry) keys.append(Cp932Decode(NameOf(doc, doc.lines[i])));
  }
  return keys;
}

namespace {

// The document's bytes after writing one value, as WriteString writes it.
std::string WrittenBytes(const IniDocument &doc, const QString &section, const QString &key, const QString &value) {
  const std::string encodedValue = EncodeValue(value);
  std::string out;
  out.reserve(doc.bytes.size() + encodedValue.size() + 64);

  const size_t header = FindSection(doc, section);
  if (header == std::string::npos) {
    out = doc.bytes;
    FinishLastLine(out);
    out += '[' + Cp932Encode(section) + "]\r\n" + Cp932Encode(key) + '=' + encodedValue + "\r\n";
    return out;
  }

  const size_t entry = FindEntry(doc, header, key);
  if (entry != std::string::npos) {
    const Line &line = doc.lines[entry];
    // Keep "key=" with its spelling and blanks; an empty value keeps no blanks after '='.
    size_t keep = line.valueBegin;
    if (line.valueBegin == line.valueEnd) keep = doc.bytes.find('=', line.nameEnd) + 1;
    out.append(doc.bytes, 0, keep);
    out += encodedValue;
    out.append(doc.bytes, line.contentEnd, std::string::npos);
    return out;
  }

  // After the last non-blank line of the section, so that a blank line separating
  // it from the next section stays where it is.
  size_t last = header;
  const size_t end = SectionEnd(doc, header);
  for (size_t i = header + 1; i < end; ++i) {
    const Line &line = doc.lines[i];
    size_t b = line.begin, e = line.contentEnd;
    TrimRange(doc.bytes, b, e);
    if (b < e) last = i;
  }
  const size_t insertAt = doc.lines[last].end;
  out.append(doc.bytes, 0, insertAt);
  FinishLastLine(out);
  out += Cp932Encode(key) + '=' + encodedValue + "\r\n";
  out.append(doc.bytes, insertAt, std::string::npos);
  return out;
}

}  // namespace

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  return Write(
      [&](const IniDocument &doc) -> std::optional<std::string> { return WrittenBytes(doc, section, key, value); });
}

bool IniFile::WriteStrings(const QString &section, const Values &values) { return WriteSections({{section, values}}); }

bool IniFile::WriteSections(const std::vector<std::pair<QString, Values>> &sections, const QString &workingCopy,
                            const std::vector<KeyName> &erased) {
  return Write(
      [&](const IniDocument &doc) -> std::optional<std::string> {
        IniDocument written = doc;
        for (const auto &[section, values] : sections) {
          for (const auto &[key, value] : values) {
            written.bytes = WrittenBytes(written, section, key, value);
            written.lines = ParseLines(written.bytes);
          }
        }
        for (const auto &[section, key] : erased) {
          const size_t header = FindSection(written, section);
          const size_t entry = header == std::string::npos ? std::string::npos : FindEntry(written, header, key);
          if (entry == std::string::npos) continue;
          const Line &line = written.lines[entry];
          written.bytes.erase(line.begin, line.end - line.begin);
          written.lines = ParseLines(written.bytes);
        }
        return written.bytes;
      },
      workingCopy);
}

bool IniFile::WriteInteger(const QString &section, const QString &key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteInt64(const QString &section, const QString &key, qint64 value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString &section, const QString &key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::EraseSection(const QString &section) {
  return Write([&](const IniDocument &doc) -> std::optional<std::string> {
    const size_t header = FindSection(doc, section);
    if (header == std::string::npos) return std::nullopt;
    const size_t end = SectionEnd(doc, header);
    const size_t cutBegin = doc.lines[header].begin;
    const size_t cutEnd = end < doc.lines.size() ? doc.lines[end].begin : doc.bytes.size();
    return doc.bytes.substr(0, cutBegin) + doc.bytes.substr(cutEnd);
  });
}

QString IniFile::WriteErrorText(const QString &shownPath) const {
  const QString shown = shownPath.isEmpty() ? QFileInfo(path_).absoluteFilePath() : shownPath;
  return QDir::toNativeSeparators(shown) + QStringLiteral(" に書き込めません");
}
