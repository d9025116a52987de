/*
 * Produces test data for a logbook importer: dBase-style logbook (.hdb) and place-master (.mst)
 * files, plus CP932 CSV lists of road stations and award parks, written into one folder. Records
 * pass from plain structs through QsoRecord or PlaceRecord, which place values by field name, into
 * AppendRecordImage, which pads each field to its fixed width. BuildDbfImage assembles a whole
 * file in memory, while DbfWriter streams one in 4 MiB chunks and patches the record count on
 * Close, so it needs Open, then Add, then Close. A seeded generator simulates days and operating
 * sessions to emit any number of reproducible QSOs. A fixed fixture set covers edge cases such as
 * UTC date crossings, Shift-JIS bytes and padding.
 */
#include "HamlogGen.h"

#include "Cp932.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// ---- dBase writing -------------------------------------------------------------

namespace {

// Stores v low byte first in s[at] to s[at+3]; s must already be that long, since operator[] does
// not grow it.
void PutInt32(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// Stores the low 16 bits of v, low byte first, and drops the rest, e.g. 545 (0x221) becomes 0x21,
// 0x02.
void PutInt16(std::string &s, size_t at, uint32_t v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char((v >> 8) & 0xFF);
}

// Bytes per record: one leading deletion-flag byte plus each field's fixed width. The default
// logbook fields sum to 202, which gives 203.
int RecordLength(const std::vector<DbfFieldDef> &fields) {
  int n = 1;
  for (const auto &f : fields) n += f.length;
  return n;
}

// Builds the file header: a 32-byte prologue, one 32-byte descriptor per field and a 0x0D
// terminator. The record count goes at offset 4, the header size at 8 (32 + 32·n + 1, so 545 for
// the 16 logbook fields) and the record size at 10.
std::string HeaderImage(const std::vector<DbfFieldDef> &fields, uint32_t count) {
  std::string h(32, '\0');
  h[0] = 0x03;
  h[1] = char(124);  // last update 2024/06/01, as years since 1900
  h[2] = 6;
  h[3] = 1;
  PutInt32(h, 4, count);
  PutInt16(h, 8, uint32_t(32 + 32 * fields.size() + 1));
  PutInt16(h, 10, uint32_t(RecordLength(fields)));
  for (const auto &f : fields) {
    std::string d(32, '\0');
    // Names are cut to 10 bytes and byte 10 stays NUL, so even a 10-byte name is terminated. The
    // type goes at offset 11 and the width at 16 as a single byte, so a width must fit in one
    // byte.
    std::memcpy(d.data(), f.name.data(), std::min<size_t>(f.name.size(), 10));
    d[11] = f.type;
    d[16] = char(static_cast<unsigned char>(f.length));
    h += d;
  }
  h += char(0x0D);
  return h;
}

// Appends one record: ' ' or '*' for the deletion flag, then each field padded to its width.
// Missing trailing values count as empty and extra values are ignored. Text is padded with blanks
// and binary with NUL, so "JA1ABC" in the 12-byte CALLS becomes JA1ABC plus six blanks. Longer
// values are cut.
void AppendRecordImage(std::string &out, const std::vector<DbfFieldDef> &fields, const DbfRecordBytes &r) {
  out += r.deleted ? '*' : ' ';
  for (size_t i = 0; i < fields.size(); ++i) {
    const size_t len = size_t(fields[i].length);
    const std::string empty;
    const std::string &v = i < r.fields.size() ? r.fields[i] : empty;
    // Binary fields are given whole; texts are cut on a character boundary.
    const bool binary = fields[i].type == 'B' || fields[i].type == 'D' || fields[i].type == 'T';
    // The padding on the next line is len - n, so n must not exceed the field width.
    const size_t n = binary ? std::min(v.size(), len) : Cp932CutLength(v, len);
    out.append(v, 0, n);
    out.append(len - n, binary ? '\0' : ' ');
  }
}

}  // namespace

// State of a streaming write. Records gather in buffer and reach the file in chunks, and Close
// patches count into the header. Once set, failed stays set until the next Open; later chunks are
// still written, and the error is reported at Close.
struct DbfWriter::Impl {
  QFile file;
  std::vector<DbfFieldDef> fields;
  std::string buffer;
  uint32_t count = 0;
  bool failed = false;

