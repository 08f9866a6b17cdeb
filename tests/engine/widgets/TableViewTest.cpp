/*
 * Checks a scrolling list that builds only the rows in sight and reuses their cells, together with
 * its touch handling. Rows acts as both data source and delegate and records what the table asks
 * and reports; the fixture puts a table over it in the scene and the tests then scroll, drag, tap
 * and step frames. The offset is the container's y within the view: with ten rows it runs from
 * -750, the top of the list, to 0, the bottom. A second fixture puts a button in each cell to test
 * which of the two gets a touch.
 */
#include "engine/scene/TableView.h"
#include "engine/scene/Button.h"
#include "engine/scene/Sprite.h"

#include "WidgetTestScene.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ht::test {
namespace {

// Ten cells of 100 points in a 300 × 250 view placed at (0, 100): the view covers world y 100..350.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    Size cellSizeForTable(TableView*) override { return Size(300, height); }
    // Takes a cell from the table's free ones if there is one and creates one otherwise. A
    // dequeued cell must arrive without index or parent, or it could still count as a row in use.
    // The fill runs in both cases, so it has to replace whatever a reused cell still shows.
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        ++built;
        TableViewCell* cell = reuse ? table->dequeueCell() : nullptr;
        if (cell) {
            EXPECT_EQ(cell->getIdx(), CC_INVALID_INDEX);
            EXPECT_EQ(cell->getParent(), nullptr);
        } else {
            cell = TableViewCell::create();
            ++created;
        }
        if (fill) fill(cell, idx);
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override {
        highlights.push_back(cell->getIdx());
    }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override {
        // Stored as -1 - idx so that row 0 also differs from its highlight: 0 gives -1 and 1 gives
        // -2.
        highlights.push_back(-1 - cell->getIdx());
    }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }

    ssize_t count = 10;
    float height = 100;
    bool reuse = true;
    // May stay empty, in which case the cells have no content.
    std::function<void(TableViewCell*, ssize_t)> fill;
    // Counts each request for a cell, whereas created counts only those that no free cell could
    // serve.
    int built = 0;
    int created = 0;
    int scrolls = 0;
    std::vector<ssize_t> touched;
    std::vector<ssize_t> highlights;
};

class TableViewTest : public WidgetTestScene {
  protected:
    void SetUp() override {
        WidgetTestScene::SetUp();
        makeTable();
    }

    // Replaces the current table by a new one over the same rows. The scene holds the table and
    // the fixture keeps a plain pointer. The counters are cleared last, so cells built during this
    // set-up do not show up in a test's numbers.
    void makeTable() {
        if (table) table->removeFromParent();
        table = TableView::create(&rows, Size(300, 250));
        table->setDirection(ScrollView::Direction::VERTICAL);
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        table->setDelegate(&rows);
        table->setPosition(0, 100);
        scene()->addChild(table);
        rows.built = rows.created = rows.scrolls = 0;
    }

    // Lists the rows that have a cell at the moment, in ascending order; cellAtIndex gives null
    // for the others.
    std::vector<ssize_t> cellsInUse() const {
        std::vector<ssize_t> in;
        for (ssize_t i = 0; i < rows.count; ++i)
            if (table->cellAtIndex(i)) in.push_back(i);
        return in;
    }

    float offsetY() const { return table->getContentOffset().y; }

    void TearDown() override {
        // The data source lives in the fixture: the table must not call it after the test.
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
        WidgetTestScene::TearDown();
    }

    Rows rows;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, FillsTopDownAndStartsAtTheTop) {
    EXPECT_EQ(table->getContentSize(), Size(300, 1000));
    EXPECT_EQ(table->getViewSize(), Size(300, 250));
    EXPECT_EQ(table->getContainer()->getContentSize(), Size(300, 1000));
    EXPECT_EQ(table->minContainerOffset(), Vec2(0, -750));
    EXPECT_EQ(table->maxContainerOffset(), Vec2(0, 0));
    // The view then covers content y 750..1000, which holds rows 0 and 1 and the upper half of row
    // 2.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 250 - 1000));
    EXPECT_EQ(cellsInUse(), (std::vector<ssize_t>{0, 1, 2}));
    // Rows are stacked from the top of the content: row i sits at 1000 - 100 * (i + 1).
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 900));
    EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Vec2(0, 800));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(0, 700));
    // Cell 0's top meets the view's top in the world.
    EXPECT_EQ(table->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 100)), Vec2(0, 350));
}

