// A program the window starts and waits for (the PDF converter, the helper under Wine)
// belongs to this run of the program: when the program ends, however it ends (a SIGKILL
// included), the child ends too, instead of running on without anyone to wait for it or to
// stop it at its time limit.
//
// Linux: the child asks the kernel for SIGKILL when the thread that started it ends
// (PR_SET_PDEATHSIG), and ends at once should the program already be gone before it
// asked. Other POSIX systems: the child is left as it is. Windows: the child is put into
// a job object that the program holds open for its whole run and that ends its processes
// when the last handle to it closes, as the system closes it when the program ends.
#pragma once

#include <QProcess>
#include <QString>

// Called before process.start(): the child ends with the program.
void EndWithProgram(QProcess &process);

// A child that ends with the program and works in a folder as this process reaches it
// (ProgramFolder::OwnPath): a path of the program folder may name the folder's descriptor,
// which means nothing to the child, so the folder is opened here and the child enters it
// before its program runs (POSIX: fchdir between fork and exec). The child thus works in
// the folder itself whatever its name and wherever it lies, and a path given to it
// relative to that folder leads there for it and for what it starts. Made before
// process.start(), kept until start() has returned.
//
//   ChildInFolder child(process, workingFolder);
//   if (!child.Opened()) fail(child.Problem());
//   process.start();
class ChildInFolder {
 public:
  ChildInFolder(QProcess &process, const QString &folder);
  ~ChildInFolder();
  ChildInFolder(const ChildInFolder &) = delete;
  ChildInFolder &operator=(const ChildInFolder &) = delete;

  // False when the folder could not be opened; the child is then not prepared.
  bool Opened() const { return opened_; }
  QString Problem() const { return problem_; }

 private:
  bool opened_ = false;
  QString problem_;
#ifndef _WIN32
  int fd_ = -1;
#endif
};
