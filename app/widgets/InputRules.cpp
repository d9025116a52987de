#include "InputRules.h"

#include <QLineEdit>

void MakeUpperCaseEdit(QLineEdit *edit) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
    const QString upper = text.toUpper();
    if (upper == text) return;
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(cursor);
  });
}
