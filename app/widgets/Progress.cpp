#include "Progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QThread>

#include "Cp932.h"

namespace {

ProgressPanelState state;
int fullPauseMs = 500;

const QString kProgramLine = QStringLiteral("KESTOVAはturboHAMLOG/Winのログ等から運用地別集計等を行うソフトです。");
const QString kWaitLine = QStringLiteral("しばらくお待ちください。");

ProgressWidgets w;

// Letting pending events run repaints what changed. On a large tally the bar and the
// status bar change thousands of times a second, and each repaint costs more than the
// work between two changes: so events run at most every kEventIntervalMs, and at once
// when the panel shows, changes its texts, starts a stage or is full.
constexpr qint64 kEventIntervalMs = 40;
QElapsedTimer lastEvents;

void LetEventsRun(bool now) {
  if (!now && lastEvents.isValid() && lastEvents.elapsed() < kEventIntervalMs) return;
  QCoreApplication::processEvents();
  lastEvents.start();
}

void ApplyPhaseTexts(int phase) {
  ProgressPhaseTexts t = ProgressTextsForPhase(phase);
  if (!t.line1.isNull()) w.line1->setText(t.line1);
  if (!t.line2.isNull()) w.line2->setText(t.line2);
  if (!t.line3.isNull()) w.line3->setText(t.line3);
  if (!t.step.isNull()) w.step->setText(t.step);
}

void SetPanelsEnabled() {
  const bool idle = w.panel->isHidden();
  for (QWidget *p : w.blocked) p->setEnabled(idle);
  if (w.idleChanged) w.idleChanged(idle);
}

bool Installed() { return w.panel != nullptr; }

}  // namespace

ProgressPhaseTexts ProgressTextsForPhase(int phase) {
  const QString same;  // null: unchanged
  const QString empty = QStringLiteral("");
  auto step = [&](const char *text) { return ProgressPhaseTexts{same, same, same, QString::fromUtf8(text)}; };
  switch (phase) {
    case kPhaseAwardFileAtStart:
      return {kProgramLine, QStringLiteral("アワード定義ファイルの件数が多いとき読み取りに長時間を要しますので"),
              kWaitLine, QStringLiteral("アワードファイル　読み取り ...")};
    case kPhaseTallyStart:
    case kPhaseTallyRoadStations:
      return {same, empty, same, QStringLiteral("集計開始...")};
    case kPhaseAwardTally:
      return step("アワード 集計 ...");
    case kPhaseRoadStationTally:
      return step("道の駅 集計 ...");
    case kPhaseNotOperated:
      return step("未運用地の処理 ...");
    case kPhaseDataTally:
      return step("データー集計 ...");
    case kPhaseTallyFinished:
      return step("集計を完了しました");
    case kPhaseLogRead:
    case kPhaseLogReadMore:
      return step("ログデーター読み取り ...");
    case kPhaseSheets:
      return step("集計表作成 ...");
    case kPhaseAwardSheetFirst:
      return step("集計表作成 ( アワード 1/2 ) ...");
    case kPhaseRoadStationSheetFirst:
      return step("集計表作成 ( 道の駅 1/2 ) ...");
    case kPhasePlaceSheet:
      return step("集計表作成 ( 運用地別 ) ...");
    case kPhaseDone:
      return step("集計を完了しました");
    case kPhaseCallGroups:
    case kPhaseCallSequence:
    case kPhaseCallCountTexts:
      return step("データー集計 ...");
    case kPhaseLogbookImport:
      return {kProgramLine, QStringLiteral("交信ログファイルの件数が多いとき読み取りに長時間を要しますので"), kWaitLine,
              QStringLiteral("交信ログファイル　読み取り ...")};
    case kPhaseMasterImport:
      return {kProgramLine, QStringLiteral("JCC/G定義ファイルの件数が多いとき読み取りに長時間を要しますので"),
              kWaitLine, QStringLiteral("ＪＣＣＧファイル　読み取り ...")};
    case kPhaseStartupFinishing:
      return {kProgramLine, QStringLiteral("まもなく初期設定が完了します。"), kWaitLine,
              QStringLiteral("未運用地の表示リスト作成 ...")};
    case kPhaseAwardSheetSecond:
      return step("集計表作成 ( アワード 2/2 ) ...");
    case kPhaseRoadStationSheetSecond:
      return step("集計表作成 ( 道の駅 2/2 ) ...");
    case kPhaseCacheDailyTally:
      return step("運用地別日計　　　読み取り （キャッシュ) ...");
    case kPhaseCacheQsoRows:
      return step("交信データー　　　読み取り （キャッシュ) ...");
    case kPhaseCachePlaceTally:
      return {same, empty, same, QStringLiteral("運用地別集計　　　読み取り （キャッシュ) ...")};
    case kPhaseCacheRoadStations:
      return step("道の駅データー　　読み取り （キャッシュ) ...");
    case kPhaseCacheAwards:
      return step("アワードデーター　読み取り （キャッシュ) ...");
    case kPhaseCacheRoadStationLines:
      return step("道の駅　 原本一覧 読み取り （キャッシュ) ...");
    case kPhaseCacheAwardLines:
      return step("アワード 原本一覧 読み取り （キャッシュ) ...");
    case kPhaseCacheAwardSheet:
      return step("アワード／運用地別集計　　 （キャッシュ) ...");
    case kPhaseCacheAreaSheet:
      return step("エリア別集計 読み取り　　  （キャッシュ) ...");
    case kPhaseCacheLogTable:
      return step("交信ログデーター 読み取り  （キャッシュ) ...");
    case kPhaseCacheMasterTable:
      return step("ＪＣＣＧデーター 読み取り  （キャッシュ) ...");
    case kPhaseRoadStationFile:
      return step("道の駅ファイル　　読み取り ...");
    case kPhaseAwardFile:
      return step("アワードファイル　読み取り ...");
    default:
      return {kProgramLine, empty, kWaitLine, QStringLiteral("No.%1 の処理中...").arg(phase)};
  }
}

