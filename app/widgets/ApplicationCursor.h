// The application's wait cursor (the override cursor over every window), for a WaitCursor
// in the windows and pages; the main window's operation reports show the same.
#pragma once

#include "WaitCursor.h"

BusyCursor &ApplicationCursor();
