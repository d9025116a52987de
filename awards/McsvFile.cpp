/*
 * Reads the definition files, picks out the lines that are definitions, parses each into an
 * McsvRow and loads them into a DefinitionStore. Each load reads the whole file through
 * ReadDefinitionLines, which gives either the selected lines or a message. Only when lines remain
 * does it parse them with progress, replace the store's rows and raw lines together and call
 * IndexStore. RawLinesText and RawLinesFromText turn the kept lines into one text and back.
 */
#include "McsvFile.h"

#include "ProgramFolder.h"

#include "AwardText.h"
#include "Cp932.h"
#include "FileUtil.h"
#include "Prefectures.h"
#include "ProgressPhase.h"
#include "RegularFile.h"
#include "TallyItem.h"   // Format
#include "TallyTexts.h"  // ShiftJisText
#include "WinApi.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <new>

namespace {

const std::array<std::string, 4> &CancelWords() {
  // Encoded once, on the first call.
  static const std::array<std::string, 4> words{ShiftJisText("削除"), ShiftJisText("廃止"), ShiftJisText("取り消し"),
                                                ShiftJisText("取消")};
  return words;
}

// "□" in Shift-JIS.
constexpr std::string_view kSquare = "\x81\xa0";

// How far a definition file was read: not opened (missing, refused, or no regular file: a
// folder, a FIFO, a device), an error while reading (the device said so), fewer bytes
// than its length (it shrank meanwhile, or a file of the system reports a size it does
// not hold), or whole.
struct ReadFile {
  enum State { NotOpened, ReadError, Short, Whole };
  State state = NotOpened;
  std::string bytes;
};

// Anything but a regular file ends as NotOpened. An empty file is Whole with no bytes; a Short
// read keeps what it got, but callers use only Whole bytes.
ReadFile ReadWholeFile(const QString &path) {
  ReadFile result;
  QFile file(path);
  if (OpenRegularFile(file, QIODevice::ReadOnly) != RegularFileOpen::Opened) return result;
  const qint64 size = file.size();
  result.state = ReadFile::Whole;
  if (size > 0) {
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      result.state = ReadFile::ReadError;
    } else {
      result.bytes.assign(data.constData(), static_cast<size_t>(data.size()));
      if (data.size() < size) result.state = ReadFile::Short;
    }
  }
  return result;
}

// What follows a definition file's shown name when it could not be read: after a read
// error (or a file too large to hold), after a short read.
struct ReadFailureWords {
  QString readError, shortRead;
};

// A definition file's lines, taken from its bytes by `select`; none when it could not be
// read, and `message` then says why: its shown name, then what went wrong.
template <typename Select>
std::vector<std::string> ReadDefinitionLines(const QString &path, const QString &shown, const ReadFailureWords &words,
                                             Select select, QString &message) {
  try {
    const ReadFile file = ReadWholeFile(path);
    // Only a failure sets the message, which is how callers tell it from a file without
    // definitions.
    switch (file.state) {
      case ReadFile::NotOpened:
        message = shown + QStringLiteral(" が見つかりません");
        return {};
      case ReadFile::ReadError:
        message = shown + words.readError;
        return {};
      case ReadFile::Short:
        message = shown + words.shortRead;
        return {};
      case ReadFile::Whole:
        return select(file.bytes);
    }
  } catch (const std::bad_alloc &) {
    // A file too large to hold or to filter is an error of the read, not of the program.
    message = shown + words.readError;
  }
  return {};
}

// Every comma splits: "a,,b" gives three fields, a trailing comma gives a last empty one, and an
// empty line gives one empty field.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);  // a comma is never a trail byte
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Up to three blank-separated tokens, as "%s %s %s" reads them.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  // The rest after three tokens is ignored: "JA 12 A x" gives JA, 12 and A.
  while (tokens.size() < 3) {
    while (i < text.size() && IsBlankByte(text[i])) ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && !IsBlankByte(text[i])) ++i;
    tokens.emplace_back(text.substr(start, i - start));
  }
  return tokens;
}

