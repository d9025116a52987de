// The two outside programs that take a sheet line by WM_COPYDATA: Turbo HAMLOG (its
// main window of class "TThwin", owned by the program in the Turbo HAMLOG folder) takes
// a Remarks text, and Dralo ("DraloOperateClass") a record of title, call sign and QTH.
// Neither reports to the user here; the caller decides what a result means.
#pragma once

#include "PeerMessenger.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr char kHamlogWindowClass[] = "TThwin";
inline constexpr char kDraloWindowClass[] = "DraloOperateClass";
// Field codes of Turbo HAMLOG's Remarks fields; dwData is 0x100000 | code.
constexpr int kHamlogRemarks1 = 13;
constexpr int kHamlogRemarks2 = 14;
constexpr std::uint64_t kDraloCopyDataId = 1230;
// Turbo HAMLOG's text buffer holds 1023 bytes and a NUL.
constexpr size_t kHamlogTextMax = 1023;
// The program files of the two, as they are installed: under Wine a window of theirs that
// is not there yet is waited for only while such a program is in its start.
inline constexpr char kHamlogProgramName[] = "Hamlogw.exe";
inline constexpr char kDraloProgramName[] = "Dralo.exe";

// Whether a program file lies directly in the Turbo HAMLOG folder (the folder as set,
// blanks and control characters trimmed). A Windows path: the program's folder with
// its final "\" must equal the set folder exactly (so "C:\LOG" never matches, and
// "c:\log\" does not match "C:\LOG\prog.exe"). A Unix path (the program runs under
// Wine): the set folder must end in a separator and name the same folder once links
// are resolved (Wine reports "C:" through its dosdevices link); a program started from
// the program folder before it was renamed or moved counts where the folder is now.
bool IsInHamlogFolder(const QString &programPath, const QString &hamlogFolder);

// How the program of a Turbo HAMLOG window stands to the Turbo HAMLOG folder (as set,
// trimmed). Under Wine the program's file is told by the file itself where the system tells
// it (PeerWindow::programFile): in the folder when it lies there now, whatever the folder
// was called when the program started, and never for a file that only took its old name; a
// file of several names (hard links) by the name the program was started by. Where the file
// cannot place the program (a file removed since, a file of several names whose started name
// no longer leads to it) it is Unknown when its file lay or lies in the folder or it was
// started from there, and elsewhere otherwise. Without the file, by its path
// (IsInHamlogFolder); a Wine program whose path does not lead into the folder may still be
// ours, started before the folder was renamed: Unknown.
enum class HamlogFolderMatch { InFolder, Elsewhere, Unknown };
HamlogFolderMatch MatchHamlogFolder(const PeerProgram &program, const QString &hamlogFolder);
HamlogFolderMatch MatchHamlogFolder(const PeerWindow &window, const QString &hamlogFolder);

// Whether a program file is Turbo HAMLOG's own program of the set folder: Hamlogw.exe (in
// any case, as Windows names files) lying in that folder (IsInHamlogFolder). Another
// program of that folder (a Dralo or a tool started from there) never makes its window.
bool IsHamlogProgram(const QString &programPath, const QString &hamlogFolder);
// The same for a program of the Wine session, told by its file where that is known: the
// file's name and folder where it lies now (MatchHamlogFolder).
bool IsHamlogProgram(const PeerProgram &program, const QString &hamlogFolder);
// Whether a program file is Dralo's own program (Dralo.exe in any case, in any folder).
bool IsDraloProgram(const QString &programPath);

// The first window, in enumeration order, whose program lies in the folder (MatchHamlogFolder).
std::optional<PeerWindow> FindHamlogWindow(const std::vector<PeerWindow> &windows, const QString &hamlogFolder);

// The record for Turbo HAMLOG: dwData 0x100000 | field code, the text (cut to 1023
// bytes on a character boundary) without its NUL, wParam the sheet window.
PeerCopyData HamlogCopyData(std::string_view text, int fieldCode, std::uintptr_t sheetWindow);
// The record for Dralo: dwData 1230, the two texts and a NUL, which is counted.
PeerCopyData DraloCopyData(std::string_view first, std::string_view second, std::uintptr_t window);

// Sends a Remarks text (Shift-JIS) to Turbo HAMLOG's field 13 or 14. NotRunning when
// the folder is empty or not a folder, no window of the program in it exists, or that
// window is hidden; Failed when the windows could not be listed, when no window's program
// is known to lie in the folder and one's cannot be told (Unknown), or when under Wine
// Turbo HAMLOG's own program (IsHamlogProgram), still in its start, had not made that
// window within the send's limit. The window is searched anew for every send. Turbo
// HAMLOG's answer is taken while the send waits, not after.
PeerSendResult SendToHamlog(const PeerMessenger &messenger, std::uintptr_t sheetWindow, const QString &hamlogFolder,
                            std::string_view text, int fieldCode);
// Sends the two texts, one after the other, to Dralo's window (under Wine waited for while
// Dralo's own program is still in its start, see SendCopyDataToClass).
PeerSendResult SendToDralo(const PeerMessenger &messenger, std::uintptr_t window, std::string_view first,
                           std::string_view second);

// The sample record of the hidden test button (Button54): 移動, TAB, MIRVAL/4, TAB and
// JCC3115 / PK123, TAB.
std::pair<std::string, std::string> DraloSampleRecord();
