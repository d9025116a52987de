// What the sheet window and its search dialog keep in the settings file: the window's
// place, the sheet fonts with their print orientation, the paper, the PNG frame and
// folder, the find and transfer options and the search history. The main window reads
// the file before the sheet window exists, so it holds this value and hands it to the
// sheet window and the search dialog, which work on it.
#pragma once

#include <QString>
#include <array>
#include <string>

#include "Settings.h"

struct SheetSettings {
  WindowBounds bounds;                             // [Window] A_Left, A_Top, A_Width, A_Height; -1 = not placed yet
  bool maximized = false;                          // [Window] A_Maximized: the window opens maximized
  int paperSize = PrinterSettings().paperSize;     // [Printer] PaperSize, the platform's code (9 = A4)
  int pngFrame = WindowLayoutSettings().pngFrame;  // [Window] A_Frame: 0-2 pixels around a PNG picture
  QString lastPngFolder;                           // [Window] A_ImageDir
  // [Font_0] the area sheet, [Font_1] the award / road-station sheet; empty until the
  // settings are read.
  std::array<SheetFontRecord, 2> fonts{};
  bool caseSensitiveFind = false;  // [Find] CharCase
  bool halfWidthKana = false;      // [SendRmks] ConvHankaku: before a transfer
  bool removeBarAndSpace = false;  // [SendRmks] NoneSpace: "ー" and spaces before a transfer
  std::string searchHistory;       // [Find] Hist: Shift-JIS words joined by CR LF
};
