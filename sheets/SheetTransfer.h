// The Remarks text and the CW text of one line of the award / road-station sheet, for
// sending to Turbo HAMLOG, the clipboard and Dralo. The user's template (Edit42)
// holds placeholders that the line's fields fill:
//   %%P%% call-area suffix ("/0"-"/9", "/P"; two blanks for a station that does not move)
//   %%Q%% the place   %%J%% the code with "#" (or "JCC"/"JCG")   %%G%% the same with a
//   JCG letter written "/A"   %%C%% %%N%% %%A%% the award symbol, number and name
//   %%S%% ... %%E%% the award part, dropped on a code line.
// All texts here are Shift-JIS byte strings; every cut counts bytes of that text but
// never splits a two-byte character.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

struct SheetTransferSettings {
  QString remarksTemplate;   // Edit42 ("Script" of [SendRmks]), as the user typed it
  QString awardSymbol;       // Edit_PK_0
  bool jccPrefix = false;    // CheckBox91 "#をJCC(G)で表記"
  bool cwSuffix = false;     // CheckBox94: the CW text begins with the suffix
  bool convHankaku = false;  // SheetOptions::ConvHankaku
  bool noneSpace = false;    // SheetOptions::NoneSpace
};

struct SheetTransferTexts {
  std::string remarks;  // the filled template
  std::string cw;       // "JCC0101 / PK12" and the like
  std::string suffix;   // the call-area suffix, or two blanks for a station that does not move
  bool stationMoves = true;
};

// The default of Edit42.
QString DefaultRemarksTemplate();

// The call-area suffix of a code: "/0" to "/9" by its first two digits (the prefecture
// number), "/P" for anything else.
std::string CallAreaSuffix(std::string_view code);

// The texts of one sheet line. `line` is the line under the caret and `nextLine` the
// one after it (empty when there is none): a long line continues there after an indent
// of 26 full-width spaces. Nothing (the transfer is refused) for a template without
// "%%", a continuation line, a line without a date or "----/--/--", and award lines
// whose fields cannot be read. `shiftHeld`: SHIFT at the start of the transfer (with
// NoneSpace, it removes the blank after the suffix too).
std::optional<SheetTransferTexts> BuildSheetTransfer(const QString &line, const QString &nextLine,
                                                     const SheetTransferSettings &settings, bool stationMoves,
                                                     bool shiftHeld);
