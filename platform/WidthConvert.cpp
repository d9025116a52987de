#include "WidthConvert.h"
