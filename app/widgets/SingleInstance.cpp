#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

QString SingleInstanceName(const QString &programFolder) {
  // The folder as one canonical text: same folder, same name (case folded, since the
  // program treats file names without regard to case).
  QString folder = QDir::cleanPath(QDir(programFolder).absolutePath());
  QString canonical = QDir(folder).canonicalPath();
  if (!canonical.isEmpty()) folder = canonical;
  QByteArray hash = QCryptographicHash::hash(folder.toLower().toUtf8(), QCryptographicHash::Sha1).toHex();
  return QStringLiteral("KESTOVA_ZEBROK_") + QString::fromLatin1(hash.left(32));
}

SingleInstanceGuard::SingleInstanceGuard(const QString &programFolder) : name_(SingleInstanceName(programFolder)) {}

SingleInstanceGuard::~SingleInstanceGuard() { Release(); }

bool SingleInstanceGuard::Acquire() {
  lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(name_ + ".lock"));
  lock_->setStaleLockTime(0);  // a lock of a crashed instance is taken over (its PID is gone)
  if (lock_->tryLock(0)) return true;
  if (lock_->error() != QLockFile::LockFailedError) {
    lock_.reset();
    return true;  // no guard possible: start without it
  }
  lock_.reset();
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (socket.waitForConnected(2000)) {
    socket.write("raise\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
  }
  return false;
}

void SingleInstanceGuard::ListenForActivation(QWidget *window) {
  if (!lock_) return;
  server_ = new QLocalServer(this);
  QLocalServer::removeServer(name_);  // a socket file left by a crashed instance
  if (!server_->listen(name_)) return;
  connect(server_, &QLocalServer::newConnection, this, [this, window] {
    while (QLocalSocket *s = server_->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      if (window) {
        window->showNormal();
        window->raise();
        window->activateWindow();
      }
    }
  });
}

void SingleInstanceGuard::Release() {
  if (server_) server_->close();
  if (lock_) lock_->unlock();
  lock_.reset();
}
