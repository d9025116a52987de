// Sort codes of the lists' column-header clicks: the clicked column, plus kSortDescending
// when CTRL is held, or plus kSortSpecialCodeOrder when CTRL and SHIFT are (descending
// as well, except on the code column of a tally list, which then has orders of its own).
#pragma once

constexpr int kSortDescending = 10000;
constexpr int kSortSpecialCodeOrder = 20000;

// The list column a sort code sorts by.
constexpr int SortColumnOf(int sortCode) { return sortCode % kSortDescending; }
// Every code from kSortDescending up sorts in descending order (but for the special code
// order of a tally list's code column).
constexpr bool IsDescendingSort(int sortCode) { return sortCode >= kSortDescending; }
