#include "AppWindows.h"

#include "HelpWindow.h"
#include "MainWindow.h"
#include "SearchDialog.h"
#include "SheetWindow.h"

MainWindow *AppWindows::MakeMainWindow() {
  if (!main) {
    main = new MainWindow;
    main->FormCreate();
    Introduce();
  }
  return main;
}

SheetWindow *AppWindows::MakeSheetWindow() {
  if (!sheet) {
    MakeMainWindow();
    sheet = new SheetWindow(main->SheetWindowSettings(), main);
    Introduce();
  }
  return sheet;
}

SearchDialog *AppWindows::MakeSearchDialog() {
  if (!search) {
    MakeMainWindow();
    search = new SearchDialog(main->SheetWindowSettings(), main);
    Introduce();
  }
  return search;
}

HelpWindow *AppWindows::MakeHelpWindow() {
  if (!help) {
    help = new HelpWindow;
    Introduce();
  }
  return help;
}

void AppWindows::MakeAll() {
  MakeMainWindow();
  MakeSheetWindow();
  MakeSearchDialog();
  MakeHelpWindow();
}

void AppWindows::Introduce() {
  if (main) main->SetWindows(sheet, search, help);
  if (sheet) sheet->SetSearchDialog(search);
}

void AppWindows::DestroyHelpWindow() {
  delete help;
  help = nullptr;
  Introduce();
}

void AppWindows::DestroyAll() {
  DestroyHelpWindow();
  delete search;
  search = nullptr;
  Introduce();
  delete sheet;
  sheet = nullptr;
  Introduce();
  delete main;
  main = nullptr;
}
