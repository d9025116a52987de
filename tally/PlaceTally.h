// The tally by operating place (ListView3, page "運用地別集計"): the daily rows merged
// into one row per code with days, latest date, days since, time, counts and rates,
// closed by the blank row and the total row.
#pragma once

#include "TallyItem.h"

#include <QDate>

struct TallyRunState;

// Reads `daily` (which ends with its blank and total rows) and appends one row per
// distinct code to `places`, in the order of ComparePlaceTallyCodes. Rows dated
// "0000/00/00" (places never operated) add the place but no figures. "日数" counts
// the distinct dates of a code.
void BuildPlaceTally(const TallyItems &daily, bool contestMode, TallyItems &places);

// Rates and days since the latest date (to `today`) of the rows, then the blank row
// and the total row.
void AddPlaceTallyTotals(TallyItems &places, const TallyRunState &state, const QDate &today);

// The first `count` characters of a Shift-JIS text (never half a character).
std::string_view CutCharacters(std::string_view text, size_t count);