  // Writes the whole buffer and marks the writer failed on a short write. The buffer is cleared
  // either way, so a failed chunk is dropped, not retried.
  void Flush() {
    if (!buffer.empty() && file.write(buffer.data(), qint64(buffer.size())) != qint64(buffer.size())) failed = true;
    buffer.clear();
  }
};

DbfWriter::DbfWriter() : d(std::make_unique<Impl>()) {}
DbfWriter::~DbfWriter() = default;

// Resets all state so a writer can be reused, creates or truncates the file and queues the header.
// Nothing reaches disk yet. error must point to a valid string, since it is written on failure.
bool DbfWriter::Open(const QString &path, const std::vector<DbfFieldDef> &fields, QString *error) {
  d->fields = fields;
  d->count = 0;
  d->failed = false;
  d->file.setFileName(path);
  if (!d->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    *error = path + QStringLiteral(": ") + d->file.errorString();
    return false;
  }
  // The count is unknown while streaming, so 0 goes in now and Close overwrites offset 4.
  d->buffer = HeaderImage(fields, 0);
  return true;
}

// Buffers one record and flushes once 4 MiB (4 << 20 bytes) have gathered, which keeps memory
// bounded for large logbooks. Write errors surface only at Close.
void DbfWriter::Add(const DbfRecordBytes &record) {
  AppendRecordImage(d->buffer, d->fields, record);
  ++d->count;
  if (d->buffer.size() >= (4u << 20)) d->Flush();
}

// Appends the 0x1A end marker, writes what is left, then seeks back to offset 4 to store the real
// record count. The count patch is skipped after a failed write. The file is closed in every case,
// and on failure error gets the file name and its error text.
bool DbfWriter::Close(QString *error) {
  d->buffer += char(0x1A);
  d->Flush();
  std::string count(4, '\0');
  PutInt32(count, 0, d->count);
  if (!d->failed && (!d->file.seek(4) || d->file.write(count.data(), 4) != 4)) d->failed = true;
  d->file.close();
  if (d->failed) *error = d->file.fileName() + QStringLiteral(": ") + d->file.errorString();
  return !d->failed;
}

// In-memory counterpart of Open, Add and Close for small record sets. The count is known up front,
// so no patch is needed, and the bytes come out the same as from the streaming path.
std::string BuildDbfImage(const std::vector<DbfFieldDef> &fields, const std::vector<DbfRecordBytes> &records) {
  std::string out = HeaderImage(fields, uint32_t(records.size()));
  for (const auto &r : records) AppendRecordImage(out, fields, r);
  out += char(0x1A);
  return out;
}

// ---- Records ---------------------------------------------------------------------

std::vector<DbfFieldDef> DefaultLogbookFields() {
  // Logbook layout. Texts are type C, while DATE (4 bytes) and TIME (2 bytes) are binary types
  // that QsoRecord fills with raw numbers. QsoRecord finds fields by name, so this list can be
  // reordered or trimmed.
  return {{"CALLS", 'C', 12}, {"IGN", 'C', 1},  {"DATE", 'D', 4},  {"TIME", 'T', 2}, {"CODE", 'C', 6}, {"GL", 'C', 6},
          {"QSL", 'C', 3},    {"FLAG", 'C', 2}, {"HIS", 'C', 3},   {"MY", 'C', 3},   {"FREQ", 'C', 7}, {"MODE", 'C', 5},
          {"NAME", 'C', 12},  {"QTH", 'C', 28}, {"RMK1", 'C', 54}, {"RMK2", 'C', 54}};
}

std::vector<DbfFieldDef> DefaultMasterFields() {
  // Place-master layout. IDO is a 6-byte binary position filled from HamlogPlace::ido.
  return {{"CODE", 'C', 6}, {"QTH", 'C', 28}, {"FLG", 'C', 1}, {"HED", 'C', 1},
          {"ERIA", 'C', 2}, {"CFM", 'C', 1},  {"WKD", 'C', 1}, {"IDO", 'B', 6}};
}

// Converts a UTF-8 literal in this file to the CP932 bytes that every text field and CSV here is
// stored in.
std::string Sjis(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

// Builds one logbook record whose values match fields by name. Unknown names get an empty value,
// which AppendRecordImage then pads. Strings are taken as already-encoded bytes.
DbfRecordBytes QsoRecord(const HamlogQso &q, const std::vector<DbfFieldDef> &fields) {
  DbfRecordBytes r;
  r.deleted = q.deleted;
  r.fields.reserve(fields.size());
  for (const auto &f : fields) {
    const std::string &n = f.name;
    // DATE stores the year as two bytes, century and year-in-century, then month and day:
    // 2024-03-15 gives 20, 24, 3, 15. TIME stores hour and minute, with the minute's top bit set
    // for a UTC time: 14:30 UTC gives 14, 0x9E.
    if (n == "CALLS")
      r.fields.push_back(q.calls);
    else if (n == "IGN")
      r.fields.push_back(q.ign);
    else if (n == "DATE")
      r.fields.push_back(std::string{char(q.year / 100), char(q.year % 100), char(q.month), char(q.day)});
    else if (n == "TIME")
      r.fields.push_back(std::string{char(q.hour), char(q.minute | (q.utc ? 0x80 : 0))});
    else if (n == "CODE")
      r.fields.push_back(q.code);
    else if (n == "GL")
      r.fields.push_back(q.gl);
    else if (n == "QSL")
      r.fields.push_back(q.qsl);
    else if (n == "FLAG")
      r.fields.push_back(q.flag);
    else if (n == "HIS")
      r.fields.push_back(q.his);
    else if (n == "MY")
      r.fields.push_back(q.my);
    else if (n == "FREQ")
      r.fields.push_back(q.freq);
    else if (n == "MODE")
      r.fields.push_back(q.mode);
    else if (n == "NAME")
      r.fields.push_back(q.name);
    else if (n == "QTH")
      r.fields.push_back(q.qth);
    else if (n == "RMK1")
      r.fields.push_back(q.rmk1);
    else if (n == "RMK2")
      r.fields.push_back(q.rmk2);
    else
      r.fields.emplace_back();
  }
  return r;
}

// Applies the same name-driven mapping to a master record and leaves the deletion flag at its
// default. IDO is copied byte for byte.
DbfRecordBytes PlaceRecord(const HamlogPlace &p, const std::vector<DbfFieldDef> &fields) {
  DbfRecordBytes r;
  for (const auto &f : fields) {
    const std::string &n = f.name;
    if (n == "CODE")
      r.fields.push_back(p.code);
    else if (n == "QTH")
      r.fields.push_back(p.qth);
    else if (n == "FLG")
      r.fields.push_back(p.flg);
    else if (n == "HED")
      r.fields.push_back(p.hed);
    else if (n == "ERIA")
      r.fields.push_back(p.eria);
    else if (n == "CFM")
      r.fields.push_back(p.cfm);
    else if (n == "WKD")
      r.fields.push_back(p.wkd);
    else if (n == "IDO")
      r.fields.emplace_back(reinterpret_cast<const char *>(p.ido.data()), p.ido.size());
    else
      r.fields.emplace_back();
  }
  return r;
}

namespace {

// Indexed by prefecture number minus one, for numbers 1 to 47. Callers wrap the index with (n - 1
// + 47) % 47, so 31 selects index 30 (岡山県) and 0 selects the last entry.
const char *const kPrefectureNames[47] = {
    "北海道", "青森県", "岩手県", "秋田県", "山形県", "宮城県", "福島県", "新潟県", "長野県", "東京都",
    "神奈川", "千葉県", "埼玉県", "茨城県", "栃木県", "群馬県", "山梨県", "静岡県", "岐阜県", "愛知県",
    "三重県", "京都府", "滋賀県", "奈良県", "大阪府", "和歌山", "兵庫県", "富山県", "福井県", "石川県",
    "岡山県", "島根県", "山口県", "鳥取県", "広島県", "香川県", "徳島県", "愛媛県", "高知県", "福岡県",
    "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島", "沖縄県"};

}  // namespace

// Builds the road-station list as CP932 CSV with CRLF line ends: a header row, then one row per
// station such as □31岡山県-01,name,code,address, with (廃止) added to a cancelled station's name.
// Name, code and address are copied as given, so they must already be CP932 bytes.
std::string BuildRoadStationMcsv(const std::vector<RoadStation> &stations) {
  std::string out = Sjis("道の駅リスト (KESTOVA デモ),名称,Code,所在地\r\n");
  char num[16];
  for (const auto &s : stations) {
    std::snprintf(num, sizeof num, "%02d", s.prefecture);
    std::string line = Sjis("□") + num + Sjis(kPrefectureNames[(s.prefecture - 1 + 47) % 47]) + "-";
    std::snprintf(num, sizeof num, "%02d", s.number);
    line += num;
    line += "," + s.name + (s.cancelled ? Sjis("(廃止)") : std::string()) + "," + s.code + "," + s.address;
    out += line + "\r\n";
  }
  return out;
}

// Builds an award list in the same layout. The reference joins symbol, the prefecture name and a
// four-digit number, so PK, prefecture 31, number 1 gives PK-岡山県-0001.
std::string BuildAwardMcsv(const std::string &symbol, const std::vector<AwardPlace> &places) {
  std::string out = Sjis("アワード,名称,Code,所在地\r\n");
  char num[16];
  for (const auto &p : places) {
    // "PK-岡山県-0001": the loader takes the prefecture's name out of the reference.
    std::snprintf(num, sizeof num, "%04d", p.number);
    std::string line = symbol + "-" + Sjis(kPrefectureNames[(p.prefecture - 1 + 47) % 47]) + "-" + num;
    line += "," + p.name + (p.cancelled ? Sjis("(廃止)") : std::string()) + "," + p.code + "," + p.address;
    out += line + "\r\n";
  }
  return out;
}

// ---- Demo data ---------------------------------------------------------------------

namespace {

// Deterministic on every platform (the standard distributions are not).
struct Rng {
  // Only the state advances. Each Next adds a fixed step and scrambles the sum, so the sequence
  // depends on the seed alone.
  uint64_t state;
  // The seed is multiplied and offset into the start state, so a seed of 0 still starts from a
  // nonzero state.
  explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Below returns 0 to n-1 from the remainder, and 0 for n of 1 or less. Between is inclusive at
  // both ends, so Between(2, 9) gives one of eight values. Chance(p) is true about p percent of
  // the time.
  int Below(int n) { return n <= 1 ? 0 : int(Next() % uint64_t(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T>
  const T &Pick(const std::vector<T> &v) {
    return v[size_t(Below(int(v.size())))];
  }
};

// The degrees and minutes feed MakePlace's 6-byte position. The code's first two digits feed
// CallArea and the prefecture filters.
struct PlaceDef {
  const char *code;
  const char *name;
  int latDeg, latMin, lonDeg, lonMin;  // approximate, for the master's position
};

// Places of the demo's QTH master: cities (JCC, 4 or 6 digits), districts (JCG, 5
// digits, names ending in 郡) with their towns (a letter after the number), and places
// that no longer exist (a "*" in the name).
const PlaceDef kPlaces[] = {
    {"0101", "札幌市", 43, 3, 141, 21},        {"0102", "函館市", 41, 46, 140, 43},
    {"1001", "八王子市", 35, 39, 139, 20},     {"1002", "立川市", 35, 42, 139, 25},
    {"100101", "千代田区", 35, 41, 139, 45},   {"100104", "新宿区", 35, 41, 139, 42},
    {"2702", "姫路市", 34, 48, 134, 41},       {"2703", "明石市", 34, 38, 134, 59},
    {"3101", "岡山市", 34, 39, 133, 55},       {"3102", "倉敷市", 34, 35, 133, 46},
    {"3103", "津山市", 35, 4, 134, 0},         {"3104", "玉野市", 34, 29, 133, 56},
    {"3105", "笠岡市", 34, 30, 133, 30},       {"3106", "井原市", 34, 35, 133, 27},
    {"3107", "総社市", 34, 40, 133, 44},       {"3108", "高梁市", 34, 47, 133, 37},
    {"31003", "*御津郡", 34, 50, 133, 52},     {"31003A", "*建部町", 34, 53, 133, 52},
    {"31005", "苫田郡", 35, 6, 133, 55},       {"31005A", "鏡野町", 35, 5, 133, 56},
    {"31008", "真庭郡", 35, 10, 133, 35},      {"31008B", "新庄村", 35, 10, 133, 34},
    {"3201", "松江市", 35, 28, 133, 3},        {"3202", "浜田市", 34, 53, 132, 5},
    {"3203", "出雲市", 35, 22, 132, 45},       {"32010", "隠岐郡", 36, 12, 133, 19},
    {"32010A", "隠岐の島町", 36, 12, 133, 19}, {"32010C", "海士町", 36, 5, 133, 6},
    {"3301", "下関市", 33, 57, 130, 56},       {"3302", "宇部市", 33, 57, 131, 14},
    {"3303", "山口市", 34, 11, 131, 28},       {"33002", "大島郡", 33, 55, 132, 13},
    {"33002A", "周防大島町", 33, 55, 132, 13}, {"3401", "鳥取市", 35, 30, 134, 14},
    {"3402", "米子市", 35, 26, 133, 20},       {"3403", "倉吉市", 35, 25, 133, 49},
    {"34004", "八頭郡", 35, 17, 134, 15},      {"34004A", "智頭町", 35, 16, 134, 13},
    {"3501", "広島市", 34, 23, 132, 27},       {"3502", "呉市", 34, 14, 132, 33},
    {"3504", "三原市", 34, 24, 133, 5},        {"3505", "尾道市", 34, 24, 133, 12},
    {"3506", "福山市", 34, 29, 133, 21},       {"35006", "山県郡", 34, 40, 132, 32},
    {"35006A", "北広島町", 34, 40, 132, 32},   {"35006B", "安芸太田町", 34, 34, 132, 14},
    {"3601", "高松市", 34, 20, 134, 3},        {"3602", "丸亀市", 34, 17, 133, 47},
    {"36002", "小豆郡", 34, 29, 134, 11},      {"36002A", "土庄町", 34, 29, 134, 11},
    {"36002B", "小豆島町", 34, 29, 134, 14},   {"3801", "松山市", 33, 50, 132, 46},
    {"3802", "今治市", 34, 4, 133, 0},         {"38005", "上浮穴郡", 33, 39, 132, 54},
    {"38005A", "久万高原町", 33, 39, 132, 54},
};

// Prefecture and number form the list reference. code must equal a kPlaces code for StartSession
// to tie the station to a session.
struct StationDef {
  int prefecture;
  int number;
  const char *name;
  const char *code;
  const char *address;
  bool cancelled;
};

// Cancelled stations still appear in the lists but are never chosen for a session.
const StationDef kStations[] = {
    {31, 1, "道の駅 みやまの里", "3101", "岡山県岡山市北区宮山", false},
    {31, 2, "道の駅 くらの港", "3102", "岡山県倉敷市港町", false},
    {31, 3, "道の駅 つやま川", "3103", "岡山県津山市川辺", false},
    {31, 5, "道の駅 かがみの", "31005A", "岡山県苫田郡鏡野町中", false},
    {31, 8, "道の駅 しんじょう", "31008B", "岡山県真庭郡新庄村", false},
    {31, 9, "道の駅 ふるさと", "3108", "岡山県高梁市旧町", true},
    {31, 12, "道の駅 かさおか湾", "3105", "岡山県笠岡市湾岸", false},
    {35, 1, "道の駅 ひろしま北", "35006A", "広島県山県郡北広島町", false},
    {35, 4, "道の駅 みはら海", "3504", "広島県三原市本町", false},
    {35, 7, "道の駅 おのみち坂", "3505", "広島県尾道市坂町", false},
    {32, 2, "道の駅 いずも浜", "3203", "島根県出雲市浜町", false},
    {32, 6, "道の駅 おきのしま", "32010A", "島根県隠岐郡隠岐の島町", false},
    {34, 3, "道の駅 ちづの森", "34004A", "鳥取県八頭郡智頭町", false},
    {34, 10, "道の駅 よなごの空", "3402", "鳥取県米子市空港", false},
    {36, 1, "道の駅 しょうどしま", "36002B", "香川県小豆郡小豆島町", false},
    {38, 11, "道の駅 くまこうげん", "38005A", "愛媛県上浮穴郡久万高原町", false},
};

// The parks of the demo award "PK". The demo's sessions at a visited park's place
// write its reference into the Remarks now and then; the others stay unworked.
struct ParkDef {
  int prefecture;
  int number;
  const char *name;
  const char *code;
  const char *address;
  bool visited;
  bool cancelled;
};

// code ties a park to a kPlaces code. PlaceRemarks tags only visited parks, so the entries with
// visited false, the cancelled one among them, never appear in generated remarks.
const ParkDef kParks[] = {
    {31, 1, "旭川河畔公園", "3101", "岡山県岡山市北区", true, false},
    {31, 2, "鷲羽山公園", "3102", "岡山県倉敷市下津井", true, false},
    {31, 3, "鶴山公園", "3103", "岡山県津山市山下", true, false},
    {31, 4, "玉野海浜公園", "3104", "岡山県玉野市", false, false},
    {31, 5, "奥津渓", "31005A", "岡山県苫田郡鏡野町", true, false},
    {31, 6, "蒜山高原", "31008B", "岡山県真庭郡新庄村", false, false},
    {31, 7, "高梁川公園", "3108", "岡山県高梁市", false, true},
    {35, 1, "比治山公園", "3501", "広島県広島市", true, false},
    {35, 2, "千光寺公園", "3505", "広島県尾道市", false, false},
    {32, 1, "宍道湖公園", "3201", "島根県松江市", true, false},
};

// Maps a code's first two digits to a call-area digit by prefecture range: 3101 gives 31, area 4;
// 0101 gives 1, area 8; 1001 gives 10, area 1. Anything unmatched, including 40 and above or text
// that atoi reads as 0, gives 6.
int CallArea(const std::string &code) {
  const int pref = std::atoi(code.substr(0, 2).c_str());
  if (pref == 1) return 8;
  if (pref >= 2 && pref <= 7) return 7;
  if (pref == 8 || pref == 9) return 0;
  if (pref >= 10 && pref <= 17) return 1;
  if (pref >= 18 && pref <= 21) return 2;
  if (pref >= 22 && pref <= 27) return 3;
  if (pref >= 28 && pref <= 30) return 9;
  if (pref >= 31 && pref <= 35) return 4;
  if (pref >= 36 && pref <= 39) return 5;
  return 6;
}

// Turns a table place into a master record with a CP932 name, flags at "0" and an empty HED.
// Latitude and longitude each get degrees, minutes and a third byte derived from the minutes: 札幌市
// (43°3', 141°21') gives (3·7 + 21·3) % 60 = 24 and (24 + 17) % 60 = 41.
HamlogPlace MakePlace(const PlaceDef &p) {
  HamlogPlace h;
  h.code = p.code;
  h.qth = Sjis(p.name);
  h.flg = "0";
  h.hed = "";
  h.eria = std::to_string(CallArea(p.code));
  h.cfm = "0";
  h.wkd = "0";
  const int sec = (p.latMin * 7 + p.lonMin * 3) % 60;
  h.ido = {static_cast<unsigned char>(p.latDeg), static_cast<unsigned char>(p.latMin),
           static_cast<unsigned char>(sec),      static_cast<unsigned char>(p.lonDeg),
           static_cast<unsigned char>(p.lonMin), static_cast<unsigned char>((sec + 17) % 60)};
  return h;
}

// Converts the Japanese name and address to CP932; code stays ASCII.
RoadStation MakeStation(const StationDef &s) {
  return RoadStation{s.prefecture, s.number, Sjis(s.name), s.code, Sjis(s.address), s.cancelled};
}

}  // namespace

// Each demo list is rebuilt from its table on every call, in table order.
std::vector<HamlogPlace> DemoPlaces() {
  std::vector<HamlogPlace> v;
  for (const auto &p : kPlaces) v.push_back(MakePlace(p));
  return v;
}

std::vector<RoadStation> DemoRoadStations() {
  std::vector<RoadStation> v;
  for (const auto &s : kStations) v.push_back(MakeStation(s));
  return v;
}

std::vector<AwardPlace> DemoParks() {
  std::vector<AwardPlace> v;
  for (const auto &p : kParks)
    v.push_back(AwardPlace{p.prefecture, p.number, Sjis(p.name), p.code, Sjis(p.address), p.cancelled});
  return v;
}

// ---- QSO generator ---------------------------------------------------------------

namespace {

// A band offers three frequency texts and three modes. A session fixes one mode index for all its
// QSOs, while each QSO draws its own frequency. weight is the band's share in the session draw.
struct Band {
  const char *freqs[3];
  const char *modes[3];
  int weight;
};

// The weights add up to 101, so 7 MHz (weight 22) gets about a fifth of sessions.
const Band kBands[] = {
    {{"1.910", "1.810", "1.912"}, {"CW", "CW", "SSB"}, 2},
    {{"3.535", "3.525", "3.580"}, {"CW", "SSB", "FT8"}, 4},
    {{"7.025", "7.130", "7.041"}, {"CW", "SSB", "FT8"}, 22},
    {{"10.125", "10.136", "10.110"}, {"CW", "FT8", "CW"}, 5},
    {{"14.050", "14.200", "14.074"}, {"CW", "SSB", "FT8"}, 8},
    {{"18.100", "18.140", "18.080"}, {"FT8", "SSB", "CW"}, 3},
    {{"21.050", "21.300", "21.074"}, {"CW", "SSB", "FT8"}, 6},
    {{"24.900", "24.940", "24.915"}, {"CW", "SSB", "FT8"}, 2},
    {{"28.500", "29.300", "28.050"}, {"SSB", "FM", "CW"}, 5},
    {{"50.200", "50.313", "51.000"}, {"SSB", "FT8", "FM"}, 12},
    {{"144.12", "145.00", "144.05"}, {"SSB", "FM", "CW"}, 14},
    {{"433.00", "430", "432.10"}, {"FM", "FM", "SSB"}, 12},
    {{"1295", "1294.5", "1295.0"}, {"FM", "FM", "SSB"}, 3},
    {{"2400", "2427", "2424"}, {"FM", "SSB", "FM"}, 1},
    {{"5760", "5760.1", "5760"}, {"SSB", "FM", "CW"}, 1},
    {{"10368", "10368.1", "10368"}, {"SSB", "CW", "FM"}, 1},
};

const char *const kJaPrefixes[] = {"JA", "JH", "JR", "JE", "JF", "JG", "JI", "JJ",
                                   "JK", "JL", "JM", "JN", "JO", "JP", "JQ", "JS"};
// Used only for DX contacts, which get no place, name or grid and are logged in UTC.
const char *const kDxCalls[] = {"W6ABC", "K1ZZ",   "N7XY",   "VK2DX",  "VK4KW", "ZL1AB",  "BV2AA",
                                "HL2KZ", "DS5QDR", "BY4AOM", "UA0LCZ", "RA9AA", "DL1ABC", "F5XYZ",
                                "G4ABC", "YB0ABC", "9M2AX",  "DU1KT",  "KH6ZZ", "KL7AA",  "VE7XYZ"};
// Mixes kanji, half-width katakana and Latin names, so the NAME field holds characters of
// different byte widths.
const char *const kNames[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村",
                              "ﾀﾅｶ",  "ｻﾄｳ",  "ﾖｼﾀﾞ", "小林", "加藤", "Bob",  "John", "Mike"};
// Six empty entries leave about a third of QSOs with no note. The rest mix half-width and
// full-width text.
const char *const kNotes[] = {"",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "ｿﾌﾄｳｪｱ更新",
                              "表示OK",
                              "テスト送信",
                              "fb qso tnx",
                              "QSL via JARL",
                              "移動運用",
                              "お久しぶり",
                              "ﾓｰﾋﾞﾙ",
                              "ソーラー電源",
                              "ＱＳＯ ｔｎｘ",
                              "初QSO",
                              "rig: FT-991A ant: gp"};

// Contest weekends (month, day) of a year.
const int kContestDays[][2] = {{1, 2}, {4, 29}, {6, 8}, {8, 3}, {10, 14}, {11, 3}};

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12, since it indexes the table directly.
int DaysIn(int y, int m) {
  static const int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : d[m - 1];
}

// Steps forward one day at a time, rolling over month and year; an n of 0 or less changes nothing.
// For example, 2024-02-28 plus 2 gives 2024-03-01.
void AddDays(int &y, int &m, int &d, int n) {
  while (n-- > 0) {
    if (++d > DaysIn(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

// Steps back one day, so 2024-03-01 becomes 2024-02-29 and 2024-01-01 becomes 2023-12-31. The
// month is decremented before DaysIn, so the new month's length is used.
void PreviousDay(int &y, int &m, int &d) {
  if (--d < 1) {
    if (--m < 1) {
      m = 12;
      --y;
    }
    d = DaysIn(y, m);
  }
}

}  // namespace

// Generator state. The simulated date and JST clock move only forward as QSOs are produced. A day
// holds several sessions, and each session fixes a place, band, mode, remark spelling, optional
// road station and whether times are logged in UTC.
struct HamlogQsoGenerator::Impl {
  HamlogDemoOptions options;
  Rng rng;
  // QSOs made so far, compared against options.qsoCount.
  int produced = 0;
  int perDay = 50;
  std::vector<PlaceDef> operable;     // places one can operate from (no district, no "*")
  std::vector<std::string> regulars;  // call signs that call again and again
  std::vector<std::string> names, notes;
  std::vector<HamlogPlace> places;
  // The current day and session.
  int year, month, day;
  int minuteOfDay = 0;  // JST
  // QSOs still to log today and in the current session; when either reaches zero, Next moves on.
  int leftToday = 0;
  int leftInSession = 0;
  const PlaceDef *place = nullptr;
  std::string prefecture = "31";  // of the day's trip
  int stationNumber = 0;          // road station of the session, 0 = none
  // Index into kBands for the current session.
  int band = 2;
  int modeIndex = 0;
  // 0 to 9; picks one spelling of the place, station and park references for the whole session.
  int remarkStyle = 0;
  bool contest = false;
  bool utcSession = false;

  // Order matters: the Rng is seeded first and the 600 regular calls are drawn from it before the
  // first day, so a given seed yields the same calls and log. perDay is qsoCount / 60 clamped to
  // 40..900: 6000 QSOs give 100 a day, 1000 give 40 and 100000 give 900.
  explicit Impl(const HamlogDemoOptions &o) : options(o), rng(o.seed), year(o.year), month(1), day(1) {
    for (const auto &p : kPlaces) {
      const std::string code = p.code;
      // Five-character codes are districts, where nobody operates. Their six-character towns are
      // kept unless their names are starred.
      const bool district = code.size() == 5;
      if (!district && p.name[0] != '*') operable.push_back(p);
    }
    for (const char *n : kNames) names.push_back(Sjis(n));
    for (const char *n : kNotes) notes.push_back(Sjis(n));
    places = DemoPlaces();
    for (int i = 0; i < 600; ++i) regulars.push_back(RandomJaCall());
    perDay = std::clamp(o.qsoCount / 60, 40, 900);
    StartDay(true);
  }

  // About 4% of calls are JD1 with no area digit added. Calls in areas 1-4 take a 7K to 7N prefix
  // 12% of the time, and the rest use a J prefix plus the area digit. JA calls get a two-letter
  // suffix 30% of the time and three letters otherwise, so JA3 plus QR gives JA3QR.
  std::string RandomJaCall() {
    std::string c;
    const int area = rng.Below(10);
    const int kind = rng.Below(100);
    if (kind < 4) {
      c = "JD1";
    } else if (kind < 16 && area >= 1 && area <= 4) {
      c = std::string("7") + char('K' + rng.Below(4)) + char('0' + area);
    } else {
      c = std::string(kJaPrefixes[rng.Below(16)]) + char('0' + area);
    }
    const int letters = c.rfind("JA", 0) == 0 && rng.Chance(30) ? 2 : 3;
    for (int i = 0; i < letters; ++i) c += char('A' + rng.Below(26));
    return c;
  }

  // Matches only month and day, so the same dates are contest days every year.
  bool IsContestDay() const {
    for (const auto &cd : kContestDays)
      if (cd[0] == month && cd[1] == day) return true;
    return false;
  }

  // Begins a day. Except on the first day, it skips ahead a random number of days. It then picks
  // the trip's prefecture (40% 31, 52% a neighbour, 8% a far one), sets today's quota and a start
  // between 06:00 and 09:00, and opens the first session. A contest day doubles the quota;
  // otherwise it is perDay ± half, e.g. 50 to 150 for a perDay of 100.
  void StartDay(bool first) {
    if (!first) {
      // Weekends and holidays, about once a week for the demo; daily for big logbooks.
      const int gap = perDay >= 300 ? 1 : rng.Between(2, 9);
      AddDays(year, month, day, gap);
    }
    // The home prefecture most days, its neighbours often, now and then a far trip.
    static const char *const kNear[] = {"27", "32", "33", "34", "35", "36", "38"};
    static const char *const kFar[] = {"01", "10"};
    const int where = rng.Below(100);
    prefecture = where < 40 ? "31" : where < 92 ? kNear[rng.Below(7)] : kFar[rng.Below(2)];
    contest = IsContestDay();
    leftToday = contest ? perDay * 2 : rng.Between(perDay / 2, perDay * 3 / 2);
    minuteOfDay = rng.Between(6 * 60, 9 * 60);
    // The very first operation of the year starts just after midnight Japan time on
    // New Year's Day, so its QSOs kept in UTC fall on the last day of the year before.
    if (first && month == 1 && day == 1) minuteOfDay = rng.Between(5, 40);
    StartSession();
  }

  // Picks an operable place in the day's prefecture, or any operable place if none matches. Each
  // non-cancelled station at that place is chosen with 60% odds, and a later match replaces an
  // earlier one. The session lasts 15 to 80 QSOs (200 in a contest) but never more than today's
  // remaining quota.
  void StartSession() {
    std::vector<const PlaceDef *> here;
    for (const auto &p : operable)
      if (std::string(p.code).compare(0, 2, prefecture) == 0) here.push_back(&p);
    place =
        here.empty() ? &operable[size_t(rng.Below(int(operable.size())))] : here[size_t(rng.Below(int(here.size())))];
    stationNumber = 0;
    for (const auto &s : kStations)
      if (!s.cancelled && std::string(s.code) == place->code && rng.Chance(60)) stationNumber = s.number;
    leftInSession = std::min(leftToday, rng.Between(15, contest ? 200 : 80));
    // Bands by weight.
    int total = 0;
    for (const auto &b : kBands) total += b.weight;
    // Weighted draw: r loses band weights until it falls inside one. For r = 7, 5 is left after
    // 1.8 MHz and 1 after 3.5 MHz, so the draw stops at 7 MHz (index 2). Since r is below the
    // total, band stays in range.
    int r = rng.Below(total);
    band = 0;
    while (r >= kBands[band].weight) r -= kBands[band++].weight;
    // The mode is chosen once, so the whole session stays on one band and mode; 8% of sessions log
    // in UTC.
    modeIndex = rng.Below(3);
    remarkStyle = rng.Below(10);
    utcSession = rng.Chance(8);
  }

  // Builds the Remarks 2 text for the session's place. A six-character code ending in a letter is
  // a district town: styles 0-5 give JCG31005A, 6-7 give #31005/A and 8-9 give #31005A. Other
  // codes, including six-digit wards such as 100101, give JCC3101 for styles 0-7 and #3101
  // otherwise.
  std::string PlaceRemarks() {
    const std::string code = place->code;
    std::string s;
    if (code.size() == 6 && code.back() >= 'A') {
      // A town of a district: JCG, or the "#" form with or without the slash.
      const std::string number = code.substr(0, 5);
      if (remarkStyle < 6)
        s = "JCG" + code;
      else if (remarkStyle < 8)
        s = "#" + number + "/" + code.substr(5);
      else
        s = "#" + code;
    } else {
      s = remarkStyle < 8 ? "JCC" + code : "#" + code;
    }
    // Odd styles write the station as RS01, even ones as RS-1.
    if (stationNumber > 0) {
      char buf[16];
      std::snprintf(buf, sizeof buf, remarkStyle % 2 ? " RS%02d" : " RS-%d", stationNumber);
      s += buf;
    }
    // A park at this place: its reference in one of the spellings operators use
    // (PK-3, PK-3103, PK31-3), in most sessions.
    for (const auto &park : kParks) {
      // A park is tagged only for styles 0-6, only if visited and only at this place. style % 3
      // picks the spelling, so park 31-3 gives PK-3, PK-3103 or PK31-3.
      if (!park.visited || park.code != code || remarkStyle >= 7) continue;
      char buf[24];
      if (remarkStyle % 3 == 0)
        std::snprintf(buf, sizeof buf, " PK-%d", park.number);
      else if (remarkStyle % 3 == 1)
        std::snprintf(buf, sizeof buf, " PK-%02d%02d", park.prefecture, park.number);
      else
        std::snprintf(buf, sizeof buf, " PK%02d-%d", park.prefecture, park.number);
      s += buf;
    }
    // Contest sessions add a tag in one of three spellings, chosen by style % 3.
    if (contest) s += remarkStyle % 3 == 0 ? Sjis(" ｺﾝﾃｽﾄ") : remarkStyle % 3 == 1 ? " CONTEST" : Sjis(" ALL JA TEST");
    return s;
  }

  // Writes the next QSO into *q, or returns false once qsoCount QSOs exist. Before drawing, it
  // starts a new day when today's quota is spent or the clock is past 23:50. Otherwise, when the
  // session is spent, it moves on 20 to 90 minutes; a move ending at or past 23:00 starts a new
  // day instead of a new session.
  bool Next(HamlogQso *q) {
    if (produced >= options.qsoCount) return false;
    if (leftToday <= 0 || minuteOfDay >= 23 * 60 + 50)
      StartDay(false);
    else if (leftInSession <= 0) {
      minuteOfDay += rng.Between(20, 90);  // move to the next place
      if (minuteOfDay >= 23 * 60)
        StartDay(false);
      else
        StartSession();
    }
    *q = HamlogQso();
    const Band &b = kBands[band];
    // DX is likelier on busy HF bands: 12% on bands 0-8 with a weight of 5 or more (7, 10, 14, 21
    // and 28 MHz), 2% elsewhere. JA calls are regulars 55% of the time and freshly made otherwise.
    const bool dx = rng.Chance(b.weight >= 5 && band <= 8 ? 12 : 2);
    if (dx)
      q->calls = kDxCalls[rng.Below(int(std::size(kDxCalls)))];
    else
      q->calls = rng.Chance(55) ? regulars[size_t(rng.Below(int(regulars.size())))] : RandomJaCall();
    // Only JA stations can get an IGN value: 8% of them, half a digit and half P.
    if (!dx && rng.Chance(8)) q->ign = rng.Chance(50) ? std::string(1, char('0' + rng.Below(10))) : std::string("P");
    // Uses the first frequency 80% of the time; otherwise any of the three, the first included.
    q->freq = b.freqs[rng.Chance(80) ? 0 : rng.Below(3)];
    q->mode = b.modes[modeIndex];
    const bool cw = q->mode == "CW";
    const bool ft8 = q->mode == "FT8";
    if (ft8) {
      char buf[8];
      // FT8 reports are signed numbers with at least two digits, so -5 prints as -05 and 3 as +03.
      std::snprintf(buf, sizeof buf, "%+03d", rng.Between(-20, 5));
      q->his = buf;
      std::snprintf(buf, sizeof buf, "%+03d", rng.Between(-20, 5));
      q->my = buf;
    } else {
      // CW uses three-digit reports; other modes use two digits.
      q->his = cw ? (rng.Chance(70) ? "599" : "579") : (rng.Chance(70) ? "59" : "57");
      q->my = cw ? (rng.Chance(70) ? "599" : "589") : (rng.Chance(70) ? "59" : "55");
    }
    const int qslRoll = rng.Below(10);
    // A roll of 0-9 gives 60% J, 20% N, 10% JE and 10% empty.
    q->qsl = qslRoll < 6 ? "J" : qslRoll < 8 ? "N" : qslRoll < 9 ? "JE" : "";
    if (!dx) {
      // A JA partner takes a random master place. Starred places are gone, so they leave CODE and
      // QTH empty.
      const HamlogPlace &partner = places[size_t(rng.Below(int(places.size())))];
      if (partner.qth.find('*') == std::string::npos) {
        q->code = partner.code;
        q->qth = partner.qth;
      }
      if (rng.Chance(40)) q->name = names[size_t(rng.Below(int(names.size())))];
      if (rng.Chance(30)) {
        char gl[8];
        // Grid text is PM plus two digits, from 40 to 99.
        std::snprintf(gl, sizeof gl, "PM%d%d", rng.Between(4, 9), rng.Between(0, 9));
        q->gl = gl;
      }
    }
    q->rmk1 = notes[size_t(rng.Below(int(notes.size())))];
    // In a contest the note is replaced by the exchange: report, own place code and M or P, e.g.
    // 599 3101M.
    if (contest) q->rmk1 = std::string(cw ? "599" : "59") + " " + place->code + (rng.Chance(50) ? "M" : "P");
    q->rmk2 = PlaceRemarks();

    // The clock: a QSO every one to four minutes, faster in a contest.
    minuteOfDay += contest ? rng.Between(0, 2) : rng.Between(1, 4);
    // The clamp keeps the hour at 23 at most; the day itself changes only on a later call.
    if (minuteOfDay > 23 * 60 + 59) minuteOfDay = 23 * 60 + 59;
    int y = year, m = month, d = day;
    int h = minuteOfDay / 60, mi = minuteOfDay % 60;
    q->utc = dx || utcSession;
    // minuteOfDay is JST. A UTC QSO takes nine hours off and steps the date back when the hour
    // goes negative, so JST 07:05 on 2024-01-01 becomes 22:05 on 2023-12-31. Only the local copy
    // changes; the generator's own date is untouched.
    if (q->utc) {
      h -= 9;
      if (h < 0) {
        h += 24;
        PreviousDay(y, m, d);
      }
    }
    q->year = y;
    q->month = m;
    q->day = d;
    q->hour = h;
    q->minute = mi;
    q->deleted = rng.Below(500) == 0;  // now and then a QSO deleted in HAMLOG
    --leftToday;
    --leftInSession;
    ++produced;
    return true;
  }
};

// Thin wrappers over Impl; Next overwrites *qso completely.
HamlogQsoGenerator::HamlogQsoGenerator(const HamlogDemoOptions &options) : d(std::make_unique<Impl>(options)) {}
HamlogQsoGenerator::~HamlogQsoGenerator() = default;
bool HamlogQsoGenerator::Next(HamlogQso *qso) { return d->Next(qso); }

// ---- Fixture ---------------------------------------------------------------------

std::vector<HamlogQso> FixtureQsos() {
  std::vector<HamlogQso> v;
  // Fills the fields every fixture shares and returns the stored element so a caller can adjust
  // it. That reference is used only before the next add, since push_back may move the vector's
  // elements.
  auto add = [&](const char *call, int y, int mo, int d, int h, int mi, bool utc, const char *freq, const char *mode,
                 const char *rmk1, const char *rmk2) -> HamlogQso & {
    HamlogQso q;
    q.calls = call;
    q.year = y;
    q.month = mo;
    q.day = d;
    q.hour = h;
    q.minute = mi;
    q.utc = utc;
    q.freq = freq;
    q.mode = mode;
    q.his = "59";
    q.my = "59";
    q.qsl = "J";
    q.rmk1 = Sjis(rmk1);
    q.rmk2 = Sjis(rmk2);
    v.push_back(q);
    return v.back();
  };
  // 1: kept in UTC on the last evening of the year: Japan time is New Year's morning.
  add("W6ABC", 2023, 12, 31, 23, 30, true, "14.050", "CW", "", "JCC3101");
  // 2: Japan time, unchanged.
  add("JA1ABC", 2024, 3, 15, 7, 5, false, "7.025", "CW", "", "JCC3101 RS01");
  // 3-14: the frequency texts and their band keys.
  add("JH2XYZ", 2024, 3, 15, 7, 8, false, "28.5", "SSB", "", "JCC3101");
  add("JR3QRP", 2024, 3, 15, 7, 10, false, "144.12", "FM", "", "JCG31005A");
  add("7K1ABC", 2024, 3, 15, 7, 12, false, "430", "FM", "", "JCG31005A");
  add("7L2DEF", 2024, 3, 15, 7, 15, false, "1295", "FM", "", "#31008/B");
  add("7M3GHI", 2024, 3, 15, 7, 20, false, "2400", "FM", "", "#31008B");
  add("7N4JKL", 2024, 3, 15, 7, 21, false, "5760", "SSB", "", "#3101");
  add("JD1BAA", 2024, 3, 16, 9, 0, false, "10368", "SSB", "", "JCC3102");
  add("JA5AAA", 2024, 3, 16, 9, 3, false, "3.535", "CW", "", "JCC3102 CONTEST");
  add("JA6BBB", 2024, 3, 16, 9, 4, false, "1.9", "CW", "", "JCC3102 ｺﾝﾃｽﾄ");
  add("JA7CCC", 2024, 3, 16, 9, 6, false, "50.2", "SSB", "", "JCC3102 RS02");
  add("JA8DDD", 2024, 3, 16, 9, 9, false, "5.3", "SSB", "", "JCC3102");
  HamlogQso &emptyFreq = add("JA9EEE", 2024, 3, 16, 9, 12, false, "", "SSB", "", "JCC3102");
  emptyFreq.his = "";
  // 15: deleted in HAMLOG, imported all the same.
  add("JA0FFF", 2024, 3, 16, 9, 15, false, "7.025", "CW", "", "JCC3102").deleted = true;
  // 16: Shift-JIS Remarks whose second bytes are '\\' (ソ, 表) and 'e' (テ); upper case
  // must change the Latin letters only.
  add("JE1GGG", 2024, 3, 17, 10, 0, false, "7.130", "SSB", "ソフト表示テスト fb ｑｓｌ", "JCC3103 test");
  // 17: trailing blanks are trimmed, a trailing full-width blank stays; NUL padding.
  HamlogQso &pad = add("JF2HHH", 2024, 3, 17, 10, 5, false, "21.050", "CW", "  note  ", "JCC3103　");
  // Seven bytes with an embedded NUL. The length constructor keeps all of them, where a plain
  // literal would stop at the NUL.
  pad.name = std::string("ABC\0XYZ", 7);
  // 18: UTC crossing a month end in a leap year: 2024/02/29 20:00 U -> 03/01 05:00J.
  add("VK2DX", 2024, 2, 29, 20, 0, true, "21.074", "FT8", "", "JCC3104");
  // 19-20: a DX station in UTC on an ordinary day, and a portable JA with a suffix.
  add("DL1ABC", 2024, 6, 1, 3, 45, true, "18.100", "CW", "", "JCC3104");
  add("JG3III", 2024, 6, 1, 13, 0, false, "433.00", "FM", "", "JCC3104").ign = "4";
  return v;
}

std::vector<HamlogPlace> FixturePlaces() {
  std::vector<HamlogPlace> v;
  // Places appear in this list's order, each found by exact code, including the starred district
  // 31003.
  for (const char *code : {"3101", "3102", "3103", "31005", "31005A", "31003"})
    for (const auto &p : kPlaces)
      if (std::string(p.code) == code) v.push_back(MakePlace(p));
  // Position unknown.
  HamlogPlace unknown;
  unknown.code = "3104";
  unknown.qth = Sjis("玉野市");
  // Only code, qth and ido are set here; the other fields keep their defaults and are written as
  // blank padding.
  unknown.ido = {0, 0xFF, 0xFF, 0, 0, 0};
  v.push_back(unknown);
  // South and west bits.
  HamlogPlace sw;
  sw.code = "9999";
  sw.qth = Sjis("テスト地点");
  sw.ido = {35, 41, 0x96, 139, 41, 0x9E};
  v.push_back(sw);
  return v;
}

// Keeps only prefecture 31's seven stations, the cancelled one included.
std::vector<RoadStation> FixtureRoadStations() {
  std::vector<RoadStation> v;
  for (const auto &s : kStations)
    if (s.prefecture == 31) v.push_back(MakeStation(s));
  return v;
}

// ---- Folders ---------------------------------------------------------------------

namespace {

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed write leaves
// any earlier file intact.
bool WriteBytes(const QString &path, const std::string &bytes, QString *error) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
      !f.commit()) {
    *error = path + QStringLiteral(": ") + f.errorString();
    return false;
  }
  return true;
}

// Creates folder (mkpath also succeeds when it already exists), then writes the logbook, the place
// master and the road-station CSV, stopping at the first failure. With qsos, the logbook is built
// in memory; with a null qsos, it is streamed from the generator and options must then be
// non-null.
bool WriteFolder(const QString &folder, const std::vector<HamlogQso> *qsos, const HamlogDemoOptions *options,
                 const std::vector<HamlogPlace> &places, const std::vector<RoadStation> &stations, QString *error) {
  if (!QDir().mkpath(folder)) {
    *error = folder + QStringLiteral(": cannot create the folder");
    return false;
  }
  const QDir dir(folder);
  if (qsos) {
    const auto fields = DefaultLogbookFields();
    std::vector<DbfRecordBytes> records;
    for (const auto &q : *qsos) records.push_back(QsoRecord(q, fields));
    if (!WriteBytes(dir.filePath(QStringLiteral("HAMLOG.hdb")), BuildDbfImage(fields, records), error)) return false;
  } else if (!WriteDemoLogbook(dir.filePath(QStringLiteral("HAMLOG.hdb")), *options, error)) {
    return false;
  }
  const auto masterFields = DefaultMasterFields();
  std::vector<DbfRecordBytes> master;
  for (const auto &p : places) master.push_back(PlaceRecord(p, masterFields));
  // Because of the && chain, the CSV is not written if the master fails.
  return WriteBytes(dir.filePath(QStringLiteral("HAMLOG.mst")), BuildDbfImage(masterFields, master), error) &&
         WriteBytes(dir.filePath(QStringLiteral("道の駅.mcsv")), BuildRoadStationMcsv(stations), error);
}

}  // namespace

// Streams generated QSOs straight to disk, so memory stays bounded however large qsoCount is. The
// generator is created only after the file opens, and q is reused because Next resets it.
bool WriteDemoLogbook(const QString &path, const HamlogDemoOptions &options, QString *error) {
  const auto fields = DefaultLogbookFields();
  DbfWriter writer;
  if (!writer.Open(path, fields, error)) return false;
  HamlogQsoGenerator gen(options);
  HamlogQso q;
  while (gen.Next(&q)) writer.Add(QsoRecord(q, fields));
  return writer.Close(error);
}

// Writes the demo folder, then the PK award list under kDemoAwardFileName; the award file is
// written only if the folder succeeded.
bool WriteDemoFolder(const QString &folder, const HamlogDemoOptions &options, QString *error) {
  return WriteFolder(folder, nullptr, &options, DemoPlaces(), DemoRoadStations(), error) &&
         WriteBytes(QDir(folder).filePath(QString::fromLatin1(kDemoAwardFileName)), BuildAwardMcsv("PK", DemoParks()),
                    error);
}

// Writes the fixed fixture data; passing qsos makes WriteFolder build the logbook in memory.
bool WriteFixtureFolder(const QString &folder, QString *error) {
  const auto qsos = FixtureQsos();
  return WriteFolder(folder, &qsos, nullptr, FixturePlaces(), FixtureRoadStations(), error);
}
