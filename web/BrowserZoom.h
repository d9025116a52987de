// The zoom of the embedded browsers: the steps CTRL+wheel and CTRL + "+" / "-" move
// through, and the zoom as the captions show it.
#pragma once

#include <QString>

// The next step above (direction > 0) or below (direction < 0) the factor, within 25 %
// to 500 %; direction 0 gives 100 %.
double NextZoomFactor(double factor, int direction);

// trunc(factor x 100 + 0.1): 125 for 1.25, 90 for a factor just below 0.9.
int ZoomPercent(double factor);
// "%4d%%" of ZoomPercent: "  90%", " 100%".
QString ZoomPercentText(double factor);
