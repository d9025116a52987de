/*
 * Implements MemTable as a column store. Each field is a Column holding a null bitmap of 64-bit
 * words, plus either doubles ('N' fields) or NUL-terminated UTF-8 texts in one byte arena with a
 * 32-bit end offset per record. Records enter through PushCell, either one record at a time
 * (AppendCells, or Append plus setters plus Post) or one column at a time between BeginColumnFill
 * and EndColumnFill/AbortColumnFill. The cursor and the row readers turn a visible row into a
 * storage index through the view that RebuildView keeps. Every mutating method calls Touch first,
 * so Revision() moves even when the call then throws.
 */
#include "MemTableData.h"

#include "LargeMemory.h"
#include "Revision.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace memtable {

// Empty when the definitions are usable, else why not.
QString CheckFieldDefs(const std::vector<MemField> &defs) {
  // Each name is compared with every earlier one, case-insensitively, and the first problem found
  // is returned with a 1-based index. For example "Call" followed by "CALL" reports duplicate
  // "CALL".
  for (size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].name.isEmpty()) return QStringLiteral("field %1 has no name").arg(i + 1);
    for (size_t j = 0; j < i; ++j)
      if (defs[j].name.compare(defs[i].name, Qt::CaseInsensitive) == 0)
        return QStringLiteral("duplicate field name \"%1\"").arg(defs[i].name);
  }
  // An empty vector passes here; CreateDataSet is what refuses a table without fields.
  return {};
}

// Gives the shortest text that reads back to the same double, for example 14.074 becomes "14.074".
QString NumberText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// UTF-16 to UTF-8 straight into `out` after `start`; lone surrogates become U+FFFD.
void AppendUtf8(PodVector<char> &out, QStringView text) {
  const size_t start = out.size();
  // Three bytes per UTF-16 unit is the worst case. A BMP character is one unit and at most three
  // bytes; a surrogate pair is two units and four bytes. The buffer is sized for that bound and
  // shrunk at the end.
  out.resize(start + text.size() * 3);
  char *p = out.data() + start;
  const char16_t *s = text.utf16();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    uint32_t c = s[i];
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
      continue;
    }
    // A high surrogate followed by a low one is combined. For example D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        ++i;
      } else {
        // A lone low surrogate, or a high one not followed by a low one, becomes three bytes EF BF
        // BD.
        c = 0xFFFD;
      }
    }
    // Each branch writes the lead byte and the middle bytes, and the final continuation byte after
    // the branches is shared. For example U+00E9 gives C3 A9.
    if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (c >> 12));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | (c >> 18));
      *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  // Shrinks to the bytes actually written, so only the worst-case reserve is discarded.
  out.resize(p - out.data());
}

void *GrowBlock(void *block, size_t oldBytes, size_t newBytes) { return GrowLarge(block, oldBytes, newBytes); }

void FreeBlock(void *block, size_t bytes) { FreeLarge(block, bytes); }

// Turns an element count into bytes and asks the large-block capacity, then divides back, rounding
// down to whole elements.
size_t BlockCapacity(size_t n, size_t elementSize) { return LargeBlockCapacity(n * elementSize) / elementSize; }

// Bytes of the longest prefix of `utf8` that holds at most `units` UTF-16 units.
size_t Utf8PrefixForUnits(std::string_view utf8, size_t units) {
  size_t pos = 0, used = 0;
  while (pos < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[pos]);
    // The sequence length comes from the lead byte alone. A stray continuation byte counts as a
    // one-byte character.
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Four-byte sequences are a surrogate pair in UTF-16, so they use two units, and every shorter
    // sequence uses one.
    const size_t need = len == 4 ? 2 : 1;
    // A pair that does not fit whole stops the prefix, so a cut never splits it. For example "a😀"
    // with 2 units yields 1 byte.
    if (used + need > units) break;
    used += need;
    // A truncated sequence at the end of the input cannot push pos past the size.
    pos = std::min(pos + len, utf8.size());
  }
  return pos;
}

