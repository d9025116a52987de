/*
 * Holds one shared BusyCursor that sets and pops Qt's application-wide wait override cursor.
 */
#include "ApplicationCursor.h"

#include <QApplication>

namespace {

class OverrideCursor : public BusyCursor {
 public:
  // Overrides stack, so each show needs one restore.
  void ShowBusyCursor() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
  void RestoreCursor() override { QApplication::restoreOverrideCursor(); }
};

}  // namespace

BusyCursor &ApplicationCursor() {
  static OverrideCursor cursor;
  return cursor;
}
