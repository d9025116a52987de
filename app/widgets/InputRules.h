// Input rules the design gives some edits.
#pragma once

class QLineEdit;

// The edit holds capitals only: typed, pasted and programmatically set text is turned
// into upper case as it arrives (the call-sign edits), the cursor staying where it was.
void MakeUpperCaseEdit(QLineEdit *edit);
