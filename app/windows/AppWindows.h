// The program's four windows: the main window, the sheet window, the search dialog and
// the help window, made in this order, each told of the others as it comes. main.cpp
// makes all four; a test makes those it needs. They are destroyed in the opposite order.
#pragma once

class HelpWindow;
class MainWindow;
class SearchDialog;
class SheetWindow;

class AppWindows {
 public:
  AppWindows() = default;
  AppWindows(const AppWindows &) = delete;
  AppWindows &operator=(const AppWindows &) = delete;
  ~AppWindows() { DestroyAll(); }

  // The main window with its first screen (the settings read, the start-up copy due).
  MainWindow *MakeMainWindow();
  // The sheet window, placed from the settings the main window read.
  SheetWindow *MakeSheetWindow();
  SearchDialog *MakeSearchDialog();
  HelpWindow *MakeHelpWindow();
  // All four, as the program starts.
  void MakeAll();

  void DestroyHelpWindow();
  void DestroyAll();

  MainWindow *main = nullptr;
  SheetWindow *sheet = nullptr;
  SearchDialog *search = nullptr;
  HelpWindow *help = nullptr;

 private:
  void Introduce();
};
