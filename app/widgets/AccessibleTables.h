// What a screen reader learns of a table's cells. Qt's own objects of a table say that the
// table's current cell has the focus whether the table has it or not: once the Tab key had
// gone on from a result list, a screen reader that looks for the focus found the list's
// cell "1" beside the control that has it. Here a cell says so only while its table has
// the focus; all else is Qt's own (names, rows and columns, headers, selection, actions).
// And as a table takes the focus with a current cell, the cell is told to take it after
// the table, as Qt tells it when the current cell moves: a screen reader hears where the
// keys work, and the focus it follows ends at the cell that says it has it, so the cell's
// loss of the focus is told when the table loses it.
#pragma once

#include <QAccessibleInterface>

// The accessible factory of tables (installed with the control conventions,
// ControlConventions.h).
QAccessibleInterface *AccessibleTablesFactory(const QString &className, QObject *object);