// Start of the last character of a non-empty text.
size_t LastCharacterStart(std::string_view text) {
  // Steps by whole characters so a two-byte character is never split: in "12a" the last character
  // starts at 2.
  size_t pos = 0, last = 0;
  while (pos < text.size()) {
    last = pos;
    pos += Cp932CharLength(text, pos);
  }
  return last;
}

QString NativeName(const QString &path) { return ProgramFolder::ShownOf(path); }

}  // namespace

bool IsCancelledLine(std::string_view line) {
  for (const std::string &word : CancelWords())
    if (Cp932Contains(line, word)) return true;
  return false;
}

std::vector<std::string> SplitFileLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') continue;  // neither is ever a trail byte
    lines.emplace_back(bytes.substr(start, i - start));
    // A CR followed by LF ends one line, not two.
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A final line end adds no empty line: "a" followed by LF gives only "a".
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::vector<std::string> SelectRoadStationLines(std::string_view bytes) {
  std::vector<std::string> kept;
  std::string line;
  // Unlike SplitFileLines, only LF ends a line here and every CR byte is dropped. The head is the
  // first two bytes, so an empty line is never kept.
  const auto close = [&] {
    const std::string_view head = std::string_view(line).substr(0, 2);
    if ((head == kSquare || head == "RS") && !IsCancelledLine(line)) kept.push_back(line);
    line.clear();
  };
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n')
      close();
    else
      line += c;
  }
  if (!line.empty()) close();  // a last line without a line end is a line too
  return kept;
}

std::vector<std::string> SelectAwardLines(std::string_view bytes, std::string_view symbol) {
  const std::string prefix = std::string(TrimBytes(symbol)) + "-";
  std::vector<std::string> kept;
  for (std::string &line : SplitFileLines(bytes)) {
    // For symbol "PK" the prefix is "PK-"; a line shorter than the prefix compares unequal and is
    // skipped.
    if (line.compare(0, prefix.size(), prefix) != 0 || IsCancelledLine(line)) continue;
    const size_t comma = line.find(',');
    std::string reference = line.substr(0, comma);
    for (int p = 1; p <= PrefectureCount; ++p)
      ReplaceAllCp932(reference, prefix + std::string(PrefectureName(p)), prefix);
    // Taking the name out of "PK-" + name + "-0001" leaves "PK--0001", which this turns into
    // "PK-0001".
    ReplaceAllCp932(reference, "--", "-");
    kept.push_back(comma == std::string::npos ? reference : reference + line.substr(comma));
  }
  return kept;
}

