/*
 * Shows exceptions in a critical message box owned by MessageDlgOwner(). A start-up exception also
 * sets the flag that StartupFailed() reads, and its what() text, read in the local 8-bit encoding,
 * replaces the default message.
 */
#include "ExceptionBox.h"

#include <QMessageBox>

#include "MessageDlg.h"

namespace {
bool startupFailed = false;
}

bool StartupFailed() { return startupFailed; }

void ReportStartupException(std::exception_ptr error) {
  startupFailed = true;
  QString text = QStringLiteral("起動時に例外が発生しました。");
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception &e) {
    text = QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  ShowExceptionBox(text);
}

void ShowExceptionBox(const QString &text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("KESTOVA"), text, QMessageBox::Ok, MessageDlgOwner());
  box.exec();
}
