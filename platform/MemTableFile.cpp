// The memory table's own file format (the start-up cache's dataset files).
#include "MemTableData.h"

#include "RegularFile.h"
#include "SideBySide.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <thread>

using namespace memtable;

namespace {

// A fast 64-bit checksum over a byte stream (xxHash-style lanes), independent of how
// the stream is cut into pieces. It detects damage, not tampering.
class StreamHash {
 public:
  void Update(const void *data, size_t n) {
    if (n == 0) return;
    auto p = static_cast<const unsigned char *>(data);
    total_ += n;
    if (bufLen_) {
      const size_t take = std::min(n, sizeof buf_ - bufLen_);
      std::memcpy(buf_ + bufLen_, p, take);
      bufLen_ += take;
      p += take;
      n -= take;
      if (bufLen_ < sizeof buf_) return;
      Block(buf_);
      bufLen_ = 0;
    }
    for (; n >= 32; p += 32, n -= 32) Block(p);
    std::memcpy(buf_, p, n);
    bufLen_ = n;
  }

  uint64_t Final() const {
    uint64_t h = std::rotl(v_[0], 1) + std::rotl(v_[1], 7) + std::rotl(v_[2], 12) + std::rotl(v_[3], 18) + total_;
    for (size_t i = 0; i < bufLen_; ++i) {
      h ^= buf_[i] * P5;
      h = std::rotl(h, 11) * P1;
    }
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
  }

 private:
  static constexpr uint64_t P1 = 11400714785074694791ULL, P2 = 14029467366897019727ULL, P3 = 1609587929392839161ULL,
                            P5 = 2870177450012600261ULL;
  void Block(const unsigned char *p) {
    for (int i = 0; i < 4; ++i) {
      uint64_t w;
      std::memcpy(&w, p + 8 * i, 8);
      v_[i] += w * P2;
      v_[i] = std::rotl(v_[i], 31) * P1;
    }
  }
  uint64_t v_[4] = {P1 + P2, P2, 0, 0 - P1};
  unsigned char buf_[32] = {};
  size_t bufLen_ = 0;
  uint64_t total_ = 0;
};

// True when ends[0] > 0 and every end lies above the one before.
bool EndsRise(const uint32_t *ends, uint64_t n) {
  uint32_t previous = 0;
  bool rising = true;
  for (uint64_t r = 0; r < n; ++r) {  // no early exit: the loop stays a straight run
    rising &= ends[r] > previous;
    previous = ends[r];
  }
  return rising;
}

// Zero bytes in `bytes` bytes, eight at a time.
uint64_t CountZeroBytes(const char *p, uint64_t bytes) {
  constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  uint64_t count = 0, i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    // The high bit of each byte that is zero, and of no other byte; the bytes of
    // those bits added up by one multiplication (at most 8, no carry between bytes).
    const uint64_t zero = ~(((w & low7) + low7) | w | low7);
    count += ((zero >> 7) * 0x0101010101010101ull) >> 56;
  }
  for (; i < bytes; ++i) count += p[i] == '\0' ? 1 : 0;
  return count;
}

template <typename T>
void PutScalar(QByteArray &out, T value) {
  out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

constexpr char kFileMagic[8] = {'K', 'S', 'T', 'M', 'E', 'M', 'T', '\x1A'};
constexpr uint32_t kFileVersion = 2;
constexpr uint32_t kMaxFields = 4096;
constexpr uint32_t kMaxNameBytes = 1024;

static_assert(std::endian::native == std::endian::little,
              "the memory-table file format is written from memory in little-endian order");

}  // namespace

// ----------------------------------------------------------------------------------
// File
//
// Layout (little-endian): magic "KSTMEMT\x1A", u32 version, u32 field count, u64
// record count; per field u32 name length, UTF-8 name, u8 type, i32 size; per field
// the u64 text bytes of its column (0 for 'N'). Then per column the null bits (u64
// words, bit r of word r/64), then 'N': f64 per record, string: u32 end offset per
// record and the text bytes (each text ends in a NUL, as in memory). Finally a u64
// checksum per column of its bytes, and a u64 checksum of the header and those.
// With every offset known from the header, the columns load side by side.

