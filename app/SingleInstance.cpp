#include "SingleInstance.h"

#include "FolderLock.h"
#include "MessageDlg.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {

// The running instance listens from the moment it holds the guard, so a second start
// reaches it at once; a running instance that cannot be reached (stopped, or busy before
// its listening began) costs the second start this long at most before it ends all the same.
constexpr int kReachRunningMs = 1000;
constexpr int kReachRetryMs = 50;

}  // namespace

QString SingleInstanceName(const QString &programFolder) {
  return QStringLiteral("KESTOVA_ZEBROK_") + FolderLock::FolderKey(programFolder);
}

SingleInstanceGuard::SingleInstanceGuard(const QString &programFolder)
    : folder_(programFolder), name_(SingleInstanceName(programFolder)) {}

SingleInstanceGuard::~SingleInstanceGuard() { Release(); }

SingleInstanceGuard::Outcome SingleInstanceGuard::Acquire() {
  lock_ = std::make_unique<FolderLock>();
  switch (lock_->TryLock(folder_)) {
    case FolderLock::Outcome::Taken:
      Listen();
      return Outcome::Guarded;
    case FolderLock::Outcome::Unavailable:
      problem_ = lock_->Problem();
      lock_.reset();
      // An instance of this folder listens under a name that this start learns without
      // reading the folder: reached, it comes to the front and there is nothing to ask.
      if (AskRunningInstanceToFront(Reach::Once)) return Outcome::RunningElsewhere;
      return Outcome::Unguarded;
    case FolderLock::Outcome::HeldElsewhere:
      break;
  }
  lock_.reset();
  AskRunningInstanceToFront(Reach::UntilTheLimit);
  return Outcome::RunningElsewhere;
}

bool SingleInstanceGuard::AskRunningInstanceToFront(Reach reach) {
  const QDeadlineTimer deadline(kReachRunningMs);
  for (;;) {
    QLocalSocket socket;
    // Outside the file system (Linux): the name reaches the instance whatever TMPDIR either
    // start has. Windows' pipe names are machine-wide already.
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name_);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
      socket.write("raise\n");
      socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
      socket.disconnectFromServer();
      return true;
    }
    if (reach == Reach::Once || deadline.hasExpired()) return false;
    QThread::msleep(kReachRetryMs);
  }
}

void SingleInstanceGuard::Listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
  if (!server_->listen(name_)) return;  // the guard holds; only the front request is lost
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket *s = server_->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      RaiseWindow();
      emit activationRequested();
    }
  });
}

void SingleInstanceGuard::ListenForActivation(QWidget *window) {
  window_ = window;
  if (raisePending_) RaiseWindow();
}

void SingleInstanceGuard::RaiseWindow() {
  if (!window_) {
    raisePending_ = true;
    return;
  }
  raisePending_ = false;
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

void SingleInstanceGuard::Release() {
  if (server_) server_->close();
  if (lock_) lock_->Unlock();
  lock_.reset();
}

bool ConfirmUnguardedStart(const QString &folder, const QString &problem) {
  const QString text = QStringLiteral(
                           "このﾌｫﾙﾀﾞで KESTOVA がすでに動いているかどうかを確かめられません。\n%1\n（%2）\n\n"
                           "同じﾌｫﾙﾀﾞで二つ動かすと、ﾃﾞｰﾀｰﾌｫﾙﾀﾞのﾌｧｲﾙが壊れることがあります。\n"
                           "ほかに動いていないことを確かめてから「はい」を押してください。\n\n起動しますか？")
                           .arg(QDir::toNativeSeparators(folder), problem);
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
  return ShowMessageDlg(text, MsgDlgType::Warning, mbYesNo, QPoint(-1, -1), mbNo) == mrYes;
}
