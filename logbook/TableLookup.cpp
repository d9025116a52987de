#include "TableLookup.h"

#include "Cp932.h"
#include "MemTable.h"

namespace {

// Switches a table's filter off and empties it when the scope ends, however it ends.
class FilterOff {
 public:
  explicit FilterOff(MemTable &table) : table_(table) {}
  ~FilterOff() {
    table_.SetFiltered(false);
    try {
      table_.SetFilter(QString());
    } catch (const MemTableError &) {
      // An empty filter always parses; nothing to undo.
    }
  }
  FilterOff(const FilterOff &) = delete;
  FilterOff &operator=(const FilterOff &) = delete;

 private:
  MemTable &table_;
};

}  // namespace

std::string LookupFieldText(MemTable *table, const QString &filter, const QString &fieldName) {
  if (table == nullptr || !table->Active() || fieldName.isEmpty() || filter.isEmpty()) return {};
  FilterOff off(*table);
  table->SetFilter(filter);
  table->SetFiltered(true);
  table->First();
  if (table->RecNo() == 0) return {};
  return Cp932Encode(table->Text(fieldName));
}

std::string LookupFieldText(MemTable *table, std::string_view filter, std::string_view fieldName) {
  return LookupFieldText(table, Cp932Decode(filter), Cp932Decode(fieldName));
}

bool FilterRecordsInto(const MemTable &source, MemTable &work, MemTable &result, const QString &filter,
                       QString *error) {
  try {
    work.SetFiltered(false);
    work.SetFilter(QString());
    work.CopyDataSet(source);
    FilterOff off(work);
    // The filter is compiled before the result is touched, so a filter that does not
    // parse leaves the shown result and its row count in agreement.
    work.SetFilter(filter);
    work.SetFiltered(true);
    result.CopyDataSet(work);
    return true;
  } catch (const MemTableError &e) {
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
}
