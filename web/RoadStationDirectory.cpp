#include "RoadStationDirectory.h"

#include "Cp932.h"
#include "WinApi.h"

void RoadStationDirectory::Add(int prefecture, std::string_view number, std::string_view branch, std::string_view name,
                               std::string_view code, std::string_view address) {
  if (prefecture < 1 || prefecture > 47) return;
  Station s;
  s.number = Strtol32(number);
  s.branch = BranchKey(branch);
  s.name = std::string(name);
  s.code = std::string(code);
  s.address = std::string(address);
  stations_[prefecture - 1].push_back(std::move(s));
}

void RoadStationDirectory::AddRow(const QString &key, const QString &number, const QString &branch, const QString &name,
                                  const QString &code, const QString &place) {
  // The prefecture is read from the first two characters of Key, for example "23..." gives 23.
  Add(Strtol32(Cp932Encode(key.left(2))), Cp932Encode(number), Cp932Encode(branch), Cp932Encode(name),
      Cp932Encode(code), Cp932Encode(place));
}

void RoadStationDirectory::Clear() {
  for (auto &list : stations_) list.clear();
}

const RoadStationDirectory::Station *RoadStationDirectory::Find(int prefecture, int number,
                                                                std::string_view branch) const {
  if (prefecture < 1 || prefecture > 47 || number <= 0) return nullptr;
  const std::string key = BranchKey(branch);
  // The scan runs in insertion order, so the first matching row added wins over later duplicates.
  for (const Station &s : stations_[prefecture - 1])
    if (s.number == number && s.branch == key) return &s;
  return nullptr;
}

int RoadStationDirectory::Count(int prefecture) const {
  return prefecture >= 1 && prefecture <= 47 ? static_cast<int>(stations_[prefecture - 1].size()) : 0;
}

std::string RoadStationDirectory::BranchKey(std::string_view branch) {
  std::string_view b = TrimBytes(branch);
  while (!b.empty() && b.front() == '0') b.remove_prefix(1);
  // AND 0x4F clears the 0x20 bit, so both cases of a letter give one byte: 'a' (0x61) and 'A'
  // (0x41) both become 0x41.
  if (b.size() == 1 && ((b[0] >= 'A' && b[0] <= 'Z') || (b[0] >= 'a' && b[0] <= 'z')))
    return std::string(1, static_cast<char>(static_cast<unsigned char>(b[0]) & 0x4F));
  return std::string(b);
}
