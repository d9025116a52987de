// The rooms of app/ include only downwards, whatever the spelling of an include, whichever
// file holds it and whatever the build gives a room later. The order is app/rooms.txt,
// from which app/CMakeLists.txt builds each room's library; this check reads the same
// table and what the build made of it (rooms-CONFIG.txt, written by tests/app/CMakeLists.txt
// from the targets themselves) and refuses
//   - a row of the table that reaches a room not listed before it;
//   - an include directory of a room's library that lies in a room the table does not give
//     it (a later target_include_directories, or the include path a link brings), and a
//     link to such a room's library;
//   - in every file of a room's folder (listed by a target or not: a header no target lists
//     compiles wherever it is included), an include that lands in a room the table does not
//     give the room. It resolves the include as the compiler does (the including file's
//     folder for the quoted form, then the library's include directories in order); one the
//     room's path does not resolve is refused when it names another room's header;
//   - in a form (.ui), each header uic writes into the generated ui_X.h (the widget headers
//     of <customwidget><header> and the <includes>), resolved against the room's include
//     directories as the generated header is compiled with them; and an include of ui_X.h
//     whose form, found beside the including file or in the room's form folder, is another
//     room's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One room: a row of the table and what the build gives its library.
struct Room {
  std::string name;
  fs::path folder;
  std::string library;
  std::vector<std::string> reaches;
  bool built = false;
  std::vector<fs::path> includeDirs;
  std::vector<fs::path> formSearchPaths;
  std::vector<std::string> linkLibraries;
};

// The parts of `text` between separators; `keepEmpty` for fields that may be empty.
std::vector<std::string> Split(const std::string &text, char separator, bool keepEmpty = false) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);)
    if (keepEmpty || !part.empty()) parts.push_back(part);
  return parts;
}

fs::path Normal(const fs::path &path) { return path.lexically_normal(); }

// A folder as a path without a trailing separator.
fs::path Folder(const fs::path &path) {
  const fs::path normal = Normal(path);
  return normal.has_filename() ? normal : normal.parent_path();
}

// `path` is `tree` or lies below it.
bool Inside(const fs::path &path, const fs::path &tree) {
  const fs::path relative = Normal(path).lexically_relative(Normal(tree));
  return !relative.empty() && *relative.begin() != "..";
}

std::string Shown(const fs::path &path, const fs::path &tree) {
  return Inside(path, tree) ? Normal(path).lexically_relative(Normal(tree)).generic_string() : path.string();
}

// The table (one room a row: name, folder below app/, library, the rooms it reaches; "#"
// begins a comment line) and the build's file (one room a line: name, then its include
// directories, form folders and link libraries, each list separated by "|").
std::vector<Room> ReadRooms(const fs::path &table, const fs::path &built) {
  std::vector<Room> rooms;
  std::ifstream tableIn(table);
  for (std::string line; std::getline(tableIn, line);) {
    std::istringstream fields(line);
    std::string name, folder, library;
    if (!(fields >> name) || name[0] == '#') continue;
    fields >> folder >> library;
    Room room;
    room.name = name;
    room.folder = Folder(table.parent_path() / folder);
    room.library = library;
    for (std::string below; fields >> below;) room.reaches.push_back(below);
    rooms.push_back(std::move(room));
  }
  std::ifstream builtIn(built);
  for (std::string line; std::getline(builtIn, line);) {
    std::vector<std::string> fields = Split(line, '\t', true);
    fields.resize(4);  // a last list that is empty ends the line with its tab
    const auto room = std::find_if(rooms.begin(), rooms.end(), [&](const Room &r) { return r.name == fields[0]; });
    if (room == rooms.end()) continue;
    room->built = true;
    for (const std::string &dir : Split(fields[1], '|')) room->includeDirs.push_back(Folder(dir));
    for (const std::string &dir : Split(fields[2], '|')) room->formSearchPaths.push_back(Folder(dir));
    room->linkLibraries = Split(fields[3], '|');
  }
  return rooms;
}

// The room whose folder holds `path` most closely, or -1.
int Owner(const std::vector<Room> &rooms, const fs::path &path) {
  int owner = -1;
  for (int i = 0; i < static_cast<int>(rooms.size()); ++i)
    if (Inside(path, rooms[i].folder) &&
        (owner < 0 || std::distance(rooms[i].folder.begin(), rooms[i].folder.end()) >
                          std::distance(rooms[owner].folder.begin(), rooms[owner].folder.end())))
      owner = i;
  return owner;
}

