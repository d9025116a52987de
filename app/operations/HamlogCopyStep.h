// The copy step behind Timer3 (start-up, with the Yes / No / Abort prompt) and "更新"
// (without it): copies Turbo HAMLOG's files into the data folder, then runs the
// start-up load. The decisions are CopyHamlogFilesCore's (logbook/HamlogCopy.h); this
// class gives it the window's prompt, messages and folder dialog.
#pragma once

class MainWindow;

class HamlogCopyStep {
 public:
  enum class Mode { Startup = 0, Refresh = 1 };

  explicit HamlogCopyStep(MainWindow &form) : form_(form) {}

  void CopyHamlogFiles(Mode mode);
  // The folder dialog; the chosen folder goes into the settings and Edit37.
  bool SelectHamlogFolder();

 private:
  MainWindow &form_;
};
