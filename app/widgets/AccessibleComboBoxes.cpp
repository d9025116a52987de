/*
 * Gives an editable QComboBox the accessible name set on its widget, by wrapping Qt's own
 * accessible interface and passing everything else on to it.
 */
#include "AccessibleComboBoxes.h"

#include <QAccessible>
#include <QComboBox>
#include <QPointer>

#include "AccessibleOverQt.h"

namespace {

class AccessibleWordBox : public AccessibleOverQt {
 public:
  AccessibleWordBox(QComboBox *box, QAccessibleInterface *own) : AccessibleOverQt(own, Own::Deleted), box_(box) {}

  QString text(QAccessible::Text t) const override {
    // Only the Name of an editable box with a non-empty accessibleName is replaced; once the box
    // is deleted, the QPointer is null and Qt's text is used.
    if (t == QAccessible::Name && box_ && box_->isEditable() && !box_->accessibleName().isEmpty())
      return box_->accessibleName();
    return AccessibleOverQt::text(t);
  }

 private:
  QPointer<QComboBox> box_;
};

}  // namespace

QAccessibleInterface *AccessibleComboBoxesFactory(const QString &className, QObject *object) {
  if (className != QLatin1String("QComboBox") || MakingQtOwn(object)) return nullptr;
  auto *box = qobject_cast<QComboBox *>(object);
  QAccessibleInterface *own = box ? QtOwnAccessible(box) : nullptr;
  // Without a QComboBox or without Qt's own interface, null is returned and Qt keeps its default.
  return own ? new AccessibleWordBox(box, own) : nullptr;
}
