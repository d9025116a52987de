// How a long operation tells the user what it does: the progress panel, the status bar,
// the message loop between its steps, the wait cursor and the message boxes. The main
// window gives one for all operations; a test records what an operation reports.
#pragma once

#include <QPoint>
#include <QString>

#include "StepHooks.h"
#include "WaitCursor.h"

// The wait cursor (BusyCursor) is shown through the reports, so that WaitCursor guards an
// operation's hourglass as it guards a window's.
class OperationReports : public BusyCursor {
 public:
  virtual ~OperationReports() = default;

  // kProgressShowPanel as the end percentage shows the panel, kProgressHidePanel hides it.
  virtual void ShowProgress(const ProgressReport &report) = 0;
  virtual bool ProgressShown() const = 0;
  // A status text; shown at once when forced, else every tenth.
  virtual void ShowStatus(const QString &text, bool force) = 0;
  virtual void ProcessEvents() = 0;
  // The hooks of the logic's long steps over the three above.
  virtual StepHooks HooksFor(StepReport report) = 0;

  // An error or a warning with the single button OK; a warning with "はい" and
  // "いいえ", true for "はい".
  virtual void ShowError(const QString &text) = 0;
  virtual void Warn(const QString &text) = 0;
  virtual bool AskYesNo(const QString &text) = 0;
  // A confirmation with OK and Cancel placed at `at` (as the message boxes take a
  // position); true for OK.
  virtual bool Confirm(const QString &text, const QPoint &at) = 0;
};
