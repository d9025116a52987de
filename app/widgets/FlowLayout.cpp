#include "FlowLayout.h"

#include <QBoxLayout>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// An item laid out: hidden controls take no room; a spacer takes no spacing either.
bool Takes(QLayoutItem *item) { return !item->isEmpty() || item->spacerItem(); }
bool Stretches(QLayoutItem *item) { return item->spacerItem() && (item->expandingDirections() & Qt::Horizontal); }
// The size an item is laid out at: its preferred size, never below its least.
QSize Preferred(QLayoutItem *item) { return item->sizeHint().expandedTo(item->minimumSize()); }

}  // namespace

FlowLayout::FlowLayout(QWidget *parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() {
  while (QLayoutItem *item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem *item) {
  // A layout taken from another one is ours now (its widgets have the same parent).
  if (QLayout *inner = item->layout(); inner && !inner->parent()) addChildLayout(inner);
  items_ << item;
  invalidate();
}

int FlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem *FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem *item = items_.takeAt(index);
  if (QLayout *inner = item->layout(); inner && inner->parent() == this) inner->setParent(nullptr);
  invalidate();
  return item;
}

Qt::Orientations FlowLayout::expandingDirections() const {
  for (QLayoutItem *item : items_)
    if (Takes(item) && (item->expandingDirections() & Qt::Horizontal)) return Qt::Horizontal;
  return {};
}

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

// As narrow as the widest item: every item then has a row of its own at the least.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem *item : items_)
    if (Takes(item)) size = size.expandedTo(Preferred(item));
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// All in one row.
QSize FlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  bool first = true;
  for (QLayoutItem *item : items_) {
    if (!Takes(item)) continue;
    const QSize hint = Preferred(item);
    if (!item->isEmpty()) {
      if (!first) width += spacing();
      first = false;
    }
    width += hint.width();
    height = std::max(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect &rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  struct Row {
    std::vector<QLayoutItem *> items;
    int width = 0;  // spacing included
    int height = 0;
  };
  std::vector<Row> rows(1);
  for (QLayoutItem *item : items_) {
    if (!Takes(item)) continue;
    const QSize hint = Preferred(item);
    Row *row = &rows.back();
    const bool spaced = !item->isEmpty() && std::any_of(row->items.begin(), row->items.end(),
                                                        [](const QLayoutItem *i) { return !i->isEmpty(); });
    if (spaced && row->width + spacing() + hint.width() > area.width()) {
      // A spacer that would end the row goes on with what follows it, which then keeps
      // to the right edge in its own row too.
      QLayoutItem *carried = Stretches(row->items.back()) ? row->items.back() : nullptr;
      const int carriedWidth = carried ? carried->sizeHint().width() : 0;
      if (carried) {
        row->items.pop_back();
        row->width -= carriedWidth;
      }
      rows.emplace_back();
      row = &rows.back();
      if (carried) {
        row->items.push_back(carried);
        row->width = carriedWidth;
      }
    } else if (spaced) {
      row->width += spacing();
    }
    row->items.push_back(item);
    row->width += hint.width();
    row->height = std::max(row->height, hint.height());
  }
  int needed = 0;
  for (const Row &row : rows) needed += row.height;
  needed += spacing() * static_cast<int>(rows.size() - 1);
  if (place) {
    // The height given beyond what the rows need, shared among them.
    const int extra = std::max(0, area.height() - needed);
    int y = area.top();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const Row &row = rows[r];
      const int height = row.height + extra / static_cast<int>(rows.size()) + (r < extra % rows.size() ? 1 : 0);
      const int stretching = static_cast<int>(std::count_if(row.items.begin(), row.items.end(), Stretches));
      const int spare = std::max(0, area.width() - row.width);
      int x = area.left();
      int stretched = 0;
      bool first = true;
      for (QLayoutItem *item : row.items) {
        int width = Preferred(item).width();
        if (Stretches(item)) {
          width += spare / stretching + (stretched++ < spare % stretching ? 1 : 0);
        } else if (!item->isEmpty()) {
          if (!first) x += spacing();
          first = false;
        }
        item->setGeometry(QRect(x, y, width, height));
        x += width;
      }
      y += height + spacing();
    }
  }
  const QMargins m = contentsMargins();
  return needed + m.top() + m.bottom();
}

FlowLayout *FlowInsteadOfRow(QBoxLayout *row) {
  QWidget *owner = row->parentWidget();
  const QMargins margins = row->contentsMargins();
  const int spacing = row->spacing();
  QList<QLayoutItem *> items;
  while (QLayoutItem *item = row->takeAt(0)) items << item;
  delete row;
  auto *flow = new FlowLayout(owner);
  flow->setContentsMargins(margins);
  flow->setSpacing(spacing);
  for (QLayoutItem *item : items) flow->addItem(item);
  return flow;
}
