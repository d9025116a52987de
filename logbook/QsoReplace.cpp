/*
 * Implements the replace tool of the QSO list, which rewrites one column of the marked rows in the
 * store and never touches the log file. ReplaceTargetColumn turns the options into a QsoRow
 * column, and the marking, status, source text and run all use it; -1 means no column is chosen.
 * MarkReplaceTargets checks the rows a replace would change. RunReplace makes a one-time backup of
 * the data root's HAMLOG.hdb, then ReplaceMarkedRows takes a snapshot of the checked rows, asks
 * for confirmation and rewrites them within the limits from ReplaceLimitsFromFields. The caller
 * owns backupDone and keeps it across calls.
 */
#include "QsoReplace.h"

#include "Cp932.h"
#include "DataFolder.h"
#include "FileUtil.h"
#include "MemTable.h"
#include "QsoList.h"
#include "QsoListView.h"

#include <QDir>

namespace {

// The longest text the replace hands to a column, whatever the column keeps.
constexpr size_t kMaxReplaceText = 254;

// Shown whole as a warning; in status lines it goes in parentheses without its last character, the
// closing full stop.
QString NoTargetColumnText() { return QStringLiteral("置換する列が選ばれていません。"); }

// Covers every column numbered from HIS through QSL; these columns take no double-byte characters
// and are upper-cased.
bool IsShortColumn(int column) { return column >= HIS && column <= QSL; }

}  // namespace

// Takes the size of each non-numeric field of positive size whose name matches one of the eight
// names, in any case. Fields that don't match leave the defaults, and if a name repeats, the later
// field wins.
ReplaceFieldLimits ReplaceLimitsFromFields(const std::vector<MemField> &fields) {
  ReplaceFieldLimits limits;
  const struct {
    const char *name;
    int ReplaceFieldLimits::*limit;
  } known[] = {{"RMK1", &ReplaceFieldLimits::rmk1}, {"RMK2", &ReplaceFieldLimits::rmk2},
               {"HIS", &ReplaceFieldLimits::his},   {"MY", &ReplaceFieldLimits::my},
               {"FREQ", &ReplaceFieldLimits::freq}, {"MODE", &ReplaceFieldLimits::mode},
               {"NAME", &ReplaceFieldLimits::name}, {"QTH", &ReplaceFieldLimits::qth}};
  for (const MemField &field : fields) {
    if (field.type == 'N' || field.size <= 0) continue;
    for (const auto &k : known)
      if (field.name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) limits.*k.limit = field.size;
  }
  return limits;
}

// The column's limit in bytes: CODE and GL are fixed at 6 and QSL at 3. Any column not listed gets
// 0, which CheckReplaceText reports as no target column.
int ReplaceColumnLimit(int column, const ReplaceFieldLimits &limits) {
  switch (column) {
    case RMK1:
      return limits.rmk1;
    case RMK2:
      return limits.rmk2;
    case HIS:
      return limits.his;
    case MY:
      return limits.my;
    case FREQ:
      return limits.freq;
    case MODE:
      return limits.mode;
    case CODE:
      return 6;
    case GL:
      return 6;
    case QSL:
      return 3;
    case NAME:
      return limits.name;
    case QTH:
      return limits.qth;
    default:
      return 0;
  }
}

// Combo items 0-1 map to columns 1-2 and items 2-10 to columns 6-14, so item 4 gives column 8; any
// other item gives -1.
int ReplaceComboColumn(int item) {
  if (item == 0 || item == 1) return item + 1;
  if (item >= 2 && item <= 10) return item + 4;
  return -1;
}

// Only whole-column mode with the any-column option can give -1; every other mode picks remarks 1
// or remarks 2.
int ReplaceTargetColumn(const ReplaceOptions &options) {
  if (options.wholeColumn && options.anyColumn) return ReplaceComboColumn(options.columnItem);
  return options.placeRemarks1 ? RMK1 : RMK2;
}

