/*
 * Shows one chapter in a pop-up over the story map and lets the player browse, read, replay or
 * follow links to other chapters. init builds the nodes once and tags them; updateStage then finds
 * them by tag and refills them from _chapter, so the arrows and links only change that number and
 * call it again. It also stores the link targets, which the link buttons read when tapped. The
 * banner goes off while the book or the replay question is open and returns afterwards. Closing
 * shrinks the layer, announces it by event and removes it from the map.
 */
#include "game/menu/MapSelectLayer.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/app/ModalLayer.h"
#include "game/app/RetainedListener.h"
#include "game/data/ResoucesManager.h"
#include "game/data/StorageManager.h"
#include "game/home/PlayerSprite.h"
#include "game/menu/MenuWidgets.h"
#include "game/scenario/BookLayer.h"
#include "game/scenario/SinarioRow.h"
#include "game/sound/SoundManager.h"

namespace {
// --- timings, s -------------------------------------------------------------------------------
constexpr float kPopInSeconds = 0.3f;
// Also the scale the layer shrinks to in close().
constexpr float kPopInStartScale = 0.01f;
constexpr float kCloseSeconds = 0.3f;

/// The banner placement of the stage selection.
constexpr int kBanner = AdManager::kAdNendNativeA;
/// The character shown, in its event (in-place) mode.
constexpr int kCharacter = 1;

// --- content names ----------------------------------------------------------------------------
constexpr const char* kPanelStem = "bg_pop";
constexpr const char* kNamePlateImage = "btn_story_name.png";
constexpr const char* kBookImage = "btn_story2.png";
constexpr const char* kReplayImage = "btn_return.png";
constexpr const char* kChoiceFrameImage = "btn_sentakushi.png";
constexpr const char* kArrowLeftImage = "arrow_left.png";
constexpr const char* kArrowRightImage = "arrow_right.png";
constexpr const char* kCloseImage = "close.png";
constexpr const char* kTextBoxImage = "text_box_game.png";
constexpr const char* kRetryCloseImage = "close_button.png";
constexpr const char* kHelpTextKey = "txt_book_info";
constexpr const char* kUnknownName = "????";
/// Follows the name of the chapter a link leads to.
constexpr const char* kLinkSuffix = "へ";

// --- layout, points ---------------------------------------------------------------------------
constexpr float kNameRaise = 370;
constexpr float kTitleFontSize = 32;
constexpr float kButtonOffsetX = 80;
constexpr float kBookRaise = 230;
constexpr float kReplayRaise = 70;
constexpr float kHelpFontSize = 18;
constexpr float kHelpWidth = 340;
constexpr float kHelpOffsetX = -70;
constexpr float kHelpRaise = 150;
constexpr float kCharacterOffsetX = -180;
constexpr float kCharacterRaise = 20;
constexpr float kChoiceFrameX = 40;
constexpr float kChoiceFrameDrop = 30;
constexpr float kLinkX = 60;
constexpr float kLink1Drop = 110;
constexpr float kLink2Drop = 170;
constexpr float kLinkFontSize = 24;
constexpr float kArrowRaise = 70;
constexpr float kCloseOffsetXTall = 150;
constexpr float kCloseOffsetXShort = 180;
constexpr float kCloseY = 60;
constexpr float kRetryFontSize = 28;
constexpr float kRetryTextTopMargin = 100;
constexpr float kRetryButtonOffsetX = 130;
constexpr float kRetryButtonDrop = 100;
constexpr float kRetryButtonFontSize = 40;
constexpr int kRetryButtonOutline = 5;
constexpr float kRetryCloseInset = 16;
/// Characters per line of the link texts.
constexpr int kLinkLineWidth = 21;

const ht::Color3B kLinkOn(0, 0, 0);
const ht::Color3B kLinkOff(100, 100, 100);

/// True when a script's closing "nextstage" names an ending rather than a chapter.
bool isEndingMarker(const std::string& nextStage) {
    // The match is exact; any other value is taken as a chapter number by updateStage.
    return nextStage == "end1" || nextStage == "end2" || nextStage == "end3" || nextStage == "end4";
}
} // namespace

