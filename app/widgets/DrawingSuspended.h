// Drawing of a widget suspended for the life of the guard (WM_SETREDRAW off and on):
// a sheet filled line by line, or marked hit by hit, is drawn once at the end. The
// drawing comes back however the scope is left, an exception included.
#pragma once

#include <QPointer>
#include <QWidget>

class DrawingSuspended {
 public:
  explicit DrawingSuspended(QWidget *widget) : widget_(widget), wasEnabled_(widget && widget->updatesEnabled()) {
    if (widget_) widget_->setUpdatesEnabled(false);
  }
  ~DrawingSuspended() {
    if (!widget_) return;
    widget_->setUpdatesEnabled(wasEnabled_);
    widget_->update();
  }
  DrawingSuspended(const DrawingSuspended &) = delete;
  DrawingSuspended &operator=(const DrawingSuspended &) = delete;

 private:
  QPointer<QWidget> widget_;
  bool wasEnabled_;
};
