// The road stations of the definition rows (RoadStationRows) by prefecture and number,
// for the road-station references of the J-Cluster reports ("愛知県-12"). A reference
// names a station by its number, so the look-up goes by number and branch: numbering
// with gaps, or branch stations such as 012a between 012 and 013, must not shift it.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

class RoadStationDirectory {
 public:
  struct Station {
    int number = 0;       // 番号 as a number ("012" -> 12)
    std::string branch;   // 枝番 normalised (BranchKey): "" for none, "A" for a
    std::string name;     // 名称, Shift-JIS
    std::string code;     // Code
    std::string address;  // 所在地
  };

  // One definition row; prefecture 1-47 (others are ignored), Shift-JIS texts.
  void Add(int prefecture, std::string_view number, std::string_view branch, std::string_view name,
           std::string_view code, std::string_view address);
  // The same from a definition row's fields as the definition list holds them: the
  // prefecture is the number at the start of Key ("%02d...").
  void AddRow(const QString &key, const QString &number, const QString &branch, const QString &name,
              const QString &code, const QString &place);
  void Clear();

  // The station `number` with branch `branch` of the prefecture (any of the forms
  // BranchKey accepts: "", "00", "a", "0A"); the first row added wins. Null when there
  // is none.
  const Station *Find(int prefecture, int number, std::string_view branch = {}) const;
  int Count(int prefecture) const;

  // One form of a branch for comparing: the definition parse writes a branch letter as
  // "0" and the letter AND 0x4F ("012a" -> "0A"), or as it stands when the reference
  // has it as a word of its own ("012-a" -> "a"), and no branch as "00". Leading zeros
  // go, a single letter becomes that letter AND 0x4F, and no branch becomes "".
  static std::string BranchKey(std::string_view branch);

 private:
  std::vector<Station> stations_[47];
};
