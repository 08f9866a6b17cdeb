#pragma once
// The picture book: a list of the 19 pictures as thumbnails, three to a row; an unlocked one opens
// the single-picture viewer, a locked one shows a placeholder and ignores taps; two close buttons
// go back to the title.

#include "engine/scene/Layer.h"
#include "engine/scene/TableView.h"
#include "engine/scene/TableViewDataSource.h"
#include "engine/scene/TableViewDelegate.h"
#include "engine/scene/Widget.h"
#include "game/app/create_func.h"

#include <string>

namespace ht {
class EventListenerCustom;
class ScrollView;
} // namespace ht

class ScrollBarView;

class ResultLayer : public ht::Layer,
                    public create_func<ResultLayer>,
                    public ht::TableViewDelegate,
                    public ht::TableViewDataSource {
  public:
    using create_func<ResultLayer>::create;

    /// Tags of the picture book's nodes.
    enum Tag : int {
        kTagBackground = 2001,  ///< BackgroundLayer "home_bg", child of the layer
        kTagFrame = 2000,       ///< the frame sprite, child of the layer
        kTagTable = 2002,       ///< the table view, child of the frame
        kTagCloseTop = 2003,    ///< close button "close_button.png", child of the frame
        kTagCloseBottom = 2004, ///< close button "close.png", child of the frame
        kTagThumbBase = 2100,   ///< a thumbnail button in its cell: this + its picture number
    };

    /// Pictures of the book, numbered 1 … kPictureCount.
    static constexpr int kPictureCount = 19;
    /// Thumbnails in a row.
    static constexpr int kPicturesPerRow = 3;
    /// Rows of the list.
    static constexpr int kRows = 7;
    /// Height of a row, points.
    static constexpr float kRowHeight = 200;

    /// Picture number of slot `i` (0 … 2) of row `row`, or 0 when the slot is empty.
    static int pictureAt(int row, int i);
    /// The thumbnail file of a picture: its own when unlocked, the placeholder otherwise.
    static std::string thumbnailFile(int picture, bool unlocked);

    ~ResultLayer() override;
    /// Builds the book: background, frame, list, scroll bar, close buttons, listeners; the frame
    /// pops in (busy until it has).
    bool init() override;
    /// Back to the title (buttons at once) with a 0.5 s fade.
    void close();

    /// True during the pop-in, while a picture is open and once leaving.
    bool isBusy() const { return _busy; }
    /// The list's scroll bar.
    ScrollBarView* getScrollBar() const { return _scrollBar; }

    // --- scroll view and table ------------------------------------------------------------
    void scrollViewDidScroll(ht::ScrollView* view) override;
    void scrollViewDidZoom(ht::ScrollView* view) override;
    /// (visible width, 200) for every row.
    ht::Size cellSizeForTable(ht::TableView* table) override;
    /// A new cell with the thumbnails of row `idx`.
    ht::TableViewCell* tableCellAtIndex(ht::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(ht::TableView* table) override;
    void tableCellTouched(ht::TableView* table, ht::TableViewCell* cell) override;
    void tableCellHighlight(ht::TableView* table, ht::TableViewCell* cell) override;
    void tableCellUnhighlight(ht::TableView* table, ht::TableViewCell* cell) override;

  private:
    /// Either close button (touch ended).
    void onCloseButton();
    /// The thumbnail of a picture (touch ended).
    void onThumbnail(int picture);
    void onPictureSelect(int picture);

    bool _busy = false;
    ht::EventListenerCustom* _closedListener = nullptr; // "W1A5IQKK014"
    ht::EventListenerCustom* _selectListener = nullptr; // "W1A5IQKK015"
    ScrollBarView* _scrollBar = nullptr;                // in the node tree
};