McsvRow ParseDefinitionLine(std::string_view line, size_t rowsBefore) {
  const std::vector<std::string_view> fields = SplitFields(line);
  const auto field = [&](size_t i) { return i < fields.size() ? std::string(fields[i]) : std::string(); };
  std::string reference = field(0), name = field(1), code = field(2), address = field(3);

  McsvRow row;
  // The award column keeps the reference as written, before the prefecture name is taken out.
  row.awardRef = TextOfBytes(reference);
  // Read from the first two bytes of the code; outside 1-PrefectureCount it is 0 and no name is
  // removed.
  int prefecture = Strtol32(std::string_view(code).substr(0, 2));
  if (prefecture < 1 || prefecture > PrefectureCount) {
    prefecture = 0;
  } else {
    const std::string_view prefName = PrefectureName(prefecture);
    ReplaceAllCp932(reference, prefName, "");
    ReplaceAllCp932(address, prefName, "");
  }
  row.name = TextOfBytes(name);
  row.code = TextOfBytes(code);
  row.place = TextOfBytes(address);
  row.row = QString::fromStdString(Format("%07zu", rowsBefore));

  // Kind 1 for a four-byte code, 0 for a six-byte code whose sixth byte is at most '9', else 2.
  // Code "1301" gives `Key` "13101"; code "130105" gives "1300105".
  int kind = 2;
  if (code.size() == 4)
    kind = 1;
  else if (code.size() == 6 && static_cast<unsigned char>(code[5]) <= '9')
    kind = 0;
  const size_t head = Cp932CutLength(code, 2);
  row.key = TextOfBytes(Format("%02d%d", prefecture, kind) + code.substr(head));

  // Blanks go, "-" separates, at most 30 bytes (never half a character).
  std::string cleaned;
  // "JA-1234-01" becomes "JA 1234 01", the tokens JA, 1234 and 01.
  for (char c : reference) {
    if (c == ' ') continue;
    cleaned += c == '-' ? ' ' : c;
  }
  cleaned = Cp932Cut(cleaned, 30);
  const std::vector<std::string> tokens = Tokens(cleaned);
  // The first token is not used; with one token or none, 番号 and 枝番 stay empty.
  if (tokens.size() == 3) {
    row.number = TextOfBytes(tokens[1]);
    row.branch = TextOfBytes(tokens[2]);
  } else if (tokens.size() == 2) {
    const std::string &t2 = tokens[1];
    const char last = t2.back();
    // "JA-1234" gives 番号 "1234" and 枝番 "00".
    if (last >= '0' && last <= '9') {
      row.number = TextOfBytes(t2);
      row.branch = QStringLiteral("00");
    } else {
      // A letter after the number is the branch: a-o and A-O give A-O (byte AND 0x4F).
      row.number = TextOfBytes(std::string_view(t2).substr(0, LastCharacterStart(t2)));
      // For "JA-1234b", 'b' (0x62) AND 0x4F is 'B' (0x42), giving 番号 "1234" and 枝番 "0B". A result
      // of 0 gives 枝番 "0".
      const char branch = static_cast<char>(static_cast<unsigned char>(last) & 0x4F);
      row.branch = branch == 0 ? QStringLiteral("0") : QString::fromLatin1(std::string("0") + branch);
    }
  }
  return row;
}

DefinitionLoadResult LoadRoadStationDefinitions(DefinitionStore &store, const HeldPath &file, const StepHooks &hooks) {
  DefinitionLoadResult result;
  const QString shown = file.InProgramFolder() ? file.PartInProgramFolder() : NativeName(file.Path());
  hooks.ProcessMessages();
  // Set first so that a failure reports the store's unchanged row count.
  result.rows = static_cast<int>(store.rows.size());
  std::vector<std::string> lines = ReadDefinitionLines(
      file.Path(), shown, {QStringLiteral(" 読み込みエラー(1)"), QStringLiteral(" 読み込みエラー(2)")},
      SelectRoadStationLines, result.message);
  if (!result.message.isEmpty()) {
    result.status = DefinitionLoadResult::Failed;
    return result;
  }
  if (lines.empty()) {
    result.status = DefinitionLoadResult::NoDefinitions;
    return result;
  }
  std::vector<McsvRow> rows;
  rows.reserve(lines.size());
  const int n = static_cast<int>(lines.size());
  const int stride = ProgressStride(n);
  for (int i = 0; i < n; ++i) {
    // rows.size() equals i here, so `Row` numbers the selected lines from 0.
    rows.push_back(ParseDefinitionLine(lines[static_cast<size_t>(i)], rows.size()));
    if ((i + 1) % stride == 0 || i + 1 == n)
      hooks.Progress({.stage = kStageRoadStationLines,
                      .endPercent = 66,
                      .step = i + 1,
                      .steps = n,
                      .phase = kPhaseRoadStationFile});
  }
  // The store changes only after every line is parsed; an exception while parsing leaves it as it
  // was.
  store.rows = std::move(rows);
  store.lines = std::move(lines);
  IndexStore(store, true, hooks);
  result.status = DefinitionLoadResult::Loaded;
  result.rows = static_cast<int>(store.rows.size());
  return result;
}