bool MapSelectLayer::isChoiceChapter(int chapter) {
    return ResoucesManager::getInstance()->getStoryShape().endsInChoice(chapter);
}

// [SECTION] creation --------------------------------------------------------------------------

MapSelectLayer::~MapSelectLayer() {
    // The callback captures this layer and must not fire after it is gone.
    releaseListener(getEventDispatcher(), _bookListener);
}

// Shows chapter 0 with a range of one chapter, which leaves both arrows hidden.
bool MapSelectLayer::init() {
    return init(0, 1);
}

// reachedChapterCount is the number of chapters the arrows may visit, from 0 to one less than the
// count. It is not a promise that each of them was reached; updateStage asks for that separately.
bool MapSelectLayer::init(int chapter, int reachedChapterCount) {
    if (!ht::Layer::init()) return false;
    _chapter = chapter;
    _reachedChapterCount = reachedChapterCount;
    // Keeps the close button from acting until the pop-in has finished and its callback lowers the
    // flag.
    _busy = true;

    auto* game = GameManager::getInstance();
    auto* resources = ResoucesManager::getInstance();
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    const bool tall = game->is4inch();

    // Added before the panel at the same z-order, so it lies beneath the panel.
    if (auto* modal = create_func<ModalLayer>::create()) addChild(modal, 0, kTagModal);

    ht::Node* panel = menu_widgets::panelSprite(kPanelStem, tall);
    panel->setPosition(visible.width / 2, visible.height / 2);
    addChild(panel, 0, kTagPanel);
    // The panel's children are placed in its own coordinates, where (w / 2, h / 2) is its middle.
    const ht::Size size = panel->getContentSize();
    const float w = size.width;
    const float h = size.height;

    if (auto* plate = ht::Sprite::createWithSpriteFrameName(kNamePlateImage)) {
        plate->setPosition(w / 2, h / 2 + kNameRaise);
        panel->addChild(plate, 0, kTagNamePlate);
    }

    // Starts empty; updateStage writes the chapter's name into it.
    auto* title = ht::Label::createWithSystemFont("", game->fontName(), kTitleFontSize, ht::Size::ZERO,
                                                  ht::TextHAlignment::CENTER, ht::TextVAlignment::TOP);
    title->setAnchorPoint(ht::Vec2(0.5f, 0.5f));
    title->setPosition(w / 2, h / 2 + kNameRaise);
    title->setTextColor(ht::Color4B::WHITE);
    title->enableShadow(ht::Color4B(0, 0, 0, 255), ht::Size(2, -4), 4);
    panel->addChild(title, 0, kTagTitle);

    // The callback reads _chapter at the time of the tap, so the button keeps working unchanged
    // when the arrows move to another chapter.
    auto* book = menu_widgets::frameButton(kBookImage, [this] { onBook(); });
    book->setPosition(ht::Vec2(w / 2 + kButtonOffsetX, h / 2 + kBookRaise));
    panel->addChild(book, 0, kTagBook);

    auto* replay = menu_widgets::frameButton(kReplayImage, [this] { onReplay(); });
    replay->setPosition(ht::Vec2(w / 2 + kButtonOffsetX, h / 2 + kReplayRaise));
    panel->addChild(replay, 0, kTagReplay);

    auto* help = ht::Label::createWithSystemFont(resources->getExText(kHelpTextKey), game->fontName(),
                                                 kHelpFontSize, ht::Size(kHelpWidth, 0),
                                                 ht::TextHAlignment::LEFT, ht::TextVAlignment::TOP);
    help->setAnchorPoint(ht::Vec2(0, 0.5f));
    // Anchored at its left edge, the text starts 70 left of the panel's middle and wraps at 340
    // points.
    help->setPosition(w / 2 + kHelpOffsetX, h / 2 + kHelpRaise);
    help->setTextColor(ht::Color4B::BLACK);
    panel->addChild(help, 0, kTagHelp);

    // Event mode keeps the character looping its frames in place, so it never wanders off across
    // the panel.
    if (auto* character = create_func<PlayerSprite>::create(kCharacter, true)) {
        character->setPosition(w / 2 + kCharacterOffsetX, h / 2 + kCharacterRaise);
        panel->addChild(character, 0, kTagCharacter);
    }

    if (auto* frame = ht::Sprite::createWithSpriteFrameName(kChoiceFrameImage)) {
        frame->setAnchorPoint(ht::Vec2(0, 0.5f));
        frame->setPosition(kChoiceFrameX, h / 2 - kChoiceFrameDrop);
        panel->addChild(frame, 0, kTagChoiceFrame);
    } else {
        // The frame is only decoration; the links must not depend on it.
        auto* standIn = ht::Node::create();
        // updateStage gives up early when no child carries kTagChoiceFrame, which would leave the
        // title, buttons and links unfilled. An empty node with the tag prevents that.
        standIn->setPosition(kChoiceFrameX, h / 2 - kChoiceFrameDrop);
        panel->addChild(standIn, 0, kTagChoiceFrame);
    }

    const std::pair<int, float> links[] = {{kTagLink1, kLink1Drop}, {kTagLink2, kLink2Drop}};
    for (const auto& [tag, drop] : links) {
        // A plain bool is captured because a structured binding such as tag cannot be captured by
        // a lambda before C++20. The target itself is looked up on tap, since updateStage rewrites
        // it for each chapter.
        const bool first = tag == kTagLink1;
        auto* link = menu_widgets::textButton([this, first] { onLink(first ? _linkTarget1 : _linkTarget2); });
        link->setAnchorPoint(ht::Vec2(0, 0.5f));
        link->setTitleAlignment(ht::TextHAlignment::LEFT);
        link->setTitleFontSize(kLinkFontSize);
        link->setPosition(ht::Vec2(kLinkX, h / 2 - drop));
        panel->addChild(link, 0, tag);
    }

    auto* left = menu_widgets::frameButton(kArrowLeftImage, [this] { onArrowLeft(); });
    // Each arrow is anchored on its outer side, so the pair sits flush with the panel's left and
    // right edges whatever the image width.
    left->setAnchorPoint(ht::Vec2(0, 0.5f));
    left->setPosition(ht::Vec2(0, h / 2 + kArrowRaise));
    panel->addChild(left, 0, kTagArrowLeft);

    auto* right = menu_widgets::frameButton(kArrowRightImage, [this] { onArrowRight(); });
    right->setAnchorPoint(ht::Vec2(1, 0.5f));
    right->setPosition(ht::Vec2(w, h / 2 + kArrowRaise));
    panel->addChild(right, 0, kTagArrowRight);

    auto* close = menu_widgets::frameButton(kCloseImage, [this] { onClose(); });
    close->setPosition(
        ht::Vec2(visible.width / 2 + (tall ? kCloseOffsetXTall : kCloseOffsetXShort), kCloseY));
    panel->addChild(close, 0, kTagClose);

    // Counterpart of the bannerOff in onBook: the book reports its end by event, and the banner
    // comes back then.
    _bookListener = retainedCustomListener(getEventDispatcher(), kEventBookClosed,
                                           [this](ht::EventCustom*) { bannerOn(); });

    // Has to follow the creation of all the children, because it looks them up by tag and returns
    // early when one it needs is missing.
    updateStage();

    panel->setScale(kPopInStartScale);
    // The banner and the close button both wait for the end of the pop-in, so close() cannot
    // overlap with the opening animation.
    panel->runAction(ht::Sequence::create(ht::EaseBackOut::create(ht::ScaleTo::create(kPopInSeconds, 1.0f)),
                                          ht::CallFunc::create([this] {
                                              bannerOn();
                                              _busy = false;
                                          }),
                                          nullptr));
    return true;
}