// The rooms room `index` reaches: itself, the rooms its row names and theirs.
std::set<int> Reached(const std::vector<Room> &rooms, int index) {
  std::set<int> reached;
  std::vector<int> next = {index};
  while (!next.empty()) {
    const int room = next.back();
    next.pop_back();
    if (!reached.insert(room).second) continue;
    for (const std::string &below : rooms[room].reaches)
      for (int i = 0; i < static_cast<int>(rooms.size()); ++i)
        if (rooms[i].name == below) next.push_back(i);
  }
  return reached;
}

// Every file of the rooms' folders that includes (sources, headers, forms), by room.
std::map<int, std::vector<fs::path>> FilesByRoom(const std::vector<Room> &rooms) {
  static const std::set<std::string> extensions = {".h",  ".hh",  ".hpp", ".hxx", ".inl", ".ipp",
                                                   ".c",  ".cc",  ".cpp", ".cxx", ".ui"};
  std::set<fs::path> files;
  for (const Room &room : rooms)
    if (fs::is_directory(room.folder))
      for (const fs::directory_entry &entry : fs::recursive_directory_iterator(room.folder))
        if (entry.is_regular_file() && extensions.count(entry.path().extension().string()))
          files.insert(Normal(entry.path()));
  std::map<int, std::vector<fs::path>> byRoom;
  for (const fs::path &file : files) byRoom[Owner(rooms, file)].push_back(file);
  return byRoom;
}

// One include of a file: its line, its text, the name it gives and whether it is quoted.
struct Include {
  int line;
  std::string text;
  fs::path named;
  bool quoted;
};

