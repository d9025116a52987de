/*
 * Turns the kept J-Cluster result page into tally rows and lists. RunJClusterTally encodes the
 * page lines to Shift-JIS, bounds the report text and stops with an emptied store when the head is
 * missing or the user declines a cut tail. Otherwise it swaps the page lines for the field lines,
 * reads one record per report into the store, sorts and numbers the rows, and hands over to
 * FinishJClusterTally. FinishJClusterTally counts the reports per call and builds the daily and
 * by-place lists. Every status text goes through the hooks, and the result keeps the last one.
 */
#include "JClusterTally.h"

#include "CallCount.h"
#include "Cp932.h"
#include "JClusterRecords.h"
#include "QsoList.h"
#include "TallyItem.h"
#include "TallyRunState.h"
#include "TallyTexts.h"

QString JClusterNoHeadMessage() {
  return QStringLiteral("　　　　　　Ｊクラスタ情報の先頭部が欠落しています　　　　　　\n\n");
}

QString JClusterNoTailQuestion() {
  return QStringLiteral("　　Ｊクラスタ情報の後部が欠落しています　　　　\n\n　　　　途中まで集計を行いますか？");
}

namespace {

std::string CountStatus(const char *utf8Format, int count) { return Format(ShiftJisText(utf8Format).c_str(), count); }

}  // namespace

JClusterTallyResult RunJClusterTally(QStringList &pageLines, QsoList &store, const JClusterTallyInputs &inputs,
                                     TallyRunState &state, const JClusterTallyHooks &hooks) {
  JClusterTallyResult result;
  // The result's status always matches the last text shown, including on the give-up paths.
  const auto status = [&](std::string text) {
    hooks.Status(text);
    result.status = std::move(text);
  };

  // A. The page text and its bounds.
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(pageLines.size()));
  // Messages are processed after each line so that a long page does not freeze the window while it
  // is encoded.
  for (const QString &line : pageLines) {
    lines.push_back(Cp932Encode(line));
    hooks.ProcessMessages();
  }
  BoundedJClusterText bounded = BoundJClusterText(lines);
  lines.clear();
  // On give-up the page lines have not been touched yet, and the lists and rowCount keep their
  // empty defaults.
  const auto giveUp = [&](JClusterTallyOutcome outcome, const char *utf8Status) {
    store.Clear();
    status(ShiftJisText(utf8Status));
    result.outcome = outcome;
    return result;
  };
  if (bounded.bounds == JClusterBounds::NoHead) {
    if (hooks.warn) hooks.warn(JClusterNoHeadMessage());
    return giveUp(JClusterTallyOutcome::NoHead, " Ｊクラスタ情報の先頭部が欠落しているため終了しました。");
  }
  // A missing askYesNo hook counts as No, so without a dialog a cut tail always ends the run.
  if (bounded.bounds == JClusterBounds::NoTail && !(hooks.askYesNo && hooks.askYesNo(JClusterNoTailQuestion())))
    return giveUp(JClusterTallyOutcome::NoTail, " Ｊクラスタ情報の後部が欠落しているため終了しました。");
  status(ShiftJisText(" 抽出中..."));

  // B. Field lines.
  const std::vector<std::string> fieldLines = SplitByteLines(ReshapeJClusterText(bounded.text));
  bounded.text.clear();
  // From here the caller's page lines hold the field lines, decoded back from Shift-JIS, in place
  // of the page text.
  pageLines.clear();
  for (const std::string &line : fieldLines) pageLines.push_back(Cp932Decode(line));

  // C. Records.
  store.Clear();
  JClusterReadOptions options;
  // The remarks choice of the daily list also picks the Remarks column of the place while the
  // reports are read.
  options.remarks1 = inputs.lists.daily.remarks1;
  options.roadStations = inputs.roadStations;
  JClusterRecordReader reader(store, options);
  const std::string readingFormat = ShiftJisText(" 抽出中...    Jｸﾗｽﾀ件数 %-8d");
  for (const std::string &line : fieldLines) {
    hooks.ProcessMessages();
    reader.Line(line);
    status(Format(readingFormat.c_str(), reader.RecordCount()));
  }

  // E. Closing.
  if (reader.LineState() >= 1) status(Format(readingFormat.c_str(), reader.RecordCount()));
  reader.Finish();
  hooks.ProcessMessages();
  store.SetCheckedFirst(false);
  status(CountStatus(" ｿｰﾄ中 ...  　Jｸﾗｽﾀ件数 %-8d", reader.RecordCount()));
  hooks.ProcessMessages();
  SortAndNumberJClusterRows(store);
  // The sort clears repeated rows, so store.Count() can be smaller than the reader's record count
  // shown before it.
  status(CountStatus(" 集計中...    Jｸﾗｽﾀ件数 %-8d", store.Count()));
  hooks.ProcessMessages();

  result.rowCount = store.Count();
  result.closing = FinishJClusterTally(store, inputs, result.rowCount, state, result.lists, hooks);
  // FinishJClusterTally has already shown this closing text; here it only replaces the result's
  // last status.
  result.status = Cp932Encode(TallyClosingText(result.closing));
  return result;
}

TallyClosing FinishJClusterTally(QsoList &store, const JClusterTallyInputs &inputs, int rows, TallyRunState &state,
                                 TallyLists &lists, const StepHooks &hooks) {
  // The contest-code flag starts false for each J-Cluster run, and the contest mode comes from the
  // inputs.
  state.ContestCodesSeen = false;
  state.ContestMode = inputs.contestMode;

  // The list builds report through the tail's own texts, not the logbook road's.
  StepHooks quiet;
  // quiet passes on only the message pump, so the per-call count and the list builds cannot
  // overwrite the tail's own status texts.
  quiet.processMessages = hooks.processMessages;

  if (rows > 0) {
    hooks.Status(Format(ShiftJisText(" 集計中...  %8d／%-8d   しばらくお待ちください").c_str(), rows, 0));
    hooks.ProcessMessages();
    CountQsosPerCall(store, quiet);
  }

  TallyListInputs listInputs = inputs.lists;
  // The lists are built without QTH-master places; only the road stations of the chosen
  // prefectures appear as places without reports.
  listInputs.qthMasterPlaces = false;
  listInputs.daily.code.jclusterMode = true;
  listInputs.daily.code.contestMode = inputs.contestMode;
  // This status is shown only when a not-operated list will actually be built.
  if (listInputs.notOperated.byList || listInputs.notOperated.byEdit) {
    hooks.Status(Format(ShiftJisText(" 未運用地...%8d／%-8d   しばらくお待ちください").c_str(), rows, 0));
    hooks.ProcessMessages();
  }
  BuildTallyLists(store, listInputs, state, lists, quiet);

  store.SetCheckedFirst(false);
  // The reports have no total of their own to be counted against.
  const TallyClosing closing{rows, 0, lists.DailyRowCount()};
  hooks.Status(Cp932Encode(TallyClosingText(closing)));
  hooks.ProcessMessages();
  return closing;
}
