// A program the window starts and waits for (the PDF converter) belongs to this run of
// the program: when the program ends, however it ends (a SIGKILL included), the child
// ends too, instead of running on without anyone to wait for it or to stop it at its
// time limit.
//
// Linux: the child asks the kernel for SIGKILL when the thread that started it ends
// (PR_SET_PDEATHSIG), and ends at once should the program already be gone before it
// asked. Other POSIX systems: the child is left as it is. Windows: the child is put into
// a job object that the program holds open for its whole run and that ends its processes
// when the last handle to it closes, as the system closes it when the program ends.
#pragma once

#include <QProcess>

// Called before process.start(): the child ends with the program.
void EndWithProgram(QProcess &process);
