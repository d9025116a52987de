/*
 * Holds the program-wide TallyState and CodeOrderToggle, both starting at defaults.
 */
#include "TallyRunState.h"

TallyRunState TallyState;
bool CodeOrderToggle = false;
