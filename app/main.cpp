// The entry routine: one instance per program folder, the four windows in their order,
// the message loop.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include <QLocale>

#include "AppWindows.h"
#include "EdgeBrowser.h"
#include "ExceptionBox.h"
#include "MainWindow.h"
#include "MessageDlg.h"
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

// The exit code of a start refused for its program folder's name.
constexpr int kFolderNameRefused = 3;

// A program folder whose name is not UTF-8 (an archive made on Windows, unpacked here) is
// refused before anything is read or written in it: Qt's dialogs cannot list the folder,
// and no other program (Wine, the PDF converter, the browser engine) can be handed a path
// into it. The message names the folder as the program spells such a name and says what to
// do; it also goes to the standard error, for a start from a terminal.
void RefuseFolderName(const QString &shownFolder) {
  const QString text = QStringLiteral(
                           "ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞの名前が UTF-8 ではないため、起動できません。\n%1\n"
                           "（UTF-8 でないﾊﾞｲﾄは %XX の形で示しています）\n\n"
                           "ﾌｫﾙﾀﾞの名前を UTF-8 に変えてから起動してください。\n"
                           "例（Windows で作られたﾌｫﾙﾀﾞ名）: convmv -f cp932 -t utf8 --notest ﾌｫﾙﾀﾞ")
                           .arg(QDir::toNativeSeparators(shownFolder));
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
  ShowMessageDlg(text, MsgDlgType::Error, mbOKOnly);
}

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
    // After the guard: a second start from a folder renamed so while its instance runs
    // brings that instance to the front, as every second start does; before the question
    // of an unguarded start, which would ask for a start that cannot be.
    if (!ProgramFolder::NameIsUtf8()) {
      RefuseFolderName(ProgramFolder::ShownPath());
      guard.Release();
      return kFolderNameRefused;
    }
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
