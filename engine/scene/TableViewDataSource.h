#pragma once
// Where a table view gets its cells from.

#include "engine/base/Types.h"

#include <sys/types.h>

namespace ht {

class TableView;
class TableViewCell;

/// Supplies the number of cells, their sizes and the cells themselves (built on demand).
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    /// Size of cell `idx` in points; the same for every cell unless overridden.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    /// Size of every cell in points.
    virtual Size cellSizeForTable(TableView* table) {
        (void)table;
        return Size::ZERO;
    }
    /// The cell for index `idx` (new, or one from dequeueCell), autoreleased.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

} // namespace ht
