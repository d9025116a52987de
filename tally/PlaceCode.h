// The operating-place code that the operator writes into a Remarks column:
// "#", "AJA", "JCC" or "JCG" followed by digits (and for "JCG" and "#" an optional
// letter "A"-"Q"), the road-station number "/%02d" after "RS", and the contest mark
// "-T". All parsing runs on Shift-JIS bytes and never matches inside a two-byte
// character: trail bytes can read as 'R', 'S', 'J', 'C', 'T' ...
#pragma once

#include "Cp932.h"  // TrimBytes, TrimRightBytes

#include <string>
#include <string_view>

// The kind of a code, from its prefix.
enum PlaceCodeKind { PlaceKindNone = -1, PlaceKindAja = 0, PlaceKindJcc = 1, PlaceKindJcg = 2, PlaceKindHash = 3 };

// PlaceCodeFlags, written into column CLAS as "%04X".
enum PlaceCodeFlag : unsigned {
  PlaceFlagRoadStation = 0x0001,
  PlaceFlagContest = 0x0002,
  PlaceFlagAward = 0x0010,
};

struct PlaceCodeOptions {
  bool roadStations = true;   // CheckBox37 "道の駅を区別して表示を行う"
  bool contestMode = false;   // TallyRunState::ContestMode
  bool jclusterMode = false;  // TallyRunState::JClusterMode
  std::string awardSymbol;    // Edit_PK_0, Shift-JIS (trimmed and upper-cased here)
};

struct PlaceCode {
  std::string code;  // the whole code, as the daily tally shows it
  PlaceCodeKind kind = PlaceKindNone;
  unsigned flags = 0;
  bool roadStation() const { return flags & PlaceFlagRoadStation; }
  bool award() const { return flags & PlaceFlagAward; }
  bool contest() const { return flags & PlaceFlagContest; }
};

// Parses the place code of one QSO: `parsed` is the Remarks column that holds the
// operating place, `other` the other Remarks column (searched for the award symbol and
// the contest words in J-Cluster mode). Both as stored, not upper-cased.
PlaceCode ParsePlaceCode(std::string_view parsed, std::string_view other, const PlaceCodeOptions &options);