// [SECTION] the chapter shown -----------------------------------------------------------------

void MapSelectLayer::updateStage() {
    // Refreshes the whole panel from _chapter. It changes existing nodes and creates none, so it
    // can be called any number of times; both branches below must set the visibility of the frame
    // and links, since the previous chapter may have been of the other kind.
    ht::Node* panel = getChildByTag(kTagPanel);
    if (panel == nullptr) return;
    ht::Node* left = panel->getChildByTag(kTagArrowLeft);
    ht::Node* right = panel->getChildByTag(kTagArrowRight);
    ht::Node* frame = panel->getChildByTag(kTagChoiceFrame);
    if (left == nullptr || right == nullptr || frame == nullptr) return;

    auto* resources = ResoucesManager::getInstance();
    const int c = _chapter;

    left->setVisible(c != 0);
    // With 5 chapters in range the arrow shows for chapters 0 to 3; at 4 the test 4 < 4 fails and
    // it is hidden.
    right->setVisible(c < _reachedChapterCount - 1);

    const bool reached = resources->isSceneStart(c);
    if (auto* title = dynamic_cast<ht::Label*>(panel->getChildByTag(kTagTitle))) {
        title->setString(reached ? resources->getSceneStagemName(c) + " " + resources->getSceneStagemName2(c)
                                 : std::string(kUnknownName));
    }

    auto* book = dynamic_cast<ht::Button*>(panel->getChildByTag(kTagBook));
    auto* replay = dynamic_cast<ht::Button*>(panel->getChildByTag(kTagReplay));
    if (book == nullptr || replay == nullptr) return;
    // The arrows can land on a chapter that has not been reached. It shows the placeholder name,
    // no character, and neither the book nor the replay can be opened.
    book->setEnabled(reached);
    replay->setEnabled(reached);
    if (ht::Node* character = panel->getChildByTag(kTagCharacter)) character->setVisible(reached);

    auto* link1 = dynamic_cast<ht::Button*>(panel->getChildByTag(kTagLink1));
    auto* link2 = dynamic_cast<ht::Button*>(panel->getChildByTag(kTagLink2));
    if (link1 == nullptr || link2 == nullptr) return;

    const int rows = resources->getSenerioSize(c);
    const bool cleared = resources->isSceneClear(c);
    auto* game = GameManager::getInstance();

    if (isChoiceChapter(c)) {
        frame->setVisible(true);
        link1->setVisible(true);
        link2->setVisible(true);
        // The last two rows of a choice chapter's script are its two options.
        const SinarioRow rowA = SinarioRow::read(c, rows - 2);
        const SinarioRow rowB = SinarioRow::read(c, rows - 1);
        // Stored before any text is made, because the option texts, the enabled state and the
        // later tap all work from these targets.
        _linkTarget1 = rowA.getInt("nextstage");
        _linkTarget2 = rowB.getInt("nextstage");

        std::string textA = kUnknownName;
        std::string textB = kUnknownName;
        // Until the chapter is cleared, both options keep the placeholder so the choices are not
        // given away. Whether a link can be tapped is decided apart from this, in showLink, by its
        // target alone.
        if (cleared) {
            // Joins the option's own text with the name of the chapter it leads to, or with the
            // placeholder if that chapter has not been reached, and then breaks the result into
            // lines of 21 characters.
            auto optionText = [&](const SinarioRow& row, int target) {
                std::string text = row.getText("text");
                if (resources->isSceneStart(target))
                    text += " " + resources->getSceneStagemName(target) + kLinkSuffix;
                else
                    text += std::string(" ") + kUnknownName;
                return game->textLineBrake(text, kLinkLineWidth);
            };
            textA = optionText(rowA, _linkTarget1);
            textB = optionText(rowB, _linkTarget2);
        }
        showLink(kTagLink1, textA, _linkTarget1);
        showLink(kTagLink2, textB, _linkTarget2);
        return;
    }

    frame->setVisible(false);
    link2->setVisible(false);
    // A chapter without a choice keeps its successor in the last row of its script: with 40 rows
    // that is row 39.
    const SinarioRow last = SinarioRow::read(c, rows - 1);
    if (isEndingMarker(last.getText("nextstage"))) {
        // The story ends here: there is no chapter for the link to lead to (reading the marker as a
        // number would send the player to the prologue).
        _linkTarget1 = -1;
        link1->setVisible(false);
        return;
    }
    link1->setVisible(true);
    _linkTarget1 = last.getInt("nextstage");
    // Here clearing the chapter decides both the text and whether the link can be tapped, unlike
    // the choice links, which depend on their targets.
    if (cleared) {
        link1->setTitleText(resources->getSceneStagemName(_linkTarget1) + kLinkSuffix);
        link1->setTitleColor(kLinkOn);
        link1->setEnabled(true);
    } else {
        link1->setTitleText(kUnknownName);
        link1->setTitleColor(kLinkOff);
        link1->setEnabled(false);
    }
}

