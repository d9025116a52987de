// The window manager a screen test runs under, named by KESTOVA_TEST_WINDOW_MANAGER (none
// when empty): its frame and title bar take their share of the screen as on a desktop.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

#include "EventWait.h"

class TestWindowManager {
 public:
  enum class Start { NotAsked, Running, NotInstalled, Failed };

  ~TestWindowManager() { Stop(); }

  // Starts the manager the environment names and waits until it has taken the screen
  // over: openbox runs its start-up command then (a window mapped before would stay
  // unframed, or be placed by the manager's start rather than by the program), which
  // touches a file in `folder`.
  Start StartAsAsked(const QString &folder) {
    const QString manager = qEnvironmentVariable("KESTOVA_TEST_WINDOW_MANAGER");
    return manager.isEmpty() ? Start::NotAsked : StartManager(manager, folder);
  }

  // Starts `manager` (openbox) as StartAsAsked does.
  Start StartManager(const QString &manager, const QString &folder) {
    if (QStandardPaths::findExecutable(manager).isEmpty()) return Start::NotInstalled;
    const QString started = QDir(folder).filePath(QStringLiteral("window-manager-started"));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(manager, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                             QStringLiteral("touch '%1'").arg(started)});
    if (!process_.waitForStarted(kEventWaitMs)) return Start::Failed;
    return QTest::qWaitFor([&] { return QFileInfo::exists(started); }, kEventWaitMs) ? Start::Running : Start::Failed;
  }

  bool Runs() const { return process_.state() == QProcess::Running; }

  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(kEventWaitMs)) process_.kill();
  }

 private:
  QProcess process_;
};

// Starts the window manager in initTestCase(): skips the test without it installed.
#define START_TEST_WINDOW_MANAGER(manager, folder)                                            \
  do {                                                                                        \
    switch ((manager).StartAsAsked(folder)) {                                                 \
      case TestWindowManager::Start::NotInstalled:                                            \
        QSKIP("the window manager is not installed; bash tools/install-deps.sh installs it"); \
      case TestWindowManager::Start::Failed:                                                  \
        QFAIL("the window manager did not start");                                            \
      case TestWindowManager::Start::NotAsked:                                                \
      case TestWindowManager::Start::Running:                                                 \
        break;                                                                                \
    }                                                                                         \
  } while (false)