// One 64-bit word per 64 records, rounded up: 65 records need 2 words, 0 records need 0.
size_t NullWords(size_t records) { return (records + 63) / 64; }

}  // namespace memtable

using namespace memtable;

MemTable::MemTable() : d(std::make_unique<Impl>()), revision_(NewRevisionBase()) {}
MemTable::~MemTable() = default;

// ----------------------------------------------------------------------------------
// Structure

void MemTable::SetFieldDefs(std::vector<MemField> defs) {
  // Touch comes before validation, so a rejected definition set still changes Revision().
  Touch();
  const QString problem = CheckFieldDefs(defs);
  if (!problem.isEmpty()) throw MemTableError(("Field definitions: " + problem).toStdString());
  d->defs = std::move(defs);
  // Closing drops the records and any pending record built for the old layout. The filter is
  // compiled again afterwards because it is bound to the definitions.
  Close();
  d->RecompileFilter();
}

const std::vector<MemField> &MemTable::FieldDefs() const { return d->defs; }

int MemTable::FieldCount() const { return static_cast<int>(d->defs.size()); }

int MemTable::FieldIndex(const QString &name) const {
  for (size_t i = 0; i < d->defs.size(); ++i)
    if (d->defs[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

void MemTable::CreateDataSet() {
  Touch();
  if (d->defs.empty()) throw MemTableError("Cannot create a table without fields");
  d->ResetColumns();
  d->active = true;
  d->RebuildView();
}

bool MemTable::Active() const { return d->active; }

void MemTable::Close() {
  Touch();
  d->ResetColumns();
  d->active = false;
  d->RebuildView();
}

void MemTable::EmptyDataSet() {
  Touch();
  d->ResetColumns();
  d->RebuildView();
}

void MemTable::CopyFieldDefs(const MemTable &other) {
  Touch();
  // With itself the definitions already match, so only the closing part of the copy applies.
  if (&other == this) {
    Close();
    return;
  }
  SetFieldDefs(other.d->defs);
}

void MemTable::TakeDataSet(MemTable &other) {
  Touch();
  other.Touch();
  if (&other == this) return;
  Impl &o = *other.d;
  // The other table's pending state is settled before its columns move. This table's own pending
  // flag is cleared because its columns are replaced.
  o.DropPending();
  d->defs = std::move(o.defs);
  d->columns = std::move(o.columns);
  d->count = o.count;
  d->pending = false;
  d->active = o.active;
  // Moved-from vectors are only valid, not guaranteed empty, so they are cleared explicitly. The
  // filter is dropped as well, leaving the other table closed, without fields and unfiltered.
  o.defs.clear();
  o.columns.clear();
  o.count = 0;
  o.active = false;
  o.filterText.clear();
  o.filtered = false;
  o.program.reset();
  o.RebuildView();
  // This table keeps its filter text, which is compiled again against the definitions just taken.
  d->RecompileFilter();
  d->RebuildView();
}

void MemTable::CopyDataSet(const MemTable &other) {
  Touch();
  if (&other == this) return;
  const Impl &o = *other.d;
  std::vector<Column> columns;
  size_t n = 0;
  // Without a view or a pending record every stored record is walked, so the columns are copied
  // whole.
  if (!o.viewOn && !o.pending) {
    columns = o.columns;
    n = o.count;
  } else {
    // Gather the walked records column by column.
    n = o.Visible();
    // Only the Visible() rows are gathered, renumbered from 0. For example, a filter passing
    // storage records 3 and 7 gives records 0 and 1 here.
    columns.resize(o.columns.size());
    for (size_t f = 0; f < o.columns.size(); ++f) {
      const Column &src = o.columns[f];
      Column &dst = columns[f];
      dst.numeric = src.numeric;
      dst.nulInText = src.nulInText;
      // A fresh zeroed bitmap, with bits set at the new row numbers rather than the source's
      // storage indices.
      dst.nulls.assign(NullWords(n), 0);
      if (dst.numeric)
        dst.numbers.reserve(n);
      else
        dst.ends.reserve(n);
      for (size_t r = 0; r < n; ++r) {
        const size_t p = o.Physical(r);
        if (src.IsNull(p)) dst.nulls[r >> 6] |= uint64_t{1} << (r & 63);
        if (dst.numeric) {
          dst.numbers.push_back(src.numbers[p]);
        } else {
          const std::string_view text = src.Text(p);
          dst.bytes.append(text.data(), text.size());
          dst.bytes.push_back('\0');
          // The end offset points one past the NUL, the same layout PushCell writes.
          dst.ends.push_back(static_cast<uint32_t>(dst.bytes.size()));
        }
      }
    }
  }
  // All gathering is done before this table is touched, so a failure while gathering leaves it
  // unchanged.
  d->defs = o.defs;
  d->ResetColumns();
  // A closed source yields empty columns, yet this table still opens with its definitions.
  if (o.active) {
    d->columns = std::move(columns);
    d->count = n;
  }
  d->active = true;
  d->RecompileFilter();
  d->RebuildView();
}

// ----------------------------------------------------------------------------------
// Records

// Appends cost the same inside and outside a bracket; it is kept for the callers
// that mark their bulk loads.
void MemTable::BeginBulkAppend() {}
void MemTable::EndBulkAppend() {}

void MemTable::ReserveRecords(int count) {
  // Zero or a negative count reserves nothing.
  if (count <= 0) return;
  const size_t n = static_cast<size_t>(count);
  // Text bytes are not reserved here, since their size is unknown; ReserveText covers them.
  for (Column &c : d->columns) {
    c.nulls.reserve(NullWords(n));
    if (c.numeric)
      c.numbers.reserve(n);
    else
      c.ends.reserve(n);
  }
}

void MemTable::ReserveText(int field, size_t bytes) {
  d->CheckField(field);
  Column &c = d->columns[field];
  // The cap matches the 32-bit end offsets, which cannot address a larger arena. A numeric field
  // ignores the call.
  if (!c.numeric) c.bytes.reserve(std::min<size_t>(bytes, UINT32_MAX));
}

void MemTable::AppendRecord(const std::vector<QVariant> &values) {
  // Too many values are refused before Append, so nothing changes. Fewer values leave the rest of
  // the fields null.
  if (values.size() > d->defs.size())
    throw MemTableError(QStringLiteral("%1 values given for a table of %2 fields")
                            .arg(values.size())
                            .arg(d->defs.size())
                            .toStdString());
  Append();
  try {
    for (size_t i = 0; i < values.size(); ++i) SetFieldValue(static_cast<int>(i), values[i]);
  } catch (...) {
    // A failing setter drops the half-built record before rethrowing, so the table keeps only the
    // records it had.
    d->DropPending();
    throw;
  }
  d->Post();
}

void MemTable::Append() {
  Touch();
  if (!d->active) throw MemTableError("Cannot append to a table that is not open");
  // Any record still pending is posted first, so at most one record is ever pending.
  d->Post();
  // Keeps the record count within int, the type RecordCount and RecNo return.
  if (d->count >= static_cast<size_t>(INT_MAX) - 1) throw MemTableError("The table cannot hold more records");
  d->PushNullRow();
  d->pending = true;
}

namespace {

// A number for an 'N' field from a text: trimmed, C locale; false for an empty text
// (null); throws for a text that is no number.
bool NumberOfText(std::string_view utf8, const QString &field, double &value) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  const QStringView t = QStringView(text).trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  value = t.toDouble(&ok);
  if (!ok)
    throw MemTableError(QStringLiteral("\"%1\" is not a number (field \"%2\")").arg(t.toString(), field).toStdString());
  return true;
}

// Copies n bytes of a text, eight at a time where it can; true when one of them is
// zero (a text with a NUL of its own).
bool CopyText(char *dst, const char *src, size_t n) {
  // Per byte b, (b - 1) & ~b & 0x80 is nonzero when b is 0: 0x00 gives 0xFF & 0xFF & 0x80. For
  // 0x80 it gives 0x7F & 0x7F & 0x80 = 0. A borrow can flag a byte beside a true zero, but only
  // when a zero exists, so the yes/no answer stays exact.
  constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
  uint64_t zero = 0;
  if (n >= 8) {
    size_t i = 0;
    uint64_t w;
    for (; i + 8 <= n; i += 8) {
      std::memcpy(&w, src + i, 8);
      std::memcpy(dst + i, &w, 8);
      zero |= (w - ones) & ~w & highs;
    }
    // Rewriting bytes already copied is harmless because they are the same bytes. For example n =
    // 11 copies words at offsets 0 and 3.
    if (i < n) {  // the last eight bytes again, overlapping
      std::memcpy(&w, src + n - 8, 8);
      std::memcpy(dst + n - 8, &w, 8);
      zero |= (w - ones) & ~w & highs;
    }
    return zero != 0;
  }
  // Two words, at the start and at the end, cover 4 to 7 bytes. For n = 5 they share 3 bytes.
  if (n >= 4) {  // two overlapping words of four
    constexpr uint32_t ones4 = 0x01010101u, highs4 = 0x80808080u;
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + n - 4, 4);
    std::memcpy(dst, &a, 4);
    std::memcpy(dst + n - 4, &b, 4);
    return (((a - ones4) & ~a) | ((b - ones4) & ~b)) & highs4;
  }
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    dst[i] = src[i];
    any |= src[i] == '\0';
  }
  return any;
}

// Appends `cell` as record r of column `c` (defined by `def`): the value, its null bit
// and for a string column its text cut to the field's size. Throws MemTableError (for
// a text that is no number in an 'N' field, or a string column past 4 GiB) with the
// column as it was.
void PushCell(Column &c, const MemField &def, size_t r, const MemCell &cell, std::string &scratch) {
  // A null number still pushes 0, so numbers[r] stays the value of record r. Every throw in this
  // function happens before the first push, which leaves the column unchanged.
  bool null = cell.kind == MemCell::Null;
  if (c.numeric) {
    double v = 0;
    if (cell.kind == MemCell::Number)
      v = cell.number;
    else if (cell.kind == MemCell::Text && !NumberOfText(cell.utf8, def.name, v))
      null = true;
    c.numbers.push_back(v);
  } else {
    std::string_view t = cell.utf8;
    if (cell.kind == MemCell::Number) {
      // The scratch string keeps the converted bytes alive while t views them.
      scratch = NumberText(cell.number).toStdString();
      t = scratch;
    }
    const int size = def.size;
    // UTF-8 never has fewer bytes than UTF-16 units, so only texts longer in bytes than the size
    // need the scan. For example, size 4 cuts "Müller" to "Müll", 5 bytes.
    if (size > 0 && t.size() > static_cast<size_t>(size))  // bytes >= UTF-16 units
      t = t.substr(0, Utf8PrefixForUnits(t, static_cast<size_t>(size)));
    const size_t start = c.bytes.size();
    // Checked before the arena grows, so that every end offset fits in 32 bits.
    if (start + t.size() + 1 >= UINT32_MAX)
      throw MemTableError(QStringLiteral("Field \"%1\" holds more than 4 GiB of text").arg(def.name).toStdString());
    c.bytes.resize(start + t.size() + 1);
    char *out = c.bytes.data() + start;
    if (CopyText(out, t.data(), t.size())) c.nulInText = true;
    out[t.size()] = '\0';
    // The text of record r spans ends[r-1] to ends[r] - 1, taking 0 for r = 0, and is followed by
    // its NUL. TextColumn::At and Text read it that way.
    c.ends.push_back(static_cast<uint32_t>(start + t.size() + 1));
  }
  // A new word starts every 64 records. This relies on records arriving at r = 0, 1, 2, … in
  // order.
  if (r % 64 == 0) c.nulls.push_back(0);
  uint64_t &word = c.nulls[r >> 6];
  const uint64_t bit = uint64_t{1} << (r & 63);
  // The bit is written outright, not just set. A word kept by TrimColumns may still hold the bit
  // of a trimmed record at this index.
  word = null ? (word | bit) : (word & ~bit);
}

// Every column back to its first r records.
void TrimColumns(std::vector<Column> &columns, size_t r) {
  for (Column &c : columns) {
    // min leaves columns that never received record r as they are. Text bytes are cut back to the
    // end of record r - 1.
    c.nulls.resize(std::min(c.nulls.size(), NullWords(r)));
    if (c.numeric) {
      c.numbers.resize(std::min(c.numbers.size(), r));
    } else {
      c.ends.resize(std::min(c.ends.size(), r));
      c.bytes.resize(r ? c.ends[r - 1] : 0);
    }
  }
}

}  // namespace

