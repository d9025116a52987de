// The main window's reports of a long operation: its progress panel, its status bar,
// the wait cursor and message boxes over it.
#pragma once

#include "OperationReports.h"

class MainWindow;

class WindowReports : public OperationReports {
 public:
  explicit WindowReports(MainWindow &window) : window_(window) {}

  void ShowProgress(int stage, int endPercent, int step, int steps, int phase) override;
  bool ProgressShown() const override;
  void ShowStatus(const QString &text, bool force) override;
  void ProcessEvents() override;
  TallyHooks StepHooks(Steps steps) override;
  void ShowBusyCursor() override;
  void RestoreCursor() override;
  void ShowError(const QString &text) override;
  void Warn(const QString &text) override;
  bool AskYesNo(const QString &text) override;

 private:
  MainWindow &window_;
};
