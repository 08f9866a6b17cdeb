/*
 * Builds a cell in two steps, constructor then init, handing out an autoreleased node or null, and
 * adds the cell's index to the base node's description.
 */
#include "engine/scene/TableViewCell.h"

namespace ht {

TableViewCell::TableViewCell() {
    _cascadeOpacityEnabled = true;
    _cascadeColorEnabled = true;
}

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

void TableViewCell::describe(NodeDescription& out) const {
    Node::describe(out);
    out.className = "TableViewCell";
    out.add("idx", static_cast<int>(_idx));
}

} // namespace ht
