/*
 * ProgressPanel drives the installed main-window widgets from the reports of long steps. Show
 * merges each report with the remembered values in state_, sets the phase texts, moves the stage
 * base and the forward-only bar, and shows or hides the panel while disabling or enabling the
 * blocked panels and keeping their focus. Every redraw goes through LetEventsRun, which
 * lastEvents_ throttles, and status texts are thinned by a call counter. Hooks wraps these calls
 * as callbacks for the logic. Until Install gives a panel widget, Show and Hide do nothing.
 */
#include "Progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <algorithm>

#include "Cp932.h"

namespace {

// Shared by every panel and changed only through SetProgressFullPauseMs; zero or less skips the
// pause.
int fullPauseMs = 500;

const QString kProgramLine = QStringLiteral("KESTOVAはturboHAMLOG/Winのログ等から運用地別集計等を行うソフトです。");
const QString kWaitLine = QStringLiteral("しばらくお待ちください。");

// Letting pending events run repaints what changed. On a large tally the bar and the
// status bar change thousands of times a second, and each repaint costs more than the
// work between two changes: so events run at most every kEventIntervalMs, and at once
// when the panel shows, changes its texts, starts a stage or is full.
constexpr qint64 kEventIntervalMs = 40;

}  // namespace

// The first call always runs, because lastEvents_ starts invalid. The timer restarts after
// processEvents, so the interval counts from the end of the last event pass: with reports every 10
// ms, most of them pass without running events.
void ProgressPanel::LetEventsRun(bool now) {
  if (!now && lastEvents_.isValid() && lastEvents_.elapsed() < kEventIntervalMs) return;
  QCoreApplication::processEvents();
  lastEvents_.start();
}

// A null field keeps the label's text, while an empty but non-null one clears it. That is why
// ProgressTextsForPhase keeps `same` and `empty` apart.
void ProgressPanel::ApplyPhaseTexts(int phase) {
  ProgressPhaseTexts t = ProgressTextsForPhase(phase);
  if (!t.line1.isNull()) w_.line1->setText(t.line1);
  if (!t.line2.isNull()) w_.line2->setText(t.line2);
  if (!t.line3.isNull()) w_.line3->setText(t.line3);
  if (!t.step.isNull()) w_.step->setText(t.step);
}

// The order matters: the focus is kept before the panels are disabled, while their control still
// has it, and given back only after they are enabled again, since a disabled control cannot take
// it.
void ProgressPanel::SetPanelsEnabled() {
  const bool idle = w_.panel->isHidden();
  if (!idle) KeepFocus();
  for (QWidget *p : w_.blocked) p->setEnabled(idle);
  if (idle) GiveFocusBack();
  if (w_.idleChanged) w_.idleChanged(idle);
}

void ProgressPanel::KeepFocus() {
  // This may be null when the window has no focused control; nothing is kept then.
  QWidget *focus = w_.panel->window()->focusWidget();
  // Once the panels are disabled no control of theirs has the focus: the one kept stays.
  const bool blocked = focus && std::any_of(w_.blocked.begin(), w_.blocked.end(),
                                            [focus](QWidget *p) { return p->isAncestorOf(focus); });
  if (blocked) focusKept_ = focus;
}

void ProgressPanel::GiveFocusBack() {
  // This is cleared first so that a control is given back at most once; the QPointer is already
  // null if the control was deleted meanwhile.
  QWidget *kept = focusKept_;
  focusKept_ = nullptr;
  // A control that took the focus meanwhile keeps it; a control now hidden (on a page no
  // longer shown) or disabled cannot take it back.
  if (!kept || kept->window()->focusWidget() || !kept->isVisible() || !kept->isEnabled()) return;
  kept->setFocus(Qt::OtherFocusReason);
}

// Most phases change only the step label through `step`. Startup phases set all four lines, and a
// few clear line2 with `empty`. A code without a case shows its number in the step label.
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

void SetProgressFullPauseMs(int ms) { fullPauseMs = ms; }

bool ProgressPanel::Shown() const { return Installed() && !w_.panel->isHidden(); }

void ProgressPanel::Hide() {
  if (!Installed()) return;
  w_.panel->hide();
  SetPanelsEnabled();
}

