// "ｺﾋﾟｰ": a result list as fixed-width text for the clipboard, and "列幅調整", which fits
// the column widths of a list to its cells.
#pragma once

#include <QString>

class QTableView;
class QsoListModel;
class ReportItemModel;

// The clipboard text of a tally list or of the QSO list as it holds its rows now.
QString ListClipboardText(const ReportItemModel &model);
QString ListClipboardText(const QsoListModel &model);

// Every column as wide as its widest cell text (the header text is not measured), then
// fixed at that width. Only the rows a view measures are read (its visible rows, at
// most the header's resize precision), so a list of a million rows costs no more.
void FitColumnsToCells(QTableView *view);
