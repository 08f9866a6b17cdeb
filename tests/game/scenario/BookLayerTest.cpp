// The book pages: which rows are shown, page breaks, the last page's close button, the event.

#include "game/scenario/BookLayer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameEvents.h"
#include "game/data/SaveKeys.h"
#include "game/data/StorageManager.h"
#include "tests/game/scenario/ScenarioWorld.h"

#include <gtest/gtest.h>

namespace {

// Puts the given rows in as chapter 2's script and finds the page's label and button by tag.
// open() has to come first: `book` is null until then, and page(), button() and turn() all search
// below it.
class BookWorld : public ScenarioWorld {
  public:
    explicit BookWorld(const std::vector<Row>& rows) : ScenarioWorld({{2, rows}}) {}

    /// Opens the book of chapter 2 with `reached` as its furthest row.
    BookLayer* open(int reached) {
        progress(1, 0, 0);
        // The furthest row is an exclusive bound: with `reached` 2, rows 0 and 1 may be shown and
        // row 2 may not. It is stored before the layer is created, so the book finds it whenever
        // it reads it.
        ResoucesManager::getInstance()->setSceneClearIndex(2, reached);
        auto* scene = ht::Scene::create();
        auto* host = ht::Layer::create();
        scene->addChild(host);
        // The argument is the chapter, the same 2 under which the constructor files the rows.
        book = create_func<BookLayer>::create(2);
        host->addChild(book);
        game.runScene(scene);
        return book;
    }
    // A missing label gives "<no label>" because "" is a valid result: it is what a book with
    // nothing reached shows.
    std::string page() const {
        auto* label = dynamic_cast<ht::Label*>(GameHarness::findNode(
            book, std::to_string(BookLayer::kTagPage) + "/" + std::to_string(BookLayer::kTagLabel)));
        return label != nullptr ? label->getString() : "<no label>";
    }
    // Gives null when nothing is found under the tags or the node is not a button. The tests use
    // the result unchecked, so they call it only while the book is open.
    ht::Button* button() const {
        return dynamic_cast<ht::Button*>(GameHarness::findNode(
            book, std::to_string(BookLayer::kTagPage) + "/" + std::to_string(BookLayer::kTagButton)));
    }
    // Taps where the button really stands on the screen, so its position and touch handling are
    // tested too. On the last page this removes the book, after which page() and button() must not
    // be called.
    void turn() {
        const ht::Vec2 p = GameHarness::worldCentre(button());
        game.tap(p.x, p.y);
    }

