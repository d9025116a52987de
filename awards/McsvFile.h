// The definition files (".mcsv", Shift-JIS, comma fields without quoting): which lines
// are definitions, how a line becomes a McsvRow, and the loads of the road-station
// file and the award file into their stores.
//
// A load changes its store only when the file was read and holds at least one
// definition: a file that cannot be read is reported by its message, and an empty
// file or one without a usable line leaves the rows, the raw lines and the index as
// they were. A message is never stored as a row.
#pragma once

#include "DefinitionStore.h"
#include "HeldPath.h"
#include "McsvRow.h"
#include "StepHooks.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

// A cancelled entry: the line holds "削除", "廃止", "取り消し" or "取消" anywhere.
bool IsCancelledLine(std::string_view line);

// Splits file bytes into lines: CR LF, a lone CR and a lone LF each end a line, and a
// last line without a line end counts as a line.
std::vector<std::string> SplitFileLines(std::string_view bytes);

// The road-station lines of a file: those beginning with "□" or "RS" (exactly, upper
// case) that are not cancelled, as they stand (CR bytes dropped anywhere in a line).
std::vector<std::string> SelectRoadStationLines(std::string_view bytes);

// The award lines of a file for a symbol (trimmed): those beginning with symbol + "-"
// (case-sensitive) that are not cancelled. In the reference field (up to the first
// comma) of each, symbol + "-" + a prefecture name becomes symbol + "-", then every
// "--" becomes "-"; names and addresses stay as written.
std::vector<std::string> SelectAwardLines(std::string_view bytes, std::string_view symbol);

// One definition line as a row: reference, name, code and address from the comma
// fields, the prefecture's name taken out of the reference and the address, `Key`
// "%02d%d%s" (prefecture, kind digit, code after its two digits), 番号 and 枝番 from
// the reference, `Row` "%07d" of rowsBefore.
McsvRow ParseDefinitionLine(std::string_view line, size_t rowsBefore);

struct DefinitionLoadResult {
  enum Status {
    Loaded,         // the store holds the file's definitions
    NoDefinitions,  // the file was read but held no usable line: nothing changed
    Failed,         // the file could not be read: nothing changed; see message
    NotConfigured,  // no award file is set: nothing was done
  };
  Status status = NotConfigured;
  QString message;  // for Failed: what went wrong, naming the file
  int rows = 0;     // rows of the store afterwards
};

// The road-station file, the copy in the data folder under the settings' road-station
// file name (DataFolder::File); a message names it by its place in the program folder. On
// success replaces the rows and the raw lines and indexes them (with progress).
DefinitionLoadResult LoadRoadStationDefinitions(DefinitionStore &store, const HeldPath &file,
                                                const StepHooks &hooks = {});

struct AwardLoadResult : DefinitionLoadResult {
  std::string symbol;               // the symbol used: a single-award file names its own
  bool singleAwardAllowed = false;  // Button23: the file is not itself a single-award file
};

// The award file (full path) for the award symbol (Edit_PK_0). A file whose name begins
// with "KESTOVA_" takes its symbol from its name. `reloadActive` selects the progress
// figures of the reload button.
AwardLoadResult LoadAwardDefinitions(DefinitionStore &store, const QString &path, const std::string &symbol,
                                     const StepHooks &hooks = {}, bool reloadActive = false);

// "更新" of the award group: the award file read again, as the settings name it (full
// path), for the award symbol as typed.
struct AwardFileReloadRequest {
  QString awardFile;
  QString awardSymbol;
};

// The symbol a single-award file names ("KESTOVA_PK_parks.mcsv" gives "PK",
// "KESTOVA_P_parks.mcsv" gives "P"); empty when the name does not begin "KESTOVA_".
std::string SymbolOfSingleAwardName(const QString &fileName);
// Whether a single-award file may be made from the award file: its name does not
// begin with "KESTOVA" (ignoring case) and the path is not blank.
bool SingleAwardAllowed(const QString &path);

// The kept lines as the memos show them ("\n" between lines) and back, for the
// start-up cache ("LV006.dat", "LV007.dat").
QString RawLinesText(const std::vector<std::string> &lines);
std::vector<std::string> RawLinesFromText(const QString &text);
