/*
 * Shows a long list while holding cells only for the rows in sight. The data source's count and
 * sizes become a table of running start positions, from which the scroll offset gives a range of
 * indexes. Cells outside that range are retired to a small reuse pool, and missing ones are
 * requested from the data source. ScrollView's offset and size hooks repeat this as the content
 * moves, but the start positions are measured again only by reloadData, so it must be called when
 * the row count or a size changes. Touches are mapped through the same positions to highlight and
 * tap cells.
 */
#include "engine/scene/TableView.h"

#include "engine/base/Log.h"
#include "engine/event/Touch.h"

#include <algorithm>

namespace ht {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size) {
    return create(dataSource, size, nullptr);
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container) {
    auto* table = new TableView();
    // Set before the init call, which already asks it for counts, sizes and the first cells.
    table->_dataSource = dataSource;
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool TableView::initWithViewSize(const Size& size, Node* container) {
    if (!ScrollView::initWithViewSize(size, container)) return false;
    // Chosen before measuring, because updateCellPositions adds up heights or widths according to
    // the direction.
    _direction = Direction::VERTICAL;
    updateCellPositions();
    // Start at the top of the content, then build only the cells in sight there (no delegate yet).
    _container->setPosition(0, minContainerOffset().y);
    updateCellsInSight();
    return true;
}

TableView::~TableView() {
    _touchedCell = nullptr;
    _cellsUsed.clear();
    _cellsFreed.clear();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    _tableDelegate = delegate;
    // The same object is kept twice: the table's pointer serves the cell callbacks, the base's the
    // scroll and zoom callbacks.
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == _fillOrder) return;
    _fillOrder = order;
    reloadData();
}

void TableView::setDirection(Direction direction) {
    if (direction == _direction) return;
    ScrollView::setDirection(direction);
    reloadData();
    // A running deceleration or animation would otherwise carry the content away from the start
    // position set next.
    stopScrolling();
    applyOffset(direction == Direction::HORIZONTAL ? Vec2::ZERO : Vec2(0, minContainerOffset().y));
}

// --- layout -----------------------------------------------------------------------------------

void TableView::updateCellPositions() {
    ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    if (count < 0) count = 0;
    bool horizontal = _direction == Direction::HORIZONTAL;
    // One entry more than there are cells, so cell i spans _cellStarts[i] to _cellStarts[i + 1].
    // Sizes 40, 60 and 50 give 0, 40, 100, 150.
    _cellStarts.assign(static_cast<size_t>(count) + 1, 0);
    float position = 0;
    for (ssize_t i = 0; i < count; ++i) {
        _cellStarts[static_cast<size_t>(i)] = position;
        Size size = _dataSource->tableCellSizeForIndex(this, i);
        // A negative size counts as 0, so the starts never decrease; the binary searches below
        // depend on that order.
        position += std::max(0.0f, horizontal ? size.width : size.height);
    }
    _cellStarts[static_cast<size_t>(count)] = position;
    if (count == 0) _cellStarts.clear();
    // The container is sized directly: the cells are about to be rebuilt anyway.
    _container->setContentSize(horizontal ? Size(position, _viewSize.height)
                                          : Size(_viewSize.width, position));
}

// Gives a cell's bottom-left corner in the container, where y grows upwards. With sizes 40, 60 and
// 50, top-down puts cell 0 at 150 - 40 = 110 and cell 2 at 0, while the other order puts cell 0 at
// 0.
Vec2 TableView::offsetFromIndex(ssize_t idx) const {
    if (idx < 0 || idx >= cellCount()) return Vec2::ZERO;
    auto i = static_cast<size_t>(idx);
    if (_direction == Direction::HORIZONTAL) return Vec2(_cellStarts[i], 0);
    if (_fillOrder == VerticalFillOrder::TOP_DOWN)
        return Vec2(0, getContentSize().height - _cellStarts[i + 1]);
    return Vec2(0, _cellStarts[i]);
}

ssize_t TableView::indexAtContainerPoint(const Vec2& point) const {
    ssize_t count = cellCount();
    if (count == 0) return CC_INVALID_INDEX;
    float along;
    if (_direction == Direction::HORIZONTAL)
        along = point.x;
    else if (_fillOrder == VerticalFillOrder::TOP_DOWN)
        along = getContentSize().height - point.y;
    else
        along = point.y;
    if (along < 0 || along >= _cellStarts.back()) return CC_INVALID_INDEX;
    // The first start beyond the point belongs to the next cell, so one step back is the cell hit.
    // With starts 0, 40, 100, 150, a point at 40 finds 100 at position 2 and yields cell 1: a
    // shared edge belongs to the later cell.
    auto it = std::upper_bound(_cellStarts.begin(), _cellStarts.end(), along);
    ssize_t idx = static_cast<ssize_t>(it - _cellStarts.begin()) - 1;
    return std::clamp<ssize_t>(idx, 0, count - 1);
}