std::string SymbolOfSingleAwardName(const QString &fileName) {
  const std::string name = Cp932Encode(fileName);
  if (name.size() < 8 || Cp932ToUpper(std::string_view(name).substr(0, 8)) != "KESTOVA_") return {};
  std::string_view rest = std::string_view(name).substr(8);
  // Up to two characters; a "_" after the first ends a one-character symbol.
  size_t length = Cp932CutLength(rest, 2);
  // "PK_parks" keeps "PK"; in "P_parks" the second byte is '_', so only "P" stays. Both the prefix
  // test and the result are in upper case.
  if (length == 2 && rest[1] == '_') length = 1;
  return Cp932ToUpper(rest.substr(0, length));
}

bool SingleAwardAllowed(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  return name.left(7).toUpper() != QLatin1String("KESTOVA") && !path.trimmed().isEmpty();
}

AwardLoadResult LoadAwardDefinitions(DefinitionStore &store, const QString &path, const std::string &symbol,
                                     const StepHooks &hooks, bool reloadActive) {
  AwardLoadResult result;
  result.symbol = symbol;
  result.rows = static_cast<int>(store.rows.size());
  // Status stays NotConfigured and the store is untouched.
  if (path.trimmed().isEmpty()) return result;  // NotConfigured
  const std::string named = SymbolOfSingleAwardName(QFileInfo(path).fileName());
  if (!named.empty()) result.symbol = named;
  hooks.ProcessMessages();
  const QString shown = NativeName(path);
  std::vector<std::string> lines = ReadDefinitionLines(
      path, shown,
      {QStringLiteral(" 読み込みエラー1(%1)").arg(shown), QStringLiteral(" 読み込みエラー2(%1)").arg(shown)},
      [&result](const std::string &bytes) { return SelectAwardLines(bytes, result.symbol); }, result.message);
  if (!result.message.isEmpty()) {
    result.status = DefinitionLoadResult::Failed;
    return result;
  }
  // Sent even when no lines remain.
  hooks.Progress({.stage = kStageAwardLinesTaken,
                  .endPercent = reloadActive ? 10 : 82,
                  .step = 1,
                  .steps = 1,
                  .phase = kPhaseAwardFileAtStart});
  if (lines.empty()) {
    result.status = DefinitionLoadResult::NoDefinitions;
    return result;
  }
  std::vector<McsvRow> rows;
  rows.reserve(lines.size());
  const int n = static_cast<int>(lines.size());
  const int stride = ProgressStride(n);
  for (int i = 0; i < n; ++i) {
    rows.push_back(ParseDefinitionLine(lines[static_cast<size_t>(i)], rows.size()));
    if ((i + 1) % stride == 0 || i + 1 == n)
      hooks.Progress({.stage = kStageAwardLines,
                      .endPercent = reloadActive ? 88 : 84,
                      .step = i + 1,
                      .steps = n,
                      .phase = kPhaseAwardFileAtStart});
  }
  store.rows = std::move(rows);
  store.lines = std::move(lines);
  result.singleAwardAllowed = SingleAwardAllowed(path);
  IndexStore(store, true, hooks, reloadActive);
  result.status = DefinitionLoadResult::Loaded;
  result.rows = static_cast<int>(store.rows.size());
  return result;
}

QString RawLinesText(const std::vector<std::string> &lines) {
  QStringList decoded;
  decoded.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string &line : lines) decoded << Cp932Decode(line);
  return decoded.join(QLatin1Char('\n'));
}

std::vector<std::string> RawLinesFromText(const QString &text) {
  std::vector<std::string> lines;
  if (text.isEmpty()) return lines;
  QStringList parts = text.split(QLatin1Char('\n'));
  // One trailing LF is dropped, so text ending in LF gives no empty last line; a CR before each LF
  // comes off too.
  if (!parts.isEmpty() && parts.back().isEmpty()) parts.removeLast();
  for (QString &part : parts) {
    if (part.endsWith(QLatin1Char('\r'))) part.chop(1);
    lines.push_back(Cp932Encode(part));
  }
  return lines;
}
