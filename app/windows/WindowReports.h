// The main window's reports of a long operation: its progress panel and status bar (as
// installed for Progress.h), the wait cursor and message boxes over it.
#pragma once

#include "OperationReports.h"

class ProgressPanel;
class QWidget;

class WindowReports : public OperationReports {
 public:
  // `owner`: the window the message boxes stand over; `progress`: the panel and status
  // bar the progress shows on.
  WindowReports(QWidget *owner, ProgressPanel &progress) : owner_(owner), progress_(progress) {}

  void ShowProgress(const ProgressReport &report) override;
  bool ProgressShown() const override;
  void ShowStatus(const QString &text, bool force) override;
  void ProcessEvents() override;
  StepHooks HooksFor(StepReport report) override;
  void ShowBusyCursor() override;
  void RestoreCursor() override;
  void ShowError(const QString &text) override;
  void Warn(const QString &text) override;
  bool AskYesNo(const QString &text) override;
  bool Confirm(const QString &text, const QPoint &at) override;

 private:
  QWidget *owner_;
  ProgressPanel &progress_;
};
