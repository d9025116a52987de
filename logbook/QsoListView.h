// What the QSO store needs of the list that shows it. The main window's model of
// ListView2 implements it; the store drives it as an owner-data (virtual) list:
// the view holds no rows of its own and asks the store for the texts it draws.
// Kept free of Qt Widgets so the store and its tests need no window.
#pragma once

class QsoListView {
 public:
  virtual ~QsoListView() = default;
  // Number of items the list shows; item i is row i of the store.
  virtual void SetItemCount(int count) = 0;
  // Every shown text may have changed; repaint when convenient.
  virtual void Invalidate() = 0;
  // The rows were reordered; repaint now.
  virtual void Refresh() = 0;
};
