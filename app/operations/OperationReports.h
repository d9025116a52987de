// How a long operation tells the user what it does: the progress panel, the status bar,
// the message loop between its steps, the wait cursor and the message boxes. The main
// window gives one for all operations; a test records what an operation reports.
#pragma once

#include <QString>

#include "StepHooks.h"

class OperationReports {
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

  virtual void ShowBusyCursor() = 0;
  virtual void RestoreCursor() = 0;

  // An error or a warning with the single button OK; a warning with "はい" and
  // "いいえ", true for "はい".
  virtual void ShowError(const QString &text) = 0;
  virtual void Warn(const QString &text) = 0;
  virtual bool AskYesNo(const QString &text) = 0;
};

// The wait cursor of an operation: shown by Show, put back by Restore or at the end of
// the scope, whatever ends it; shown at most once at a time.
class OperationCursor {
 public:
  explicit OperationCursor(OperationReports &reports) : reports_(reports) {}
  OperationCursor(const OperationCursor &) = delete;
  OperationCursor &operator=(const OperationCursor &) = delete;
  ~OperationCursor() {
    try {
      Restore();
    } catch (...) {
      // A destructor must not throw.
    }
  }
  void Show() {
    if (shown_) return;
    reports_.ShowBusyCursor();
    shown_ = true;
  }
  void Restore() {
    if (shown_) reports_.RestoreCursor();
    shown_ = false;
  }

 private:
  OperationReports &reports_;
  bool shown_ = false;
};
