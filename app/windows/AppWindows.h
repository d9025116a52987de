// The program's data and its four windows: the data first, then the main window, the
// sheet window, the search dialog and the help window, made in this order, each told of
// the others as it comes. main.cpp makes all four; a test makes those it needs. They are
// destroyed in the opposite order, the data last.
#pragma once

#include <memory>

struct AppData;
class HelpWindow;
class MainWindow;
class SearchDialog;
class SheetWindow;

class AppWindows {
 public:
  // What every control of the windows does alike is installed first (ControlConventions).
  AppWindows();
  AppWindows(const AppWindows &) = delete;
  AppWindows &operator=(const AppWindows &) = delete;
  ~AppWindows();

  // The main window with its first screen (the settings read, the start-up copy due), over
  // new data.
  MainWindow *MakeMainWindow();
  // The sheet window, placed from the settings the main window read.
  SheetWindow *MakeSheetWindow();
  SearchDialog *MakeSearchDialog();
  HelpWindow *MakeHelpWindow();
  // All four, as the program starts.
  void MakeAll();

  void DestroyHelpWindow();
  void DestroyAll();

  // The data and the windows made so far; none until made, none again once destroyed.
  AppData *Data() const { return data_.get(); }
  MainWindow *Main() const { return main_.get(); }
  SheetWindow *Sheet() const { return sheet_.get(); }
  SearchDialog *Search() const { return search_.get(); }
  HelpWindow *Help() const { return help_.get(); }

 private:
  void Introduce();

  // Declared first: made before the windows, gone after them.
  std::unique_ptr<AppData> data_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<SheetWindow> sheet_;
  // A child of the main window as well: it goes before the main window does.
  std::unique_ptr<SearchDialog> search_;
  std::unique_ptr<HelpWindow> help_;
};