// Fills one choice link. Colour and touch go together: black and enabled when the target chapter
// has been reached, grey and disabled otherwise.
void MapSelectLayer::showLink(int tag, const std::string& title, int target) {
    ht::Node* panel = getChildByTag(kTagPanel);
    auto* link = panel == nullptr ? nullptr : dynamic_cast<ht::Button*>(panel->getChildByTag(tag));
    if (link == nullptr) return;
    const bool open = ResoucesManager::getInstance()->isSceneStart(target);
    link->setTitleText(title);
    link->setTitleColor(open ? kLinkOn : kLinkOff);
    link->setEnabled(open);
}

// [SECTION] buttons ---------------------------------------------------------------------------

void MapSelectLayer::onArrowLeft() {
    // Repeats the condition under which updateStage hides the arrow, so _chapter cannot drop below
    // 0 here.
    if (_chapter == 0) return;
    SoundManager::getInstance()->playOpen();
    --_chapter;
    updateStage();
}

void MapSelectLayer::onArrowRight() {
    // The same limit as the arrow's visibility, which keeps a step from going beyond the last
    // chapter in range.
    if (!(_chapter < _reachedChapterCount - 1)) return;
    SoundManager::getInstance()->playOpen();
    ++_chapter;
    updateStage();
}

void MapSelectLayer::onLink(int target) {
    // Only enabled links take touches.
    SoundManager::getInstance()->playOpen();
    // The target need not lie within the arrows' range. With 5 chapters in range and a target of
    // 7, updateStage hides the right arrow, while the left one steps back to 6.
    _chapter = target;
    updateStage();
}

