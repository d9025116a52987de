/*
 * Implements OperationReports for the main window by plain forwarding: progress and status text go
 * to the ProgressPanel, the cursor to ApplicationCursor, and errors, warnings and questions to
 * ShowMessageDlg over the owner window.
 */
#include "WindowReports.h"

#include <QApplication>
#include <QWidget>

#include "ApplicationCursor.h"
#include "MessageDlg.h"
#include "Progress.h"

void WindowReports::ShowProgress(const ProgressReport &report) { progress_.Show(report); }

bool WindowReports::ProgressShown() const { return progress_.Shown(); }

void WindowReports::ShowStatus(const QString &text, bool force) { progress_.ShowStatusText(text, force); }

// Lets the event loop repaint and take input while a long operation runs on the calling thread.
void WindowReports::ProcessEvents() { QCoreApplication::processEvents(); }

StepHooks WindowReports::HooksFor(StepReport report) { return progress_.Hooks(report); }

void WindowReports::ShowBusyCursor() { ApplicationCursor().ShowBusyCursor(); }

void WindowReports::RestoreCursor() { ApplicationCursor().RestoreCursor(); }

void WindowReports::ShowError(const QString &text) {
  ShowMessageDlg(text, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, owner_);
}

void WindowReports::Warn(const QString &text) {
  ShowMessageDlg(text, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, owner_);
}

bool WindowReports::Confirm(const QString &text, const QPoint &at) {
  // True only for mrOk; any other result of the box reads as a refusal.
  return ShowMessageDlg(text, MsgDlgType::Confirmation, mbOKCancel, at, mbOK, owner_) == mrOk;
}

bool WindowReports::AskYesNo(const QString &text) {
  // Yes is the default button, and only mrYes gives true.
  return ShowMessageDlg(text, MsgDlgType::Warning, mbYesNo, QPoint(-1, -1), mbYes, owner_) == mrYes;
}
