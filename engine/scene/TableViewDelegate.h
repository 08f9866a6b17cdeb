#pragma once
// What a table view tells its owner about its cells.

#include "engine/scene/ScrollViewDelegate.h"

namespace ht {

class TableView;
class TableViewCell;

/// Receives taps and highlight changes on cells, besides the scroll view's changes.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    /// A tap (a touch that did not move more than a few points) ended on the cell.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    /// A finger came down on the cell.
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    /// The finger left the cell, moved too far, or was lifted.
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    /// The cell scrolled out of sight and is about to be kept for dequeueCell (or dropped).
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
};

} // namespace ht
