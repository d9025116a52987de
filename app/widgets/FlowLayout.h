// A row of controls that goes on in a further row where the space ends, as words wrap
// in a line of text: a bar of controls then fits a window narrower than the bar, on a
// small screen or at a large scale, without hiding or cutting any of them.
#pragma once

#include <QLayout>
#include <QList>

class QBoxLayout;

// Lays its items out from left to right at their preferred sizes, starting a new row
// before an item that would pass the right edge. Each item takes the whole height of its
// row (a control keeps its own height, centred, as in a row layout); the width left over
// in a row goes to its stretching spacers, so that what follows a spacer keeps to the
// right edge. Where the rows need less height than they are given, they share the rest.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget *parent = nullptr);
  ~FlowLayout() override;

  void addItem(QLayoutItem *item) override;
  int count() const override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect &rect) override;

 private:
  // Places the items in `rect` (only measures when `place` is false) and returns the
  // height the rows need.
  int Arrange(const QRect &rect, bool place) const;

  QList<QLayoutItem *> items_;
};

// Puts a flow layout in place of the row layout of a widget: the same items in the same
// order, with the row's margins and spacing. The widgets keep their parent, so the order
// of the Tab key stays as it was. The row layout is deleted.
FlowLayout *FlowInsteadOfRow(QBoxLayout *row);
