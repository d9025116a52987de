// Award and road-station references in the Remarks of the QSO rows: spellings such as
// "PK-岡山県12", "PK31-12", "pk 3112", "RS-3112" or "rs12" (prefecture 31, place 12)
// become an award key (prefecture × 10000 + place) and the reference's canonical
// text, "PK-岡山県12," or "□31岡山県-12,". Rows whose Remarks are not yet canonical
// are checked as reshape targets.
//
// All scanning works on Shift-JIS characters: a symbol, "RS" or "ｰ" is never found
// inside a two-byte character (trail bytes include 'K', 'P', 'R', 'S' and 0xB0), and
// the texts before and after a reference are kept whole.
#pragma once

#include "AwardText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QsoList;
struct StepHooks;

struct ReferenceMatch {
  bool recognised = false;
  int64_t awardKey = 0;  // prefecture × 10000 + place number
  std::string reshaped;  // the Remarks text with the reference in canonical form
};

// The award reference of `symbol` (case-insensitive; blanks around it ignored) in a
// Remarks text, for the prefecture of the row's place code. The first occurrence of
// the symbol that is followed by a number counts ("ISLAND PK-12" finds PK-12 after
// "ISLAND"). Between the symbol and the number may stand separators ("-", "ｰ"), the
// characters of the prefecture's name and blanks; the last run of digits after a
// separator is the number.
ReferenceMatch RecognizeAwardReference(std::string_view remarks, int prefecture, std::string_view symbol);

// The road-station reference: the first of "RS-0" ... "RS-9", "RS0" ... "RS9" (in that
// order) in the upper-cased text with "ｰ" read as "-". The reshaped text is the
// upper-cased one.
ReferenceMatch RecognizeRoadStationReference(std::string_view remarks, int prefecture);

// Whether a reshaped text says nothing new: both without "道の駅", double blanks
// and doubled commas, and trailing blanks, are byte for byte equal.
bool IsAlreadyCanonical(std::string_view original, std::string_view reshaped);

struct DetectOptions {
  std::string symbol;         // the award symbol (Edit_PK_0), or "RS" for road stations
  bool jclusterMode = false;  // TallyRunState::JClusterMode
  bool remarks1 = false;      // RadioButton1 "Remarks１" checked (else RadioButton2)
  int replaceColumn = 1;      // ComboBox2's item index (-1 = none)
  int referenceCount = 0;     // AwardRefCount / RoadStationRefCount of the last tally
};

// The Remarks column a pass reads: in J-Cluster mode RMK2 when RadioButton1 is checked,
// else RMK1; otherwise RMK1 for ComboBox2's item 0, else RMK2.
int PassColumn(const DetectOptions &options);
// The column whose first two characters give a reference's prefecture: EXTR when the
// pass column is the one that holds the operating place, else CODE.
int PrefectureCodeColumn(const DetectOptions &options);

struct DetectResult {
  int candidates = 0;  // rows whose tally flags mark the kind
  int targets = 0;     // rows checked as reshape targets
};

// DetectAwardReferences: gives every candidate row (its CLAS flags mark the kind and
// the tally counted references of the kind) its award key and checked flag, and fills
// the two work lists with the Remarks of the examined rows (one entry per QSO row).
// Rows that are not candidates keep their key and flag.
DetectResult DetectAwardReferences(QsoList &store, const DetectOptions &options, RowTexts &reshape1, RowTexts &reshape2,
                                   const StepHooks &hooks);
