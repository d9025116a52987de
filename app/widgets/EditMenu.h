// The edit boxes' shared context menu PopupMenu4: editing commands, half / full width
// and case conversion of the selection, and "初期値に戻す(&R)" (back to the design text).
//
// The window attaches each edit that gets the menu with the role it plays: whether its
// own context-popup step runs first, whether it takes digits only, whether the width and
// case conversions apply, and which design text "初期値に戻す" restores.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>

class QAction;
class QMenu;
class QWidget;

enum class SelectionConversion { FullWidth, HalfWidth, Upper, Lower };
// Converts a selection through Shift-JIS as the menu does (characters that Shift-JIS
// lacks become its default character).
QString ConvertSelection(const QString &text, SelectionConversion kind);

struct EditMenuRole {
  bool popupStep = false;     // the edit's own context-popup handler sets the items first
  bool digitsOnly = false;    // record-number range: pastes digits only, no conversions
  bool noConversion = false;  // the popup step offers no full width or case conversion
  int designIndex = -1;       // index into the design texts; "初期値に戻す" shown when >= 0
};

// What the menu offers for one control.
struct EditMenuState {
  bool undo = false, cut = false, copy = false, paste = false, del = false, selectAll = false;
  bool fullWidth = false, halfWidth = false, upper = false, lower = false;
  bool resetVisible = false, resetEnabled = false;
};

class EditMenu : public QObject {
  Q_OBJECT
 public:
  // designTexts: the design-time texts, indexed by EditMenuRole::designIndex; kept by the
  // window and read when the menu opens.
  EditMenu(QWidget *owner, const QStringList *designTexts);

  QMenu *contextMenu = nullptr;
  QAction *undoAction = nullptr, *cutAction = nullptr, *copyAction = nullptr, *pasteAction = nullptr,
          *deleteAction = nullptr, *selectAllAction = nullptr;
  QAction *fullWidthAction = nullptr, *halfWidthAction = nullptr, *upperCaseAction = nullptr,
          *lowerCaseAction = nullptr, *resetAction = nullptr;

  // Gives a line edit, plain-text or rich-text edit the menu on right click.
  void Attach(QWidget *edit, EditMenuRole role = {});
  // Opens the menu for a control at a global position (the right click).
  void Popup(QWidget *component, const QPoint &globalPos);
  // The enabling of both steps for a control, with the clipboard text given.
  EditMenuState StateFor(QWidget *component, const QString &clipboardText, bool clipboardHasText) const;
  // Runs an item on a control.
  void Run(QAction *item, QWidget *component);

 private:
  void Apply(const EditMenuState &s);
  EditMenuRole RoleOf(QWidget *component) const;
  QString DesignText(const EditMenuRole &role) const;
  const QStringList *designTexts_;
  std::map<const QWidget *, EditMenuRole> roles_;
  QWidget *component_ = nullptr;
};
