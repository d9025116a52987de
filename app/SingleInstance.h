// One instance per program folder. The guard is the system's lock on the program folder
// itself, which the system frees when the instance ends, however it ends: the guard follows
// the folder, not the environment of the start (another TMPDIR or HOME, another account),
// no file in the folder can turn it off, and a crashed instance leaves nothing that keeps
// the folder locked. The running instance listens under a name that follows what the lock
// follows ("KESTOVA_ZEBROK_" + the folder's key, outside the file system), so that a second
// start can bring its main window to the front without a note of where it listens: a
// renamed folder's instance keeps its name, a new folder under the old name gets its own,
// and a start that may enter the folder but not read it still finds the instance.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLocalServer;
class QWidget;
class FolderLock;

// The name under which the instance of a program folder listens.
QString SingleInstanceName(const QString &programFolder);

class SingleInstanceGuard : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    Guarded,           // this process owns the guard and listens for later starts
    RunningElsewhere,  // another instance runs from the folder and has been asked to the front
    Unguarded,         // the folder could not be locked and no instance of it answered;
                       // Problem() says why
  };

  explicit SingleInstanceGuard(const QString &programFolder);
  ~SingleInstanceGuard() override;

  Outcome Acquire();
  QString Problem() const { return problem_; }
  // The window that later starts bring to the front; a request that came before it was
  // set is applied now.
  void ListenForActivation(QWidget *window);
  void Release();

 signals:
  // A later start from the same folder asked for the front.
  void activationRequested();

 private:
  enum class Reach { Once, UntilTheLimit };
  void Listen();
  // True when an instance answered.
  bool AskRunningInstanceToFront(Reach reach);
  void RaiseWindow();

  QString folder_;
  QString name_;
  QString problem_;
  std::unique_ptr<FolderLock> lock_;
  QLocalServer *server_ = nullptr;
  QPointer<QWidget> window_;
  bool raisePending_ = false;
};

// Asks whether to start although no guard could be taken (the reason given); the answer
// defaults to not starting, since two instances on one data folder can spoil its files.
// The question also goes to the standard error, for a start from a terminal.
bool ConfirmUnguardedStart(const QString &folder, const QString &problem);
