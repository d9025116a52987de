// The program folder and the files and folders the settings name, as the program holds
// them while it runs: the settings file's values, read where the settings are applied
// and by the pages that show or choose them.
#pragma once

#include <QString>
#include <string>

#include "HeldPath.h"

// The Turbo HAMLOG folder and the award file are used long after they were read or chosen;
// in the program folder they move with it (HeldPath), and the settings get where they are
// then.
struct AppPathValues {
  HeldPath HamlogFolder;        // with a trailing separator
  HeldPath AwardFile;           // full path
  std::string RoadStationFile;  // Shift-JIS file name only
};