namespace {

// Bytes of one column in the file.
uint64_t ColumnFileBytes(bool numeric, uint64_t n, uint64_t textBytes) {
  return NullWords(n) * 8 + (numeric ? n * 8 : n * 4 + textBytes);
}

// Columns of a file larger than this load and save on up to four threads.
constexpr uint64_t kParallelLoadBytes = uint64_t{8} << 20;
constexpr unsigned kMaxLoadThreads = 4;

struct ColumnJob {
  uint64_t offset = 0;     // in the file
  uint64_t textBytes = 0;  // string columns
  uint64_t sum = 0;        // stored checksum
  bool failed = false;
};

// Reads column `c` of `n` records at job.offset of the open `file` into `column`
// (whose `numeric` is set): its arrays, their checks and its checksum.
bool LoadColumn(QFile &file, uint64_t n, const ColumnJob &job, Column &column) {
  if (!file.seek(static_cast<qint64>(job.offset))) return false;
  StreamHash hash;
  // Each piece is summed right after its read, while it is still in the CPU cache.
  auto get = [&](void *data, uint64_t bytes) {
    constexpr uint64_t piece = uint64_t{1} << 20;
    for (uint64_t at = 0; at < bytes; at += piece) {
      char *p = static_cast<char *>(data) + at;
      const qint64 size = static_cast<qint64>(std::min(piece, bytes - at));
      if (file.read(p, size) != size) return false;
      hash.Update(p, static_cast<size_t>(size));
    }
    return true;
  };
  column.nulls.resize(NullWords(n));
  if (!get(column.nulls.data(), NullWords(n) * 8)) return false;
  if (column.numeric) {
    column.numbers.resize(n);
    if (!get(column.numbers.data(), n * 8)) return false;
  } else {
    column.ends.resize(n);
    if (!get(column.ends.data(), n * 4)) return false;
    // Every cell holds at least its NUL, so the ends rise strictly.
    if (!EndsRise(column.ends.data(), n) || (n ? column.ends[n - 1] : 0) != job.textBytes) return false;
    column.bytes.resize(job.textBytes);
    if (!get(column.bytes.data(), job.textBytes)) return false;
    const char *text = column.bytes.data();
    for (uint64_t r = 0; r < n; ++r)
      if (text[column.ends[r] - 1] != '\0') return false;
    // Each cell ends in a NUL; any further NUL belongs to a text.
    column.nulInText = CountZeroBytes(text, job.textBytes) != n;
  }
  return hash.Final() == job.sum;
}

}  // namespace