    BookLayer* book = nullptr;
};

TEST(BookLayer, PagesBreakAtNext2AndShowDisp1RowsButNotDisp2) {
    // Rows count from 0. The first page takes rows 0 to 2, the second rows 3 to 6 and the third
    // row 7. The breaks sit on rows 2 and 6, so the next rows are 3 and 7.
    BookWorld world({pop(0, "一"), skipped("二"), pageBreak(hidden(0, "三")), command(0, "effect_se_bell"),
                     command(0, "bg_ch,forest"), command(0, "book_effect_illust_4"), pageBreak(pop(0, "四")),
                     pop(0, "五"), pop(0, "六")});
    SKIP_WITHOUT_DEMO(world);
    BookLayer* book = world.open(8);

    // Row 2 ("disp" 2) is left out but still ends the page; effects and background changes are
    // left out; a silent unlock is not "disp" 2 here, so its raw text shows.
    EXPECT_EQ(world.page(), "一\n\n二\n\n");
    EXPECT_EQ(book->getNextRow(), 3);
    EXPECT_FALSE(book->isFinished());
    EXPECT_EQ(world.button()->getNormalFile(), "next.png");

    world.turn();
    // Rows 3 and 4 add nothing, not even a blank line. Row 5 is wrapped like any other text:
    // "book_effect_il" is 14 characters, and the rest goes to a second line.
    EXPECT_EQ(world.page(), "book_effect_il\nlust_4\n\n四\n\n");
    EXPECT_EQ(book->getNextRow(), 7);
    EXPECT_FALSE(book->isFinished());

    world.turn();
    // Row 8 exists in the script, but with 8 as the furthest row the page ends after row 7.
    EXPECT_EQ(world.page(), "五\n\n") << "the page stops at the furthest row reached";
    EXPECT_TRUE(book->isFinished());
    EXPECT_EQ(world.button()->getNormalFile(), "close.png");
    EXPECT_EQ(world.game.log().count("start = "), 3) << "one line per page";
    EXPECT_TRUE(world.game.logContains("start = 7 maxindex = 8"));
}

TEST(BookLayer, NothingReachedGivesAnEmptyPageWithTheCloseButton) {
    BookWorld world({pop(0, "一"), pop(0, "二")});
    SKIP_WITHOUT_DEMO(world);
    BookLayer* book = world.open(0);
    EXPECT_EQ(world.page(), "");
    EXPECT_TRUE(book->isFinished());
    EXPECT_EQ(world.button()->getNormalFile(), "close.png");
}

// The break is on row 1, so the next page would start at row 2, which is also the furthest row.
// The book has to offer the close button here, although the script goes on, or the reader would
// turn to an empty page.
TEST(BookLayer, PageEndingAtTheFurthestRowIsTheLast) {
    BookWorld world({pop(0, "一"), pageBreak(pop(0, "二")), pop(0, "三")});
    SKIP_WITHOUT_DEMO(world);
    BookLayer* book = world.open(2);
    EXPECT_EQ(world.page(), "一\n\n二\n\n");
    EXPECT_TRUE(book->isFinished());
    EXPECT_EQ(world.button()->getNormalFile(), "close.png");
}

// The text has 15 characters, so 14 stay on the first line and one moves to the second. The count
// is in characters, not bytes: each of these takes three bytes in UTF-8.
TEST(BookLayer, LongTextsWrapAtFourteen) {
    BookWorld world({pop(0, "あいうえおかきくけこさしすせそ")});
    SKIP_WITHOUT_DEMO(world);
    world.open(1);
    EXPECT_EQ(world.page(), "あいうえおかきくけこさしすせ\nそ\n\n");
}

// The script has two rows and the furthest row is 5, so the page must stop at the end of the
// script and still count as finished.
TEST(BookLayer, FurthestRowBeyondTheScriptStillCloses) {
    BookWorld world({pop(0, "一"), pop(0, "二")});
    SKIP_WITHOUT_DEMO(world);
    BookLayer* book = world.open(5); // a script shortened since it was reached
    EXPECT_EQ(world.page(), "一\n\n二\n\n");
    EXPECT_TRUE(book->isFinished());
    EXPECT_EQ(world.button()->getNormalFile(), "close.png");
}

// A negative furthest row (a damaged save) used to leave a book that never closed, every touch
// swallowed by its veil.
TEST(BookLayer, ADamagedFurthestRowShowsTheChapterToItsEndOrClosesAtOnce) {
    // The furthest row is -4 in both cases; only the cleared flag decides between the whole
    // chapter and an empty page.
    const struct {
        bool cleared;
        const char* page;
    } cases[] = {{true, "一\n\n二\n\n"}, {false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cleared ? "chapter cleared" : "chapter not cleared");
        // Each case gets a world of its own, so a cleared chapter does not carry over into the
        // case that needs it not cleared.
        BookWorld world({pop(0, "一"), pop(0, "二")});
        SKIP_WITHOUT_DEMO(world);
        world.progress(1, 0, 0);
        if (c.cleared) ResoucesManager::getInstance()->onSceneClear(2);
        StorageManager::getInstance()->saveInt(saveKeyWithIndex(kKeySceneClearIndex, 2).c_str(), -4);
        BookLayer* book = world.open(-4);
        EXPECT_EQ(world.page(), c.page);
        EXPECT_TRUE(book->isFinished());
        EXPECT_TRUE(world.game.logContains("damaged saved value: A65SX012_2 = -4"));
    }
}

TEST(BookLayer, CloseButtonSendsTheEventAndRemovesTheBook) {
    BookWorld world({pop(0, "一")});
    SKIP_WITHOUT_DEMO(world);
    BookLayer* book = world.open(1);
    // The parent is fetched before the tap, because the book is gone from the tree afterwards and
    // cannot be asked for it.
    ht::Node* host = book->getParent();
    int closed = 0;
    auto* listener = ht::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kEventBookClosed, [&](ht::EventCustom*) { ++closed; });
    // Clears what opening the book recorded, so that the single sound counted below belongs to the
    // tap.
    ht::CallLog::clear();

    world.turn();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(host->getChildren().empty());
    EXPECT_EQ(ScenarioWorld::sePlays("se1.mp3"), 1);
    // The listener's lambda refers to the local `closed`, and the dispatcher belongs to the shared
    // Director. Left registered, it could write to a dead variable when a later test closes a
    // book.
    ht::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

TEST(BookLayer, LayoutOfThePage) {
    BookWorld world({pop(0, "一")});
    SKIP_WITHOUT_DEMO(world);
    BookLayer* book = world.open(1);
    auto* page = dynamic_cast<ht::Sprite*>(book->getChildByTag(BookLayer::kTagPage));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getSpriteFrameName(), "bg_pop_1136.png");
    EXPECT_EQ(page->getPosition(), ht::Vec2(320, 568));
    auto* label = dynamic_cast<ht::Label*>(page->getChildByTag(BookLayer::kTagLabel));
    ASSERT_NE(label, nullptr);
    // The label's height is measured down from the top edge of the page, so it follows the size of
    // the picture. The button's height is measured up from the bottom.
    EXPECT_EQ(label->getPosition(), ht::Vec2(90, page->getContentSize().height - 260));
    EXPECT_FLOAT_EQ(label->getDimensions().width, page->getContentSize().width);
    EXPECT_EQ(label->getTextColor(), ht::Color4B::BLACK);
    EXPECT_EQ(world.button()->getPosition(), ht::Vec2(page->getContentSize().width / 2 + 150, 60));
    EXPECT_NE(book->getChildByTag(BookLayer::kTagModal), nullptr);
}

} // namespace