TEST_F(TableViewTest, BuildsOnlyTheCellsInSight) {
    rows.count = 1000;
    table->reloadData();
    // The counter was cleared after the first build, so these 3 come from the reload alone,
    // whatever the row count.
    EXPECT_EQ(rows.built, 3);
    EXPECT_EQ(table->getCellsInUseCount(), 3u);
    EXPECT_EQ(cellsInUse(), (std::vector<ssize_t>{0, 1, 2})); // the top stayed in view
    table->setContentOffset(Vec2(0, -99350));                 // rows 4..6 of a 100000-high list
    EXPECT_EQ(table->getCellsInUseCount(), 3u);
    EXPECT_NE(table->cellAtIndex(4), nullptr);
    EXPECT_NE(table->cellAtIndex(6), nullptr);
    EXPECT_EQ(table->cellAtIndex(3), nullptr);
}

TEST_F(TableViewTest, TheBottomShowsAtOffsetZeroAndCellsAreReused) {
    table->setContentOffset(Vec2(0, 0));
    // The view covers content y 0..250, so row 7 at 200..300 is half in sight.
    EXPECT_EQ(cellsInUse(), (std::vector<ssize_t>{7, 8, 9}));
    EXPECT_EQ(table->cellAtIndex(9)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(table->cellAtIndex(9)->getIdx(), 9);
    EXPECT_EQ(rows.built, 3);
    EXPECT_EQ(rows.created, 0); // the three cells that left were dequeued for the new ones
    EXPECT_EQ(rows.scrolls, 1);
    table->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(rows.scrolls, 1); // no change, no call
}

TEST_F(TableViewTest, CellsThatAreNeverDequeuedDoNotPileUp) {
    rows.reuse = false;
    for (int pass = 0; pass < 20; ++pass) {
        table->setContentOffset(Vec2(0, 0));
        table->setContentOffset(Vec2(0, -750));
    }
    // The 40 jumps send 120 cells out of view, yet with 3 in use at most 2 * 3 + 4 = 10 may be
    // kept.
    EXPECT_LE(table->getFreeCellCount(), 2 * table->getCellsInUseCount() + 4);
}

TEST_F(TableViewTest, ReloadKeepsTheTopAndBringsTheOffsetBackInRange) {
    table->setContentOffset(Vec2(0, -500)); // rows 2.5 .. 5 in sight
    rows.count = 12;
    table->reloadData();
    // The distance from the top is kept, not the offset: 250 points were hidden above, and 250 -
    // 1200 + 250 = -700.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -700));
    EXPECT_EQ(cellsInUse(), (std::vector<ssize_t>{2, 3, 4}));
    rows.count = 3;
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(300, 300));
    // Keeping 250 hidden points would give 250 - 300 + 250 = 200, which is beyond the upper limit
    // of 0.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0)); // the end of what is left
    EXPECT_EQ(cellsInUse(), (std::vector<ssize_t>{0, 1, 2}));
}

struct DragCase {
    const char* what;
    float startOffset;
    float fingerDy;  // how far the finger moves (up is positive)
    float pulledTo;  // where the content is pulled (half the finger's way past the end)
    float endOffset; // where the list settles
};

class TableDragTest : public TableViewTest, public ::testing::WithParamInterface<DragCase> {};

