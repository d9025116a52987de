// The program's paths: the program folder and the files and folders the settings name.
// The main window holds one value for its life and hands it to who reads or changes it.
#pragma once

#include <QString>
#include <string>

struct AppPathValues {
  QString ProgramFolder;        // with a trailing separator
  std::string HamlogFolder;     // Shift-JIS
  std::string AwardFile;        // Shift-JIS full path
  std::string RoadStationFile;  // Shift-JIS file name only
  QString WebView2LoaderFolder;
  // The four paths of the copy step.
  std::string HdbCopy, MstCopy, HdbSource, MstSource;
};
