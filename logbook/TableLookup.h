// Look-ups on the memory tables that the tally relies on: one field of the first
// record matching a filter, and the record filter behind the database monitor.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class MemTable;

// Text (Shift-JIS) of field `fieldName` of the first record of `table` that passes
// `filter`; empty when nothing matches, when the table is missing or not active, or
// when the filter or the field name is empty. The table's filter is off and empty
// afterwards, also when the filter or the field name is unusable: that raises
// MemTableError to the caller.
std::string LookupFieldText(MemTable *table, std::string_view filter, std::string_view fieldName);
std::string LookupFieldText(MemTable *table, const QString &filter, const QString &fieldName);

// Record filter of the database monitor: `work` becomes a full copy of `source`, and
// `result` (with the same fields) receives the records of `work` that pass `filter`,
// in the order of `source`. False, with `error` set to the reason, when the filter
// does not parse or names a missing field; `result` is then left as it was. The
// filter of `work` is off and empty afterwards in every case.
bool FilterRecordsInto(const MemTable &source, MemTable &work, MemTable &result, const QString &filter, QString *error);
