// How long a test waits for an event before it gives up. An event that comes ends the
// wait at once, so the limit costs nothing while the program works; it is long because a
// machine with every core busy delivers events late (tools/busy-check.sh), and a verdict
// must not depend on the machine's load. A wait that must see nothing happen does not
// use it.
#pragma once

inline constexpr int kEventWaitMs = 120000;