// A source's #include lines; a form's headers as uic writes them into its ui_X.h (local,
// the default, quoted; global in angle brackets).
std::vector<Include> IncludesOf(const fs::path &file) {
  std::ifstream in(file);
  std::vector<Include> includes;
  if (file.extension() != ".ui") {
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch match;
      if (std::regex_search(line, match, includeLine))
        includes.push_back({number, match[0].str(), match[2].str(), match[1] == "\""});
    }
    return includes;
  }
  const std::string form((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::regex header(R"(<(header|include)\b([^>]*)>\s*([^<]*?)\s*</\1>)");
  for (std::sregex_iterator it(form.begin(), form.end(), header), end; it != end; ++it) {
    const std::smatch &match = *it;
    if (match[2].str().ends_with('/')) continue;  // <include location="X.qrc"/>: a resource file
    const int number = 1 + static_cast<int>(std::count(form.begin(), form.begin() + match.position(0), '\n'));
    const bool global = match[2].str().find("location=\"global\"") != std::string::npos;
    includes.push_back({number, match[0].str(), match[3].str(), !global});
  }
  return includes;
}

// The form an include of ui_X.h in `file` names: X.ui beside the file, then at the
// include's path from there, then in each form folder of the room, plain and at the
// include's path.
std::optional<fs::path> FormOf(const Include &include, const fs::path &file, const Room &room) {
  const std::string name = include.named.filename().string();
  if (name.rfind("ui_", 0) != 0 || include.named.extension() != ".h") return std::nullopt;
  const fs::path form = include.named.stem().string().substr(3) + ".ui";
  const fs::path path = include.named.parent_path();
  std::vector<fs::path> places = {file.parent_path(), file.parent_path() / path};
  for (const fs::path &dir : room.formSearchPaths) {
    places.push_back(dir);
    places.push_back(dir / path);
  }
  for (const fs::path &dir : places)
    if (fs::is_regular_file(dir / form)) return Normal(dir / form);
  return std::nullopt;
}

// Everything of `rooms` against the order, one line each. `tree` is the source tree the
// lines name files relative to.
std::vector<std::string> AgainstTheOrder(const std::vector<Room> &rooms, const fs::path &tree) {
  std::vector<std::string> refused;
  auto roomOf = [&](const std::string &name) {
    for (int i = 0; i < static_cast<int>(rooms.size()); ++i)
      if (rooms[i].name == name) return i;
    return -1;
  };
  for (int i = 0; i < static_cast<int>(rooms.size()); ++i)
    for (const std::string &below : rooms[i].reaches) {
      const int b = roomOf(below);
      if (b < 0 || b >= i)
        refused.push_back("rooms.txt: " + rooms[i].name + " reaches " + below + ", not a room listed before it");
    }

  // What the build gives each room's library.
  for (int i = 0; i < static_cast<int>(rooms.size()); ++i) {
    const Room &room = rooms[i];
    const std::set<int> reached = Reached(rooms, i);
    const std::string who = room.name + " (" + room.library + "): ";
    if (!room.built) refused.push_back(who + "the build has no such library");
    for (const fs::path &dir : room.includeDirs) {
      const int owner = Owner(rooms, dir);
      if (owner >= 0 && !reached.count(owner))
        refused.push_back(who + "include directory " + Shown(dir, tree) + ", of the room " + rooms[owner].name);
    }
    for (const std::string &library : room.linkLibraries)
      for (int owner = 0; owner < static_cast<int>(rooms.size()); ++owner)
        if (rooms[owner].library == library && !reached.count(owner))
          refused.push_back(who + "links " + library + ", of the room " + rooms[owner].name);
  }

  // Every include of every file of a room's folder.
  for (const auto &[index, files] : FilesByRoom(rooms)) {
    if (index < 0) continue;
    const Room &room = rooms[index];
    const std::set<int> reached = Reached(rooms, index);
    const std::set<fs::path> onThePath(room.includeDirs.begin(), room.includeDirs.end());
    for (const fs::path &file : files) {
      const bool form = file.extension() == ".ui";
      for (const Include &include : IncludesOf(file)) {
        // A source's quoted include is looked for beside it first; a form's beside the
        // generated header, where only the generated headers are.
        std::vector<fs::path> searched;
        if (include.quoted && !form) searched.push_back(file.parent_path());
        searched.insert(searched.end(), room.includeDirs.begin(), room.includeDirs.end());
        std::optional<fs::path> found;
        for (const fs::path &dir : searched)
          if (fs::is_regular_file(dir / include.named)) {
            found = Normal(dir / include.named);
            break;
          }
        bool against = false;
        if (found) {
          const int owner = Owner(rooms, *found);
          // A header of another room's folder is the room's own or one it reaches; any
          // other header of the source tree is beside the file or in a folder of its path.
          against = owner >= 0 ? !reached.count(owner)
                               : Inside(*found, tree) && found->parent_path() != file.parent_path() &&
                                     !onThePath.count(found->parent_path());
        } else {
          // Not on the room's path: refused when it is another room's header.
          for (const Room &other : rooms) {
            const fs::path there = Normal(other.folder / include.named);
            const int owner = Owner(rooms, there);
            if (fs::is_regular_file(there) && owner >= 0 && !reached.count(owner)) {
              found = there;
              against = true;
              break;
            }
          }
        }
        if (!against && !form)
          if (const std::optional<fs::path> ui = FormOf(include, file, room)) {
            const int owner = Owner(rooms, *ui);
            if (owner >= 0 && !reached.count(owner)) {
              found = ui;
              against = true;
            }
          }
        if (against)
          refused.push_back(Shown(file, tree) + ":" + std::to_string(include.line) + ": " + include.text + " -> " +
                            Shown(*found, tree));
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

// The rooms of the program, as the table has them and the build made them.
TEST(Rooms, TheProgramKeepsTheOrder) {
  const std::vector<Room> rooms = ReadRooms(KESTOVA_ROOM_TABLE, KESTOVA_ROOMS_BUILT);
  std::vector<std::string> names;
  for (const Room &room : rooms) names.push_back(room.name);
  EXPECT_EQ(names, (std::vector<std::string>{"data", "widgets", "pages", "operations", "windows", "main"}));
  // The build gives each room's library the folders of app/ the table gives the room, no
  // fewer: the include paths are made from the table.
  for (int i = 0; i < static_cast<int>(rooms.size()); ++i) {
    std::set<std::string> onThePath, reached;
    for (const fs::path &dir : rooms[i].includeDirs)
      if (Owner(rooms, dir) >= 0) onThePath.insert(rooms[Owner(rooms, dir)].name);
    for (const int room : Reached(rooms, i)) reached.insert(rooms[room].name);
    EXPECT_EQ(onThePath, reached) << rooms[i].name;
  }
  // Each room has files to check, the forms among them.
  const std::map<int, std::vector<fs::path>> files = FilesByRoom(rooms);
  int forms = 0;
  for (int i = 0; i < static_cast<int>(rooms.size()); ++i) {
    EXPECT_TRUE(files.count(i)) << rooms[i].name;
    if (files.count(i))
      forms += std::count_if(files.at(i).begin(), files.at(i).end(), [](const fs::path &f) { return f.extension() == ".ui"; });
  }
  EXPECT_GE(forms, 10);
  const std::vector<std::string> refused = AgainstTheOrder(rooms, KESTOVA_SOURCE_DIR);
  EXPECT_TRUE(refused.empty()) << Joined(refused);
}

// A source tree of five rooms made for the check, its table and what a build gave them:
//   widgets <- pages <- windows <- main (".")   operations <- windows
// with a library outside app/ on every room's path and the generated headers' folder on
// the pages' path.
class PlantedRooms : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_ = fs::temp_directory_path() / ("kestova_rooms_" + std::to_string(std::random_device()()));
    fs::remove_all(tree_);
    for (const char *dir : {"app/pages", "app/widgets", "app/operations", "app/windows", "lib", "build/include"})
      fs::create_directories(tree_ / dir);
    for (const char *header : {"app/pages/Other.h", "app/widgets/Menu.h", "app/operations/Reload.h",
                               "app/windows/SheetWindow.h", "app/Guard.h", "lib/Logbook.h", "build/include/ui_Page.h"})
      std::ofstream(tree_ / header) << "#pragma once\n";
    std::ofstream(tree_ / "app/operations/Reload.cpp") << "#include \"Reload.h\"\n";
    std::ofstream(tree_ / "app/windows/Main.ui") << "<ui version=\"4.0\"/>\n";
    std::ofstream(tree_ / "app/widgets/Menu.ui") << "<ui version=\"4.0\"/>\n";
    table_ =
        "# room folder library reaches\n"
        "widgets     widgets     lib_widgets\n"
        "\n"
        "operations  operations  lib_operations\n"
        "pages       pages       lib_pages       widgets\n"
        "windows     windows     lib_windows     pages operations\n"
        "main        .           lib_main        windows\n";
    built_ = {
        {"widgets", "app/widgets", {"app/widgets", "lib"}, {}},
        {"operations", "app/operations", {"app/operations", "lib"}, {}},
        {"pages", "app/pages", {"build/include", "app/pages", "app/widgets", "lib"}, {"lib_widgets", "Qt6::Widgets"}},
        {"windows", "app/windows", {"app/windows", "app/pages", "app/widgets", "app/operations", "lib"},
         {"lib_pages", "lib_operations"}},
        {"main", "app", {"app", "app/windows", "app/pages", "app/widgets", "app/operations", "lib"}, {"lib_windows"}},
    };
  }
  void TearDown() override { fs::remove_all(tree_); }

  // What the check says of the planted tree, read through the table and the build's file.
  std::vector<std::string> Refused() {
    std::ofstream(tree_ / "app/rooms.txt") << table_;
    std::ofstream built(tree_ / "build/rooms.txt");
    for (const Built &room : built_) {
      built << room.name << "\t";
      for (const std::string &dir : room.includeDirs) built << (tree_ / dir).string() << "|";
      built << "\t" << (tree_ / room.folder).string() << "\t";
      for (const std::string &library : room.links) built << library << "|";
      built << "\n";
    }
    built.close();
    return AgainstTheOrder(ReadRooms(tree_ / "app/rooms.txt", tree_ / "build/rooms.txt"), tree_);
  }

  // The one refusal the check makes, or "" for none.
  std::string RefusedOf(const std::string &file, const std::string &text) {
    std::ofstream(tree_ / file) << text;
    const std::vector<std::string> refused = Refused();
    fs::remove(tree_ / file);
    EXPECT_LE(refused.size(), 1u) << Joined(refused);
    return refused.empty() ? "" : refused[0];
  }

  struct Built {
    std::string name;
    std::string folder;
    std::vector<std::string> includeDirs;
    std::vector<std::string> links;
  };
  fs::path tree_;
  std::string table_;
  std::vector<Built> built_;
};

// A page may include its own headers and a widget's, by name or by path; an operation's
// header or a window's it refuses in every spelling, in any file of its folder: a source,
// a header no target lists, a header in a folder below it. What the rooms do not hold (a
// library's, a generated header) is not its business unless reached by a path around the
// include path.
TEST_F(PlantedRooms, RefusesAnIncludeAgainstTheOrderInEverySpellingAndFile) {
  struct Row {
    const char *file;
    const char *include;
    const char *refused;  // the refusal, or "" for none
  };
  const Row rows[] = {
      {"app/pages/Page.cpp", "#include \"Other.h\"", ""},
      {"app/pages/Page.cpp", "#include \"Menu.h\"", ""},
      {"app/pages/Page.cpp", "#include \"../widgets/Menu.h\"", ""},
      {"app/pages/Page.cpp", "#include <Menu.h>", ""},
      {"app/pages/Page.cpp", "#include <Logbook.h>", ""},
      {"app/pages/Page.cpp", "#include <QString>", ""},
      {"app/pages/Page.cpp", "#include \"ui_Page.h\"", ""},
      {"app/pages/Page.cpp", "// #include \"../operations/Reload.h\"", ""},
      {"app/pages/Page.cpp", "#include \"Reload.h\"", "app/pages/Page.cpp:2: #include \"Reload.h\" -> app/operations/Reload.h"},
      {"app/pages/Page.cpp", "#include \"../operations/Reload.h\"",
       "app/pages/Page.cpp:2: #include \"../operations/Reload.h\" -> app/operations/Reload.h"},
      {"app/pages/Page.cpp", "#include <../operations/Reload.h>",
       "app/pages/Page.cpp:2: #include <../operations/Reload.h> -> app/operations/Reload.h"},
      {"app/pages/Page.cpp", "  #  include \"../../app/operations/Reload.h\"",
       "app/pages/Page.cpp:2:   #  include \"../../app/operations/Reload.h\" -> app/operations/Reload.h"},
      {"app/pages/Page.cpp", "#include \"../widgets/../operations/Reload.h\"",
       "app/pages/Page.cpp:2: #include \"../widgets/../operations/Reload.h\" -> app/operations/Reload.h"},
      {"app/pages/Page.cpp", "#include \"operations/Reload.h\"",
       "app/pages/Page.cpp:2: #include \"operations/Reload.h\" -> app/operations/Reload.h"},
      {"app/pages/Page.cpp", "#include \"SheetWindow.h\"",
       "app/pages/Page.cpp:2: #include \"SheetWindow.h\" -> app/windows/SheetWindow.h"},
      {"app/pages/Page.cpp", "#include \"../Guard.h\"", "app/pages/Page.cpp:2: #include \"../Guard.h\" -> app/Guard.h"},
      {"app/pages/Page.cpp", "#include \"../../lib/Logbook.h\"", ""},
      {"app/pages/Page.cpp", "#include \"../../build/include/ui_Page.h\"", ""},
      // A form taken in by path is generated from another room's form.
      {"app/pages/Page.cpp", "#include \"../widgets/ui_Menu.h\"", ""},
      {"app/pages/Page.cpp", "#include \"../windows/ui_Main.h\"",
       "app/pages/Page.cpp:2: #include \"../windows/ui_Main.h\" -> app/windows/Main.ui"},
      // A header no target lists, compiled wherever a window includes it.
      {"app/pages/Unlisted.h", "#include \"Reload.h\"", "app/pages/Unlisted.h:2: #include \"Reload.h\" -> app/operations/Reload.h"},
      {"app/pages/Unlisted.hpp", "#include \"../operations/Reload.h\"",
       "app/pages/Unlisted.hpp:2: #include \"../operations/Reload.h\" -> app/operations/Reload.h"},
      {"app/pages/inner/Part.h", "#include \"../../operations/Reload.h\"",
       "app/pages/inner/Part.h:2: #include \"../../operations/Reload.h\" -> app/operations/Reload.h"},
      {"app/widgets/Part.h", "#include \"../pages/Other.h\"",
       "app/widgets/Part.h:2: #include \"../pages/Other.h\" -> app/pages/Other.h"},
      // The rooms above reach those below; main reaches all.
      {"app/windows/Window.cpp", "#include \"Reload.h\"", ""},
      {"app/windows/Window.cpp", "#include \"../Guard.h\"",
       "app/windows/Window.cpp:2: #include \"../Guard.h\" -> app/Guard.h"},
      {"app/Main.cpp", "#include \"operations/Reload.h\"", ""},
      {"app/Main.cpp", "#include \"../lib/Logbook.h\"", ""},
  };
  fs::create_directories(tree_ / "app/pages/inner");
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.file) + ": " + row.include);
    EXPECT_EQ(RefusedOf(row.file, std::string("// a file\n") + row.include + "\n"), row.refused);
  }
  // What one row planted is gone before the next.
  EXPECT_TRUE(Refused().empty()) << Joined(Refused());
}

