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
  // NoLogbook: the table holds no imported logbook (its import failed or never ran), so
  // there is nothing to query; no engine ran.
  enum Result { Ok = 0, NoDatabase = 1, QueryFailed = 2, NoLogbook = 3 };
  Result result = Ok;
  std::string error;  // the engine's own message (UTF-8) when result != Ok
  int rowsAdded = 0;
};

// Makes `table` readable as MyTable of a private in-memory database without copying it,
// and runs the query: with query.condition set, "SELECT rowid FROM MyTable WHERE " +
// condition (plus the engine's text of any numeric field the store takes), filling the
// rows from the table's columns; otherwise query.sql as RunQueryIntoQsoList runs it.
// Results and failures as RunSqlOnMemTable.
//
// A large table is run in parts side by side, each part in a database of its own on a
// thread of its own, and the rows join in table order before the call returns; nothing
// else is touched meanwhile, and the store changes only on the calling thread at the
// end. `parts`: 0 lets ExtractionParts choose (what the program does); tests give more
// to run the joining on small tables.
LogQueryRun RunExtraction(const MemTable &table, const LogQuery &query, QsoList &store, int parts = 0);

// The parts RunExtraction runs a table of `records` rows in: one per 100,000 rows, at
// most eight and no more than the machine's processors.
int ExtractionParts(int records);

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
