// Work in parts side by side, for the large files and tables that are read, written or
// queried in parts.
#pragma once

#include <cstddef>
#include <functional>

// Runs part(0) .. part(parts - 1) side by side and returns when every one has run:
// part 0 on the calling thread, each other part on a thread of its own; a part whose
// thread cannot be started runs on the calling thread after part 0. A part must not
// throw (on a thread of its own that would end the program).
void RunSideBySide(size_t parts, const std::function<void(size_t part)> &part);
