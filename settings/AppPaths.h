// The program folder and the files and folders the settings name, as the program holds
// them while it runs: the settings file's values, read where the settings are applied
// and by the pages that show or choose them.
#pragma once

#include <QString>
#include <string>

struct AppPathValues {
  QString ProgramFolder;        // with a trailing separator
  std::string HamlogFolder;     // Shift-JIS
  std::string AwardFile;        // Shift-JIS full path
  std::string RoadStationFile;  // Shift-JIS file name only
  QString WebView2LoaderFolder;
};
