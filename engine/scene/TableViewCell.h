#pragma once
// One row (or column) of a table view.

#include "engine/scene/Node.h"

namespace ht {

/// Index of a cell that is not in use.
constexpr ssize_t CC_INVALID_INDEX = -1;

/// A plain node that knows its index in the table; placed with its bottom-left corner.
class TableViewCell : public Node {
  public:
    /// A new, empty, autoreleased cell.
    static TableViewCell* create();
    /// A cell passes its table's opacity and colour on to what it holds.
    TableViewCell();

    /// The index the cell shows, or CC_INVALID_INDEX when not in use.
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    /// Marks the cell as not in use.
    void reset() { _idx = CC_INVALID_INDEX; }

    void describe(NodeDescription& out) const override;

  private:
    ssize_t _idx = CC_INVALID_INDEX;
};

} // namespace ht
