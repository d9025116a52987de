#include "InputRules.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

void MakeUpperCaseEdit(QLineEdit *edit) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
    const QString upper = text.toUpper();
    if (upper == text) return;
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(cursor);
  });
}

namespace {

class SectionSelector : public QObject {
 public:
  SectionSelector(QDateTimeEdit *picker) : QObject(picker), picker_(picker) {}
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::MouseButtonRelease) {
      // The character under the pointer, not the edit's cursor: taking the focus moves
      // the cursor to the first section.
      const int at = edit->cursorPositionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
      QTimer::singleShot(0, picker_, [p = picker_, edit, at] {
        if (!p->hasFocus()) return;
        // The display format separates its sections with characters that are not digits.
        const QString text = edit->text();
        int index = 0;
        for (int i = 0; i < at && i < text.size(); ++i)
          if (!text[i].isDigit() && (i == 0 || text[i - 1].isDigit())) ++index;
        if (index >= p->sectionCount()) index = p->sectionCount() - 1;
        p->setCurrentSectionIndex(index);
        p->setSelectedSection(p->currentSection());
      });
    }
    return false;
  }

 private:
  QDateTimeEdit *picker_;
};

}  // namespace

void MakeDatePickerTypable(QDateTimeEdit *picker) {
  auto *selector = new SectionSelector(picker);
  for (QLineEdit *edit : picker->findChildren<QLineEdit *>()) edit->installEventFilter(selector);
}

QWidget *ScrollablePageBody(QWidget *page) {
  auto *scroll = new QScrollArea(page);
  // The area is no stop of the Tab key of its own (it would be one without a name): the
  // controls inside are, and it scrolls to the one that takes the focus.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *body = new QWidget;
  body->setAutoFillBackground(false);
  scroll->setWidget(body);
  scroll->viewport()->setAutoFillBackground(false);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  return body;
}