void MapSelectLayer::onBook() {
    SoundManager::getInstance()->playOpen();
    // The banner stays off while the book is open; _bookListener turns it on again.
    bannerOff();
    if (auto* book = create_func<BookLayer>::create(_chapter)) addChild(book);
}

void MapSelectLayer::onReplay() {
    SoundManager::getInstance()->playOpen();
    popupRetry();
}

void MapSelectLayer::onClose() {
    // Refuses taps during the pop-in and after the first accepted close, so the closing animation
    // is started only once from here.
    if (_busy) return;
    SoundManager::getInstance()->playOpen();
    _busy = true;
    close();
}

// [SECTION] replay confirmation ---------------------------------------------------------------

void MapSelectLayer::popupRetry() {
    bannerOff();
    auto* game = GameManager::getInstance();
    auto* resources = ResoucesManager::getInstance();
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();

    // One container holds the veil, the box and the answers, so removing the node tagged kTagRetry
    // takes the whole question away.
    auto* retry = ht::Layer::create();
    addChild(retry, 0, kTagRetry);
    if (auto* modal = create_func<ModalLayer>::create()) retry->addChild(modal, 0, kTagRetryModal);

    auto* box = ht::Sprite::createWithSpriteFrameName(kTextBoxImage);
    if (box == nullptr) {
        // The engine has logged the missing frame. A veil without buttons would shut the pop-up
        // in for good, so there is no confirmation at all.
        removeChildByTag(kTagRetry, true);
        // Undoes the bannerOff from the start of the method, as the player stays on the selection.
        bannerOn();
        return;
    }
    box->setPosition(visible.width / 2, visible.height / 2);
    retry->addChild(box, 0, kTagRetryBox);
    // From here on positions are relative to the text box, not to the screen.
    const ht::Size size = box->getContentSize();

    auto* question =
        ht::Label::createWithSystemFont(resources->getRetryText(), game->fontName(), kRetryFontSize,
                                        ht::Size::ZERO, ht::TextHAlignment::CENTER, ht::TextVAlignment::TOP);
    question->setAnchorPoint(ht::Vec2(0.5f, 1));
    question->setPosition(size.width / 2, size.height - kRetryTextTopMargin);
    question->setTextColor(ht::Color4B::BLACK);
    box->addChild(question, 0, kTagRetryText);

    // The answers sit 130 points to either side of the box's middle, yes on the left and no on the
    // right.
    const std::pair<int, float> answers[] = {{kTagRetryYes, -kRetryButtonOffsetX},
                                             {kTagRetryNo, kRetryButtonOffsetX}};
    for (const auto& [tag, offsetX] : answers) {
        const bool yes = tag == kTagRetryYes;
        auto* answer = menu_widgets::textButton([this, yes] { yes ? onRetryYes() : onRetryNo(); });
        answer->setTitleText(yes ? resources->getRetryButtonText1() : resources->getRetryButtonText2());
        answer->setTitleFontSize(kRetryButtonFontSize);
        answer->setTitleAlignment(ht::TextHAlignment::CENTER);
        answer->setTitleColor(ht::Color3B::WHITE);
        answer->getTitleRenderer()->enableOutline(ht::Color4B(0, 0, 0, 255), kRetryButtonOutline);
        answer->setPosition(ht::Vec2(size.width / 2 + offsetX, size.height / 2 - kRetryButtonDrop));
        box->addChild(answer, 0, tag);
    }

    // PLIST makes the button take its image from the loaded sprite frames instead of a separate
    // file. The same frame serves the normal, pressed and disabled states.
    auto* close = ht::Button::create(kRetryCloseImage, kRetryCloseImage, kRetryCloseImage,
                                     ht::Widget::TextureResType::PLIST);
    close->setTouchEnabled(true);
    close->addTouchEventListener([this](ht::Ref*, ht::Widget::TouchEventType type) {
        // Acts only when the finger lifts on the button; a touch that slides off ends as cancelled
        // and leaves the question open. Closing counts as "no".
        if (type == ht::Widget::TouchEventType::ENDED) onRetryNo();
    });
    close->setPosition(ht::Vec2(size.width - kRetryCloseInset, size.height - kRetryCloseInset));
    box->addChild(close, 0, kTagRetryClose);
}

