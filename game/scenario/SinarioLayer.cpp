/*
 * Plays a chapter's script over the home scene, one row at a time. pageSetup() reads the row at
 * the saved index, shows it as a popup, black page, text box, illustration or choice, and saves
 * the index of the next row. A tap on a page's button or the end of an illustration calls it
 * again, and a false result tells that caller to take its page down. The page frames are built
 * once in init() and switched by the Enable functions. These share _modalOpening, which
 * modalEnable() sets, so modalEnable(true) has to run before the page is switched on.
 */
#include "game/scenario/SinarioLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventCustom.h"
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
#include "game/home/CharacterLayer.h"
#include "game/home/GameScene.h"
#include "game/home/ItemLayer.h"
#include "game/scenario/BackgroundLayer.h"
#include "game/scenario/EndingLayer.h"
#include "game/scenario/EventLabel.h"
#include "game/scenario/PagePictures.h"
#include "game/scenario/SinarioRow.h"
#include "game/sound/PlaySE.h"
#include "game/sound/SoundManager.h"

#include <cctype>
#include <cstdio>

namespace {
// Texts the script uses in "next".
const std::string kNextPage = "次へ";     // an advance button "next.png"; anything else "close.png"
const std::string kChoiceMark = "選択肢"; // the first row of a choice
const std::string kChoiceMark2 = "選択";  // the same, short form

// Pictures of the sprite sheets.
constexpr const char* kFrameNext = "next.png";
constexpr const char* kFrameClose = "close.png";
constexpr const char* kFramePopup = "text_box_game.png";
constexpr const char* kFrameTextBox = "textbox.png";

constexpr int kDimOpacity = 128;
constexpr int kBlackOpacity = 255;
constexpr float kMusicFade = 0.5f;
constexpr float kPopSeconds = 0.2f;
constexpr float kModalFadeSeconds = 0.2f;
constexpr float kBoxFadeSeconds = 0.5f;
constexpr float kCloseFadeSeconds = 1.5f;
const ht::Color3B kGreyTitle(80, 80, 80);

// The game scene's children the player reaches into.
constexpr int kTagHomeBackground = 2000;
constexpr int kTagHomeItems = 1001;
constexpr int kTagHomeCharacter = 3000;

// Picture-book entries given by the endings.
constexpr int kPictureEnd1 = 17;

// Wrap widths (characters per line) and fonts of the three pages.
constexpr int kWrapTextBox = 18;
constexpr int kWrapBlack = 14;
constexpr int kWrapPopup = 14;
constexpr int kWrapChoice = 16;
constexpr float kFontTextBox = 32;
constexpr float kFontBlack = 40;
constexpr float kFontPopup = 32;
constexpr float kFontChoice = 28;

std::string buttonFrame(const std::string& next) {
    return next == kNextPage ? kFrameNext : kFrameClose;
}

// A dynamic_cast of a null node gives null, so callers can hand over the result of getChildByTag()
// unchecked; setButtonEnabled() works the same way.
void setButtonPicture(ht::Node* node, const std::string& next) {
    if (auto* button = dynamic_cast<ht::Button*>(node)) {
        button->loadTextures(buttonFrame(next), "", "", ht::Widget::TextureResType::PLIST);
    }
}

void setButtonEnabled(ht::Node* node, bool enabled) {
    if (auto* button = dynamic_cast<ht::Button*>(node)) button->setEnabled(enabled);
}

// An empty frame name gives a button without pictures, as the two choice options use it; they
// carry only a title.
ht::Button* makeButton(const std::string& frame) {
    ht::Button* button = frame.empty() ? ht::Button::create()
                                       : ht::Button::create(frame, "", "", ht::Widget::TextureResType::PLIST);
    if (button != nullptr) button->setTouchEnabled(true);
    return button;
}

ht::Size visibleSize() {
    return ht::Director::getInstance()->getVisibleSize();
}

void showBanners(int kind, bool visible) {
    AdManager::getInstance()->adBannerAdHidden(kind, visible);
}
} // namespace

// [SECTION] INIT ---------------------------------------------------------------------------------

SinarioLayer::~SinarioLayer() {
    // The listener's callback captures this, so it has to be let go before the layer is gone.
    releaseListener(getEventDispatcher(), _closeListener);
}

