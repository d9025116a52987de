#include "FileUtil.h"
