// What the three result lists (ListView1, ListView2, ListView3) share on screen: reading
// and showing their rows, the header clicks with SHIFT and CTRL, Enter, and the copy of
// one cell to the clipboard.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "ListJump.h"

class QAbstractItemView;
class QAction;
class QMenu;
class QTableView;
class QWidget;

// Which end of the extraction period a list row's date goes to ("期間(自) へ転記",
// "期間(至) へ転記", "期間(自)(至)へ転記").
enum class PeriodTarget { Start, End, Both };

// Look-ups of a list row that other parts of the program carry out (web and map
// searches, the blog, colour browsing) on the page's lookupRequested signal.
enum class ListLookup { Licence, CallWeb, QthWeb, PlaceWeb, Blog, QthMap, PlaceMap, ColourBrowse };

// What a result-list page asks of the lists around it: the main window answers (the
// jumps between the lists and which page PageControl1 shows).
class ResultListLinks {
 public:
  virtual ~ResultListLinks() = default;
  // Both tally lists hold more than their blank and total rows and the QSO list has rows.
  virtual bool JumpsReady() const = 0;
  // From `row` of list `from` to the matching row of list `to`, which is shown on its
  // page, selected and given the focus; true when it jumped.
  virtual bool Jump(ReportList from, ReportList to, int row) = 0;
  // `page` is the page PageControl1 shows.
  virtual bool IsShownPage(const QWidget *page) const = 0;
};

// One row at a time, whole rows, as the result lists select.
void MakeSingleRowSelection(QAbstractItemView *view);

// The selected row (-1 when none) and the current (focused) row (-1 when none).
int SelectedRow(const QAbstractItemView *view);
int CurrentRow(const QAbstractItemView *view);

// Selects `row` alone and makes it the current row.
void SelectListRow(QAbstractItemView *view, int row);

// A tally list row shown by a jump: selected, current, with the focus, scrolled to the
// top of the list as far as the list scrolls.
void ShowRowAtTop(QTableView *view, int row);
// A QSO row shown by a jump: current (selected), scrolled just into view, with the focus.
void ShowRowInView(QTableView *view, int row);

// Header clicks: `left` gets the column of a left click (sectionClicked), `right` the
// column of a right click on the header (-1 outside any column).
void ConnectHeaderClicks(QTableView *view, QObject *context, std::function<void(int column)> left,
                         std::function<void(int column)> right);

// Calls `handler` when Enter or Return is pressed in the view; the key still reaches the
// view.
void OnEnterKey(QAbstractItemView *view, std::function<void(int key)> handler);

// The text of a cell as the list shows it (caption for column 0).
QString ListCellText(const QAbstractItemView *view, int row, int column);

// The clipboard's plain text := `text` after its round trip through CP932 (characters the
// code page lacks become '?'), cut of bytes up to 0x20 at the end, or at both ends.
enum class CellTrim { Right, Both };
void SetClipboardCellText(const QString &text, CellTrim trim);

// Right click on a column header (shared by the program's eight lists): the current row's
// cell of that column, without trailing blanks and control characters, replaces the
// clipboard's text. Nothing without a column or a current row.
void CopyCurrentCellOfColumn(QAbstractItemView *view, int column);

// A menu item with its object name; "-" adds a separator of that name.
QAction *AddMenuItem(QMenu *menu, const char *name, const QString &caption);