// Builds the frames that the pages reuse, all hidden at first. A frame that cannot be created is
// left out and init() still succeeds, which is why the functions below look their nodes up by tag
// and test for null.
bool SinarioLayer::init() {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    _prevPageMode = -1;
    _charaName = "";
    // 0 means the opening has not been reached, 1 that the next text box or black page has to play
    // it, 2 that it is over or not wanted. pageSetup() moves 0 to 1, the page builders move 1 to
    // 2, and initRun() can go straight to 2.
    _openingState = 0;

    const ht::Size visible = visibleSize();
    const ht::Vec2 centre(visible.width / 2, visible.height / 2);

    if (auto* modal = create_func<ModalLayer>::create(ht::Vec2::ZERO, kDimOpacity)) {
        modal->buttonTouchEnable(false);
        modal->setVisible(false);
        addChild(modal, 0, kTagModal);
    }
    auto* black = create_func<ModalLayer>::create(ht::Vec2::ZERO, kBlackOpacity);
    if (black != nullptr) {
        black->buttonTouchEnable(false);
        black->setVisible(false);
        addChild(black, 0, kTagBlack);
    }
    _modalShown = false;
    _modalOpening = false;
    if (black != nullptr) {
        if (auto* button = makeButton(kFrameNext)) {
            button->setPosition(ht::Vec2(black->getContentSize().width / 2 + 180, 60));
            button->addTouchEventListener(
                [this](ht::Ref*, ht::Widget::TouchEventType type) { onBlackButton(type); });
            black->addChild(button, 0, kTagBlackButton);
        }
    }

    _popupShown = false;
    if (auto* popup = ht::Sprite::createWithSpriteFrameName(kFramePopup)) {
        popup->setPosition(centre);
        popup->setVisible(false);
        addChild(popup, 0, kTagPopup);
        const ht::Size size = popup->getContentSize();
        if (auto* button = makeButton(kFrameNext)) {
            button->setPosition(ht::Vec2(size.width / 2 + 140, size.height / 2 - 170));
            button->addTouchEventListener(
                [this](ht::Ref*, ht::Widget::TouchEventType type) { onPopupButton(type); });
            popup->addChild(button, 0, kTagPopupButton);
        }
    }

    auto* background = create_func<BackgroundLayer>::create("black");
    if (background != nullptr) {
        background->setVisible(false);
        // The text box and the portrait are children of this backdrop, so with cascading opacity
        // one fade on the backdrop takes them along.
        background->setCascadeOpacityEnabled(true);
        addChild(background, 0, kTagTextBoxBg);
    }
    _boxShown = false;
    if (background != nullptr) {
        if (auto* box = ht::Sprite::createWithSpriteFrameName(kFrameTextBox)) {
            box->setPosition(visible.width / 2, 175);
            box->setVisible(false);
            box->setCascadeOpacityEnabled(true);
            // At z 10 the box is drawn over the portrait, which setTextBoxChara() adds at z 5.
            background->addChild(box, 10, kTagTextBox);
            const ht::Size size = box->getContentSize();
            if (auto* button = makeButton(kFrameNext)) {
                button->setPosition(ht::Vec2(size.width / 2 + 210, size.height / 2 - 40));
                button->addTouchEventListener(
                    [this](ht::Ref*, ht::Widget::TouchEventType type) { onTextBoxButton(type); });
                box->addChild(button, 0, kTagTextBoxButton);
            }
        }
    }

    _selectShown = false;
    if (auto* select = ht::Sprite::createWithSpriteFrameName(kFramePopup)) {
        select->setPosition(centre);
        select->setVisible(false);
        // At z 50 the choice lies over the other frames and over an illustration, which are all
        // added at z 0.
        addChild(select, 50, kTagSelect);
        const ht::Size size = select->getContentSize();
        const int tags[2] = {kTagSelectButton1, kTagSelectButton2};
        const float offsets[2] = {60, -60};
        for (int i = 0; i < 2; ++i) {
            auto* button = makeButton("");
            if (button == nullptr) continue;
            button->setTitleFontName(GameManager::getInstance()->fontName());
            button->setTitleFontSize(kFontChoice);
            button->setTitleAlignment(ht::TextHAlignment::CENTER, ht::TextVAlignment::CENTER);
            button->setTitleColor(ht::Color3B::BLACK);
            button->setPosition(ht::Vec2(size.width / 2, size.height / 2 + offsets[i]));
            // Each callback needs its own copy, as i changes: the button 60 above the centre gets
            // option 1, the one 60 below gets option 2.
            const int option = i + 1;
            button->addTouchEventListener(
                [this, option](ht::Ref*, ht::Widget::TouchEventType type) { onSelectButton(option, type); });
            select->addChild(button, 0, tags[i]);
        }
    }

    // The close event takes down the dimmer, the popup and the black page; the text box and the
    // choice are not touched.
    _closeListener =
        retainedCustomListener(getEventDispatcher(), kEventSinarioClose, [this](ht::EventCustom*) {
            modalEnable(false);
            popupEnable(false);
            popupBlackEnable(false);
        });
    return true;
}

ModalLayer* SinarioLayer::modal() const {
    return dynamic_cast<ModalLayer*>(getChildByTag(kTagModal));
}
ModalLayer* SinarioLayer::black() const {
    return dynamic_cast<ModalLayer*>(getChildByTag(kTagBlack));
}
ht::Node* SinarioLayer::popup() const {
    return getChildByTag(kTagPopup);
}
ht::Node* SinarioLayer::select() const {
    return getChildByTag(kTagSelect);
}
BackgroundLayer* SinarioLayer::textBoxBg() const {
    return dynamic_cast<BackgroundLayer*>(getChildByTag(kTagTextBoxBg));
}
// The box is a child of the backdrop, not of this layer, so it takes two lookups; the result is
// null when either node is absent.
ht::Node* SinarioLayer::textBox() const {
    ht::Node* background = getChildByTag(kTagTextBoxBg);
    return background != nullptr ? background->getChildByTag(kTagTextBox) : nullptr;
}

// [SECTION] INTERPRETER --------------------------------------------------------------------------

bool SinarioLayer::initRun() {
    auto* res = ResoucesManager::getInstance();
    const int stage = res->getSceneNumber();
    int index = res->getSceneIndex();
    const int max = res->getSceneMaxExp(stage);
    const int exp = res->getExp();

    SinarioRow row = SinarioRow::read(stage, index);
    int disp = row.getInt("disp");
    // Only the local index moves here; pageSetup() skips the same rows again and saves the result
    // with its step.
    while (disp == 1) {
        row = SinarioRow::read(stage, ++index);
        disp = row.getInt("disp");
    }
    if (disp == -1) return false;

    const int rowExp = row.getInt("exp");
    row.getText("color");
    row.getText("next");
    const int textbox = row.getInt("textbox");
    const int dispmode = row.getInt("dispmode");
    SoundManager::getInstance()->changeBGM(res->getSceneBgmName(stage), kMusicFade);

    if (exp < rowExp) return false;
    // A chapter resumed at full experience has had its opening already.
    if (exp == max) _openingState = 2;

    // Marking the dimmer as shown lets the next modalEnable(true) use the short delay and leave
    // _modalOpening false. The advance button stays hidden, since there is no text to advance from
    // until buildBlackPage() has typed one.
    auto resumeBlack = [this] {
        _modalShown = true;
        popupBlackButtonEnable(false);
        popupBlackEnable(true);
    };
    if (dispmode == 1) {
        resumeBlack();
        return true;
    }
    if (textbox == 1) {
        // With this set, the next popupBoxEnable(true) shows the backdrop at full opacity and the
        // box at full size, without fading or scaling. Until then only the black backdrop is
        // visible.
        _boxShown = true;
        setTextBoxBg("black");
        if (auto* background = textBoxBg()) {
            background->setVisible(true);
            background->setOpacity(255);
        }
        return true;
    }
    // A "book_" row has no page of its own, so black covers the home scene until pageSetup() steps
    // past the row.
    if (SinarioRow::startsWith(row.getText("text"), "book_")) {
        resumeBlack();
        return true;
    }
    return false;
}

