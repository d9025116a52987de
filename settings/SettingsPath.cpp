#include "SettingsPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "Cp932.h"
#include "FileUtil.h"
#include "IniFile.h"
#include "ProgramFolder.h"

namespace {

// One character (a surrogate pair is one) that the companion may hold as it is: it comes
// back from Shift-JIS and the file does nothing to it.
bool KeptAsItIs(const QString &character) {
  if (character.size() != 1) return false;
  const char16_t c = character[0].unicode();
  if (c <= 0x20 || c == 0x7F || c == u'%' || c == u'"' || c == u'\'') return false;
  if (c < 0x7F) return true;
  return Cp932Decode(Cp932Encode(character)) == character;
}

}  // namespace

QString TrimSettingText(const QString &s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20) ++b;
  while (e > b && s[e - 1].unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

QString PathCompanionKey(const QString &key) { return key + QStringLiteral("_UTF8"); }

QString ShiftJisFormOfPath(const QString &path) { return TrimSettingText(IniFile::AsReadAfterWrite(path)); }

bool PathNeedsCompanion(const QString &path) { return ShiftJisFormOfPath(path) != path; }

QString ExactPathText(const QString &path) {
  QString text;
  for (qsizetype i = 0; i < path.size();) {
    const qsizetype length = path[i].isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate() ? 2 : 1;
    const QString character = path.mid(i, length);
    i += length;
    if (KeptAsItIs(character)) {
      text += character;
      continue;
    }
    for (const char byte : character.toUtf8())
      text += QLatin1Char('%') + QString::number(quint8(byte), 16).toUpper().rightJustified(2, QLatin1Char('0'));
  }
  return text;
}

std::optional<QString> PathFromExactText(const QString &text) {
  if (text.isEmpty()) return std::nullopt;
  const auto hex = [](QChar c) {
    return c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
  };
  // Every "%" begins an escape of two hexadecimal digits.
  for (qsizetype i = text.indexOf(QLatin1Char('%')); i >= 0; i = text.indexOf(QLatin1Char('%'), i + 1)) {
    if (i + 2 >= text.size() || !hex(text[i + 1]) || !hex(text[i + 2])) return std::nullopt;
  }
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString path = utf8.decode(QByteArray::fromPercentEncoding(text.toUtf8()));
  if (utf8.hasError()) return std::nullopt;
  return path;
}

QString PathNotKeptText(const QString &path) {
  for (qsizetype i = 0; i < path.size(); ++i) {
    const QChar c = path[i];
    if (c.isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    // A NUL ends a value in the file; half a surrogate pair is no character at all.
    if (c.unicode() == 0 || c.isSurrogate())
      return QStringLiteral("文字 U+%1 は設定ﾌｧｲﾙに保存できません。\n%2")
          .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')), path);
  }
  // The main key holds the path's Shift-JIS form, one character for each of the path's,
  // which every reader of the file reads up to its limit; the companion, read by this
  // program alone, may be longer. So the path is counted as the user sees it: an emoji or
  // a kanji is one character.
  const qsizetype characters = path.toUcs4().size();
  if (characters > IniFile::kMaxValueLength)
    return QStringLiteral("ﾊﾟｽが長すぎて設定ﾌｧｲﾙに保存できません（%1 文字、%2 文字まで）。\n%3")
        .arg(characters)
        .arg(IniFile::kMaxValueLength)
        .arg(path);
  return QString();
}

HeldPath HeldPathFromSettings(const QString &path) {
  HeldPath held(path);
  if (path.isEmpty() || held.InProgramFolder() || QFileInfo::exists(path)) return held;
  const QString folder = QDir::cleanPath(ProgramFolder::ShownPath());
  const QString spelled = ShiftJisFormOfPath(folder);
  if (spelled == folder) return held;
  const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(path));
  const bool finalSeparator = path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
  if (const std::optional<QString> below = ProgramFolder::PartBelow(cleaned, spelled))
    return HeldPath::BelowProgramFolder(*below, finalSeparator);
  return held;
}
