// Generator of Turbo HAMLOG-style files: a logbook "HAMLOG.hdb" and a QTH master
// "HAMLOG.mst" in the dBase layout the import reads, a road-station definition file
// "道の駅.mcsv" and, for the demo, an award definition file. Makes the demo folder (a year of portable operation), the
// small test fixture with its special cases, and the large benchmark logbooks; deterministic from a seed. Texts are
// Shift-JIS bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QString>

// ---- dBase writing -------------------------------------------------------------

struct DbfFieldDef {
  std::string name;
  char type = 'C';
  int length = 0;  // 0-255
};

// A record as the bytes of each field, in field order; texts shorter than the field
// are padded with blanks, longer ones cut (never inside a two-byte character).
struct DbfRecordBytes {
  bool deleted = false;
  std::vector<std::string> fields;
};

// Streams a dBase file: header and descriptors, records, end-of-file byte; the record
// count is written into the header on Close.
class DbfWriter {
 public:
  DbfWriter();
  ~DbfWriter();
  bool Open(const QString &path, const std::vector<DbfFieldDef> &fields, QString *error);
  void Add(const DbfRecordBytes &record);
  bool Close(QString *error);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// The whole file in memory (for the small fixtures and damaged variants in tests).
std::string BuildDbfImage(const std::vector<DbfFieldDef> &fields, const std::vector<DbfRecordBytes> &records);

// ---- Records ---------------------------------------------------------------------

std::vector<DbfFieldDef> DefaultLogbookFields();
std::vector<DbfFieldDef> DefaultMasterFields();

struct HamlogQso {
  std::string calls, ign, code, gl, qsl, flag, his, my, freq, mode, name, qth, rmk1, rmk2;
  // As stored: a time kept in UTC (utc true) holds the UTC date and time.
  int year = 2024, month = 1, day = 1, hour = 0, minute = 0;
  bool utc = false;
  bool deleted = false;
};

struct HamlogPlace {
  std::string code, qth, flg, hed, eria, cfm, wkd;
  std::array<unsigned char, 6> ido{0, 0xFF, 0xFF, 0, 0, 0};  // no position
};

struct RoadStation {
  int prefecture = 0;  // 1-47
  int number = 0;
  std::string name;     // "道の駅 ..."
  std::string code;     // place code of its town
  std::string address;  // with the prefecture's name
  bool cancelled = false;
};

// A place of an award definition file.
struct AwardPlace {
  int prefecture = 0;  // 1-47
  int number = 0;
  std::string name;
  std::string code;     // place code of its town
  std::string address;  // with the prefecture's name
  bool cancelled = false;
};

// Records in a layout: fields found by name; unknown names are left blank.
DbfRecordBytes QsoRecord(const HamlogQso &qso, const std::vector<DbfFieldDef> &fields);
DbfRecordBytes PlaceRecord(const HamlogPlace &place, const std::vector<DbfFieldDef> &fields);

// The definition file text (Shift-JIS, CR LF lines): a header, the stations, and the
// cancelled ones marked "廃止" (which a reader skips).
std::string BuildRoadStationMcsv(const std::vector<RoadStation> &stations);

// An award definition file (Shift-JIS, CR LF lines): the header, one line per place
// ("PK-岡山県-0001,name,code,address"), cancelled places marked "廃止".
std::string BuildAwardMcsv(const std::string &symbol, const std::vector<AwardPlace> &places);

// Shift-JIS bytes of a UTF-8 literal.
std::string Sjis(const char *utf8);

// ---- Demo, fixture, benchmark ------------------------------------------------------

struct HamlogDemoOptions {
  int qsoCount = 3000;
  uint64_t seed = 1;
  int year = 2024;  // first year of operation
};

// The places of the demo's QTH master and its road stations (fixed tables).
std::vector<HamlogPlace> DemoPlaces();
std::vector<RoadStation> DemoRoadStations();
// The parks of the demo award "PK" (岡山県, 広島県, 島根県); the demo QSOs work some of
// them and leave the others, and one is cancelled.
std::vector<AwardPlace> DemoParks();
// The demo's award file, written beside its road-station file.
inline constexpr const char *kDemoAwardFileName = "park_award.mcsv";

// Produces the demo's QSOs one by one in time order, so that a logbook of a million
// QSOs is written without being held.
class HamlogQsoGenerator {
 public:
  explicit HamlogQsoGenerator(const HamlogDemoOptions &options);
  ~HamlogQsoGenerator();
  bool Next(HamlogQso *qso);  // false after qsoCount QSOs

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// The small fixture: a handful of QSOs with the cases the import must get right
// (UTC year end, every kind of frequency text, a deleted record, Shift-JIS Remarks with
// trail bytes '\\' and 'e', padding), a master with an unknown position and S/W
// positions, and a few road stations.
std::vector<HamlogQso> FixtureQsos();
std::vector<HamlogPlace> FixturePlaces();
std::vector<RoadStation> FixtureRoadStations();

// Writes "HAMLOG.hdb", "HAMLOG.mst" and "道の駅.mcsv" into `folder` (made when missing),
// for the demo also the award file kDemoAwardFileName.
bool WriteDemoFolder(const QString &folder, const HamlogDemoOptions &options, QString *error);
bool WriteFixtureFolder(const QString &folder, QString *error);
// Only a logbook of options.qsoCount QSOs (benchmarks), in the default layout.
bool WriteDemoLogbook(const QString &path, const HamlogDemoOptions &options, QString *error);