bool SinarioLayer::runSinario() {
    // This value lasts only if the chapter ends at once; otherwise pageSetup() replaces it with
    // the mode of the row it reads.
    _pageMode = kPagePopup;
    return pageSetup();
}

// Handles the row at the saved index. True means that something is on screen or will follow by
// itself; false means that the caller has to close its page. Sound, "book_" and "bg_ch" rows give
// the player nothing to tap, so the function calls itself for the next row. Each of these calls
// reads the index back from ResoucesManager, so the index has to be saved first or the same row
// would be handled forever.
bool SinarioLayer::pageSetup() {
    auto* res = ResoucesManager::getInstance();
    const int stage = res->getSceneNumber();
    int index = res->getSceneIndex();
    const int max = res->getSceneMaxExp(stage);
    const int exp = res->getExp();
    bool backgroundChanged = false;

    // The opening becomes due when the experience reaches the chapter's maximum. A chapter resumed
    // at that point already has state 2 from initRun() and does not get here.
    if (_openingState == 0 && exp == max) _openingState = 1;

    // Rows for the book pages only are stepped over; the index reached is saved with the step.
    SinarioRow row = SinarioRow::read(stage, index);
    int disp = row.getInt("disp");
    while (disp == 1) {
        row = SinarioRow::read(stage, ++index);
        disp = row.getInt("disp");
    }
    if (disp == -1) return endOfChapter(stage, index);

    const int rowExp = row.getInt("exp");
    row.getText("color");
    const std::string next = row.getText("next");
    const int textbox = row.getInt("textbox");
    const int dispmode = row.getInt("dispmode");
    const std::string bg = row.getText("bg");
    // "dispmode" 1 wins over "textbox" 1 when a row has both; initRun() tests them in the same
    // order.
    _pageMode = dispmode == 1 ? kPageBlack : (textbox == 1 ? kPageTextBox : kPagePopup);
    // popupSelectEnable() reads this. For a choice reached from here it is the mode of the choice
    // row itself; a choice asked again by endOfChapter() finds the mode left by an earlier call,
    // or -1 after init().
    _prevPageMode = _pageMode;

    // Not enough experience yet: the home scene is handed back and the row stays current.
    if (exp < rowExp) {
        showBanners(AdManager::kAdNendBottom, true);
        showBanners(AdManager::kAdNendNativeC, true);
        showBanners(AdManager::kAdImobileNative, true);
        modalEnable(false);
        return false;
    }

    const std::string text = row.getText("text");
    // Has to be tested before "effect_", or a sound row would be taken for an illustration.
    if (SinarioRow::startsWith(text, "effect_se")) {
        SoundManager::getInstance()->playSE(text + ".mp3");
        saveIndex(stage, index + 1);
        return pageSetup();
    }
    // Whatever this step shows is its own: a page still closing from an earlier step stops here,
    // or its end would switch off the dimmer and the pages this step puts up.
    if (!SinarioRow::startsWith(text, "bg_ch")) cancelClosing();
    if (SinarioRow::startsWith(text, "effect_")) {
        // This only starts the actions. The index is saved below, well before their callback calls
        // pageSetup() to read the row after the illustration.
        startIllust(row, text);
    } else if (SinarioRow::startsWith(text, "bg_ch")) {
        std::vector<std::string> fields = GameManager::getInstance()->split(text, ',');
        if (fields.size() >= 2) {
            changeHomeBg(fields[1]);
        } else {
            row.reportError("\"" + text + "\" names no background after its comma; the background stays");
        }
        // The next page follows in the same step either way.
        backgroundChanged = true;
    } else if (SinarioRow::startsWith(text, "book_")) {
        // The number is read from offset 19, so the part of the name before it must keep that
        // length.
        const int number = SinarioRow::numberAt(text, 19);
        ht::log("番号=%d", number);
        res->setPictureFlag(number, true);
        saveIndex(stage, index + 1);
        return pageSetup();
    } else if (next == kChoiceMark || next == kChoiceMark2) {
        // Leaves without moving the saved index on: the story stays at the choice until
        // selectChoice() steps past both rows, so a restart comes back to the question.
        return showChoice(stage, index, row);
    } else if (_pageMode == kPageTextBox) {
        if (!buildTextBoxPage(row, text, next, bg)) return false;
    } else if (_pageMode == kPageBlack) {
        if (!buildBlackPage(stage, text, next)) return false;
    } else {
        if (!buildPopupPage(text, next)) return false;
        // On a popup page "bg" changes the home scene's background, which stays visible round the
        // frame; a text box page changes its own backdrop instead.
        changeHomeBg(bg);
    }

    // Finish the step: a sound right after the page plays with it (after the dimmer's fade-in when
    // the dimmer has just come up), and the saved index names the next row to handle.
    ++index;
    // With a page at row 4 and a sound at row 5, the sound plays now and 6 is saved. Only one
    // sound row is taken along; another one at row 6 waits for the next step.
    SinarioRow ahead = SinarioRow::read(stage, index);
    if (ahead.getInt("disp") != -1) {
        const std::string aheadText = ahead.getText("text");
        if (SinarioRow::startsWith(aheadText, "effect_se")) {
            if (_modalOpening) {
                runAction(ht::Sequence::create(ht::DelayTime::create(kOpeningDelay),
                                               PlaySE::create(aheadText + ".mp3"), nullptr));
            } else {
                SoundManager::getInstance()->playSE(aheadText + ".mp3");
            }
            ++index;
        }
    }
    // Cleared only here because the page functions and the sound above read it. Callbacks that run
    // later, such as the delayed popupBoxEnable() of an opening, therefore find it false and do
    // not wait for the dimmer a second time.
    _modalOpening = false;
    saveIndex(stage, index);
    if (backgroundChanged) return pageSetup();
    // The next page's pictures decode while the player reads this one (book rows are skipped).
    SinarioRow following = SinarioRow::read(stage, index);
    while (following.has("disp") && following.getInt("disp") == 1)
        following = SinarioRow::read(stage, following.getIndex() + 1);
    PagePictures::askAhead(following);
    return true;
}

