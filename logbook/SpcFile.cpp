#include "SpcFile.h"

#include "ProgramFolder.h"

#include "Cp932.h"
#include "FileUtil.h"
#include "QsoList.h"
#include "RegularFile.h"

#include <QFileInfo>
#include <algorithm>

namespace {

constexpr size_t kCallBytes = 31;
constexpr size_t kPickupCallBytes = 30;
constexpr size_t kSecondBytes = 10;
constexpr size_t kNameBytes = 31;

// The second column of a QSO row: trimmed, without half-width blanks (a full-width
// blank stays), "?" when empty, at most ten bytes and never half a character.
std::string SecondOf(const QsoRow &row, SpcSecondColumn column) {
  // Remarks1 gives its first ten bytes, cut before a character that does not fit.
  const std::string remarksStart =
      column == SpcSecondColumn::Remarks1 ? Cp932Cut(row.ColumnView(RMK1), kSecondBytes) : std::string();
  const std::string_view source =
      TrimBytes(column == SpcSecondColumn::Code ? row.ColumnView(CODE) : std::string_view(remarksStart));
  std::string second;
  for (const char byte : source)
    if (byte != ' ')  // 0x20 is never the second byte of a two-byte character
      second += byte;
  if (second.empty()) return "?";
  return Cp932Cut(second, kSecondBytes);
}

// Of two different seconds: lexical by bytes, except that a longer text comes before
// its own prefix; an empty text first.
int CompareSeconds(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  if (const int c = a.substr(0, common).compare(b.substr(0, common)); c != 0) return c;
  if (a.empty() || b.empty()) return a.empty() ? -1 : 1;
  return a.size() > b.size() ? -1 : 1;
}

QString Shown(const QString &path) { return ProgramFolder::ShownOf(path); }

// `notAFile`: the message of a backup's name that is no file, which names it; else the
// backup is named alone.
QString BackupFailedText(const QString &backup, const QString &target, const QString &notAFile) {
  return QStringLiteral("SPCﾌｧｲﾙのﾊﾞｯｸｱｯﾌﾟを作成できません。\n%1\n\nSPCﾌｧｲﾙ %2 は書き換えていません。")
      .arg(notAFile.isEmpty() ? Shown(backup) : notAFile, Shown(target));
}

}  // namespace

