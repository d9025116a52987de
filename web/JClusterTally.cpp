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
  const auto status = [&](std::string text) {
    hooks.Status(text);
    result.status = std::move(text);
  };

  // A. The page text and its bounds.
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(pageLines.size()));
  for (const QString &line : pageLines) {
    lines.push_back(Cp932Encode(line));
    hooks.ProcessMessages();
  }
  BoundedJClusterText bounded = BoundJClusterText(lines);
  lines.clear();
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
  if (bounded.bounds == JClusterBounds::NoTail && !(hooks.askYesNo && hooks.askYesNo(JClusterNoTailQuestion())))
    return giveUp(JClusterTallyOutcome::NoTail, " Ｊクラスタ情報の後部が欠落しているため終了しました。");
  status(ShiftJisText(" 抽出中..."));

  // B. Field lines.
  const std::vector<std::string> fieldLines = SplitByteLines(ReshapeJClusterText(bounded.text));
  bounded.text.clear();
  pageLines.clear();
  for (const std::string &line : fieldLines) pageLines.push_back(Cp932Decode(line));

  // C. Records.
  store.Clear();
  state.TallyRowCount = 0;
  JClusterReadOptions options;
  options.remarks1 = inputs.lists.daily.remarks1;
  options.roadStations = inputs.roadStations;
  JClusterRecordReader reader(store, options);
  const std::string readingFormat = ShiftJisText(" 抽出中...    Jｸﾗｽﾀ件数 %-8d");
  for (const std::string &line : fieldLines) {
    hooks.ProcessMessages();
    reader.Line(line);
    state.TallyRowCount = reader.RecordCount();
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
  state.TallyRowCount = store.Count();
  status(CountStatus(" 集計中...    Jｸﾗｽﾀ件数 %-8d", store.Count()));
  hooks.ProcessMessages();

  result.status = FinishJClusterTally(store, inputs, state, result.lists, hooks);
  result.rowCount = store.Count();
  return result;
}

std::string FinishJClusterTally(QsoList &store, const JClusterTallyInputs &inputs, TallyRunState &state,
                                TallyLists &lists, const TallyHooks &hooks) {
  state.ContestCodesSeen = false;
  state.TallyRowIndex = 0;
  state.ContestMode = inputs.contestMode;
  const int rows = state.TallyRowCount;

  // The list builds report through the tail's own texts, not the logbook road's.
  TallyHooks quiet;
  quiet.processMessages = hooks.processMessages;

  if (rows > 0) {
    hooks.Status(Format(ShiftJisText(" 集計中...  %8d／%-8d   しばらくお待ちください").c_str(), rows, 0));
    hooks.ProcessMessages();
    CountQsosPerCall(store, quiet);
  }

  TallyListInputs listInputs = inputs.lists;
  listInputs.qthMasterPlaces = false;
  listInputs.daily.code.jclusterMode = true;
  listInputs.daily.code.contestMode = inputs.contestMode;
  if (listInputs.notOperated.byList || listInputs.notOperated.byEdit) {
    hooks.Status(Format(ShiftJisText(" 未運用地...%8d／%-8d   しばらくお待ちください").c_str(), rows, 0));
    hooks.ProcessMessages();
  }
  BuildTallyLists(store, listInputs, state, lists, quiet);

  store.SetCheckedFirst(false);
  std::string closing =
      Format(ShiftJisText(" 集計完了   %8d／%-8d    運用地別日計 %-6d").c_str(), rows, 0, lists.DailyRowCount());
  hooks.Status(closing);
  hooks.ProcessMessages();
  return closing;
}