// Reached at the row after the last one or at a row with "disp" -1. It asks an unanswered closing
// choice again or starts an ending, both returning true so that the caller leaves the screen
// alone; or it sends the stage change and returns false, so that the caller's page closes. An
// empty script returns false with no change of chapter.
bool SinarioLayer::endOfChapter(int stage, int index) {
    auto* res = ResoucesManager::getInstance();
    modalEnable(false);

    const int size = res->getSenerioSize(stage);
    if (size <= 0) {
        SinarioRow(stage, 0, {})
            .reportError("the chapter's script is empty; the chapter ends without a change");
        return false;
    }
    // A script that closes in a choice is only stepped past its end by a process stopped between
    // the tap and the chapter change, which never saved the chapter chosen: ask again rather than
    // take the second option on the player's behalf.
    if (index == size && size >= 2) {
        SinarioRow first = SinarioRow::read(stage, size - 2);
        const std::string mark = first.getText("next");
        // A choice marked for the book pages only ("disp" 1) was stepped over, not asked.
        if ((mark == kChoiceMark || mark == kChoiceMark2) && first.getInt("disp") != 1) {
            // In a script of 10 rows the choice is at 8 and 9. Setting the index back from 10 to 8
            // matters to selectChoice(), which adds 2 to the larger of the saved index and
            // _selectIndex: 8 gives 10 again, while a saved 10 would give 12.
            res->setSceneIndex(size - 2);
            return showChoice(stage, size - 2, first);
        }
    }
    // The end of the script is the row after its last one (the saved index never lies beyond it,
    // ResoucesManager::getSceneIndex); a row that ends the script early ("disp" -1) ends it as the
    // row before says, or as itself when it is the first.
    const int last = index <= 0 ? 0 : (index - 1 < size ? index - 1 : size - 1);
    SinarioRow lastRow = SinarioRow::read(stage, last);
    const std::string nextStage = lastRow.getText("nextstage");

    static const char* const kEndings[] = {"end1", "end2", "end3", "end4"};
    for (int ending = 0; ending < 4; ++ending) {
        if (nextStage != kEndings[ending]) continue;
        // Lives until the return below, so the picture flag, the clear index and onSceneClear()
        // fall into one batch.
        StorageManager::Batch step;
        if (auto* scene = dynamic_cast<GameScene*>(getParent())) scene->freeScene();
        if (auto* layer = create_func<EndingLayer>::create(nextStage)) addChild(layer);
        // "end1" to "end3" give entries 17, 18 and 19; "end4" gives none.
        if (ending < 3) res->setPictureFlag(kPictureEnd1 + ending, true);
        res->setSceneClearIndex(stage, index);
        res->onSceneClear(stage);
        // True keeps the button handlers from fading pages out under the ending screen, which is a
        // child of this layer.
        return true;
    }

    // An empty value is tested as 'x' and so gets reported too. The cast is needed because
    // isdigit() does not accept the negative values that UTF-8 bytes can have as plain char. The
    // report changes nothing in the flow: the number is sent below either way.
    if (lastRow.has("nextstage") &&
        std::isdigit(static_cast<unsigned char>(nextStage.empty() ? 'x' : nextStage[0])) == 0) {
        lastRow.reportError("\"nextstage\" \"" + nextStage +
                            "\" is neither an ending nor a chapter number; read as " +
                            std::to_string(lastRow.getInt("nextstage")));
    }
    dispatchIntEvent(kEventStageChange, lastRow.getInt("nextstage"));
    return false;
}

// Slides a picture in from the right, holds it for 3 s, slides it out to the left and then steps
// the story on by itself. On a screen 640 wide its centre goes from 960 to 320 and on to -320.
// Until the callback runs, _illustPending makes the buttons of the black, popup and text box pages
// ignore taps.
void SinarioLayer::startIllust(const SinarioRow& row, const std::string& text) {
    modalEnable(true);
    popupBlackEnable(false);
    popupEnable(false);
    showBanners(AdManager::kAdNendNativeC, false);
    showBanners(AdManager::kAdImobileNative, false);

    const std::string file = PagePictures::effectFile(text);
    if (SinarioRow::startsWith(text, "effect_illust")) {
        // "effect_illust" is 13 characters long and one separator follows, so the number starts at
        // 14: "effect_illust_05" gives "05". A name without a number gives an empty string instead
        // of an out-of-range substr().
        const std::string number = text.size() > 14 ? text.substr(14) : std::string();
        ht::log("番号=%s", number.c_str());
        ResoucesManager::getInstance()->setPictureFlag(SinarioRow::numberAt(text, 14), true);
    }

    // modalEnable(true) above has set _modalOpening if the dimmer was off, in which case the
    // picture waits for it.
    const float delay = _modalOpening ? kOpeningDelay : kShortDelay;
    const ht::Size visible = visibleSize();
    auto* sprite = ht::Sprite::create(file);
    if (sprite == nullptr) {
        // The story must not stall on a missing picture: the next row follows after the delay.
        row.reportError(std::string("illustration \"") + file +
                        "\" cannot be loaded; the story goes on without it");
        _illustPending = true;
        // There is no sprite to carry the actions, so the layer itself runs the delay and the same
        // continuation as below.
        runAction(ht::Sequence::create(ht::DelayTime::create(delay), ht::CallFunc::create([this] {
                                           _illustPending = false;
                                           if (!pageSetup()) closePages();
                                       }),
                                       nullptr));
        return;
    }
    const float y = visible.height / 2;
    sprite->setPosition(visible.width * 1.5f, y);
    addChild(sprite, 0, kTagIllust);
    sprite->runAction(ht::Sequence::create(
        ht::DelayTime::create(delay),
        ht::EaseBackOut::create(ht::MoveTo::create(0.3f, ht::Vec2(visible.width / 2, y))),
        ht::DelayTime::create(3.0f),
        ht::Spawn::create(ht::EaseBackOut::create(ht::MoveTo::create(0.5f, ht::Vec2(-visible.width / 2, y))),
                          ht::FadeTo::create(0.2f, 0), nullptr),
        ht::CallFunc::create([this] {
            // Cleared before pageSetup(), because the next row may be another illustration that
            // sets it again; clearing it afterwards would let taps through under that one.
            _illustPending = false;
            // No button handler is involved here, so the callback has to close the pages itself
            // when nothing follows.
            if (!pageSetup()) closePages();
        }),
        ht::RemoveSelf::create(), nullptr));
    // The callback comes more than 3 s after runAction(), so setting the flag here is early
    // enough.
    _illustPending = true;
}

