// The edit boxes' shared context menu PopupMenu4: editing commands, half / full width
// and case conversion of the selection, and "初期値に戻す(&R)" (back to the design text).
#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;
class TForm1;

// The sixteen edits whose design texts EditDesignTexts keeps, in its order: Edit13,
// Edit14, Edit16, Edit17, Edit15, Edit19, Edit34, Edit39, Edit40, Edit3, Edit6, Edit7,
// Edit8, Edit9, Edit11, Edit24.
std::vector<QLineEdit *> SettingsEdits(TForm1 *form);

// Gives the edits of the main window the menu (called by the main window's constructor).
void InstallEditMenus(TForm1 *form);

enum class SelectionConversion { FullWidth, HalfWidth, Upper, Lower };
// Converts a selection through Shift-JIS as the menu does (characters that Shift-JIS
// lacks become its default character).
QString ConvertSelection(const QString &text, SelectionConversion kind);

// What the menu offers for one control.
struct EditMenuState {
  bool undo = false, cut = false, copy = false, paste = false, del = false, selectAll = false;
  bool fullWidth = false, halfWidth = false, upper = false, lower = false;
  bool resetVisible = false, resetEnabled = false;
};

class EditMenu : public QObject {
  Q_OBJECT
public:
  explicit EditMenu(TForm1 *form);

  QMenu *PopupMenu4 = nullptr;
  QAction *U1 = nullptr, *T1 = nullptr, *C2 = nullptr, *P1 = nullptr, *D1 = nullptr, *A1 = nullptr;
  QAction *Z1 = nullptr, *H1 = nullptr, *N25 = nullptr, *S1 = nullptr, *I1 = nullptr;

  // Opens the menu for a control at a global position (the right click).
  void Popup(QWidget *component, const QPoint &globalPos);
  // The enabling of both steps for a control, with the clipboard text given.
  EditMenuState StateFor(QWidget *component, const QString &clipboardText, bool clipboardHasText) const;
  // Runs an item on a control (tests call these without a menu).
  void Run(QAction *item, QWidget *component);

private:
  void Apply(const EditMenuState &s);
  int DesignIndex(QWidget *component) const;
  TForm1 *form_;
  QWidget *component_ = nullptr;
};

EditMenu *MainEditMenu();