void TableView::indexRangeInSight(ssize_t& first, ssize_t& last) const {
    ssize_t count = cellCount();
    // 0 to -1 is the empty range, which makes callers' loops and range checks treat every index as
    // out of sight.
    first = 0;
    last = -1;
    if (count == 0) return;
    Vec2 offset = getContentOffset();
    float scale = getZoomScale();
    float from, to; // the part of the axis in sight, measured from the first cell
    if (_direction == Direction::HORIZONTAL) {
        // The offset is the container's position in the view, so it is negated, and divided by the
        // zoom to get container units. Offset -100 at scale 2 in a view 200 wide shows 50 to 150.
        from = -offset.x / scale;
        to = from + _viewSize.width / scale;
    } else {
        float bottom = -offset.y / scale;
        float top = bottom + _viewSize.height / scale;
        if (_fillOrder == VerticalFillOrder::TOP_DOWN) {
            float height = getContentSize().height;
            from = height - top;
            to = height - bottom;
        } else {
            from = bottom;
            to = top;
        }
    }
    // First cell ending after `from`, last cell starting before `to`.
    auto begin = _cellStarts.begin();
    // Searches the cell ends, then the starts, so a cell that only touches the view's edge is left
    // out. With starts 0, 40, 100, 150 and 40 to 100 in sight, both first and last come to 1.
    first = static_cast<ssize_t>(std::upper_bound(begin + 1, _cellStarts.end(), from) - (begin + 1));
    last = static_cast<ssize_t>(std::lower_bound(begin, begin + count, to) - begin) - 1;
    first = std::max<ssize_t>(first, 0);
    last = std::min<ssize_t>(last, count - 1);
}

// --- cells ------------------------------------------------------------------------------------

void TableView::reloadData() {
    // Delegate and data source callbacks run below and might drop the last outside reference to
    // the table.
    RefPtr<TableView> keepAlive(this);
    unhighlightTouchedCell();
    // The cells are moved out of the map before any callback runs, so a callback that changes the
    // map cannot disturb the loop.
    std::vector<RefPtr<TableViewCell>> used;
    for (auto& [idx, cell] : _cellsUsed)
        used.push_back(cell);
    _cellsUsed.clear();
    for (auto& cell : used)
        moveCellOutOfSight(cell.get());
    // Read before updateCellPositions resizes the container. Growing from 500 to 600 at offset
    // -300 gives -400, and the content's top stays at 200 in the view.
    float oldHeight = getContentSize().height;
    updateCellPositions();
    Vec2 offset = getContentOffset();
    // A top-down list keeps its top where it was when rows come or go.
    if (_direction != Direction::HORIZONTAL && _fillOrder == VerticalFillOrder::TOP_DOWN)
        offset.y -= getContentSize().height - oldHeight;
    Vec2 inRange = clampOffset(offset);
    // During a drag the finger decides the offset, so it is not corrected here.
    if (inRange != getContentOffset() && !_dragging) {
        stopScrolling();
        applyOffset(inRange); // builds the cells in sight
    }
    // Fills the rows when the offset did not have to move; rows already built are skipped.
    updateCellsInSight();
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    RefPtr<TableViewCell> keep(cell);
    // Done before the recycle notice, so the delegate hears of the unhighlight first and
    // _touchedCell never refers to a pooled cell.
    if (cell == _touchedCell) unhighlightTouchedCell();
    if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
    cell->reset();
    if (cell->getParent() == _container) _container->removeChild(cell, true);
    // Keep a few for dequeueCell; a data source that never dequeues must not make them pile up.
    size_t keepAtMost = 2 * _cellsUsed.size() + 4;
    if (_cellsFreed.size() < keepAtMost) _cellsFreed.push_back(keep);
}

void TableView::placeCell(ssize_t idx, TableViewCell* cell) {
    RefPtr<TableViewCell> keep(cell);
    // The data source may hand back a cell that is in use elsewhere or waiting for reuse.
    for (auto it = _cellsUsed.begin(); it != _cellsUsed.end(); ++it) {
        // Drops the old entry so that one cell never stands for two indexes.
        if (it->second.get() == cell && it->first != idx) {
            _cellsUsed.erase(it);
            break;
        }
    }
    auto freed = std::find_if(_cellsFreed.begin(), _cellsFreed.end(),
                              [cell](const RefPtr<TableViewCell>& c) { return c.get() == cell; });
    // A cell on show must leave the pool, or dequeueCell could hand it out again.
    if (freed != _cellsFreed.end()) _cellsFreed.erase(freed);

    cell->setIdx(idx);
    // offsetFromIndex gives the bottom-left corner, so the anchor must be there too.
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != _container) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
    _cellsUsed[idx] = keep;
}

