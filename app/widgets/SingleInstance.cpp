#include "SingleInstance.h"

#include "ProcessLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace {

// A second start may come while the first is between taking the lock and listening;
// it tries to reach it for this long before it ends all the same.
constexpr int kReachRunningMs = 3000;

}  // namespace

QString SingleInstanceName(const QString &programFolder) {
  // The folder as one canonical text: same folder, same name (case folded, since the
  // program treats file names without regard to case).
  QString folder = QDir::cleanPath(QDir(programFolder).absolutePath());
  QString canonical = QDir(folder).canonicalPath();
  if (!canonical.isEmpty()) folder = canonical;
  QByteArray hash = QCryptographicHash::hash(folder.toLower().toUtf8(), QCryptographicHash::Sha1).toHex();
  return QStringLiteral("KESTOVA_ZEBROK_") + QString::fromLatin1(hash.left(32));
}

QString SingleInstanceLockPath(const QString &programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("KESTOVA.lock"));
}

SingleInstanceGuard::SingleInstanceGuard(const QString &programFolder)
    : folder_(programFolder), name_(SingleInstanceName(programFolder)) {}

SingleInstanceGuard::~SingleInstanceGuard() { Release(); }

bool SingleInstanceGuard::Acquire() {
  const QString path = SingleInstanceLockPath(folder_);
  lock_ = std::make_unique<ProcessLock>();
  switch (lock_->TryLock(path)) {
    case ProcessLock::Outcome::Taken:
      Listen();
      return true;
    case ProcessLock::Outcome::Unavailable:
      lock_.reset();
      return true;  // no guard possible: start without it
    case ProcessLock::Outcome::HeldElsewhere:
      break;
  }
  lock_.reset();
  // Ask the running instance for the front where its note says it listens.
  const QDeadlineTimer deadline(kReachRunningMs);
  do {
    const QString server = QString::fromUtf8(ProcessLock::ReadNote(path).value_or(QByteArray()));
    if (!server.isEmpty()) {
      QLocalSocket socket;
      socket.connectToServer(server);
      if (socket.waitForConnected(1000)) {
        socket.write("raise\n");
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        break;
      }
    }
    QThread::msleep(100);
  } while (!deadline.hasExpired());
  return false;
}

void SingleInstanceGuard::Listen() {
  server_ = new QLocalServer(this);
  QLocalServer::removeServer(name_);    // a socket file left by a crashed instance
  if (!server_->listen(name_)) return;  // the guard holds; only the front request is lost
  lock_->WriteNote(server_->fullServerName().toUtf8());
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