// Travel past an end counts half, up to half the view height. From -100 with 300 of finger travel
// the content would reach 200, so it shows 100; from -750 with -600 it is 600 past the end, and
// half of that, 300, is cut to 125, giving -875.
TEST_P(TableDragTest, ADragPastAnEndBouncesBackWhenReleased) {
    const DragCase& c = GetParam();
    table->setContentOffset(Vec2(0, c.startOffset));
    press(150, 200);
    // Moving in two steps shows that the halving applies to the whole travel and not again to a
    // position already halved.
    move(150, 200 + c.fingerDy / 2);
    frames(1);
    move(150, 200 + c.fingerDy);
    EXPECT_FLOAT_EQ(offsetY(), c.pulledTo) << c.what;
    frames(3); // the finger rests: no fling
    release(150, 200 + c.fingerDy);
    frames(4);
    // Read while the bounce is still running, to show that the content glides back and does not
    // jump.
    float midway = offsetY();
    EXPECT_NE(midway, c.endOffset) << c.what;
    frames(10); // 0.15 s of bounce
    EXPECT_FLOAT_EQ(offsetY(), c.endOffset) << c.what;
    EXPECT_FALSE(table->isScrolling());
    EXPECT_TRUE(rows.touched.empty());
}

INSTANTIATE_TEST_SUITE_P(Ends, TableDragTest,
                         ::testing::Values(DragCase{"past the bottom", 0, 150, 75, 0},
                                           DragCase{"past the top", -750, -120, -810, -750},
                                           DragCase{"from inside past the bottom", -100, 300, 100, 0},
                                           DragCase{"far past the top: half the view at most", -750, -600,
                                                    -875, -750}));

TEST_F(TableViewTest, PullingPastAnEndAndBackReturnsTheContentWithTheFinger) {
    table->setContentOffset(Vec2(0, -50));
    press(150, 200);
    move(150, 300); // 50 inside, 50 past the bottom
    // Halving applies to the outer part alone: -50 + 100 is 50 past the end, shown as 25.
    EXPECT_FLOAT_EQ(offsetY(), 25);
    move(150, 200);
    EXPECT_FLOAT_EQ(offsetY(), -50);
    release(150, 200);
}

TEST_F(TableViewTest, RepeatedPullsPastAnEndDoNotAddUp) {
    table->setContentOffset(Vec2(0, 0));
    for (int i = 0; i < 5; ++i) {
        press(150, 120);
        // Each pull moves the finger 220, worth 110 past the end when it starts from rest.
        move(150, 340);
        release(150, 340);
        frames(2); // caught again while it bounces back
    }
    // Half the 250-point view is the limit even when a pull starts from a displaced list.
    EXPECT_LE(offsetY(), 125);
    frames(20);
    EXPECT_FLOAT_EQ(offsetY(), 0);
}

TEST_F(TableViewTest, WithoutBounceADragStopsAtTheEnd) {
    table->setBounceable(false);
    press(150, 200);
    move(150, 100);
    EXPECT_FLOAT_EQ(offsetY(), -750);
    move(150, 300);
    // From -750 the finger rises 200, giving -550; counted from the press at 200 it would have
    // been only 100, giving -650.
    EXPECT_FLOAT_EQ(offsetY(), -550); // moves up count from where the finger is, not where it began
    release(150, 300);
}

TEST_F(TableViewTest, AFlingDeceleratesFrameByFrameAndSettlesInRange) {
    auto fling = [this]() {
        // Both runs must begin at the same offset for their paths to be comparable.
        table->setContentOffset(Vec2(0, -750));
        press(150, 150);
        move(150, 180);
        frames(1);
        move(150, 210);
        frames(1);
        move(150, 240);
        // No frame passes between the last move and the release, so the finger is still in motion
        // when it lifts.
        release(150, 240);
        std::vector<float> path;
        for (int i = 0; i < 120; ++i) {
            frames(1);
            path.push_back(offsetY());
        }
        return path;
    };
    std::vector<float> first = fling();
    // The finger itself carried the content 90 points, so anything beyond -660 is due to the
    // fling.
    EXPECT_GT(first[0], -750 + 90); // it kept going after the finger left
    EXPECT_GT(first[30], first[0]);
    EXPECT_FALSE(table->isScrolling()); // and stopped
    EXPECT_LE(first.back(), 0);
    EXPECT_GE(first.back(), -750);
    // The floats are compared exactly, so the motion may depend only on the input and the stepped
    // frames.
    EXPECT_EQ(fling(), first); // the same input gives the same path
}

