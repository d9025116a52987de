// A click on a column header of a tally list (ListView1 or ListView3), as the keys are
// held at that moment: plain ascending, CTRL descending, CTRL+SHIFT on "コード" the
// road-station or contest order (alternating after a tally with contest codes), SHIFT
// alone copies the selected row's cell instead. The blank and total rows stay last; the
// selected row stays selected and is scrolled into view.
#pragma once

#include "ReportList.h"

class QTableView;
class ReportItemModel;
struct CodeOrderState;
struct TallyRunState;

// `lastRun` made the lists; `order` is the list's own place in the code-order cycle.
void TallyListColumnClick(QTableView *view, ReportItemModel *model, int column, const TallyRunState &lastRun,
                          CodeOrderState &order);
