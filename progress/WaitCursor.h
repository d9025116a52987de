// The wait cursor of a long step: one guard for every place that shows it, whatever shows
// it (the application's cursor in the windows and pages, the reports of an operation,
// which a test counts). Shown at most once at a time by one guard, and put back by
// Restore or at the end of its scope, whatever ends it: a throw between the two never
// leaves the hourglass up.
//
//   WaitCursor hourglass(ApplicationCursor());          // for the length of a scope
//   WaitCursor cursor(reports, WaitCursor::Later);      // shown by Show() when due
#pragma once

// What shows and restores the wait cursor.
class BusyCursor {
 public:
  virtual ~BusyCursor() = default;
  virtual void ShowBusyCursor() = 0;
  virtual void RestoreCursor() = 0;
};

class WaitCursor {
 public:
  enum Start { Now, Later };
  explicit WaitCursor(BusyCursor &cursor, Start start = Now) : cursor_(cursor) {
    if (start == Now) Show();
  }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
  ~WaitCursor() {
    try {
      Restore();
    } catch (...) {
      // A destructor must not throw.
    }
  }
  void Show() {
    if (shown_) return;
    cursor_.ShowBusyCursor();
    shown_ = true;
  }
  void Restore() {
    if (shown_) cursor_.RestoreCursor();
    shown_ = false;
  }

 private:
  BusyCursor &cursor_;
  bool shown_ = false;
};
