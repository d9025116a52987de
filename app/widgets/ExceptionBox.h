// The exception box: an exception that leaves an event handler is shown here and the
// event loop goes on; one at start-up ends the program with a failure exit code.
#pragma once

#include <QString>
#include <exception>

void ShowExceptionBox(const QString &text);
// Shows the exception and records that the start failed (StartupFailed()).
void ReportStartupException(std::exception_ptr error);
bool StartupFailed();
