// Call signs picked out of clipboard text: every match of the user's pattern (letter
// case ignored, \b and \d on ASCII only), sorted, optionally without repeats, laid out
// one per line or five per line.
#pragma once

#include <QString>
#include <QStringList>

// The default patterns of [CallPickup] MatchScript_F (fixed stations) and
// MatchScript_P (also "/" and an area number of one or two digits).
QString DefaultFixedCallPattern();
QString DefaultPortableCallPattern();

// 1 one call sign per line, 2 five per line separated by commas, 3 five per line
// separated by TABs.
enum class PickupForm { Lines = 1, Commas = 2, Tabs = 3 };

struct CallPickupResult {
  bool ok = false;
  QString error;      // why the pattern was refused (not ok)
  QStringList calls;  // the result list, "/qrp" removed
  QString text;       // the clipboard's new text
  int count = 0;      // calls.size()
  int removed = 0;    // repeats dropped
  int lines = 0;
};

// Refuses an empty pattern, one that does not compile and one that matches an empty
// text (it would match everywhere).
CallPickupResult PickUpCalls(const QString &text, const QString &pattern, bool dropRepeats, PickupForm form);

// The status-bar text of a pick-up.
QString CallPickupStatusText(const CallPickupResult &result);
// The question before the SPC file.
QString CallPickupSpcQuestion(int count);