// Reaches into the parent scene for the home background; without a parent or such a child nothing
// changes.
void SinarioLayer::changeHomeBg(const std::string& name) {
    ht::Node* parent = getParent();
    if (parent == nullptr) return;
    if (auto* background = dynamic_cast<BackgroundLayer*>(parent->getChildByTag(kTagHomeBackground))) {
        background->changeBg(name, false);
    }
}

// A choice is two rows in succession, each giving one option's title in "text" and its chapter in
// "nextstage". Called from pageSetup(), or from endOfChapter() for a choice that was never
// answered.
bool SinarioLayer::showChoice(int stage, int index, const SinarioRow& first) {
    // A choice needs its second row; a choice on the script's last row ends the chapter instead,
    // as that row's "nextstage" says.
    SinarioRow second = SinarioRow::read(stage, index + 1);
    if (second.getInt("disp") == -1) {
        first.reportError("a choice on the script's last row has no second option; the chapter ends here");
        return endOfChapter(stage, index + 1);
    }

    // pageSetup() has done this already for its own choices; a choice asked again by
    // endOfChapter() arrives before that point.
    cancelClosing();
    modalEnable(true);
    popupSelectEnable(true);
    const int target1 = first.getInt("nextstage");
    const std::string title1 = first.getText("text");
    const std::string title2 = second.getText("text");
    const int target2 = second.getInt("nextstage");
    setSelectText(title1, title2, target1, target2);
    // The row where the choice really is. It can lie beyond the saved index when "disp" 1 rows
    // were skipped on the way, and selectChoice() needs it to count from.
    _selectIndex = index;

    // The text box can still be on screen behind the choice, and its button would call pageSetup()
    // without an answer.
    if (ht::Node* box = textBox()) {
        if (ht::Node* button = box->getChildByTag(kTagTextBoxButton)) button->setVisible(false);
    }
    return true;
}

void SinarioLayer::selectChoice(int option) {
    modalEnable(false);
    popupBoxEnable(false);
    popupBlackEnable(false);
    popupEnable(false);
    setTextBoxChara("");

    // Stays open until the function returns, so it spans both index writes and the sending of the
    // stage change.
    StorageManager::Batch step;
    auto* res = ResoucesManager::getInstance();
    const int stage = res->getSceneNumber();
    // The row after the choice's two rows (rows skipped before the choice included).
    const int newIndex = (_selectIndex > res->getSceneIndex() ? _selectIndex : res->getSceneIndex()) + 2;
    res->setSceneIndex(newIndex);
    res->setSceneClearIndex(stage, newIndex);
    dispatchIntEvent(kEventStageChange, getSelectTarget(option));
    popupSelectEnable(false);
}

void SinarioLayer::saveIndex(int stage, int index) {
    StorageManager::Batch step;
    auto* res = ResoucesManager::getInstance();
    res->setSceneIndex(index);
    res->setSceneClearIndex(stage, index);
}

// [SECTION] PAGES --------------------------------------------------------------------------------

bool SinarioLayer::buildTextBoxPage(const SinarioRow& row, const std::string& text, const std::string& next,
                                    const std::string& bg) {
    showBanners(AdManager::kAdNendBottom, true);
    showBanners(AdManager::kAdNendNativeC, false);
    showBanners(AdManager::kAdImobileNative, false);
    setTextBoxChara(row.getText("disp2"));
    setTextBoxBg(bg);
    modalEnable(true);
    popupEnable(false);
    popupTextBoxButtonEnable(false);
    // A black page before it stays as the backdrop, without its advance button: covered by the
    // text box, it would step the story past the text box.
    popupBlackButtonEnable(false);

    ht::Node* background = textBoxBg();
    ht::Node* box = textBox();
    if (background == nullptr || box == nullptr) return false;

    // Each page gets a new label. Removing the old one with cleanup also stops typing still under
    // way, whose callback would bring the button up too early.
    box->removeChildByTag(kTagTextBoxLabel, true);
    auto* label =
        EventLabel::createWithSystemFont("", GameManager::getInstance()->fontName(), kFontTextBox,
                                         ht::Size::ZERO, ht::TextHAlignment::LEFT, ht::TextVAlignment::TOP);
    // The label was created empty and gets the text only as something to reveal. Line breaks go in
    // beforehand, so characters already shown do not jump to another line as more follow.
    label->setEventText(GameManager::getInstance()->textLineBrake(text, kWrapTextBox));
    // With the anchor at the top left corner the label grows to the right and downwards while its
    // first line stays in place.
    label->setAnchorPoint(ht::Vec2(0, 1));
    label->setPosition(30, box->getContentSize().height - 10);
    label->setColor(ht::Color3B::WHITE);
    label->setTextColor(ht::Color4B::WHITE);
    box->addChild(label, 0, kTagTextBoxLabel);

    if (ht::Node* button = box->getChildByTag(kTagTextBoxButton)) {
        button->setVisible(false);
        setButtonPicture(button, next);
    }

    if (_openingState == 1) {
        // Moved on before the actions start, so that no later page plays the opening again.
        _openingState = 2;
        box->runAction(ht::Sequence::create(ht::CallFunc::create([this] { clearHomeScene(); }),
                                            ht::DelayTime::create(1.0f), ht::CallFunc::create([this] {
                                                // popupBoxEnable() can stop all actions of the box,
                                                // including the sequence this callback belongs to.
                                                // The typing is therefore started in the same
                                                // callback; as a further step of the sequence it
                                                // might never run.
                                                popupBoxEnable(true);
                                                startTextBoxTyping();
                                            }),
                                            nullptr));
    } else {
        popupBoxEnable(true);
        startTextBoxTyping();
    }
    return true;
}