void InstallProgressWidgets(const ProgressWidgets &widgets) { w = widgets; }

const ProgressPanelState &CurrentProgressState() { return state; }
void SetProgressFullPauseMs(int ms) { fullPauseMs = ms; }

void HideProgressPanel() {
  if (!Installed()) return;
  w.panel->hide();
  SetPanelsEnabled();
}

int ShowProgress(int stage, int endPercent, int step, int steps, int phase, std::string_view) {
  if (!Installed()) return 0;
  auto remember = [](int &value, int &kept) {
    if (value == -999) return;
    if (value == -1)
      value = kept;
    else
      kept = value;
  };
  remember(stage, state.stage);
  remember(endPercent, state.endPercent);
  remember(step, state.step);
  remember(steps, state.steps);
  remember(phase, state.phase);

  QProgressBar *bar = w.bar;
  if (w.showCallValues && w.showCallValues())
    w.callValues->setText(QString::asprintf("%02d %03d %6d %6d", stage, endPercent, step, steps));

  if (endPercent == kProgressHidePanel) {
    HideProgressPanel();
    return bar->value();
  }

  const int before = bar->value();
  bool changed = false;
  bool newTexts = false;  // a new phase, stage or panel: shown at once
  if (phase != state.shownPhase) {
    state.shownPhase = phase;
    ApplyPhaseTexts(phase);
    changed = newTexts = true;
  }
  if (stage != state.currentStage) {
    if (state.highest < state.previousEnd) {
      bar->setValue(std::clamp(state.previousEnd, 0, 100));
      state.highest = state.previousEnd;
    }
    state.base = state.previousEnd;
    state.currentStage = stage;
    changed = newTexts = true;
  }
  if (endPercent == 0) {
    state.base = 0;
    bar->setValue(0);
    state.highest = 0;
    state.currentStage = 0;
    w.panel->show();
    w.panel->raise();
    SetPanelsEnabled();
    w.callValues->clear();
    changed = newTexts = true;
  } else if (steps != 0) {
    // The product first, then the division truncating toward zero (64-bit so that huge
    // row counts cannot overflow).
    long long pos = state.base + static_cast<long long>(endPercent - state.base) * step / steps;
    int p = static_cast<int>(std::clamp<long long>(pos, 0, 100));
    if (p != bar->value() && p > state.highest) {
      bar->setValue(p);
      state.highest = p;
      changed = true;
    }
  }
  if (endPercent != state.previousEnd) changed = true;
  state.previousEnd = endPercent;

  if (changed) LetEventsRun(newTexts);
  // The full bar stays visible for a moment, once, when it reaches 100 (not on every
  // later call while it stays there).
  if (bar->value() == 100 && before != 100) {
    LetEventsRun(true);
    if (fullPauseMs > 0) QThread::msleep(fullPauseMs);
  }
  return bar->value();
}

QString CurrentStatusText() { return w.status ? w.status->currentMessage() : QString(); }

void ShowStatusText(const QString &text, bool force) {
  ++state.statusCalls;
  if (state.statusCalls < 10 && !force) return;
  state.statusCalls = 0;
  if (w.status) w.status->showMessage(text);
  LetEventsRun(false);
}

void ProcessPendingEvents() { LetEventsRun(false); }

TallyHooks ProgressHooks(StepReport report) {
  TallyHooks hooks;
  hooks.progress = [](int stage, int end, int step, int steps, int phase) {
    ShowProgress(stage, end, step, steps, phase);
  };
  if (report == StepReport::ProgressOnly) return hooks;
  const bool force = report == StepReport::EveryStatus;
  hooks.status = [force](const std::string &text) { ShowStatusText(Cp932Decode(text), force); };
  hooks.processMessages = [] { ProcessPendingEvents(); };
  if (force) hooks.currentStatus = [] { return Cp932Encode(CurrentStatusText()); };
  return hooks;
}
