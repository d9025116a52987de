#include "HelpWindow.h"

#include "AppCaption.h"

#include <QDir>
#include <QLabel>

#include "FileUtil.h"

TForm5::TForm5(QWidget *parent) : QMainWindow(parent) {
  setObjectName("Form5");
  setWindowTitle(ProgramCaption() + QStringLiteral("  HELP   (Zoom:100%)"));
  resize(1000, 700);
  // The help browser's profile folder is emptied at every start; the clearing stays
  // inside the data folder.
  ProfileFolder = DataPath("KESTOVA_DATA/cache2");
  if (QDir(ProfileFolder).exists()) ClearFolderInside(ProfileFolder, DataPath("KESTOVA_DATA"));
  QDir().mkpath(ProfileFolder);
  EdgeBrowser = new QWidget(this);
  EdgeBrowser->setObjectName("EdgeBrowser");
  setCentralWidget(EdgeBrowser);
}