// Show runs in this order: remember the arguments, hide if asked, then the phase texts, the stage
// change, showing the panel or moving the bar, and last the event pass and the pause at 100.
int ProgressPanel::Show(ProgressReport report) {
  if (!Installed()) return 0;
  // kProgressLastValue is replaced by the kept value, and any other value becomes the new kept
  // one. kProgressThisReportOnly is neither stored nor replaced.
  auto remember = [](int &value, int &kept) {
    if (value == kProgressThisReportOnly) return;
    if (value == kProgressLastValue)
      value = kept;
    else
      kept = value;
  };
  remember(report.stage, state_.stage);
  remember(report.endPercent, state_.endPercent);
  remember(report.step, state_.step);
  remember(report.steps, state_.steps);
  remember(report.phase, state_.phase);
  // These locals hold the values after remembering, not the raw report.
  const auto [stage, endPercent, step, steps, phase] = report;

  QProgressBar *bar = w_.bar;
  // For example, stage 3, end 40, step 12 and steps 100 show as "03 040     12    100".
  if (callValuesShown_) w_.callValues->setText(QString::asprintf("%02d %03d %6d %6d", stage, endPercent, step, steps));

  // Hiding returns at once and leaves previousEnd and the other positions as they were.
  if (endPercent == kProgressHidePanel) {
    Hide();
    return bar->value();
  }

  const int before = bar->value();
  bool changed = false;
  bool newTexts = false;  // a new phase, stage or panel: shown at once
  // shownPhase starts at -1, so the first report always sets the texts.
  if (phase != state_.shownPhase) {
    state_.shownPhase = phase;
    ApplyPhaseTexts(phase);
    changed = newTexts = true;
  }
  // If the previous stage ended at 40 but the bar reached only 35, the bar jumps to 40 and the new
  // stage counts from a base of 40.
  if (stage != state_.currentStage) {
    if (state_.highest < state_.previousEnd) {
      bar->setValue(std::clamp(state_.previousEnd, 0, 100));
      state_.highest = state_.previousEnd;
    }
    state_.base = state_.previousEnd;
    state_.currentStage = stage;
    changed = newTexts = true;
  }
  // When steps is zero the bar does not move, which also avoids dividing by zero.
  if (endPercent == kProgressShowPanel) {
    state_.base = 0;
    bar->setValue(0);
    state_.highest = 0;
    state_.currentStage = 0;
    w_.panel->show();
    w_.panel->raise();
    SetPanelsEnabled();
    w_.callValues->clear();
    changed = newTexts = true;
  } else if (steps != 0) {
    // The product first, then the division truncating toward zero (64-bit so that huge
    // row counts cannot overflow).
    long long pos = state_.base + static_cast<long long>(endPercent - state_.base) * step / steps;
    int p = static_cast<int>(std::clamp<long long>(pos, 0, 100));
    // The bar moves only forward: a position at or below the highest reached so far is ignored.
    if (p != bar->value() && p > state_.highest) {
      bar->setValue(p);
      state_.highest = p;
      changed = true;
    }
  }
  // A new end percentage counts as a change even when the bar did not move.
  if (endPercent != state_.previousEnd) changed = true;
  state_.previousEnd = endPercent;

  if (changed) LetEventsRun(newTexts);
  // The full bar stays visible for a moment, once, when it reaches 100 (not on every
  // later call while it stays there).
  if (bar->value() == 100 && before != 100) {
    LetEventsRun(true);
    // The sleep blocks the GUI thread, so nothing repaints during the pause.
    if (fullPauseMs > 0) QThread::msleep(fullPauseMs);
  }
  return bar->value();
}

QString ProgressPanel::CurrentStatusText() const { return w_.status ? w_.status->currentMessage() : QString(); }

// Unforced texts are counted: the first nine are dropped, not stored, and the tenth is shown. Any
// shown text resets the count, and the event pass is throttled.
void ProgressPanel::ShowStatusText(const QString &text, bool force) {
  ++state_.statusCalls;
  if (state_.statusCalls < 10 && !force) return;
  state_.statusCalls = 0;
  if (w_.status) w_.status->showMessage(text);
  LetEventsRun(false);
}

// The hooks capture `this` and must not outlive the panel. ProgressOnly gives only `progress`.
// Other modes add status and event processing, and only EveryStatus adds currentStatus. Texts
// cross in CP932 both ways.
StepHooks ProgressPanel::Hooks(StepReport report) {
  StepHooks hooks;
  hooks.progress = [this](const ProgressReport &report) { Show(report); };
  if (report == StepReport::ProgressOnly) return hooks;
  const bool force = report == StepReport::EveryStatus;
  hooks.status = [this, force](const std::string &text) { ShowStatusText(Cp932Decode(text), force); };
  hooks.processMessages = [this] { ProcessPendingEvents(); };
  if (force) hooks.currentStatus = [this] { return Cp932Encode(CurrentStatusText()); };
  return hooks;
}