bool SinarioLayer::buildBlackPage(int stage, const std::string& text, const std::string& next) {
    // This is the one page that passes false for the bottom banner; a text box page, a row still
    // locked or the end of closePages() passes true again.
    showBanners(AdManager::kAdNendBottom, false);
    showBanners(AdManager::kAdNendNativeC, false);
    showBanners(AdManager::kAdImobileNative, false);
    setTextBoxChara("");
    modalEnable(true);
    popupBlackEnable(true);
    popupEnable(false);
    // Also resets _boxShown, so the next text box fades in over the black page instead of
    // appearing at once.
    popupBoxEnable(false);

    ModalLayer* layer = black();
    if (layer == nullptr) return false;

    layer->removeChildByTag(kTagBlackLabel, true);
    auto* label =
        EventLabel::createWithSystemFont("", GameManager::getInstance()->fontName(), kFontBlack,
                                         ht::Size::ZERO, ht::TextHAlignment::LEFT, ht::TextVAlignment::TOP);
    label->setEventText(GameManager::getInstance()->textLineBrake(text, kWrapBlack));
    label->setAnchorPoint(ht::Vec2(0, 1));
    label->setPosition(40, layer->getContentSize().height / 2 + 200);
    label->setColor(ht::Color3B::WHITE);
    label->setTextColor(ht::Color4B::WHITE);
    layer->addChild(label, 0, kTagBlackLabel);

    if (ht::Node* button = layer->getChildByTag(kTagBlackButton)) {
        button->setVisible(false);
        setButtonPicture(button, next);
    }

    // Held as a local string and copied into the opening's callback, which runs after this
    // function has returned.
    const std::string music = ResoucesManager::getInstance()->getSceneExBgmName(stage);
    if (_openingState == 1) {
        _openingState = 2;
        // The home scene stays visible through the transparent layer at first: it is cleared at 1
        // s, black begins to fade in at 3 s and is full at 4.5 s, when the music changes, and the
        // typing starts at 5 s.
        layer->setOpacity(0);
        layer->runAction(ht::Sequence::create(
            ht::DelayTime::create(1.0f), ht::CallFunc::create([this] { clearHomeScene(); }),
            ht::DelayTime::create(2.0f), ht::FadeTo::create(1.5f, 255),
            ht::CallFunc::create([music] { SoundManager::getInstance()->changeBGM(music, kMusicFade); }),
            ht::DelayTime::create(0.5f), ht::CallFunc::create([this] { startBlackTyping(); }), nullptr));
    } else {
        // closePages() leaves the layer at opacity 0 and popupBlackEnable() does not touch the
        // opacity, so without this line a later black page would stay invisible.
        layer->setOpacity(255);
        startBlackTyping();
        SoundManager::getInstance()->changeBGM(music, kMusicFade);
    }
    return true;
}

// The text goes into a plain label and appears whole, so the button can be used from the start
// instead of waiting for typing to end.
bool SinarioLayer::buildPopupPage(const std::string& text, const std::string& next) {
    ht::Node* frame = popup();
    if (frame == nullptr) return false;
    showBanners(AdManager::kAdNendNativeC, false);
    showBanners(AdManager::kAdImobileNative, false);
    setTextBoxChara("");
    popupBlackEnable(false);
    modalEnable(true);
    popupEnable(true);
    popupBoxEnable(false);

    frame->removeChildByTag(kTagPopupLabel, true);
    auto* label = ht::Label::createWithSystemFont(
        GameManager::getInstance()->textLineBrake(text, kWrapPopup), GameManager::getInstance()->fontName(),
        kFontPopup, ht::Size::ZERO, ht::TextHAlignment::LEFT, ht::TextVAlignment::TOP);
    label->setAnchorPoint(ht::Vec2(0, 1));
    label->setPosition(64, frame->getContentSize().height - 100);
    label->setTextColor(ht::Color4B::BLACK);
    frame->addChild(label, 0, kTagPopupLabel);

    setButtonPicture(frame->getChildByTag(kTagPopupButton), next);
    return true;
}

void SinarioLayer::clearHomeScene() {
    ht::Node* parent = getParent();
    if (parent == nullptr) return;
    if (auto* characters = dynamic_cast<CharacterLayer*>(parent->getChildByTag(kTagHomeCharacter))) {
        characters->moveCenter();
    }
    if (auto* items = dynamic_cast<ItemLayer*>(parent->getChildByTag(kTagHomeItems))) items->fadeOut();
}

// The button comes up from the label's callback, on the tick after the last character: "abc" takes
// three ticks to appear and a fourth brings the button. Until then the page cannot be stepped on.
void SinarioLayer::startTextBoxTyping() {
    ht::Node* box = textBox();
    if (box == nullptr) return;
    if (auto* label = dynamic_cast<EventLabel*>(box->getChildByTag(kTagTextBoxLabel))) {
        label->runText(kTypeInterval, [this](ht::Ref*) { popupTextBoxButtonEnable(true); });
    }
}

void SinarioLayer::startBlackTyping() {
    ht::Node* layer = black();
    if (layer == nullptr) return;
    if (auto* label = dynamic_cast<EventLabel*>(layer->getChildByTag(kTagBlackLabel))) {
        // Making the button visible is enough here, since popupBlackEnable(true) has already
        // enabled it.
        label->runText(kTypeInterval, [this](ht::Ref*) { popupBlackButtonEnable(true); });
    }
}

// [SECTION] SWITCHES -----------------------------------------------------------------------------

void SinarioLayer::modalEnable(bool on) {
    _modalOpening = false;
    if (ModalLayer* layer = modal()) {
        layer->buttonTouchEnable(on);
        // A fade-out still running would otherwise end by hiding the layer that has just been
        // switched on again.
        layer->stopAllActions();
        if (on) {
            layer->setVisible(true);
            float delay = kShortDelay;
            if (!_modalShown) {
                delay = kOpeningDelay;
                _modalOpening = true;
            }
            layer->runAction(
                ht::Sequence::create(ht::DelayTime::create(delay), ht::FadeTo::create(kModalFadeSeconds, 255),
                                     ht::CallFunc::create([layer] { layer->setVisible(true); }), nullptr));
        } else {
            layer->runAction(ht::Sequence::create(ht::FadeTo::create(kModalFadeSeconds, 0),
                                                  ht::CallFunc::create([layer] { layer->setVisible(false); }),
                                                  nullptr));
        }
    }
    // Records what was asked for, not how far the fade has come: a page that starts while the
    // dimmer is still fading out counts as an opening.
    _modalShown = on;
}