bool MemTable::SaveToFile(const QString &path, QString *error, FileWriteMode mode) const {
  auto fail = [&](const QString &why) {
    if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
    return false;
  };
  if (!d->active) return fail(QStringLiteral("the table is not open"));

  const size_t n = d->count;  // a pending record is not saved
  QByteArray head(kFileMagic, sizeof kFileMagic);
  PutScalar<uint32_t>(head, kFileVersion);
  PutScalar<uint32_t>(head, static_cast<uint32_t>(d->defs.size()));
  PutScalar<uint64_t>(head, n);
  for (const MemField &f : d->defs) {
    const QByteArray name = f.name.toUtf8();
    PutScalar<uint32_t>(head, static_cast<uint32_t>(name.size()));
    head.append(name);
    PutScalar<uint8_t>(head, static_cast<uint8_t>(f.type));
    PutScalar<int32_t>(head, f.size);
  }
  for (const Column &c : d->columns) PutScalar<uint64_t>(head, c.numeric || n == 0 ? 0 : c.ends[n - 1]);

  FileWriter file(path, mode);
  if (!file.Open()) return fail(file.ErrorString());
  bool ok = file.Write(head.constData(), static_cast<size_t>(head.size()));
  StreamHash sums;  // of the header and the column checksums
  sums.Update(head.constData(), static_cast<size_t>(head.size()));

  // The columns in runs of neighbours of about equal bytes, a large table's runs side
  // by side (as they load); each column's checksum is taken as it is written.
  const size_t fields = d->columns.size();
  std::vector<uint64_t> columnBytes(fields), columnSums(fields, 0);
  uint64_t total = 0;
  for (size_t i = 0; i < fields; ++i) {
    const Column &c = d->columns[i];
    total += columnBytes[i] = ColumnFileBytes(c.numeric, n, c.numeric || n == 0 ? 0 : c.ends[n - 1]);
  }
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const uint64_t parts =
      total < kParallelLoadBytes ? 1 : std::min<uint64_t>({cores, kMaxLoadThreads, std::max<size_t>(fields, 1)});
  std::vector<size_t> firstColumn{0};
  std::vector<size_t> sizes;
  uint64_t run = 0, done = 0;
  for (size_t i = 0; i < fields; ++i) {
    run += columnBytes[i];
    done += columnBytes[i];
    if (i + 1 == fields || done * parts >= total * firstColumn.size()) {
      firstColumn.push_back(i + 1);
      sizes.push_back(static_cast<size_t>(run));
      run = 0;
    }
  }
  const auto writeColumn = [&](size_t i, FileRange &out) {
    const Column &c = d->columns[i];
    StreamHash hash;
    bool written = true;
    auto put = [&](const void *data, size_t bytes) {
      if (!written || bytes == 0) return;
      hash.Update(data, bytes);
      written = out.Write(data, bytes);
    };
    put(c.nulls.data(), NullWords(n) * 8);
    if (c.numeric) {
      put(c.numbers.data(), n * 8);
    } else {
      put(c.ends.data(), n * 4);
      put(c.bytes.data(), n ? c.ends[n - 1] : 0);
    }
    columnSums[i] = hash.Final();
    return written;
  };
  ok = ok && file.WriteInParts(sizes, [&](size_t p, FileRange &out) {
    for (size_t i = firstColumn[p]; i < firstColumn[p + 1]; ++i)
      if (!writeColumn(i, out)) return false;
    return true;
  });
  QByteArray trailer;
  for (uint64_t sum : columnSums) PutScalar<uint64_t>(trailer, sum);
  sums.Update(trailer.constData(), static_cast<size_t>(trailer.size()));
  PutScalar<uint64_t>(trailer, sums.Final());
  if (ok) ok = file.Write(trailer.constData(), static_cast<size_t>(trailer.size()));
  if (!ok || !file.Commit()) return fail(file.ErrorString());
  return true;
}

