/*
 * Moves a zoom factor along a fixed ladder of browser steps, clamped to the ladder's ends, and
 * formats it as a whole percent.
 */
#include "BrowserZoom.h"

#include <cmath>
#include <iterator>

namespace {

// The steps of the usual browsers.
constexpr double kSteps[] = {0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 5.0};
constexpr double kSlack = 0.001;

}  // namespace

double NextZoomFactor(double factor, int direction) {
  if (direction == 0) return 1.0;
  if (direction > 0) {
    for (double step : kSteps)
      if (step > factor + kSlack) return step;
    return kSteps[std::size(kSteps) - 1];
  }
  for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
    if (*it < factor - kSlack) return *it;
  return kSteps[0];
}

// The added 0.1 lifts 0.8999999 to 90.09999, which truncates to 90 rather than 89.
int ZoomPercent(double factor) { return static_cast<int>(std::trunc(factor * 100 + 0.1)); }

QString ZoomPercentText(double factor) { return QString::asprintf("%4d%%", ZoomPercent(factor)); }
