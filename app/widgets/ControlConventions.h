// What every control of every window does alike, made so once for the whole program
// rather than control by control, so that a control a form gains later follows it too:
//
// - Tab and SHIFT+Tab go on to the next or previous control from a list or table, as from
//   a list view on the platform the program was designed for; the arrow keys move inside
//   it. (Qt's tables take Tab for their next cell and wrap round, so a keyboard user who
//   reached a result list could never leave it.) CTRL+Tab and CTRL+SHIFT+Tab then reach
//   the page control around the list, which shows its next or previous page, skipping the
//   pages whose tabs are hidden; so do Left and Right on a tab bar.
// - Tab and SHIFT+Tab go on from a text box of several lines as well: no tab character is
//   typed there (a pasted text keeps its own). A box that takes the Tab key as a character
//   (KeepTabKeys) is left by CTRL+Tab and CTRL+SHIFT+Tab instead, as on Windows.
// - The control the Tab key goes to shows: every scroll area around it scrolls to it.
// - A date picker keeps the Tab key for its year, month and day; a screen reader hears
//   each field the key goes to.
// - A group of radio buttons is one stop of the Tab key, at its chosen button (the arrow
//   keys move to the others), so a screen reader names the choice that holds; Qt would
//   stop at whichever button comes first.
// - A control's hint (its tool tip) is its accessible description: a screen reader says
//   what the hint shows on hover. A description a control was given of its own is kept.
// - Only the control with the focus says so to a screen reader (AccessiblePages.h: not
//   the chosen tab of a bar without the focus, not the page control around it;
//   AccessibleTables.h: not the current cell of a table without the focus). A box typed
//   into that has a name says it whatever is typed (AccessibleComboBoxes.h).
#pragma once

class QCoreApplication;
class QPlainTextEdit;

// Installs the conventions for every widget of the application made from now on (and
// every one already made that is shown or gets its hint later). Once is enough; a second
// call does nothing.
void InstallControlConventions(QCoreApplication *app);

// `box` takes the Tab key as a character (a text laid out in tab columns); CTRL+Tab and
// CTRL+SHIFT+Tab go on to the next and previous control from it.
void KeepTabKeys(QPlainTextEdit *box);
