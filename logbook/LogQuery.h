// The extraction query run: the query runs over the imported logbook (a MemTable) as
// the table MyTable of a private in-memory SQLite database, and every result row becomes
// one QsoRow appended to the QSO store.
//
// RunExtraction is the program's path: MyTable is the column store itself, read in
// place, and for a query that selects MyTable's rows by a condition the engine answers
// only the numbers of the matching rows, whose texts then go into the store straight
// from the columns. RunSqlOnMemTable copies every record into a real SQLite table first
// and reads every result column back through the engine: it is the plain reference the
// tests hold the fast path to (same rows, same texts, same order).
#pragma once

#include "Extraction.h"

#include <string>

class MemTable;
class QsoList;
struct sqlite3;

struct LogQueryRun {
  enum Result { Ok = 0, NoDatabase = 1, QueryFailed = 2 };
  Result result = Ok;
  std::string error;  // the engine's own message (UTF-8) when result != Ok
  int rowsAdded = 0;
};

// Opens ":memory:", makes `table` readable there as MyTable without copying it, and runs
// the query: with query.condition set, "SELECT rowid FROM MyTable WHERE " + condition
// (plus the engine's text of any numeric field the store takes), filling the rows from
// the table's columns; otherwise query.sql as RunQueryIntoQsoList runs it. Results and
// failures as RunSqlOnMemTable.
LogQueryRun RunExtraction(const MemTable &table, const LogQuery &query, QsoList &store);

// The reference path: opens ":memory:", builds MyTable from the records of `table` (one
// prepared INSERT in one transaction) and runs RunQueryIntoQsoList. NoDatabase when the
// database cannot be opened; a failed copy into MyTable is a QueryFailed with the
// engine's message.
LogQueryRun RunSqlOnMemTable(const MemTable &table, const LogQuery &query, QsoList &store);

// Runs the query over `db` and appends one row per result row to the store, numbered
// "%7d" after the rows already there. Result columns are matched by name (CALLS, IGN,
// NUM, RMK1, ...), so the field order of the logbook table does not matter. All rows
// or none: on any failure the store is left exactly as it was.
LogQueryRun RunQueryIntoQsoList(sqlite3 *db, const LogQuery &query, QsoList &store);