void SinarioLayer::popupEnable(bool on) {
    ht::Node* frame = popup();
    if (frame == nullptr) {
        _popupShown = on;
        return;
    }
    setButtonEnabled(frame->getChildByTag(kTagPopupButton), on);
    // The frame grows from nothing only when it was hidden. On popup rows in succession it stays
    // up and just its label is replaced.
    if (on && !frame->isVisible()) {
        frame->stopAllActions();
        frame->setScale(0);
        const float delay = (on != _popupShown && _modalOpening) ? kOpeningDelay : kShortDelay;
        frame->runAction(ht::Sequence::create(ht::DelayTime::create(delay),
                                              ht::ScaleTo::create(kPopSeconds, 1.0f), nullptr));
    }
    frame->setVisible(on);
    _popupShown = on;
}

void SinarioLayer::popupSelectEnable(bool on) {
    ht::Node* frame = select();
    if (frame == nullptr) {
        _selectShown = on;
        return;
    }
    setButtonEnabled(frame->getChildByTag(kTagSelectButton1), on);
    setButtonEnabled(frame->getChildByTag(kTagSelectButton2), on);
    // After a popup row the choice simply appears where the popup was.
    if (on && !frame->isVisible() && _prevPageMode != kPagePopup) {
        frame->stopAllActions();
        frame->setScale(0);
        const float delay = (on != _selectShown && _modalOpening) ? kOpeningDelay : kShortDelay;
        frame->runAction(ht::Sequence::create(ht::DelayTime::create(delay),
                                              ht::ScaleTo::create(kPopSeconds, 1.0f), nullptr));
    }
    // Set after the scale, so a frame that is about to grow does not show at full size first.
    frame->setVisible(on);
    _selectShown = on;
}

// Shows or hides the backdrop with the box in it. On the first showing the backdrop fades in while
// the box grows, both after the opening delay if the dimmer has just come up; on following text
// box pages both simply stay.
void SinarioLayer::popupBoxEnable(bool on) {
    if (BackgroundLayer* background = textBoxBg()) {
        // The black page under a fading-in picture is hidden only once the picture covers it.
        auto* hideBlack = ht::CallFunc::create([this] { popupBlackEnable(false); });
        background->setVisible(on);
        if (on) {
            // Without a fade hideBlack does not run either, so this case leaves the black page as
            // it is.
            if (_boxShown) {
                background->setOpacity(255);
            } else {
                background->setOpacity(0);
                if (_modalOpening) {
                    background->runAction(ht::Sequence::create(ht::DelayTime::create(kOpeningDelay),
                                                               ht::FadeTo::create(kBoxFadeSeconds, 255),
                                                               hideBlack, nullptr));
                } else {
                    background->runAction(
                        ht::Sequence::create(ht::FadeTo::create(kBoxFadeSeconds, 255), hideBlack, nullptr));
                }
            }
        }
        if (ht::Node* box = background->getChildByTag(kTagTextBox)) {
            if (on && !_boxShown) {
                box->stopAllActions();
                box->setScale(0);
                box->runAction(
                    ht::Sequence::create(ht::DelayTime::create(_modalOpening ? kOpeningDelay : kShortDelay),
                                         ht::ScaleTo::create(kPopSeconds, 1.0f), nullptr));
            }
            box->setVisible(on);
        }
    }
    // Updated last, because the tests above need to know whether the box was shown before this
    // call.
    _boxShown = on;
}

// Switches the layer, its touch handling and whether its button is enabled. The layer's opacity
// and the button's visibility are not set here; buildBlackPage(), popupBlackButtonEnable() and the
// closing look after those.
void SinarioLayer::popupBlackEnable(bool on) {
    ModalLayer* layer = black();
    if (layer == nullptr) return;
    layer->buttonTouchEnable(on);
    layer->setVisible(on);
    setButtonEnabled(layer->getChildByTag(kTagBlackButton), on);
}

// Changes visibility only, whereas popupTextBoxButtonEnable() also enables or disables its button.
void SinarioLayer::popupBlackButtonEnable(bool on) {
    ModalLayer* layer = black();
    if (layer == nullptr) return;
    if (ht::Node* button = layer->getChildByTag(kTagBlackButton)) button->setVisible(on);
}

void SinarioLayer::popupTextBoxButtonEnable(bool on) {
    ht::Node* box = textBox();
    if (box == nullptr) return;
    if (ht::Node* button = box->getChildByTag(kTagTextBoxButton)) {
        setButtonEnabled(button, on);
        button->setVisible(on);
    }
}

void SinarioLayer::setTextBoxBg(std::string name) {
    if (BackgroundLayer* background = textBoxBg()) background->changeBg(name, false);
}

void SinarioLayer::setTextBoxChara(std::string name) {
    BackgroundLayer* background = textBoxBg();
    if (background == nullptr) return;
    // An empty name removes the portrait, the same name keeps the sprite that is there, and
    // another name replaces it.
    if (ht::Node* shown = background->getChildByTag(kTagChara)) {
        if (name.empty()) {
            background->removeChild(shown, true);
            _charaName = "";
            return;
        }
        if (name == _charaName) return;
        background->removeChild(shown, true);
    }
    _charaName = name;
    if (name.empty()) return;

    const std::string file = PagePictures::effectFile(name);
    auto* sprite = ht::Sprite::create(file);
    // _charaName already holds the new name here, but no sprite carries the tag, so the next page
    // with this name tries to load it again.
    if (sprite == nullptr) {
        ht::log("content error: portrait \"%s\" cannot be loaded; the page is shown without it",
                file.c_str());
        return;
    }
    // Anchored at the middle of its lower edge, a portrait of any height stands on the line y =
    // 250.
    sprite->setAnchorPoint(ht::Vec2(0.5f, 0));
    sprite->setOpacity(255);
    sprite->setPosition(visibleSize().width / 2, 250);
    background->addChild(sprite, 5, kTagChara);
}

