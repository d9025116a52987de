// How a long step (an import, a tally's list builds, a definition file's read, the award
// run, the start-up cache) reports its progress: the progress panel, the status bar and
// the message loop belong to the main window, so the steps take them as callbacks (empty
// callbacks do nothing; the tests and the benchmark leave them out).
#pragma once

#include <functional>
#include <string>

#include "ProgressPhase.h"

// How a long step reports through its hooks.
enum class StepReport {
  ProgressOnly,      // the bar only (the start-up load, reading a definition file)
  EveryTenthStatus,  // the bar, every tenth status text, pending events between rows
  EveryStatus,       // the bar, every status text at once, pending events, the text shown now
};

struct StepHooks {
  // ShowProgress.
  std::function<void(const ProgressReport &report)> progress;
  // ShowStatusText(text, not forced): a Shift-JIS byte string.
  std::function<void(const std::string &text)> status;
  // Lets pending window messages run between rows.
  std::function<void()> processMessages;
  // The status text shown now (Shift-JIS), for a build that puts it back when done.
  std::function<std::string()> currentStatus;

  void Progress(const ProgressReport &report) const {
    if (progress) progress(report);
  }
  void Status(const std::string &text) const {
    if (status) status(text);
  }
  void ProcessMessages() const {
    if (processMessages) processMessages();
  }
  std::string CurrentStatus() const { return currentStatus ? currentStatus() : std::string(); }
  bool Reports() const { return progress || status; }
};

// Rows between two progress reports of a loop over n rows: the panel has 100 steps and
// the status bar shows every tenth text, so reporting every row of a million-row tally
// would only spend time formatting texts nobody sees.
inline int ProgressStride(int n) { return n > 2000 ? n / 1000 : 1; }
