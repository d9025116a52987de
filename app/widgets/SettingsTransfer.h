// One way of moving a page's part of the settings: into its controls (apply, with the
// side effects of a user's change: a check box that changes runs its handler) or out of
// them into the value (collect). A page writes its transfer once and uses it both ways.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <initializer_list>
#include <utility>

#include "Settings.h"

struct SettingsTransfer {
  bool apply;
  void Box(QAbstractButton *box, bool &v) const {
    if (apply)
      box->setChecked(v);
    else
      v = box->isChecked();
  }
  void Edit(QLineEdit *edit, QString &v) const {
    if (apply)
      edit->setText(v);
    else
      v = edit->text();
  }
  // The value is an index inside the list or -1 (no selection).
  void Combo(QComboBox *combo, int &v) const {
    if (apply)
      combo->setCurrentIndex(v);
    else
      v = combo->currentIndex();
  }
  template <class T>
  void Value(T &held, T &v) const {
    if (apply)
      held = v;
    else
      v = held;
  }
  // Radio buttons of one choice. Applying checks the button of the value, or the last
  // one for a value without a button; collecting gives the value of the checked one,
  // or `unchecked` when none is.
  template <class T>
  void Radios(std::initializer_list<std::pair<QAbstractButton *, T>> buttons, T &v, T unchecked) const {
    if (apply) {
      QAbstractButton *chosen = (buttons.end() - 1)->first;
      for (const auto &[button, value] : buttons)
        if (value == v) chosen = button;
      chosen->setChecked(true);
      return;
    }
    v = unchecked;
    for (const auto &[button, value] : buttons)
      if (button->isChecked()) {
        v = value;
        return;
      }
  }
};

// A page that holds a part of the settings and moves it with one transfer both ways.
class SettingsPart {
 public:
  virtual ~SettingsPart() = default;
  // Applying goes in the order the part moves its keys (the order of the file); a check
  // box that changes runs its handler.
  void ApplySettings(const Settings &s) {
    Settings value = s;
    MoveSettings(value, SettingsTransfer{true});
  }
  // Collecting only reads the controls into the part's keys of `s`.
  void CollectSettings(Settings &s) const {
    const_cast<SettingsPart *>(this)->MoveSettings(s, SettingsTransfer{false});
  }
  // Either of the two, as `t` says.
  void MoveSettingsPart(Settings &s, const SettingsTransfer &t) {
    if (t.apply)
      ApplySettings(s);
    else
      CollectSettings(s);
  }

 protected:
  virtual void MoveSettings(Settings &s, const SettingsTransfer &t) = 0;
};