void MemTable::AppendCells(const MemCell *cells, size_t count) {
  Touch();
  if (count > d->defs.size())
    throw MemTableError(
        QStringLiteral("%1 values given for a table of %2 fields").arg(count).arg(d->defs.size()).toStdString());
  if (!d->active) throw MemTableError("Cannot append to a table that is not open");
  // Checks and the earlier pending record are handled as in Append, but the cells go straight into
  // the columns without a null row first.
  d->Post();
  if (d->count >= static_cast<size_t>(INT_MAX) - 1) throw MemTableError("The table cannot hold more records");

  const size_t r = d->count;
  const size_t fields = d->columns.size();
  Column *const columns = d->columns.data();
  const MemField *const defs = d->defs.data();
  // A default MemCell is Null, so fields past count stay null.
  const MemCell none;
  std::string scratch;
  try {
    for (size_t i = 0; i < fields; ++i) PushCell(columns[i], defs[i], r, i < count ? cells[i] : none, scratch);
  } catch (...) {
    // Columns that already took the new cell are cut back to r records, leaving the table as
    // before the call.
    TrimColumns(d->columns, r);
    throw;
  }
  // The record is marked pending and posted through the same step Append's records take.
  d->pending = true;
  d->Post();
}

void MemTable::BeginColumnFill(int records) {
  Touch();
  if (!d->active) throw MemTableError("Cannot fill a table that is not open");
  // Record index and filler row must coincide, which holds only when filling starts from zero
  // stored records.
  if (d->count != 0 || d->pending) throw MemTableError("Only an empty table can be filled by columns");
  if (records < 0 || static_cast<size_t>(records) >= static_cast<size_t>(INT_MAX) - 1)
    throw MemTableError("The table cannot hold that many records");
  ReserveRecords(records);
  // FillColumn hands this count to each filler, and EndColumnFill checks every column against it.
  d->fillRecords = static_cast<size_t>(records);
}

