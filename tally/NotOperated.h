// Places of chosen prefectures that have no QSO in a tally: they enter the daily tally
// as rows dated "0000/00/00" so that the tally by place lists them, and leave it again
// once that list is built.
#pragma once

#include "TallyItem.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class MemTable;

struct NotOperatedChoice {
  bool byList = false;            // CheckBox1 "運用地別集計" with PrefectureSelection
  std::string selection;          // PrefectureSelection: 47 characters, '0' = not chosen
  bool byEdit = false;            // CheckBox50 "未運用地を集計に追加" with Edit24
  std::string prefecturePattern;  // e.g. "31*"
  bool roadStations = false;      // CheckBox37 "道の駅を区別して表示を行う"
};

// The prefecture number at the start of Edit24 (strtol of the whole text, or of its
// first two characters); 0 when it is not 1-47.
int PrefectureOfPattern(std::string_view prefecturePattern, bool firstTwoOnly);

// The chosen prefectures 1-47, in order, each once.
// `patternFirstTwoOnly`: the prefecture pattern's first two characters name it.
std::vector<int> ChosenPrefectures(const NotOperatedChoice &choice, bool patternFirstTwoOnly);

// The QTH-master filter text that selects the places of a prefecture.
std::string PlaceFilterText(int prefecture);

// Codes of the QTH-master places of a prefecture, in table order: CODE begins with
// "%02d" of the prefecture, QTH contains no "*" and does not end in "郡".
std::vector<std::string> QthMasterPlaceCodes(const MemTable *qthMaster, int prefecture);

// The placeholder code of a road-station definition line of prefecture text `pref`
// ("3101/05"); empty when the line is not one of that prefecture or is malformed.
std::string RoadStationPlaceholderCode(std::string_view rawLine, std::string_view pref);

// Appends a "0000/00/00" row for every place of the chosen prefectures. `placeCodes`
// gives the QTH-master place codes of a prefecture (QthMasterPlaceCodes).
void AddPlaceholderRows(TallyItems &daily, const NotOperatedChoice &choice,
                        const std::function<std::vector<std::string>(int prefecture)> &placeCodes,
                        const std::vector<std::string> &roadStationLines);

// Removes the "0000/00/00" rows (the last two rows, blank and total, stay) and gives
// the total row the date of the last daily row.
void RemovePlaceholderRows(TallyItems &daily);