// A form's widget headers and includes go into the generated ui_X.h, which compiles with
// the room's include path: a header named there is refused as an include of the room's
// own would be.
TEST_F(PlantedRooms, RefusesAFormsHeaderAgainstTheOrder) {
  auto form = [](const std::string &inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n <class>Page</class>\n" + inner +
           "\n <resources>\n  <include location=\"../operations/images.qrc\"/>\n </resources>\n</ui>\n";
  };
  auto widget = [](const std::string &header) {
    return " <customwidgets>\n  <customwidget>\n   <class>Sheet</class>\n   <extends>QWidget</extends>\n   " + header +
           "\n  </customwidget>\n </customwidgets>";
  };
  struct Row {
    std::string inner;
    const char *refused;
  };
  const Row rows[] = {
      {"", ""},
      {widget("<header>Menu.h</header>"), ""},
      {widget("<header location=\"global\">Other.h</header>"), ""},
      {widget("<header>../widgets/Menu.h</header>"), ""},
      {widget("<header>../windows/SheetWindow.h</header>"),
       "app/pages/Page.ui:8: <header>../windows/SheetWindow.h</header> -> app/windows/SheetWindow.h"},
      {widget("<header>SheetWindow.h</header>"), "app/pages/Page.ui:8: <header>SheetWindow.h</header> -> app/windows/SheetWindow.h"},
      {widget("<header location=\"global\">\n    Reload.h\n   </header>"),
       "app/pages/Page.ui:8: <header location=\"global\">\n    Reload.h\n   </header> -> app/operations/Reload.h"},
      {" <includes>\n  <include location=\"local\">Menu.h</include>\n </includes>", ""},
      {" <includes>\n  <include location=\"local\">../operations/Reload.h</include>\n </includes>",
       "app/pages/Page.ui:5: <include location=\"local\">../operations/Reload.h</include> -> app/operations/Reload.h"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.inner);
    EXPECT_EQ(RefusedOf("app/pages/Page.ui", form(row.inner)), row.refused);
  }
}

