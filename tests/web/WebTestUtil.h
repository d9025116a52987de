// Helpers of the web tests: Shift-JIS texts written as UTF-8 literals, and the road
// stations the J-Cluster cases refer to.
#pragma once

#include "Cp932.h"
#include "RoadStationDirectory.h"

#include <QString>
#include <string>

inline std::string S(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }
inline QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// Aichi (20) numbered with a gap (003 to 011 missing) and a branch station 012a beside
// 012, so that the position of a station in the list is not its number; station 005
// of Okayama (31) lacks its address. Hokkaido (01) has a station 123.
inline RoadStationDirectory TestRoadStations() {
  RoadStationDirectory d;
  const auto add = [&d](int pref, const char *number, const char *branch, const char *name, const char *code,
                        const char *address) { d.Add(pref, S(number), S(branch), S(name), S(code), S(address)); };
  add(20, "001", "00", "道の駅 一", "2301", "豊田市1");
  add(20, "002", "00", "道の駅 二", "2302", "豊田市2");
  add(20, "012", "00", "道の駅 十二", "2312", "岡崎市12");
  add(20, "012", "0A", "道の駅 十二A", "2313", "岡崎市12a");
  add(20, "013", "00", "道の駅 十三", "2314", "岡崎市13");
  add(31, "005", "00", "道の駅 五", "3105", "");
  add(1, "123", "00", "道の駅 百二十三", "0101", "札幌市123");
  return d;
}
