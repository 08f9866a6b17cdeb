#pragma once
// The story map: a pop-up panel with a list of the chapter rows reached, each row one to three
// name plates; a plate opens the stage selection for its chapter, two close buttons go back to
// the title.

#include "engine/scene/Layer.h"
#include "engine/scene/TableView.h"
#include "engine/scene/TableViewDataSource.h"
#include "engine/scene/TableViewDelegate.h"
#include "engine/scene/Widget.h"
#include "game/app/create_func.h"
#include "game/data/StoryShape.h"

namespace ht {
class EventListenerCustom;
class ScrollView;
} // namespace ht

class ScrollBarView;

class MapLayer : public ht::Layer,
                 public create_func<MapLayer>,
                 public ht::TableViewDelegate,
                 public ht::TableViewDataSource {
  public:
    using create_func<MapLayer>::create;

    /// Tags of the map's nodes.
    enum Tag : int {
        kTagPanel = 20000,       ///< the map panel sprite, child of the layer
        kTagTable = 20001,       ///< the table view, child of the panel
        kTagCloseTop = 20002,    ///< close button "close_button.png", child of the panel
        kTagCloseBottom = 20003, ///< close button "close.png", child of the panel
        kTagPlateBase = 22000,   ///< a plate button: this + its chapter index
    };
    /// Tags inside a plate button.
    enum PlateTag : int {
        kTagPlateTitle = 1, ///< the chapter title label
        kTagPlateSub = 2,   ///< the sub-title label
    };

    /// Chapter entries a row holds at most.
    static constexpr int kMaxEntries = StoryShape::kMaxEntries;
    /// Bit of an entry marking a chapter whose cleared plate uses the third plate image.
    static constexpr int kEntryAltPlate = StoryShape::kEntryAltPlate;
    /// Height of a row, points.
    static constexpr float kRowHeight = 120;

    /// Rows of the story map: the pack's "map", or the game's own 19 rows.
    static int rowCount();
    /// Number of chapter entries row `row` holds (0 outside the table).
    static int rowEntryCount(int row);
    /// Entry `i` of row `row`: the chapter index in the low 8 bits, kEntryAltPlate; -1 when unused.
    static int rowEntry(int row, int i);
    /// Horizontal offset from the screen centre of plate `i` in a row of `count` plates, points.
    static float plateOffset(int count, int i);

    ~MapLayer() override;
    /// Builds the map: background, panel, the list of rows reached, its scroll bar, the close
    /// buttons and the listeners; the panel pops in.
    bool init() override;
    /// Back to the title (buttons at once) with a 0.5 s fade.
    void close();

    /// Rows the list shows: up to the first row with no chapter reached.
    int getRowCount() const { return _rowCount; }
    /// Chapters in the rows shown (the arrows of the stage selection reach 0 … this − 1).
    int getReachedChapterCount() const { return _reachedChapterCount; }
    /// True from an accepted plate or close tap until the stage selection reports it closed.
    bool isBusy() const { return _busy; }
    /// The list's scroll bar.
    ScrollBarView* getScrollBar() const { return _scrollBar; }

    // --- scroll view and table ------------------------------------------------------------
    void scrollViewDidScroll(ht::ScrollView* view) override;
    void scrollViewDidZoom(ht::ScrollView* view) override;
    /// (visible width, 120) for every row.
    ht::Size cellSizeForTable(ht::TableView* table) override;
    /// A new cell with the plates of row `idx`.
    ht::TableViewCell* tableCellAtIndex(ht::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(ht::TableView* table) override;
    void tableCellTouched(ht::TableView* table, ht::TableViewCell* cell) override;
    void tableCellHighlight(ht::TableView* table, ht::TableViewCell* cell) override;
    void tableCellUnhighlight(ht::TableView* table, ht::TableViewCell* cell) override;

  private:
    /// Counts the rows reached (and their chapters).
    void countReachedRows();
    /// Either close button (touch ended).
    void onCloseButton();
    /// A chapter plate (touch ended).
    void onPlate(int chapter);
    void onStageSelectClosed();
    void onStageSelect(int chapter);

    int _rowCount = 0;
    bool _busy = false;
    ht::EventListenerCustom* _closedListener = nullptr; // "W1A5IQKK016"
    ht::EventListenerCustom* _selectListener = nullptr; // "W1A5IQKK017"
    int _reachedChapterCount = 0;
    ScrollBarView* _scrollBar = nullptr; // in the node tree
};
