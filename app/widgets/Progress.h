// The progress panel Panel6 and the status bar of the main window: one
// ProgressPanel, which the main window owns and hands to what reports to it.
//
// Show(report):
//   kProgressLastValue in any field keeps the last value given for it;
//   kProgressThisReportOnly is used for this report only. The end percentage
//   kProgressShowPanel resets the bar and shows the panel (Panel1-Panel3 disabled),
//   kProgressHidePanel hides it again; the control that had the focus in Panel1-Panel3
//   as the panel showed has it again, where it still shows and can take it. A new stage
//   starts where the previous end percentage left off; the bar stands at
//   base + (end - base) * step / steps and only moves forward.
//   Pending events are processed whenever something on the panel changes (at most every
//   40 ms while only the bar moves); when the bar reaches 100 the panel stays for half a
//   second. Returns the bar position (0-100).
// ShowStatusText(text, force): shows every tenth text, or at once when forced.
// ProcessPendingEvents(): lets pending events run between the rows of a long step, at
//   most every 40 ms, as the two above do.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

#include "ProgressPhase.h"
#include "StepHooks.h"

class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;

// The controls of the main window that the panel drives. Until they are installed the
// panel does nothing.
struct ProgressWidgets {
  QWidget *panel = nullptr;                                     // Panel6
  QProgressBar *bar = nullptr;                                  // ProgressBar1
  QLabel *line1 = nullptr, *line2 = nullptr, *line3 = nullptr;  // StaticText2, 6, 5
  QLabel *step = nullptr;                                       // StaticText8
  QLabel *callValues = nullptr;                                 // StaticText9
  std::vector<QWidget *> blocked;                               // Panel1, Panel2, Panel3: disabled while shown
  QStatusBar *status = nullptr;                                 // StatusBar1
  // Called with true whenever the panel hides (and false when it shows).
  std::function<void(bool idle)> idleChanged;
};

// The texts of the panel for a phase code, in the order StaticText2, StaticText6,
// StaticText5, StaticText8; a null QString means "unchanged".
struct ProgressPhaseTexts {
  QString line1, line2, line3, step;
};
ProgressPhaseTexts ProgressTextsForPhase(int phase);

// The panel's remembered arguments and position, readable for tests and diagnostics.
struct ProgressPanelState {
  int stage = 0, endPercent = 0, step = 0, steps = 0, phase = 0;  // remembered arguments
  int base = 0;
  int currentStage = 0;
  int previousEnd = 0;
  int highest = 0;
  int statusCalls = 0;
  int shownPhase = -1;  // the phase whose texts the panel shows
};

// How long the panel stays when the bar reaches 100, for every panel (tests set 0).
void SetProgressFullPauseMs(int ms);

class ProgressPanel {
 public:
  void Install(const ProgressWidgets &widgets) { w_ = widgets; }
  // Whether StaticText9 shows each report's values (CheckBox89 on "その他"), told as the
  // setting changes.
  void SetCallValuesShown(bool shown) { callValuesShown_ = shown; }

  int Show(ProgressReport report);
  // The panel shows now.
  bool Shown() const;
  // Hides Panel6 and enables Panel1-Panel3 again (Show with kProgressHidePanel without
  // its argument handling). Use this rather than hiding the panel directly: a close
  // request that came in while the panel showed is carried out here.
  void Hide();
  void ShowStatusText(const QString &text, bool force = false);
  // The text the status bar shows now.
  QString CurrentStatusText() const;
  void ProcessPendingEvents() { LetEventsRun(false); }
  // The hooks of the logic's long steps over Show, ShowStatusText and
  // ProcessPendingEvents: one set, made the same way wherever a step reports.
  StepHooks Hooks(StepReport report);
  const ProgressPanelState &State() const { return state_; }

 private:
  bool Installed() const { return w_.panel != nullptr; }
  void LetEventsRun(bool now);
  void ApplyPhaseTexts(int phase);
  void SetPanelsEnabled();
  // The focus of the window when the panel shows, given back when it hides: disabling the
  // panels takes it from its control, and without it Space and Return do nothing.
  void KeepFocus();
  void GiveFocusBack();

  ProgressWidgets w_;
  ProgressPanelState state_;
  bool callValuesShown_ = false;
  QElapsedTimer lastEvents_;
  QPointer<QWidget> focusKept_;
};
