// Opening an address in the user's browser ("使用ﾌﾞﾗｳｻﾞ"): the desktop's default
// browser, or Chrome or Edge where one is installed (on Linux Chromium stands in for
// both). Only http(s) addresses that parse are opened, and the address is always one
// argument of the browser's argument vector: no shell, no parameter line.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

enum class BrowserChoice { None, Chrome, Edge, Default };

// Starts programs; tests install a recorder in place of the system's.
class BrowserLauncher {
 public:
  virtual ~BrowserLauncher() = default;
  // The desktop's opener for web addresses.
  virtual bool OpenDefault(const QUrl &url) = 0;
  // A browser's binary, started detached with exactly these arguments.
  virtual bool StartBrowser(const QString &program, const QStringList &arguments) = 0;
  // The binary of a browser name on PATH; empty when none.
  virtual QString FindProgram(const QString &name) = 0;
};

// The launcher of the system: OpenWebUrl, QProcess::startDetached, a PATH search.
class SystemBrowserLauncher : public BrowserLauncher {
 public:
  bool OpenDefault(const QUrl &url) override;
  bool StartBrowser(const QString &program, const QStringList &arguments) override;
  QString FindProgram(const QString &name) override;
};

// The launcher in use: the system's unless a test installed another (nullptr returns
// to the system's).
BrowserLauncher &InstalledBrowserLauncher();
void InstallBrowserLauncher(BrowserLauncher *launcher);

// The binaries tried for a choice, in order.
QStringList BrowserProgramNames(BrowserChoice choice);

// Opens the address with the chosen browser. False when nothing was chosen, the address
// is not an http(s) address that parses, no binary of the chosen browser is installed,
// or it could not be started.
bool OpenUrlInBrowser(BrowserChoice choice, const QUrl &url);
// An address typed by the user or fixed by the program (blanks at the ends dropped).
bool OpenUrlInBrowser(BrowserChoice choice, const QString &address);
