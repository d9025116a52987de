// "ｺﾋﾟｰ": the table of the result page on show as fixed-width text on the clipboard
// (table 1 the daily tally, 2 the QSO list, 3 the tally by place), and "列幅調整", which
// fits the column widths of the three lists to their cells.
#pragma once

#include <QString>

class QTableView;
class MainWindow;

// The clipboard text of a table as the lists hold it now; empty for another number.
QString TableClipboardText(const MainWindow &form, int table);
// Replaces the clipboard's text with it; any other table number leaves the clipboard
// untouched.
void CopyTableToClipboard(MainWindow &form, int table);

// Every column as wide as its widest cell text (the header text is not measured), then
// fixed at that width. Only the rows a view measures are read (its visible rows, at
// most the header's resize precision), so a list of a million rows costs no more.
void FitColumnsToCells(QTableView *view);