// Starts the chapter over: the position in the script and the experience go back to 0 before the
// game scene is requested. The question is not removed and the banner stays off, because this
// scene is being left.
void MapSelectLayer::onRetryYes() {
    SoundManager::getInstance()->playOpen();
    StorageManager::Batch step;
    auto* resources = ResoucesManager::getInstance();
    resources->setSceneNumber(_chapter);
    resources->setSceneIndex(0);
    resources->setExp(0);
    auto* game = GameManager::getInstance();
    game->setPrevScene(kSceneStepMap);
    game->setNextScene(kSceneStepGame);
    game->nextScene(kTransitionCrossFade);
}

// Serves both the "no" answer and the corner button. It returns to the selection with the chapter
// unchanged.
void MapSelectLayer::onRetryNo() {
    SoundManager::getInstance()->playOpen();
    bannerOn();
    // The button being handled lives in the container; the widget keeps itself alive until its
    // handler has returned.
    removeChildByTag(kTagRetry, true);
}

// [SECTION] banner and closing ----------------------------------------------------------------

void MapSelectLayer::bannerOn() {
    // Called when the selection lies uncovered again: after the pop-in, when the book closes and
    // when the replay question goes away. bannerOff passes the opposite flag for the same
    // placement.
    AdManager::getInstance()->adBannerAdHidden(kBanner, true);
}

void MapSelectLayer::bannerOff() {
    AdManager::getInstance()->adBannerAdHidden(kBanner, false);
}

void MapSelectLayer::close() {
    bannerOff();
    // The action runs on the layer, not on the panel, so everything inside shrinks together, the
    // veil included.
    runAction(ht::Sequence::create(ht::ScaleTo::create(kCloseSeconds, kPopInStartScale),
                                   ht::CallFunc::create([this] {
                                       // The layer may be its own last owner once it leaves its parent.
                                       retain();
                                       // Sent while the layer is still in the tree. The map
                                       // answers by accepting taps again, and only then is the
                                       // layer removed.
                                       getEventDispatcher()->dispatchCustomEvent(kEventStageSelectClosed);
                                       removeFromParentAndCleanup(true);
                                       // Balances the retain above but delays the release until
                                       // the autorelease pool is drained, so the object outlives
                                       // the callback it is running.
                                       autorelease();
                                   }),
                                   nullptr));
}
