/*
 * Starts a thread for each part from 1 on, then runs part 0 on the caller, then each part whose
 * thread could not start, and joins every thread before returning.
 */
#include "SideBySide.h"

#include <system_error>
#include <thread>
#include <vector>

void RunSideBySide(size_t parts, const std::function<void(size_t part)> &part) {
  if (parts == 0) return;
  std::vector<std::thread> threads;
  std::vector<size_t> leftOver;  // parts no thread could be started for
  for (size_t p = 1; p < parts; ++p) {
    try {
      threads.emplace_back(part, p);
    } catch (const std::system_error &) {
      leftOver.push_back(p);
    }
  }
  part(0);
  for (size_t p : leftOver) part(p);
  for (std::thread &t : threads) t.join();
}