// The build gives a room what the table gives it: an include directory or a link added to
// a room's library later, reaching a room above it, is refused, as is a table row that
// reaches a room not listed before it.
TEST_F(PlantedRooms, RefusesABuildOrTableThatOpensTheOrder) {
  EXPECT_TRUE(Refused().empty()) << Joined(Refused());
  struct Row {
    const char *dir;   // added to the pages' include directories
    const char *link;  // added to the pages' link libraries
    std::vector<std::string> refused;
  };
  const Row rows[] = {
      {"lib", "Qt6::Core", {}},
      {"app/operations", "", {"pages (lib_pages): include directory app/operations, of the room operations"}},
      {"app/windows/", "", {"pages (lib_pages): include directory app/windows, of the room windows"}},
      {"app", "", {"pages (lib_pages): include directory app, of the room main"}},
      {"", "lib_operations", {"pages (lib_pages): links lib_operations, of the room operations"}},
      {"app/operations", "lib_operations",
       {"pages (lib_pages): include directory app/operations, of the room operations",
        "pages (lib_pages): links lib_operations, of the room operations"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.dir) + " " + row.link);
    const std::vector<Built> before = built_;
    if (*row.dir) built_[2].includeDirs.push_back(row.dir);
    if (*row.link) built_[2].links.push_back(row.link);
    EXPECT_EQ(Refused(), row.refused);
    built_ = before;
  }
  // A row that names a room above it, itself or none; a room the build made no library for.
  struct TableRow {
    const char *from;
    const char *to;
    const char *refused;
  };
  const TableRow tableRows[] = {
      {"pages       pages       lib_pages       widgets\n", "pages pages lib_pages widgets windows\n",
       "rooms.txt: pages reaches windows, not a room listed before it"},
      {"widgets     widgets     lib_widgets\n", "widgets widgets lib_widgets widgets\n",
       "rooms.txt: widgets reaches widgets, not a room listed before it"},
      {"operations  operations  lib_operations\n", "operations operations lib_operations kitchen\n",
       "rooms.txt: operations reaches kitchen, not a room listed before it"},
      {"main        .           lib_main        windows\n",
       "main        .           lib_main        windows\nweb ../web lib_web widgets\n",
       "web (lib_web): the build has no such library"},
  };
  const std::string table = table_;
  for (const TableRow &row : tableRows) {
    SCOPED_TRACE(row.to);
    table_.replace(table_.find(row.from), std::string(row.from).size(), row.to);
    EXPECT_EQ(Refused(), std::vector<std::string>{row.refused});
    table_ = table;
  }
}

}  // namespace