std::vector<SpcRecord> SpcRecordsFromStore(const QsoList &store, SpcSecondColumn second) {
  std::vector<SpcRecord> records;
  records.reserve(static_cast<size_t>(store.Count()));
  for (const QsoRow &row : store.Rows()) {
    SpcRecord record;
    record.call = Cp932Cut(row.ColumnView(CALLS), kCallBytes);
    record.second = SecondOf(row, second);
    record.name = Cp932Cut(TrimBytes(row.ColumnView(NAME)), kNameBytes);
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<SpcRecord> SpcRecordsFromCalls(const QStringList &calls) {
  std::vector<SpcRecord> records;
  for (const QString &call : calls) {
    std::string bytes = Cp932Encode(call);
    if (bytes.empty()) continue;  // a line with no call sign would mean nothing to Dralo
    records.push_back({Cp932Cut(bytes, kPickupCallBytes), "?", std::string()});
  }
  return records;
}

int CompareSpcRecords(const SpcRecord &a, const SpcRecord &b) {
  if (const int c = std::string_view(a.call).compare(b.call); c != 0) return c;
  if (a.second != b.second) {
    const bool aUnknown = !a.second.empty() && a.second[0] == '?';
    const bool bUnknown = !b.second.empty() && b.second[0] == '?';
    if (aUnknown != bUnknown) return aUnknown ? 1 : -1;
    return CompareSeconds(a.second, b.second);
  }
  if (a.name.empty() != b.name.empty()) return a.name.empty() ? -1 : 1;
  return 0;
}

QByteArray SpcFileBytes(std::vector<SpcRecord> records, int *lines) {
  std::stable_sort(records.begin(), records.end(),
                   [](const SpcRecord &a, const SpcRecord &b) { return CompareSpcRecords(a, b) < 0; });
  QByteArray bytes;
  int count = 0;
  const std::string *lastCall = nullptr;
  for (const SpcRecord &record : records) {
    if (lastCall && *lastCall == record.call) continue;
    lastCall = &record.call;
    ++count;
    bytes.append(record.call.data(), static_cast<qsizetype>(record.call.size()));
    bytes.append(' ');
    bytes.append(record.second.data(), static_cast<qsizetype>(record.second.size()));
    bytes.append(' ');
    bytes.append(record.name.data(), static_cast<qsizetype>(record.name.size()));
    bytes.append("\r\n");
  }
  if (lines) *lines = count;
  return bytes;
}

QString SpcBackupPath(const QString &path) {
  const QFileInfo info(path);
  return FindFileNoCase(info.absolutePath(), info.completeBaseName() + QStringLiteral("_SPC.BAK"));
}

QString WriteSpcFile(const QString &path, const QByteArray &bytes) {
  const QFileInfo chosen(path);
  // Names are case-insensitive: an existing "dralo.spc" is the file "Dralo.SPC" replaces.
  const QString target = FindFileNoCase(chosen.absolutePath(), chosen.fileName());
  const QFileInfo existing(target);
  if (existing.isDir())
    return QStringLiteral("SPCﾌｧｲﾙを作成できません。\n%1\n(同じ名前のﾌｫﾙﾀﾞがあります)").arg(Shown(target));
  // Something else that is no file (a FIFO, a device, a socket, also behind a link) is the
  // user's: it is never read nor written, and stays where it is.
  if (const QString notAFile = ChosenNameNotAFileText(target); !notAFile.isEmpty())
    return QStringLiteral("SPCﾌｧｲﾙを作成できません。\n%1").arg(notAFile);

  // The new text goes to a temporary file beside the chosen one first. A file nobody may
  // write to (Windows' read-only attribute) is not replaced, also by a program run as root.
  FileWriter file(target, FileWriteMode::Replace, FileOwner::User);
  if (!file.Open())
    return QStringLiteral("SPCﾌｧｲﾙを作成できません。\n%1\n(%2)").arg(Shown(target), file.ErrorString());
  if (!file.Write(bytes.constData(), static_cast<size_t>(bytes.size())))
    return QStringLiteral("SPCﾌｧｲﾙの書き込みに失敗しました。\n%1\n(%2)\n\n元のﾌｧｲﾙはそのまま残っています。")
        .arg(Shown(target), file.ErrorString());

  // The previous file becomes the backup beside it, replacing an older backup; an entry
  // of the backup's name that is no file is the user's as well, and is left alone.
  if (existing.exists()) {
    const QString backup = SpcBackupPath(target);
    if (!CopyFileKeepTime(target, backup, FileWriteMode::Replace, FileOwner::User))
      return BackupFailedText(backup, target, ChosenNameNotAFileText(backup));
  }

  // Only now does the new file take the chosen name.
  if (!file.Commit())
    return QStringLiteral("SPCﾌｧｲﾙの名前を変更できません。\n%1\n(%2)\n\n元のﾌｧｲﾙはそのまま残っています。")
        .arg(Shown(target), file.ErrorString());
  return QString();
}

QString SpcDialogFilter() { return QStringLiteral("SPCﾌｧｲﾙ(*.SPC);;全てのﾌｧｲﾙ(*.*)"); }

QString SpcDialogTitle() { return QStringLiteral("Dralo.SPCﾌｧｲﾙ作成"); }

QString SpcDefaultFileName() { return QStringLiteral("Dralo.SPC"); }

QString SpcDefaultSuffix() { return QStringLiteral("SPC"); }

QString SpcEmptyListText() { return QStringLiteral("\nｺｰﾙｻｲﾝのﾘｽﾄが空のため、SPCﾌｧｲﾙは作成しません。"); }

SpcResult MakeSpcFile(const QsoList &store, const SpcRequest &request, const SpcHooks &hooks) {
  SpcResult result;
  std::vector<SpcRecord> records;
  if (request.pickupMode) {
    records = SpcRecordsFromCalls(request.pickupCalls);
    if (records.empty()) {
      result.outcome = SpcOutcome::EmptyList;
      result.message = SpcEmptyListText();
      return result;
    }
  } else if (store.Count() == 0) {
    return result;
  }

  const std::optional<QString> path = hooks.chooseFile ? hooks.chooseFile() : std::nullopt;
  if (!path || path->isEmpty()) {
    result.outcome = SpcOutcome::Cancelled;
    return result;
  }
  result.path = *path;
  if (!request.pickupMode) records = SpcRecordsFromStore(store, request.second);

  const QByteArray bytes = SpcFileBytes(std::move(records), &result.lines);
  result.message = WriteSpcFile(*path, bytes);
  result.outcome = result.message.isEmpty() ? SpcOutcome::Written : SpcOutcome::Failed;
  if (!result.message.isEmpty()) result.lines = 0;
  return result;
}
