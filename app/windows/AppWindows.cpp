/*
 * Owns the program's data and its windows, each made at most once and only on request. After each
 * one is made, Introduce hands every existing window the others that exist now, with null for
 * those not yet made. The sheet window and the search dialog take the main window's sheet settings
 * and the main window itself, so their makers make the main window first. DestroyAll resets them
 * in reverse order and calls Introduce after each window goes, so the windows that remain get null
 * in place of it.
 */
#include "AppWindows.h"

#include <QCoreApplication>

#include "AppData.h"
#include "ControlConventions.h"
#include "HelpWindow.h"
#include "MainWindow.h"
#include "SearchDialog.h"
#include "SheetWindow.h"

AppWindows::AppWindows() { InstallControlConventions(QCoreApplication::instance()); }

AppWindows::~AppWindows() { DestroyAll(); }

MainWindow *AppWindows::MakeMainWindow() {
  if (!main_) {
    data_ = std::make_unique<AppData>();
    main_ = std::make_unique<MainWindow>(*data_);
    main_->FormCreate();
    Introduce();
  }
  return main_.get();
}

SheetWindow *AppWindows::MakeSheetWindow() {
  if (!sheet_) {
    MakeMainWindow();
    sheet_ = std::make_unique<SheetWindow>(main_->SheetWindowSettings(), main_.get());
    Introduce();
  }
  return sheet_.get();
}

SearchDialog *AppWindows::MakeSearchDialog() {
  if (!search_) {
    MakeMainWindow();
    search_ = std::make_unique<SearchDialog>(main_->SheetWindowSettings(), main_.get());
    Introduce();
  }
  return search_.get();
}

HelpWindow *AppWindows::MakeHelpWindow() {
  if (!help_) {
    help_ = std::make_unique<HelpWindow>();
    Introduce();
  }
  return help_.get();
}

void AppWindows::MakeAll() {
  MakeMainWindow();
  MakeSheetWindow();
  MakeSearchDialog();
  MakeHelpWindow();
}

void AppWindows::Introduce() {
  if (main_) main_->SetWindows(sheet_.get(), search_.get(), help_.get());
  if (sheet_) sheet_->SetSearchDialog(search_.get());
}

void AppWindows::DestroyHelpWindow() {
  help_.reset();
  Introduce();
}

void AppWindows::DestroyAll() {
  DestroyHelpWindow();
  search_.reset();
  Introduce();
  sheet_.reset();
  Introduce();
  // The main window goes before data_, since it was made over *data_.
  main_.reset();
  data_.reset();
}