void TableView::updateCellsInSight() {
    // The callbacks below may scroll the table and come back here through onContentOffsetChanged;
    // the flag turns such a nested call into a no-op.
    if (_updatingCells || !_dataSource || !_container) return;
    _updatingCells = true;
    RefPtr<TableView> keepAlive(this);
    ssize_t first, last;
    indexRangeInSight(first, last);

    // Cells are collected first and retired after the loop, since retiring calls the delegate. It
    // still happens before new cells are built, so dequeueCell can reuse them in this same pass.
    std::vector<RefPtr<TableViewCell>> leaving;
    for (auto it = _cellsUsed.begin(); it != _cellsUsed.end();) {
        if (it->first < first || it->first > last) {
            leaving.push_back(it->second);
            it = _cellsUsed.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& cell : leaving)
        moveCellOutOfSight(cell.get());

    for (ssize_t idx = first; idx <= last; ++idx) {
        if (_cellsUsed.count(idx)) continue;
        TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
        if (!cell) {
            log("TableView: the data source gave no cell for index %zd", idx);
            // The row stays blank and is asked for again at the next update while in sight.
            continue;
        }
        placeCell(idx, cell);
    }
    _updatingCells = false;
}

TableViewCell* TableView::dequeueCell() {
    if (_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = _cellsFreed.back().get();
    // The pool may hold the last reference, so this keeps the cell alive after pop_back until the
    // autorelease pool drains; placeCell then takes its own reference.
    cell->retain();
    cell->autorelease();
    _cellsFreed.pop_back();
    return cell;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    auto it = _cellsUsed.find(idx);
    return it == _cellsUsed.end() ? nullptr : it->second.get();
}

// Replaces one cell without measuring again, so a row whose size changed needs reloadData. The old
// cell is retired first, which lets the data source dequeue and refill it.
void TableView::updateCellAtIndex(ssize_t idx) {
    if (!_dataSource || idx < 0 || idx >= cellCount()) return;
    ssize_t first, last;
    indexRangeInSight(first, last);
    if (idx < first || idx > last) return; // built when it comes into sight
    RefPtr<TableView> keepAlive(this);
    auto it = _cellsUsed.find(idx);
    if (it != _cellsUsed.end()) {
        RefPtr<TableViewCell> old = it->second;
        _cellsUsed.erase(it);
        moveCellOutOfSight(old.get());
    }
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell) {
        log("TableView: the data source gave no cell for index %zd", idx);
        return;
    }
    placeCell(idx, cell);
}

// A new row shifts the start of those after it, so everything is measured again and the index is
// not needed. The data source must already report the new count.
void TableView::insertCellAtIndex(ssize_t /*idx*/) {
    reloadData();
}

void TableView::removeCellAtIndex(ssize_t /*idx*/) {
    reloadData();
}

void TableView::onContentOffsetChanged() {
    updateCellsInSight();
}

void TableView::onContentSizeChanged() {
    updateCellsInSight();
}

// --- taps -------------------------------------------------------------------------------------

void TableView::unhighlightTouchedCell() {
    TableViewCell* cell = _touchedCell;
    // Cleared before the callback, so a nested call finds null and the delegate is not told twice.
    _touchedCell = nullptr;
    if (cell && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell);
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    // Converting to container space accounts for both scroll offset and zoom.
    ssize_t idx = indexAtContainerPoint(_container->convertToNodeSpace(touch->getLocation()));
    TableViewCell* cell = idx == CC_INVALID_INDEX ? nullptr : cellAtIndex(idx);
    if (cell) {
        _touchedCell = cell;
        if (_tableDelegate) _tableDelegate->tableCellHighlight(this, cell);
    }
    // The touch is claimed even where there is no cell, so a drag can start there.
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    ScrollView::onTouchMoved(touch, event);
    // Past the move threshold the cell is let go, so the release can no longer count as a tap.
    if (_touchedCell && isDraggingTouch(touch)) unhighlightTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<TableView> keepAlive(this);
    if (_touchedCell) {
        RefPtr<TableViewCell> cell(_touchedCell);
        // Decided before the callbacks, which may scroll the table. The local reference keeps the
        // cell for tableCellTouched after _touchedCell is cleared.
        bool tap = !isDraggingTouch(touch) && getViewRect().containsPoint(touch->getLocation());
        unhighlightTouchedCell();
        if (tap && _tableDelegate) _tableDelegate->tableCellTouched(this, cell.get());
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    unhighlightTouchedCell();
    ScrollView::onTouchCancelled(touch, event);
}

void TableView::describe(NodeDescription& out) const {
    ScrollView::describe(out);
    out.className = "TableView";
    // Reports the number of rows in the list, not of the cells currently built.
    out.add("cells", static_cast<int>(cellCount()));
}

} // namespace ht
