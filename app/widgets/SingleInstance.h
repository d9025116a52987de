// One instance per program folder. The guard is a lock on a file in the program folder
// itself, which the system frees when the instance ends, however it ends: the guard
// follows the folder, not the environment of the start (another TMPDIR or HOME finds the
// same lock), and a crashed instance leaves nothing that keeps the folder locked.
// The lock file notes where the running instance listens (a local socket named
// "KESTOVA_ZEBROK_" + a hash of the folder), so that a second start can bring its main
// window to the front.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLocalServer;
class QWidget;
class ProcessLock;

// The local socket's name for a program folder.
QString SingleInstanceName(const QString &programFolder);
// The lock file of a program folder.
QString SingleInstanceLockPath(const QString &programFolder);

class SingleInstanceGuard : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstanceGuard(const QString &programFolder);
  ~SingleInstanceGuard() override;

  // True when this process now owns the guard; it then listens for later starts at once.
  // False when another instance runs from the same folder; that instance has then been
  // asked to come to the front. When the guard can be neither taken nor checked, the
  // start goes on without it (true).
  bool Acquire();
  // The window that later starts bring to the front; a request that came before it was
  // set is applied now.
  void ListenForActivation(QWidget *window);
  void Release();

 signals:
  // A later start from the same folder asked for the front.
  void activationRequested();

 private:
  void Listen();
  void RaiseWindow();

  QString folder_;
  QString name_;
  std::unique_ptr<ProcessLock> lock_;
  QLocalServer *server_ = nullptr;
  QPointer<QWidget> window_;
  bool raisePending_ = false;
};
