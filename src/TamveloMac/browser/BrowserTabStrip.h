#pragma once
// Where a tab dragged along the tab strip lands: the drop point against the centres of the
// tabs as drawn, in strip order.
#include <QList>

namespace tamvelo::BrowserTabStrip {

// The insertion position for a drop at `x` (0 to the tab count, counted before the move):
// the number of tabs whose centre lies left of `x`.
int dropPosition(const QList<double>& centres, double x);

// Whether dropping the tab at `from` into `position` changes the order at all.
inline bool changesOrder(int from, int position) { return position != from && position != from + 1; }

}  // namespace tamvelo::BrowserTabStrip
