// Decoding of the single fields of Turbo HAMLOG's logbook and QTH master: the binary
// date, time and position fields, the band key of a frequency text, and the cut and
// trim rule of text fields. Pure functions over bytes, so each rule can be checked by
// a table of cases without a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A record's date and time as stored: DATE gives century, year in century, month and
// day (signed bytes); TIME gives the hour (signed byte) and the minute in the low seven
// bits of its second byte, whose top bit says the time is kept in UTC.
struct HamlogStamp {
  int century = 0;
  int yearInCentury = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  bool utc = false;
};

// Fields shorter than 4 / 2 bytes read as if padded with zero bytes.
HamlogStamp DecodeHamlogStamp(std::string_view dateBytes, std::string_view timeBytes);

// "%02d%02d/%02d/%02d" of the four date bytes, e.g. "2024/03/15".
std::string DecodeHamlogDate(std::string_view dateBytes);
// "%02d:%02d" of hour and minute, then "U" (kept in UTC) or "J", e.g. "23:30U".
std::string DecodeHamlogTime(std::string_view timeBytes);

// The DATE2 / TIME2 texts of a record: a UTC time moved to Japan time (+9 hours across
// day, month and year ends) and marked "J"; a Japan time as stored. nullopt when a UTC
// time does not name a real date and time (the move would need one), e.g. a month 13.
struct HamlogDateTime {
  std::string date2;
  std::string time2;
};
std::optional<HamlogDateTime> DecodeHamlogDateTime(std::string_view dateBytes, std::string_view timeBytes);

// The same move on numbers: false when the stamp is UTC and not a valid calendar date
// and time; otherwise the outputs hold the Japan date and time (year in full).
bool MoveHamlogStampToJapanTime(const HamlogStamp &stamp, int *year, int *month, int *day, int *hour, int *minute);

// The readable position "N35,41,22 E139,41,30" of the QTH master's six IDO bytes
// (degrees, minutes, seconds with bit 7 = south / west); empty when bytes 1 and 2 are
// both 0xFF (no position known).
std::string DecodeHamlogIdo(std::string_view idoBytes);

// Band key of a frequency text in MHz: 1, 3, 7, 10, 14, 18, 20 (28 MHz), 21, 24, 50,
// 100 (144), 400 (430), 1000 (1200), 2000 (2400), 5000 (5600), or 0 for anything else.
int HamlogBandKey(std::string_view freqText);

// The bytes of a text field as the import reads them: up to the first NUL, without
// leading and trailing bytes 0-32 (a full-width blank is two bytes above 32 and stays).
std::string_view HamlogFieldBytes(std::string_view field);
