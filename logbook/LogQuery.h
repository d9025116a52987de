// The extraction query run: the imported logbook (a MemTable) is copied into the table
// MyTable of a private in-memory SQLite database, the query runs over it, and every
// result row becomes one QsoRow appended to the QSO store.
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

// Opens ":memory:", builds MyTable from the records of `table` (one prepared INSERT in
// one transaction) and runs RunQueryIntoQsoList. NoDatabase when the database cannot
// be opened; a failed copy into MyTable is a QueryFailed with the engine's message.
LogQueryRun RunSqlOnMemTable(const MemTable &table, const LogQuery &query, QsoList &store);

// Runs the query over `db` and appends one row per result row to the store, numbered
// "%7d" after the rows already there. Result columns are matched by name (CALLS, IGN,
// NUM, RMK1, ...), so the field order of the logbook table does not matter. All rows
// or none: on any failure the store is left exactly as it was.
LogQueryRun RunQueryIntoQsoList(sqlite3 *db, const LogQuery &query, QsoList &store);
