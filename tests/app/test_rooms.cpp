// The rooms of app/ include only downwards, whatever the spelling of an include. The
// build holds the order for an include by name (a room's include path reaches only the
// rooms below it), but a path ("../operations/X.h", or <../operations/X.h> through an
// include directory) reaches any folder. This check resolves every include of every
// room as the compiler does (the including file's folder for the quoted form, then the
// room's include directories in order) and refuses one that lands in a folder of the
// source tree that the room's include path does not name; an include the room's path
// does not resolve is refused when it names a header of another room.
//
// The rooms and their include directories come from the build (rooms-CONFIG.txt, written
// by tests/app/CMakeLists.txt from the targets themselves), so the check follows the
// CMake files as they change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One room: the library of one folder of app/, its sources and its include directories.
struct Room {
  std::string name;
  std::vector<fs::path> sources;
  std::vector<fs::path> includeDirs;
};

std::vector<std::string> Split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

fs::path Normal(const fs::path &path) { return path.lexically_normal(); }

bool Inside(const fs::path &file, const fs::path &tree) {
  const fs::path relative = Normal(file).lexically_relative(Normal(tree));
  return !relative.empty() && *relative.begin() != "..";
}

// rooms-CONFIG.txt: one room a line, "name<TAB>source dir<TAB>sources<TAB>include dirs", the
// lists separated by "|"; a relative source is relative to the source dir.
std::vector<Room> ReadRooms(const fs::path &file) {
  std::vector<Room> rooms;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() < 3) continue;
    Room room;
    room.name = fields[0];
    // The room's own files: a target also lists the headers its libraries hand on and
    // the files the build generates.
    for (const std::string &source : Split(fields[2], '|')) {
      const fs::path path = Normal(fs::path(source).is_absolute() ? fs::path(source) : fs::path(fields[1]) / source);
      if (Inside(path, fields[1])) room.sources.push_back(path);
    }
    if (fields.size() > 3)
      for (const std::string &dir : Split(fields[3], '|')) room.includeDirs.push_back(Normal(dir));
    rooms.push_back(std::move(room));
  }
  return rooms;
}

// Every include of `rooms` that reaches a folder of `tree` outside the including room's
// own folder and include path, as "file:line: text -> where it lands".
std::vector<std::string> IncludesAgainstTheOrder(const std::vector<Room> &rooms, const fs::path &tree) {
  static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  // Every folder some room may include from: where a header named by a room that does
  // not reach it is looked for.
  std::set<fs::path> anyRoomsDirs;
  for (const Room &room : rooms) anyRoomsDirs.insert(room.includeDirs.begin(), room.includeDirs.end());

  std::vector<std::string> refused;
  for (const Room &room : rooms) {
    const std::set<fs::path> reachable(room.includeDirs.begin(), room.includeDirs.end());
    for (const fs::path &source : room.sources) {
      const std::string extension = source.extension().string();
      if (extension != ".h" && extension != ".cpp") continue;
      std::ifstream in(source);
      int lineNumber = 0;
      for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::smatch match;
        if (!std::regex_search(line, match, includeLine)) continue;
        const fs::path named(match[2].str());
        std::vector<fs::path> searched;
        if (match[1] == "\"") searched.push_back(source.parent_path());
        searched.insert(searched.end(), room.includeDirs.begin(), room.includeDirs.end());
        std::optional<fs::path> found;
        for (const fs::path &dir : searched)
          if (fs::is_regular_file(dir / named)) {
            found = Normal(dir / named);
            break;
          }
        bool against = false;
        if (found) {
          // A header of the source tree is the room's own or one its include path names.
          against = Inside(*found, tree) && found->parent_path() != source.parent_path() &&
                    !reachable.count(found->parent_path());
        } else {
          // Not on the room's path: refused when it is another room's header.
          for (const fs::path &dir : anyRoomsDirs)
            if (Inside(dir, tree) && fs::is_regular_file(dir / named)) {
              found = Normal(dir / named);
              against = true;
              break;
            }
        }
        if (against)
          refused.push_back(source.lexically_relative(tree).string() + ":" + std::to_string(lineNumber) + ": " +
                            match[0].str() + " -> " + found->lexically_relative(tree).string());
      }
    }
  }
  return refused;
}

std::string Joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) text += line + "\n";
  return text;
}

// The rooms of the program as the build has them: none includes against the order.
TEST(Rooms, NoIncludeCrossesTheOrder) {
  const std::vector<Room> rooms = ReadRooms(KESTOVA_ROOMS_FILE);
  std::set<std::string> names;
  for (const Room &room : rooms) names.insert(room.name);
  // Every room of app/ is checked, each with its sources.
  EXPECT_EQ(names, (std::set<std::string>{"data", "widgets", "pages", "operations", "windows", "main"}));
  for (const Room &room : rooms) EXPECT_FALSE(room.sources.empty()) << room.name;
  const std::vector<std::string> refused = IncludesAgainstTheOrder(rooms, KESTOVA_SOURCE_DIR);
  EXPECT_TRUE(refused.empty()) << Joined(refused);
}

// The check itself, on a tree of three rooms made for it: a page may include its own
// headers and a widget's, by name or by path; an operation's header it refuses in every
// spelling. What the rooms do not hold (a library's, a generated header) is not its
// business.
TEST(Rooms, RefusesAPlantedIncludeInEverySpelling) {
  const fs::path tree = fs::temp_directory_path() / ("kestova_rooms_" + std::to_string(std::random_device()()));
  fs::remove_all(tree);
  for (const char *dir : {"app/pages", "app/widgets", "app/operations"}) fs::create_directories(tree / dir);
  for (const char *header : {"app/pages/Other.h", "app/widgets/Menu.h", "app/operations/Reload.h"})
    std::ofstream(tree / header) << "#pragma once\n";
  const fs::path page = tree / "app/pages/Page.cpp";
  const fs::path operation = tree / "app/operations/Reload.cpp";
  std::ofstream(operation) << "#include \"Reload.h\"\n";
  const std::vector<Room> rooms = {
      {"pages", {page}, {tree / "app/pages", tree / "app/widgets"}},
      {"operations", {operation}, {tree / "app/operations"}},
  };

  struct Row {
    const char *include;
    bool refused;
  };
  const Row rows[] = {
      {"#include \"Other.h\"", false},
      {"#include \"Menu.h\"", false},
      {"#include \"../widgets/Menu.h\"", false},
      {"#include <Menu.h>", false},
      {"#include <QString>", false},
      {"#include \"ui_Page.h\"", false},
      {"// #include \"../operations/Reload.h\"", false},
      {"#include \"Reload.h\"", true},
      {"#include \"../operations/Reload.h\"", true},
      {"#include <../operations/Reload.h>", true},
      {"  #  include \"../../app/operations/Reload.h\"", true},
      {"#include \"../widgets/../operations/Reload.h\"", true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.include);
    std::ofstream(page) << "// a page\n" << row.include << "\n";
    const std::vector<std::string> refused = IncludesAgainstTheOrder(rooms, tree);
    ASSERT_EQ(refused.size(), row.refused ? 1u : 0u) << Joined(refused);
    if (row.refused) {
      EXPECT_EQ(refused[0].rfind("app/pages/Page.cpp:2: ", 0), 0u) << refused[0];
      EXPECT_NE(refused[0].find("-> app/operations/Reload.h"), std::string::npos) << refused[0];
    }
  }
  fs::remove_all(tree);
}

}  // namespace
