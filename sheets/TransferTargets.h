// Where the texts of a sheet line go, in this order: Turbo HAMLOG's Remarks field, the
// clipboard, the two history edits of the settings page and Dralo. The routine sends;
// the window applies the rest (clipboard, history edits, status text) from the outcome.
#pragma once

#include "PeerMessenger.h"
#include "SheetTransfer.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

struct SheetTransferTargets {
  bool inhibitHamlog = false;      // CheckBox93 "HAMLOGへの転記を禁止する"
  bool remarks1 = false;           // RadioButton1 "Remarks１": field 13, else 14
  QString hamlogFolder;            // the Turbo HAMLOG folder where it is now (Edit37 shows it)
  std::uintptr_t sheetWindow = 0;  // the sheet window's handle (wParam to Turbo HAMLOG, Windows)
  bool copyToClipboard = false;    // CheckBox90
  bool cwToClipboard = false;      // CheckBox92: the CW text instead of the Remarks text
  bool toDralo = false;            // CheckBox95 "Draloへ転記"
  QString draloTitle;              // Edit45
  QString myCall;                  // Edit_MyCALL
  std::uintptr_t mainWindow = 0;   // the main window's handle (wParam to Dralo, Windows)
};

struct SheetTransferOutcome {
  std::optional<PeerSendStatus> hamlog;  // not set when nothing was sent there
  std::optional<PeerSendStatus> dralo;
  std::optional<QString> clipboardText;  // put on the clipboard; unset: leave it as it is
  // Edit43 (Remarks text) and Edit44 (CW text): set only when some target took the
  // text (Turbo HAMLOG or Dralo handled it, or it went to the clipboard).
  std::optional<QString> history1;
  std::optional<QString> history2;
  // For the sheet window's status bar when a peer did not answer in time, the send failed
  // or it may not have arrived, with the reason when the program folder keeps the helper
  // from running (removed, or moved out of reach); empty otherwise (a peer that is not
  // running is not reported).
  QString statusText;
};

// The Dralo record of a transfer: the title, TAB, the call sign (with the suffix when the
// station moves), TAB; and the CW text without a leading suffix, trimmed, TAB.
std::pair<std::string, std::string> DraloTransferTexts(const SheetTransferTexts &texts, const QString &title,
                                                       const QString &myCall);

SheetTransferOutcome DeliverSheetTransfer(const SheetTransferTexts &texts, const SheetTransferTargets &targets,
                                          const PeerMessenger &messenger);
