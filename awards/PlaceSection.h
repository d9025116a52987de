// The last section of the award / road-station sheet: every operating place of the
// tally by place with its latest QSO date, the days since, its QSO count and either
// its operating days and band counts or, after a J-Cluster tally, the stations that
// reported it.
#pragma once

#include "StepHooks.h"
#include "TallyItem.h"

#include <QDateTime>
#include <array>
#include <string>

class QsoList;

struct PlaceSectionOptions {
  bool on = true;              // CheckBox55 "運用地別集計を表示"
  bool zeroAsBlank = false;    // CheckBox57 "ｾﾞﾛを空白表示"
  bool cwMark = true;          // CheckBox74 "ｺｰﾙｻｲﾝにCW*ﾏｰｸ"
  bool halfWidthNames = true;  // CheckBox82 "ｶﾀｶﾅを半角に変換する"
  // CheckBox58-73: the bands shown as columns; the counts of the others go to "他".
  std::array<bool, 16> bands{false, true,  true,  true,  false, false, false, false,
                             false, false, false, false, false, false, false, true};
};

struct PlaceSection {
  std::string text;  // every line ending in CR LF; empty when the section is off
  // JCC/JCG places (codes beginning "01" to "47") listed, and those with QSOs.
  int places = 0;
  int worked = 0;
};

// BuildPlaceSection over the tally by place (ListView3, read in running-number order
// whatever order the list shows), the daily tally (ListView1) and the QSO rows; both
// lists end with their blank and total rows, which are not read.
PlaceSection BuildPlaceSection(const TallyItems &places, const TallyItems &daily, const QsoList &qsos,
                               const PlaceSectionOptions &options, bool jclusterMode, const QDateTime &tallyTime,
                               const StepHooks &hooks = {});