TEST_F(TableViewTest, ShortContentStaysAtTheTop) {
    rows.count = 2;
    table->reloadData();
    // The content is 200 high in a view of 250, so the offset that puts its top at the view's top
    // is 250 - 200 = 50.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 50));
    EXPECT_EQ(table->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 100)), Vec2(0, 350));
    press(150, 200);
    move(150, 100);
    release(150, 100);
    frames(20);
    EXPECT_FLOAT_EQ(offsetY(), 50);
}

TEST_F(TableViewTest, ATapTouchesTheCellAndADragDoesNot) {
    tap(150, 300); // cell 0 (world 250..350)
    tap(150, 200); // cell 1
    press(150, 220);
    move(150, 223); // a wobble is still a tap
    release(150, 223);
    // The last 1 is the wobble: 3 points of movement do not turn the press into a drag.
    EXPECT_EQ(rows.touched, (std::vector<ssize_t>{0, 1, 1}));
    EXPECT_EQ(rows.highlights, (std::vector<ssize_t>{0, -1, 1, -2, 1, -2}));

    rows.touched.clear();
    rows.highlights.clear();
    press(150, 200);
    move(150, 260);
    release(150, 260);
    EXPECT_TRUE(rows.touched.empty());
    // The single -2 also shows that the release does not unhighlight the row a second time.
    EXPECT_EQ(rows.highlights, (std::vector<ssize_t>{1, -2})); // unhighlighted as the drag began

    tap(150, 400); // outside the view
    tap(150, 90);
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(TableViewTest, AHiddenTableTakesNoTouches) {
    table->setVisible(false);
    tap(150, 300);
    press(150, 200);
    move(150, 300);
    release(150, 300);
    EXPECT_TRUE(rows.touched.empty());
    // The drag of 100 points would have moved a visible table from here.
    EXPECT_FLOAT_EQ(offsetY(), -750);
}

TEST_F(TableViewTest, ClipsToTheViewRectangle) {
    EXPECT_TRUE(table->isClippingToBounds());
    EXPECT_EQ(table->getViewRect(), Rect(0, 100, 300, 250));
    table->setScale(0.5f);
    // Scaled about its anchor, the view's world rectangle shrinks with it.
    Rect r = table->getViewRect();
    EXPECT_FLOAT_EQ(r.size.width, 150);
    EXPECT_FLOAT_EQ(r.size.height, 125);
}

// --- buttons inside cells ---------------------------------------------------------------------

class TableButtonsTest : public TableViewTest {
  protected:
    // Calls the scene's set-up directly and skips the table fixture's, because the frame and the
    // fill must exist before makeTable builds the first cells.
    void SetUp() override {
        WidgetTestScene::SetUp();
        addFrame("plate.png", Size(200, 80));
        rows.fill = [this](TableViewCell* cell, ssize_t idx) {
            // A reused cell still carries the plate of its former row, whose listener would record
            // under the old index.
            cell->removeAllChildren();
            auto* plate = Button::create("plate.png", "", "", Widget::TextureResType::PLIST);
            plate->setPosition(150, 50); // cell y 10..90
            plate->addTouchEventListener([this, idx](Ref*, Widget::TouchEventType type) {
                // Indexed by the event's numeric value, so the order has to match the enum.
                static const char* names[] = {"began", "moved", "ended", "canceled"};
                events[idx] += std::string(events[idx].empty() ? "" : ",") + names[static_cast<int>(type)];
            });
            cell->addChild(plate);
        };
        makeTable();
    }

    // Keyed by row and not by cell, so a row's history goes on when another cell comes to show it.
    // Reading a row without events gives an empty string.
    std::map<ssize_t, std::string> events;
};

TEST_F(TableButtonsTest, ATapOnAPlateEndsOnThePlateOnly) {
    tap(150, 300); // cell 0's plate: world 260..340
    EXPECT_EQ(events[0], "began,ended");
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(TableButtonsTest, ADragStartedOnAPlateScrollsTheListAndCancelsThePress) {
    press(150, 300);
    move(150, 304);
    // Movement of 4 points is still below the drag threshold, so the plate gets a moved event and
    // the list stays.
    EXPECT_FLOAT_EQ(offsetY(), -750);
    move(150, 340);
    // Once the drag starts, the whole 40 points since the press count, including those before the
    // threshold.
    EXPECT_FLOAT_EQ(offsetY(), -710);
    move(150, 345);
    release(150, 345);
    // The move to 345 adds no second moved event, since the press was already cancelled.
    EXPECT_EQ(events[0], "began,moved,canceled");
}

TEST_F(TableButtonsTest, TheDragGoesOnWhenThePressedPlateScrollsAway) {
    press(150, 300);
    // Twenty steps of 20 take the offset to -350, where the view covers content y 350..600 and row
    // 0 at 900 is far out of sight.
    for (float y = 320; y <= 700; y += 20)
        move(150, y);
    EXPECT_EQ(table->cellAtIndex(0), nullptr); // its cell was recycled
    move(150, 750);
    // The touch still drives the list after its plate has gone: 750 - 300 = 450 points in all.
    EXPECT_FLOAT_EQ(offsetY(), -750 + 450);
    release(150, 750);
    // The first step of 20 already starts the drag, so no moved event comes before the cancel.
    EXPECT_EQ(events[0], "began,canceled");
    // The reused cell's plate takes taps again.
    frames(30);
    table->setContentOffset(Vec2(0, -750));
    tap(150, 300);
    EXPECT_EQ(events[0], "began,canceled,began,ended");
}

TEST_F(TableButtonsTest, PlatesFadeWithTheirPanel) {
    auto* panel = Node::create();
    panel->setCascadeOpacityEnabled(true);
    // Holds the table while it has no parent; without this reference, leaving the scene could free
    // it before the panel takes it.
    RefPtr<TableView> keep(table);
    table->removeFromParentAndCleanup(false);
    panel->addChild(table);
    scene()->addChild(panel);
    panel->setOpacity(51);
    // The fill clears the cell before adding the plate, so the first child is the plate.
    auto* plate = static_cast<Button*>(table->cellAtIndex(0)->getChildren().front());
    EXPECT_EQ(plate->getRendererNormal()->getDisplayedOpacity(), 51);
    table->setContentOffset(Vec2(0, 0)); // cells built later come in faded too
    // Row 9 had no cell when the opacity was set, so its plate must take the value on being added.
    plate = static_cast<Button*>(table->cellAtIndex(9)->getChildren().front());
    EXPECT_EQ(plate->getRendererNormal()->getDisplayedOpacity(), 51);
}

TEST_F(TableButtonsTest, APlateOutsideTheViewCannotBePressed) {
    // Cell 2 spans world 50..150; its plate 60..140, half of it below the view (which starts at 100).
    tap(150, 80);
    EXPECT_TRUE(events[2].empty());
    tap(150, 120);
    EXPECT_EQ(events[2], "began,ended");
}

TEST_F(TableButtonsTest, NothingIsLeftAliveWhenTheSceneGoesDuringAPress) {
    // The pressed plate holds its table while it follows the touch; a reset in the middle of the
    // press must still free the whole tree.
    auto dropTable = [this]() {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        // Cleared because the reset frees the table, and TearDown would otherwise use the dangling
        // pointer.
        table = nullptr;
        Director::getInstance()->reset();
    };
    dropTable();
    // Taken after the fixture's own table and scene are gone, so the second reset has to come back
    // to the same state.
    int64_t baseline = Ref::liveCount();

    auto* again = Scene::create();
    Director::getInstance()->runWithScene(again);
    frames(1);
    addFrame("plate.png", Size(200, 80));
    // Built by hand because it goes into the new scene, while makeTable adds to the fixture's
    // scene.
    table = TableView::create(&rows, Size(300, 250));
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(0, 100);
    again->addChild(table);
    press(150, 300);
    ASSERT_FALSE(events[0].empty()); // the plate took it
    move(150, 302);
    // Shows that the tree is really counted; otherwise the final comparison could hold without
    // anything having been freed.
    EXPECT_GT(Ref::liveCount(), baseline + 10);
    dropTable();
    EXPECT_EQ(Ref::liveCount(), baseline);
}

} // namespace
} // namespace ht::test
