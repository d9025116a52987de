// A click on a column header of a tally list (ListView1 or ListView3), as the keys are
// held at that moment: plain ascending, CTRL descending, CTRL+SHIFT on "コード" the
// road-station or contest order (alternating after a tally with contest codes), SHIFT
// alone copies the selected row's cell instead. The blank and total rows stay last; the
// selected row stays selected and is scrolled into view.
#pragma once

#include "ReportList.h"

class QTableView;
class ReportItemModel;

void TallyListColumnClick(QTableView *view, ReportItemModel *model, int column, ReportList list);