void MemTable::ColumnFiller::Append(const MemCell &cell) {
  if (row_ >= records_) throw MemTableError("More values than records for a column being filled");
  // The filler's row doubles as the record index because filling started from an empty table.
  PushCell(*column_, *def_, row_, cell, scratch_);
  ++row_;
}

MemTable::ColumnFiller MemTable::FillColumn(int field) {
  d->CheckField(field);
  ColumnFiller f;
  // The pointers are valid while the columns and definitions vectors do not change. Each filler
  // writes to its own column only.
  f.column_ = &d->columns[field];
  f.def_ = &d->defs[field];
  // Taken when the filler is made, so a filler made before BeginColumnFill accepts no values.
  f.records_ = d->fillRecords;
  return f;
}

void MemTable::EndColumnFill() {
  Touch();
  const size_t n = d->fillRecords;
  // Cleared first so that a failure also ends the fill.
  d->fillRecords = 0;
  for (size_t i = 0; i < d->columns.size(); ++i) {
    const Column &c = d->columns[i];
    const size_t have = c.numeric ? c.numbers.size() : c.ends.size();
    // One short column empties the whole table. For example, 3 records with a field given 2 values
    // reports "filled with 2 of 3 values".
    if (have != n) {
      d->ResetColumns();
      d->RebuildView();
      throw MemTableError(QStringLiteral("Field \"%1\" was filled with %2 of %3 values")
                              .arg(d->defs[i].name)
                              .arg(have)
                              .arg(n)
                              .toStdString());
    }
  }
  d->count = n;
  d->RebuildView();
  // Where the last append would have left the cursor.
  if (d->Visible() > 0) {
    d->cur = d->Visible() - 1;
    d->eof = false;
  }
}

