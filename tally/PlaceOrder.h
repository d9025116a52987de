// Orderings of operating-place codes and of the rows of the two tally lists.
//
// Within one two-character head the codes order as cities (four digits), each followed
// by its wards (six digits), then districts (five digits) with their towns (five digits
// and a letter), then codes of any other shape; a code before its road-station codes
// ("/" and a number) and a plain code before its contest code ("-T"). The pairwise
// rules this follows contradict each other for some triples of codes (for example
// 010101, 0105 and 01001 would each precede the next), so each order here is built
// from a sort key and is a strict weak order: std::sort may use it safely, and on
// well-formed codes it gives the documented pairwise results wherever they agree.
//
// The blank row and the total row "    計" of the tally lists are never ordered:
// every sort keeps them at the end, in their order.
#pragma once

#include "ReportList.h"
#include "SortCode.h"
#include "TallyItem.h"

#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

// TallySortCode: column (0-24), + kSortDescending descending, + kSortSpecialCodeOrder
// descending; on the code column these are the three code orders below.
constexpr int kCodeOrderAscending = TcCode;
constexpr int kCodeOrderDescending = kSortDescending + TcCode;
// The road-station order, or the contest order when the code order's toggle is set.
constexpr int kCodeOrderSpecial = kSortSpecialCodeOrder + TcCode;

struct TallySortFlags {
  bool contestMode = false;      // TallyRunState::ContestMode
  bool codeOrderToggle = false;  // CodeOrderState::toggle
};

// The order in which BuildPlaceTally merges its records (ComparePlaceTallyRecords).
int ComparePlaceTallyCodes(std::string_view a, std::string_view b, bool contestMode);
// The codes sorted in that order (stable).
std::vector<std::string> SortPlaceTallyCodes(std::vector<std::string> codes, bool contestMode);

// CompareTallyItems on two rows: < 0 when a sorts first. Rows kept out of the order
// compare equal to everything (they are not sorted at all by SortTallyItems).
int CompareTallyItems(const TallyItem &a, const TallyItem &b, int sortCode, const TallySortFlags &flags);

// Sorts the rows of a tally list in place: the data rows by the sort code, stable;
// the kept-out rows (blank caption or "計") follow in their order.
void SortTallyItems(TallyItems &items, int sortCode, const TallySortFlags &flags);
void SortTallyRows(std::vector<QStringList> &rows, int sortCode, const TallySortFlags &flags);

struct CodeOrderState;
struct TallyRunState;

// The column click of a tally list: the sort code of column `column` with the keys held
// (+kSortDescending with CTRL, +kSortSpecialCodeOrder with CTRL and SHIFT); -1 for SHIFT
// alone, which copies the selected row's cell instead of sorting.
int TallySortCodeOfClick(int column, bool shift, bool ctrl);

// Sorts a tally list for a click: for a CTRL+SHIFT code after a tally with contest codes
// the code order alternates (road-station order first, then contest order); any other
// click starts again with the road-station order. `lastRun` is the run that made the
// lists; `order` is the list's own place in the cycle.
void SortTallyListOnClick(std::vector<QStringList> &rows, int sortCode, const TallyRunState &lastRun,
                          CodeOrderState &order);
// The same on the rows as the tally builds them: numbers compare as numbers, no cell is
// formatted or read back except the text columns that order by their text.
void SortTallyListOnClick(TallyItems &items, int sortCode, const TallyRunState &lastRun, CodeOrderState &order);
