#pragma once
// A scroll view of cells in one column (or row), built on demand and recycled.

#include "engine/base/Ref.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/TableViewCell.h"
#include "engine/scene/TableViewDataSource.h"
#include "engine/scene/TableViewDelegate.h"

#include <map>
#include <vector>

namespace ht {

/// Only the cells in sight exist: they are asked from the data source when they come into view
/// and handed back through dequeueCell when they leave it. Vertical tables fill top-down
/// (cell 0 at the top) or bottom-up; the content is as wide as the view and as high as the cells.
/// A tap on a cell (a touch that did not move more than kMoveThreshold) calls tableCellTouched.
/// The data source and delegate are not retained; they must outlive the table or be cleared.
class TableView : public ScrollView {
  public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    /// A vertical table of `size` points filled from `dataSource`; the cells in sight are built
    /// at once and the top of the content is shown.
    static TableView* create(TableViewDataSource* dataSource, const Size& size);
    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container);
    bool initWithViewSize(const Size& size, Node* container = nullptr) override;
    ~TableView() override;

    void setDataSource(TableViewDataSource* dataSource) { _dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return _tableDelegate; }
    /// Changing the order lays the cells out again.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }
    /// Changing the direction lays the cells out again and shows the start of the content.
    void setDirection(Direction direction) override;

    /// Asks the data source again for the count, sizes and the cells in sight (offset kept, in range).
    void reloadData();
    /// A cell that left the view, for reuse (autoreleased), or null.
    TableViewCell* dequeueCell();
    /// The cell in use for the index, or null when it is not in sight.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    /// Rebuilds one cell in sight from the data source.
    void updateCellAtIndex(ssize_t idx);
    /// A cell was inserted or removed in the data source at idx: lays the table out again.
    void insertCellAtIndex(ssize_t idx);
    void removeCellAtIndex(ssize_t idx);

    /// Number of cells built and in sight now.
    size_t getCellsInUseCount() const { return _cellsUsed.size(); }
    /// Number of cells kept for dequeueCell now.
    size_t getFreeCellCount() const { return _cellsFreed.size(); }
    /// The index of the cell at a point of the container, or CC_INVALID_INDEX.
    ssize_t indexAtContainerPoint(const Vec2& point) const;
    /// The bottom-left corner of cell idx in the container.
    Vec2 offsetFromIndex(ssize_t idx) const;

    void describe(NodeDescription& out) const override;

  protected:
    TableView() = default;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onContentOffsetChanged() override;
    void onContentSizeChanged() override;

    /// Recomputes the cell positions and the content size from the data source.
    void updateCellPositions();
    /// Builds the cells that came into sight and recycles those that left.
    void updateCellsInSight();
    void moveCellOutOfSight(TableViewCell* cell);
    void placeCell(ssize_t idx, TableViewCell* cell);
    void unhighlightTouchedCell();
    /// The first and last index in sight (first > last when none).
    void indexRangeInSight(ssize_t& first, ssize_t& last) const;
    ssize_t cellCount() const {
        return static_cast<ssize_t>(_cellStarts.empty() ? 0 : _cellStarts.size() - 1);
    }

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::BOTTOM_UP;
    // Start of each cell along the scroll axis, from the table's first cell; one more entry for the end.
    std::vector<float> _cellStarts;
    std::map<ssize_t, RefPtr<TableViewCell>> _cellsUsed;
    std::vector<RefPtr<TableViewCell>> _cellsFreed;
    TableViewCell* _touchedCell = nullptr; // one of _cellsUsed
    bool _updatingCells = false;
};

} // namespace ht
