// The reports of an operation as a test sees them: the panel shown or not, the status
// texts, the messages, the wait cursors still set; AskYesNo and Confirm answer `yes`.
#pragma once

#include <QString>
#include <vector>

#include "OperationReports.h"

class RecordingReports : public OperationReports {
 public:
  void ShowProgress(const ProgressReport &report) override {
    if (report.endPercent == kProgressShowPanel) progressShown = true;
    if (report.endPercent == kProgressHidePanel) progressShown = false;
  }
  bool ProgressShown() const override { return progressShown; }
  void ShowStatus(const QString &text, bool) override { statuses.push_back(text); }
  void ProcessEvents() override {}
  StepHooks HooksFor(StepReport) override { return {}; }
  void ShowBusyCursor() override { ++busy; }
  void RestoreCursor() override { --busy; }
  void ShowError(const QString &text) override { errors.push_back(text); }
  void Warn(const QString &text) override { warnings.push_back(text); }
  bool AskYesNo(const QString &text) override {
    questions.push_back(text);
    return yes;
  }
  bool Confirm(const QString &text, const QPoint &at) override {
    questions.push_back(text);
    confirmedAt = at;
    return yes;
  }

  bool progressShown = false;
  bool yes = false;
  int busy = 0;        // wait cursors set and not restored
  QPoint confirmedAt;  // where the last confirmation stood
  std::vector<QString> statuses, errors, warnings, questions;
};