bool MemTable::LoadFromFile(const QString &path, QString *error) {
  Touch();
  auto fail = [&](const QString &why) {
    if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
    return false;
  };
  QFile file(path);
  QString reason;
  if (OpenRegularFile(file, QIODevice::ReadOnly | QIODevice::Unbuffered, &reason) != RegularFileOpen::Opened)
    return fail(reason);
  const uint64_t fileBytes = static_cast<uint64_t>(file.size());
  uint64_t remaining = fileBytes;
  StreamHash sums;
  // Reads exactly `bytes` of the header, never more than the file still holds; a size
  // read from a damaged file therefore fails here before anything that large is
  // allocated.
  auto get = [&](void *data, uint64_t bytes) {
    if (bytes > remaining ||
        (bytes && file.read(static_cast<char *>(data), static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)))
      return false;
    sums.Update(data, bytes);
    remaining -= bytes;
    return true;
  };
  const QString truncated = QStringLiteral("the file is truncated or damaged");

  char magic[sizeof kFileMagic];
  if (!get(magic, sizeof magic) || std::memcmp(magic, kFileMagic, sizeof magic) != 0)
    return fail(QStringLiteral("not a memory-table file"));
  uint32_t version = 0, fieldCount = 0;
  uint64_t n = 0;
  if (!get(&version, 4) || !get(&fieldCount, 4) || !get(&n, 8)) return fail(truncated);
  if (version != kFileVersion) return fail(QStringLiteral("unsupported memory-table file version %1").arg(version));
  if (fieldCount == 0 || fieldCount > kMaxFields || n >= static_cast<uint64_t>(INT_MAX) - 1) return fail(truncated);

  std::vector<MemField> defs(fieldCount);
  for (MemField &f : defs) {
    uint32_t nameBytes = 0;
    if (!get(&nameBytes, 4) || nameBytes == 0 || nameBytes > kMaxNameBytes) return fail(truncated);
    QByteArray name(static_cast<qsizetype>(nameBytes), '\0');
    uint8_t type = 0;
    int32_t size = 0;
    if (!get(name.data(), nameBytes) || !get(&type, 1) || !get(&size, 4)) return fail(truncated);
    f.name = QString::fromUtf8(name);
    f.type = static_cast<char>(type);
    f.size = size;
  }
  if (const QString problem = CheckFieldDefs(defs); !problem.isEmpty()) return fail(problem);

  // Where each column lies; the file must hold exactly the columns and the trailer.
  std::vector<ColumnJob> jobs(fieldCount);
  uint64_t offset = fileBytes - remaining + uint64_t{8} * fieldCount;
  for (uint32_t i = 0; i < fieldCount; ++i) {
    ColumnJob &job = jobs[i];
    if (!get(&job.textBytes, 8)) return fail(truncated);
    const bool numeric = defs[i].type == 'N';
    if (numeric ? job.textBytes != 0 : job.textBytes > fileBytes) return fail(truncated);
    job.offset = offset;
    offset += ColumnFileBytes(numeric, n, job.textBytes);  // no overflow: each term <= 16 * file
    if (offset > fileBytes) return fail(truncated);
  }
  if (offset + uint64_t{8} * (fieldCount + 1) != fileBytes) return fail(truncated);
  std::vector<uint64_t> trailer(fieldCount + 1);
  if (!file.seek(static_cast<qint64>(offset)) ||
      file.read(reinterpret_cast<char *>(trailer.data()), static_cast<qint64>(trailer.size() * 8)) !=
          static_cast<qint64>(trailer.size() * 8))
    return fail(truncated);
  sums.Update(trailer.data(), fieldCount * 8);
  if (sums.Final() != trailer[fieldCount]) return fail(QStringLiteral("the file is damaged (checksum mismatch)"));
  for (uint32_t i = 0; i < fieldCount; ++i) jobs[i].sum = trailer[i];

  // The columns, the largest first, each taken by the next free thread (the calling
  // one among them); each thread reads through a file of its own.
  std::vector<Column> columns(fieldCount);
  std::vector<uint32_t> order(fieldCount);
  for (uint32_t i = 0; i < fieldCount; ++i) {
    order[i] = i;
    columns[i].numeric = defs[i].type == 'N';
  }
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const uint64_t sa = ColumnFileBytes(columns[a].numeric, n, jobs[a].textBytes);
    const uint64_t sb = ColumnFileBytes(columns[b].numeric, n, jobs[b].textBytes);
    return sa != sb ? sa > sb : a < b;
  });
  std::atomic<size_t> next{0};
  auto work = [&](QFile &own) {
    for (size_t k; (k = next.fetch_add(1)) < order.size();) {
      ColumnJob &job = jobs[order[k]];
      try {
        job.failed = !LoadColumn(own, n, job, columns[order[k]]);
      } catch (const std::bad_alloc &) {
        job.failed = true;
      }
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads =
      fileBytes < kParallelLoadBytes ? 1 : std::min({kMaxLoadThreads, cores, static_cast<unsigned>(fieldCount)});
  RunSideBySide(threads, [&](size_t t) {
    if (t == 0) {
      work(file);
      return;
    }
    // A helper whose thread could not be started runs after the calling one and finds
    // the work done.
    QFile own(path);
    if (OpenRegularFile(own, QIODevice::ReadOnly | QIODevice::Unbuffered) == RegularFileOpen::Opened) work(own);
  });
  for (const ColumnJob &job : jobs)
    if (job.failed) return fail(truncated);

  d->defs = std::move(defs);
  d->columns = std::move(columns);
  d->count = n;
  d->pending = false;
  d->active = true;
  d->RecompileFilter();
  d->RebuildView();
  return true;
}