// Fills in both options and keeps their target chapters for the tap that follows. Grey marks a
// chapter that has been started before: if only the first option's has, only that title is grey.
// The colour is just a hint, as a grey option can still be chosen.
void SinarioLayer::setSelectText(std::string title1, std::string title2, int target1, int target2) {
    auto* manager = GameManager::getInstance();
    title1 = manager->textLineBrake(title1, kWrapChoice);
    title2 = manager->textLineBrake(title2, kWrapChoice);

    auto* res = ResoucesManager::getInstance();
    bool grey1 = res->isSceneStart(target1);
    bool grey2 = res->isSceneStart(target2);
    // Both ways already taken: neither is singled out.
    if (grey1 && grey2) grey1 = grey2 = false;

    ht::Node* frame = select();
    if (frame == nullptr) return;
    auto* button1 = dynamic_cast<ht::Button*>(frame->getChildByTag(kTagSelectButton1));
    if (button1 != nullptr) {
        button1->setTitleText(title1);
        _selectTarget1 = target1;
        button1->setTitleColor(grey1 ? kGreyTitle : ht::Color3B::BLACK);
    }
    auto* button2 = dynamic_cast<ht::Button*>(frame->getChildByTag(kTagSelectButton2));
    if (button2 == nullptr) return;
    button2->setTitleText(title2);
    _selectTarget2 = target2;
    button2->setTitleColor(grey2 ? kGreyTitle : ht::Color3B::BLACK);
}

// [SECTION] BUTTONS ------------------------------------------------------------------------------

void SinarioLayer::onBlackButton(ht::Widget::TouchEventType type) {
    if (type != ht::Widget::TouchEventType::ENDED) return;
    // A page still closing under a sliding illustration must not step past it.
    if (_illustPending) return;
    SoundManager::getInstance()->playOpen();
    // True means that the next page is up or on its way, and its builder has already switched the
    // old frames.
    if (pageSetup()) return;
    closePages();
}

void SinarioLayer::onPopupButton(ht::Widget::TouchEventType type) {
    if (type != ht::Widget::TouchEventType::ENDED) return;
    // A page still closing under a sliding illustration must not step past it.
    if (_illustPending) return;
    SoundManager::getInstance()->playOpen();
    if (pageSetup()) return;
    // The popup has no closing fade of its own, so it is switched off directly instead of through
    // closePages().
    modalEnable(false);
    popupEnable(false);
}

void SinarioLayer::onTextBoxButton(ht::Widget::TouchEventType type) {
    if (type != ht::Widget::TouchEventType::ENDED) return;
    // A page still closing under a sliding illustration must not step past it.
    if (_illustPending) return;
    SoundManager::getInstance()->playOpen();
    if (pageSetup()) return;
    closePages();
}

// Takes the pages down when the story pauses. If neither the text box nor the black page is up,
// only the dimmer and the popup are left to switch off, and that is done at once.
void SinarioLayer::closePages() {
    // The text-box page (with whatever black page is left under it) or the black page fades out,
    // then the pages and the dimmer go. The fade is the closing's own action, so that a step
    // starting meanwhile can stop it (cancelClosing).
    BackgroundLayer* background = _boxShown ? textBoxBg() : nullptr;
    ModalLayer* blackLayer = black();
    ht::Node* fading = background;
    if (fading == nullptr && blackLayer != nullptr && blackLayer->isVisible()) fading = blackLayer;
    if (fading == nullptr) {
        modalEnable(false);
        popupEnable(false);
        return;
    }
    if (background != nullptr) {
        // Switched off before the fade, so that a tap during its 1.5 s cannot step the story from
        // a page that is going.
        popupTextBoxButtonEnable(false);
    } else if (ht::Node* button = blackLayer->getChildByTag(kTagBlackButton)) {
        setButtonEnabled(button, false);
        button->setVisible(false);
    }
    // Copied for the callback, which has to know which page was fading when the closing began.
    const bool box = background != nullptr;
    auto* closing = ht::Sequence::create(
        ht::FadeTo::create(kCloseFadeSeconds, 0), ht::CallFunc::create([this, box] {
            _closing = false;
            showBanners(AdManager::kAdNendBottom, true);
            popupBlackEnable(false);
            if (box) {
                modalEnable(false);
                // Besides hiding the box this resets _boxShown, so the next text box fades in
                // anew.
                popupBoxEnable(false);
                setTextBoxChara("");
            }
            // The chapter is looked up when the fade ends, so a change of chapter in the meantime
            // gets its own music.
            auto* res = ResoucesManager::getInstance();
            SoundManager::getInstance()->changeBGM(res->getSceneBgmName(res->getSceneNumber()), kMusicFade);
        }),
        nullptr);
    closing->setTag(kActionClosing);
    // A second closing replaces the first on the same node; otherwise the callback would run
    // twice.
    fading->stopActionByTag(kActionClosing);
    fading->runAction(closing);
    _closing = true;
}

void SinarioLayer::cancelClosing() {
    if (!_closing) return;
    _closing = false;
    // The page stays as it was before its closing began; the new step covers or replaces it.
    for (ht::Node* node : {static_cast<ht::Node*>(textBoxBg()), static_cast<ht::Node*>(black())}) {
        // Only the node that carries the closing gets its opacity back; the other may be at a
        // value of its own, such as a black page in its opening.
        if (node == nullptr || node->getActionByTag(kActionClosing) == nullptr) continue;
        // This also drops the callback at the end of the sequence, so the banners, the music and
        // the frames stay as they are for the new step to set.
        node->stopActionByTag(kActionClosing);
        node->setOpacity(255);
    }
}

void SinarioLayer::onSelectButton(int option, ht::Widget::TouchEventType type) {
    if (type != ht::Widget::TouchEventType::ENDED) return;
    SoundManager::getInstance()->playOpen();
    // selectChoice() ends by disabling both option buttons, so a later tap cannot answer the same
    // choice twice.
    selectChoice(option);
}
