// Input rules the design gives some edits.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

// The edit holds capitals only: typed, pasted and programmatically set text is turned
// into upper case as it arrives (the call-sign edits), the cursor staying where it was.
void MakeUpperCaseEdit(QLineEdit *edit);

class QDateTimeEdit;
class QWidget;

// A click into a section of the date selects that section, so typed digits replace it
// (as in the platform's date picker), instead of being refused by a full section.
void MakeDatePickerTypable(QDateTimeEdit *picker);

// Puts the page's form into a scroll area that fills the page, and returns the widget
// the form is to be set up in: a page whose controls need more room than the window
// gives scrolls instead of widening the window.
QWidget *ScrollablePageBody(QWidget *page);

// Sets a page's form up inside such a scroll area. The page keeps the form's name (the
// widget the form names is the page to its users); the body is named after it.
template <typename UiForm>
void SetUpScrollablePage(QWidget *page, UiForm &form) {
  QWidget *body = ScrollablePageBody(page);
  form.setupUi(body);
  page->setObjectName(body->objectName());
  body->setObjectName(body->objectName() + QStringLiteral("Body"));
}
