// The entry routine: one instance per program folder, the four windows in their order,
// the message loop.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include <QLocale>

#include "AppWindows.h"
#include "EdgeBrowser.h"
#include "ExceptionBox.h"
#include "FileUtil.h"
#include "MainWindow.h"
#include "ProgramFolder.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "Style.h"

namespace {

// An exception that leaves an event handler is shown in the exception box and the loop
// goes on.
class KestovaApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject *receiver, QEvent *event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
      ShowExceptionBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
      ShowExceptionBox(QStringLiteral("不明な例外が発生しました。"));
    }
    return false;
  }
};

}  // namespace

int main(int argc, char *argv[]) {
  // The embedded browsers' engine needs its scheme, shared GL contexts and the switch that
  // lets a screen reader read its pages before the application object exists.
  PrepareEdgeBrowserEngine();
  KestovaApplication app(argc, argv);  // command-line arguments are not used
  SingleInstanceGuard guard(ProgramFolder::OwnPath());
  const SingleInstanceGuard::Outcome guarded = guard.Acquire();
  if (guarded == SingleInstanceGuard::Outcome::RunningElsewhere) return 1;

  int exitCode = 0;
  AppWindows windows;
  try {
    SetUpAppearance(app);
    InstallQtTranslations(app);
    app.setApplicationName("KESTOVA");
    // No display name: on X11 Qt would append it to every caption, and the main window's
    // caption must read exactly "KESTOVA v1.17a (64bit)".
    app.setQuitOnLastWindowClosed(false);  // the main window's close ends the program
    // Never silently without the guard: the user decides, and the answer leans to not starting.
    if (guarded == SingleInstanceGuard::Outcome::Unguarded &&
        !ConfirmUnguardedStart(ProgramFolder::ShownPath(), guard.Problem()))
      return 1;
    windows.MakeAll();
    guard.ListenForActivation(windows.Main());
    windows.Main()->show();
    app.exec();
  } catch (const std::exception &e) {
    ReportStartupException(std::current_exception());
  } catch (...) {
    ReportStartupException(std::current_exception());
  }
  guard.Release();
  if (StartupFailed()) exitCode = 2;
  windows.DestroyAll();
  return exitCode;
}