void MemTable::AbortColumnFill() {
  Touch();
  // Whatever the fillers pushed is discarded with the columns.
  d->fillRecords = 0;
  d->ResetColumns();
  d->RebuildView();
}

void MemTable::SetFieldText(int field, QStringView text) {
  // CheckPending is what rejects a bad field or a missing pending record before any write.
  d->CheckPending(field);
  d->SetText(field, text);
}

void MemTable::SetFieldUtf8(int field, std::string_view utf8) {
  d->CheckPending(field);
  // An 'N' field reads the text as a number, while a string field stores the bytes as given.
  if (d->columns[field].numeric)
    d->SetNumberFromText(field, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  else
    d->SetUtf8(field, utf8);
}

void MemTable::SetFieldNumber(int field, double value) {
  d->CheckPending(field);
  d->SetNumber(field, value);
}

void MemTable::SetFieldNull(int field) {
  d->CheckPending(field);
  d->SetNull(field);
}

void MemTable::SetFieldValue(int field, const QVariant &value) {
  d->CheckPending(field);
  // An invalid QVariant and a null one both give null.
  if (!value.isValid() || value.isNull()) {
    d->SetNull(field);
    return;
  }
  // Strings are stored without conversion and the listed numeric types as doubles. Anything else
  // goes through toString, so true is stored as "true".
  switch (value.metaType().id()) {
    case QMetaType::QString:
      d->SetText(field, *static_cast<const QString *>(value.constData()));
      return;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      d->SetNumber(field, value.toDouble());
      return;
    default:
      d->SetText(field, value.toString());
  }
}

void MemTable::Post() {
  Touch();
  d->Post();
}

int MemTable::RecordCount() const { return static_cast<int>(d->Visible()); }

// ----------------------------------------------------------------------------------
// Cursor

bool MemTable::First() {
  d->cur = 0;
  // cur goes to 0 even in an empty view, and eof records whether there is a record.
  d->eof = d->Visible() == 0;
  return !d->eof;
}

bool MemTable::Next() {
  // On the last record, Next returns false and leaves cur where it was: with 3 visible rows, cur
  // stays 2.
  if (d->cur + 1 < d->Visible()) {
    ++d->cur;
    d->eof = false;
    return true;
  }
  d->eof = true;
  return false;
}

// An empty view reads as Eof whatever the flag says.
bool MemTable::Eof() const { return d->eof || d->Visible() == 0; }

int MemTable::RecNo() const { return d->Visible() == 0 ? 0 : static_cast<int>(d->cur) + 1; }

bool MemTable::SetRecNo(int recNo) {
  // Valid numbers run from 1 to Visible(); anything else leaves the cursor where it is.
  if (recNo < 1 || static_cast<size_t>(recNo) > d->Visible()) return false;
  d->cur = static_cast<size_t>(recNo) - 1;
  d->eof = false;
  return true;
}

QVariant MemTable::Value(int field) const {
  d->CheckField(field);
  // The cursor row is mapped to its storage record before reading.
  return d->Visible() ? d->CellValue(d->Physical(d->cur), field) : QVariant();
}

bool MemTable::IsNull(int field) const {
  d->CheckField(field);
  return d->Visible() ? d->columns[field].IsNull(d->Physical(d->cur)) : true;
}

QString MemTable::Text(int field) const {
  d->CheckField(field);
  return d->Visible() ? d->CellText(d->Physical(d->cur), field) : QString();
}

QString MemTable::Text(const QString &fieldName) const {
  const int field = FieldIndex(fieldName);
  if (field < 0) throw MemTableError(QStringLiteral("Field \"%1\" not found").arg(fieldName).toStdString());
  return Text(field);
}

QVariant MemTable::ValueAt(int row, int field) const {
  d->CheckField(field);
  // CheckRow's result indexes the columns directly, so it is a storage index.
  return d->CellValue(d->CheckRow(row), field);
}

bool MemTable::IsNullAt(int row, int field) const {
  d->CheckField(field);
  return d->columns[field].IsNull(d->CheckRow(row));
}

QString MemTable::TextAt(int row, int field) const {
  d->CheckField(field);
  return d->CellText(d->CheckRow(row), field);
}

int MemTable::StoredRecordCount() const { return static_cast<int>(d->count); }

QString MemTable::StoredTextAt(int record, int field) const {
  d->CheckField(field);
  // Storage indices are checked against every stored record, not the view.
  if (record < 0 || static_cast<size_t>(record) >= d->count)
    throw MemTableError(QStringLiteral("Record %1 is out of range (the table holds %2 records)")
                            .arg(record)
                            .arg(d->count)
                            .toStdString());
  return d->CellText(static_cast<size_t>(record), field);
}

std::string_view MemTable::Utf8At(int row, int field) const {
  d->CheckField(field);
  const size_t r = d->CheckRow(row);
  const Column &c = d->columns[field];
  // The view excludes the NUL that follows the text in memory.
  return c.numeric ? std::string_view() : c.Text(r);
}

MemTable::TextColumn MemTable::TextsOf(int field) const {
  d->CheckField(field);
  const Column &c = d->columns[field];
  if (c.numeric)
    throw MemTableError(QStringLiteral("Field \"%1\" holds numbers, not texts").arg(d->defs[field].name).toStdString());
  TextColumn texts;
  texts.bytes_ = c.bytes.data();
  texts.ends_ = c.ends.data();
  // Without a view, At treats row as a storage index. Any later append may move the arena,
  // invalidating these pointers.
  texts.rows_ = d->viewOn ? d->view.data() : nullptr;
  return texts;
}

bool MemTable::TextsAreAscii(int field) const {
  d->CheckField(field);
  const Column &c = d->columns[field];
  if (c.numeric) return false;
  // Reads up to the end of the last counted record, over every stored record whatever the filter.
  const size_t bytes = d->count ? c.ends[d->count - 1] : 0;
  const char *p = c.bytes.data();
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    // ORing all words keeps any high bit. The zero terminators add none.
    high |= word;
  }
  for (; i < bytes; ++i) high |= static_cast<unsigned char>(p[i]);
  return (high & 0x8080808080808080u) == 0;
}

double MemTable::NumberAt(int row, int field) const {
  d->CheckField(field);
  const size_t r = d->CheckRow(row);
  const Column &c = d->columns[field];
  // A null number is stored as 0, yet the null bit is still tested.
  return c.numeric && !c.IsNull(r) ? c.numbers[r] : 0.0;
}

// ----------------------------------------------------------------------------------
// Filter

void MemTable::SetFilter(const QString &expression) {
  Touch();
  std::unique_ptr<FilterProgram> program;
  if (!expression.trimmed().isEmpty())
    program = FilterProgram::Compile(expression, d->defs);  // throws; nothing changed yet
  d->filterText = expression;
  d->program = std::move(program);
  d->RebuildView();
}

QString MemTable::Filter() const { return d->filterText; }

void MemTable::SetFiltered(bool on) {
  Touch();
  // Only the flag changes; an empty filter text gives no program to apply.
  d->filtered = on;
  d->RebuildView();
}

bool MemTable::Filtered() const { return d->filtered; }