// The position is 1-based and 0 means not found, so 1 means the old text starts the column: "ABC"
// in "xxABC" gives byte offset 2, which returns 3.
int ReplaceOldTextPosition(std::string_view text, std::string_view oldText) {
  if (oldText.empty()) return 0;
  const size_t at = Cp932Find(text, oldText);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Checks exactly the rows a run would change and unchecks all the others. In whole-column mode the
// old text must start the column and fill it, or only start it when cutTail is set. An empty old
// text matches an empty column only when matchEmptyText is set.
int MarkReplaceTargets(QsoList &store, const ReplaceOptions &options, std::string_view oldText, bool matchEmptyText) {
  int count = 0;
  const int column = ReplaceTargetColumn(options);
  for (int i = 0; i < store.Count(); ++i) {
    if (column < 0) {
      store.Uncheck(i);
      continue;
    }
    const std::string_view text = store.GetRow(i).ColumnView(column);
    const int p = ReplaceOldTextPosition(text, oldText);
    const bool bothEmpty = matchEmptyText && oldText.empty() && text.empty();
    bool mark = false;
    if (p >= 1 || bothEmpty) {
      if (!options.wholeColumn || (options.cutTail && p == 1))
        mark = true;
      else
        mark = (p == 1 && oldText.size() == text.size()) || bothEmpty;
    }
    store.SetChecked(i, mark);
    if (mark) ++count;
  }
  // Row indexes change here, because the checked rows move to the top.
  if (store.CheckedFirst()) store.SortByNo();
  return count;
}

QString ReplaceTargetStatus(const QString &lastTallyStatus, int count, const ReplaceOptions &options) {
  QString text = lastTallyStatus + QStringLiteral("   置換対象件数 ") + QString::number(count);
  if (ReplaceTargetColumn(options) < 0)
    text += QStringLiteral("   (") + NoTargetColumnText().chopped(1) + QLatin1Char(')');
  return text;
}

// cutTail enables the button even when the two texts are equal: old and new "ABC" still cut
// "ABCDEF" to "ABC".
bool ReplaceButtonEnabled(int targetCount, const QString &oldText, const QString &newText,
                          const ReplaceOptions &options) {
  if (targetCount <= 0) return false;
  return (oldText != newText && !options.inhibit) || options.cutTail;
}

std::string ReplaceSourceText(const QsoRow &row, const ReplaceOptions &options) {
  const int column = ReplaceTargetColumn(options);
  return column < 0 ? std::string() : std::string(row.ColumnView(column));
}

// In J-Cluster mode the place-codes flag being true selects the Remarks2 label; otherwise combo
// item 1 does.
QString ReformatTargetLabel(bool jclusterMode, bool placeCodesInRemarks1, int columnItem) {
  const bool remarks2 = jclusterMode ? placeCodesInRemarks1 : columnItem == 1;
  return remarks2 ? QStringLiteral("Remarks2整形") : QStringLiteral("Remarks1整形");
}

bool CutTailOffered(const ReplaceOptions &options) {
  return options.wholeColumn && options.anyColumn && options.columnItem == 4;
}

// Places the dialog 150 left of and 100 below the button, then clamps each axis: x 1900 on a
// 1920-wide screen becomes 1720, and a value under 10 becomes 20.
QPoint ReplaceConfirmPosition(QPoint formTopLeft, QPoint buttonTopLeft, QSize screen) {
  const auto keepOnScreen = [](int v, int extent) {
    if (v > extent - 200) v = extent - 200;
    if (v < 10) v = 20;
    return v;
  };
  return QPoint(keepOnScreen(formTopLeft.x() + buttonTopLeft.x() - 150, screen.width()),
                keepOnScreen(formTopLeft.y() + buttonTopLeft.y() + 100, screen.height()));
}

// An empty result means the text passed. The text is changed in place, upper-cased for short
// columns. The length check counts bytes, after the double-byte character check.
QString CheckReplaceText(int column, std::string &text, const ReplaceFieldLimits &limits) {
  const int limit = ReplaceColumnLimit(column, limits);
  if (limit <= 0) return NoTargetColumnText();
  if (IsShortColumn(column)) {
    for (const char byte : text)
      if (IsCp932LeadByte(static_cast<unsigned char>(byte))) return QStringLiteral("全角文字は利用できません");
  }
  if (text.size() > static_cast<size_t>(limit)) return QStringLiteral("制限長さを超えています (MAX=%1)").arg(limit);
  if (IsShortColumn(column)) text = Cp932ToUpper(text);
  return QString();
}

void UncheckAllRows(QsoList &store) {
  for (int i = 0; i < store.Count(); ++i) store.Uncheck(i);
}

// EditRow raises the store's revision for each row, so the start-up cache sees the store as
// changed.
void ClearMarksAndAwardKeys(QsoList &store) {
  for (int i = 0; i < store.Count(); ++i) {
    store.Uncheck(i);
    store.EditRow(i).SetAwardKey(0);
  }
}

QString ReplaceConfirmText(int markedRows) {
  return QStringLiteral(
             "\n交信ﾃﾞｰﾀｰ一覧のﾁｪｯｸｵﾝ行 (%1 件) の文字列を置換しますか？\n\n"
             "変更するのはこの一覧の行だけです。ﾛｸﾞﾌｧｲﾙには書き込みません。\n"
             "次の集計はﾛｸﾞを読み直すため、置換した文字列は元に戻ります。")
      .arg(markedRows);
}

// Returns with ran false when the hook declines. Otherwise it counts the rows changed and the rows
// passed over; on a failed text check every marked row counts as passed over.
ReplaceRunResult ReplaceMarkedRows(QsoList &store, const ReplaceOptions &options, std::string_view oldText,
                                   std::string_view newText, const ReplaceFieldLimits &limits,
                                   const ReplaceRunHooks &hooks) {
  ReplaceRunResult result;
  const int column = ReplaceTargetColumn(options);
  if (column < 0) {
    result.status = result.warning = NoTargetColumnText();
    return result;
  }

  // The rows to replace are the rows marked now, whatever happens to the marks later.
  std::vector<int> marked;
  for (int i = 0; i < store.Count(); ++i)
    if (store.IsChecked(i)) marked.push_back(i);

  // Without a confirm hook the run goes ahead.
  if (hooks.confirm && !hooks.confirm(ReplaceConfirmText(static_cast<int>(marked.size())))) {
    result.status = QStringLiteral(" 置換を中止しました");
    return result;
  }
  result.ran = true;

  // In full-match mode the new text is the same for every row: checked once, at the
  // first row that gets it, so a failed check stops the run before any change.
  bool fullTextReady = false;
  std::string fullText;
  QString error;
  // Indexes stay valid because nothing here sorts or removes rows.
  for (const int index : marked) {
    QsoRow &row = store.EditRow(index);
    const std::string_view text = row.ColumnView(column);
    const int p = ReplaceOldTextPosition(text, oldText);
    const bool bothEmpty = oldText.empty() && text.empty();
    if (p < 1 && !bothEmpty) {
      ++result.passedOver;
      continue;
    }
    std::string replaced;
    if (options.wholeColumn) {
      const bool whole = (options.cutTail && p == 1) || (p == 1 && oldText.size() == text.size()) || bothEmpty;
      if (!whole) {
        ++result.passedOver;
        continue;
      }
      if (!fullTextReady) {
        fullText = Cp932Cut(newText, kMaxReplaceText);
        error = CheckReplaceText(column, fullText, limits);
        fullTextReady = true;
      }
      if (!error.isEmpty()) break;
      replaced = fullText;
    } else {
      // When both texts are empty, p is 0 and the column becomes newText alone.
      const size_t at = p >= 1 ? static_cast<size_t>(p - 1) : 0;
      replaced.assign(text.substr(0, at));
      replaced.append(newText);
      if (p >= 1) replaced.append(text.substr(at + oldText.size()));
      const int remarksLimit = options.placeRemarks1 ? limits.rmk1 : limits.rmk2;
      replaced = Cp932Cut(Cp932Cut(replaced, static_cast<size_t>(remarksLimit)), kMaxReplaceText);
    }
    row.SetColumn(column, replaced);
    ++result.changed;
  }

  if (!error.isEmpty()) {
    result.status = result.warning = error;
    result.passedOver = static_cast<int>(marked.size());
    return result;
  }
  // One invalidate covers all the edits; a store without a view skips it.
  if (result.changed > 0 && store.View()) store.View()->Invalidate();
  result.status = QStringLiteral(
                      " 置換終了   件数 %1   (交信ﾃﾞｰﾀｰ一覧の行だけを変更しました。"
                      "ﾛｸﾞﾌｧｲﾙには書き込んでいません。再集計するとﾛｸﾞを読み直すため、置換は元に戻ります)")
                      .arg(result.changed);
  return result;
}

// Inhibit or J-Cluster mode returns an empty result that has not run. backupDone is set only after
// a successful copy, so a failed backup is tried again on the next call.
ReplaceRunResult RunReplace(QsoList &store, const ReplaceOptions &options, std::string_view oldText,
                            std::string_view newText, bool jclusterMode, bool &backupDone,
                            const ReplaceFieldLimits &limits, const ReplaceRunHooks &hooks) {
  ReplaceRunResult result;
  if (options.inhibit || jclusterMode) return result;
  if (ReplaceTargetColumn(options) < 0) {
    result.status = result.warning = NoTargetColumnText();
    return result;
  }

  // One backup of the logbook copy per load; it is our copy, never Turbo HAMLOG's file.
  const QString backupFolder = DataFolder::BackupFolder().Path();
  // The folder is created on every call, even when the backup is already done.
  QDir().mkpath(backupFolder);
  if (!backupDone) {
    const QString name = QStringLiteral("HAMLOG.hdb");
    const QString source = FindFileNoCase(DataFolder::Root().Path(), name);
    if (!CopyFileKeepTime(source, FindFileNoCase(backupFolder, name))) {
      result.status = QStringLiteral(" 「KESTOVA_DATA\\HAMLOG.hdb」バックアップ失敗のため置換を中止しました。");
      return result;
    }
    backupDone = true;
  }
  return ReplaceMarkedRows(store, options, oldText, newText, limits, hooks);
}
