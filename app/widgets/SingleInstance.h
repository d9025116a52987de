// One instance per program folder. The guard's name is "KESTOVA_ZEBROK_" + the program
// folder, made valid for the platform by hashing the folder: a lock file in the system's
// temporary folder keeps the instance, a local socket of the same name lets a second start
// bring the running instance's main window to the front.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

QString SingleInstanceName(const QString &programFolder);

class SingleInstanceGuard : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstanceGuard(const QString &programFolder);
  ~SingleInstanceGuard() override;

  // True when this process now owns the guard. False when another instance runs from
  // the same folder; that instance has then been asked to come to the front.
  // When the guard can be neither taken nor checked, the start goes on without it (true).
  bool Acquire();
  // Listens for "to the front" requests of later starts; raises `window` on each.
  void ListenForActivation(QWidget *window);
  void Release();

 private:
  QString name_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer *server_ = nullptr;
};
