#include "Collate.h"
