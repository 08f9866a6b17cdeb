#pragma once
// The scenario player: plays the current chapter's script over the home scene, one page at a
// time, as the player's experience reaches each row's threshold. It keeps no position of its own:
// the position is the saved row index of the current chapter, so a page is never shown twice and
// the story resumes after any restart.
//
// Index of SinarioLayer.cpp:
//   [SECTION] ROWS        reading script rows with content-error reports
//   [SECTION] INIT        the node tree
//   [SECTION] INTERPRETER initRun, runSinario, pageSetup, the choice handler
//   [SECTION] PAGES       the three page layouts and the full-gauge opening
//   [SECTION] SWITCHES    the pop-up switches, portrait, choice titles
//   [SECTION] BUTTONS     the advance-button handlers

#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Widget.h"
#include "game/app/create_func.h"

#include <string>

namespace ht {
class EventListenerCustom;
class Ref;
} // namespace ht

class BackgroundLayer;
class EventLabel;
class ModalLayer;
class SinarioRow;

class SinarioLayer : public ht::Layer, public create_func<SinarioLayer> {
  public:
    using create_func<SinarioLayer>::create;

    /// Tags of the player's nodes (the parent of each in the comment).
    enum Tag : int {
        kTagModal = 1000,         ///< layer: the half-dark dimming layer (ModalLayer, opacity 128)
        kTagPopup = 1001,         ///< layer: the popup page's frame
        kTagTextBox = 1002,       ///< text-box background: the text box
        kTagSelect = 1003,        ///< layer: the choice pop-up
        kTagTextBoxBg = 1004,     ///< layer: the text-box page's background (BackgroundLayer)
        kTagChara = 1005,         ///< text-box background: the speaker portrait
        kTagBlackLabel = 1006,    ///< black layer: the typed text
        kTagPopupLabel = 1007,    ///< popup: the text
        kTagTextBoxLabel = 1008,  ///< text box: the typed text
        kTagBlackButton = 1009,   ///< black layer: the advance button
        kTagPopupButton = 1010,   ///< popup: the advance button
        kTagTextBoxButton = 1011, ///< text box: the advance button
        kTagSelectButton1 = 1012, ///< choice pop-up: option 1
        kTagSelectButton2 = 1013, ///< choice pop-up: option 2
        kTagIllust = 1014,        ///< layer: the sliding illustration
        kTagBlack = 1016,         ///< layer: the black page (ModalLayer, opacity 255)
    };

    /// Page modes of a row.
    enum PageMode : int {
        kPagePopup = 0,   ///< framed pop-up, text at once
        kPageBlack = 2,   ///< black screen, typed white text
        kPageTextBox = 3, ///< picture background with a text box, typed text, optional portrait
    };

    ~SinarioLayer() override;

    /// Builds the whole node tree (everything hidden) and listens for "W1A5IQKK008".
    bool init() override;

    // --- interpreter ----------------------------------------------------------------------
    /// Once, right after the game scene built the layer: puts back the black screen or the
    /// text-box background of a chapter interrupted in a black or text-box sequence. True when it
    /// left one of them up.
    bool initRun();
    /// After every experience gain and when the game scene has entered: one step from the saved
    /// row. True when something of the scenario is now on screen or in motion.
    bool runSinario();
    /// One interpreter step: shows the next playable page or stops. True when a page, a choice,
    /// an illustration or the ending is now on screen; false when nothing is shown.
    bool pageSetup();
    /// The release of a choice option (1 or 2): closes the pop-ups, saves the row after the
    /// choice and sends "W1A5IQKK007" with the option's chapter.
    void selectChoice(int option);

    // --- pop-up switches (each remembers the last request; only off → on animates) --------
    /// The dimming layer: swallows touches and fades in (after 0.1 s, or 1.5 s when it was off).
    void modalEnable(bool on);
    /// The popup page: pops in from scale 0 when it was hidden.
    void popupEnable(bool on);
    /// The choice pop-up: pops in only after a black or text-box row.
    void popupSelectEnable(bool on);
    /// The text-box background and its box: fade and pop in when they were off.
    void popupBoxEnable(bool on);
    /// The black page: shown, swallowing touches, with its button enabled.
    void popupBlackEnable(bool on);
    /// Shows or hides the black page's advance button.
    void popupBlackButtonEnable(bool on);
    /// Enables and shows, or disables and hides, the text-box page's advance button.
    void popupTextBoxButtonEnable(bool on);
    /// The text-box page's background picture, by name.
    void setTextBoxBg(std::string name);
    /// The speaker portrait ("images/effect/" + name + ".png"); "" removes it, the same name keeps it.
    void setTextBoxChara(std::string name);
    /// The choice titles (wrapped at 16) and target chapters; a title whose chapter was already
    /// started is grey, unless both were.
    void setSelectText(std::string title1, std::string title2, int target1, int target2);

    // --- state, for the game scene and tests ----------------------------------------------
    int getPageMode() const { return _pageMode; }
    int getPrevPageMode() const { return _prevPageMode; }
    bool isPopupShown() const { return _popupShown; }
    bool isSelectShown() const { return _selectShown; }
    bool isModalShown() const { return _modalShown; }
    bool isBoxShown() const { return _boxShown; }
    bool isModalOpening() const { return _modalOpening; }
    int getSelectTarget(int option) const { return option == 1 ? _selectTarget1 : _selectTarget2; }
    const std::string& getCharaName() const { return _charaName; }
    /// Full-gauge opening: 0 none, 1 due, 2 played.
    int getOpeningState() const { return _openingState; }

    /// Seconds between two typed characters.
    static constexpr float kTypeInterval = 0.1f;
    /// Delay of a pop-up that opens over an already dark screen, s.
    static constexpr float kShortDelay = 0.1f;
    /// Delay of a pop-up (and a look-ahead sound) that opens while the dimmer fades in, s.
    static constexpr float kOpeningDelay = 1.5f;

  private:
    // Interpreter helpers
    bool endOfChapter(int stage, int index);
    void startIllust(const SinarioRow& row, const std::string& text);
    void changeHomeBg(const std::string& name);
    bool showChoice(int stage, int index, const SinarioRow& first);
    void saveIndex(int stage, int index);

    // Pages
    bool buildTextBoxPage(const SinarioRow& row, const std::string& text, const std::string& next,
                          const std::string& bg);
    bool buildBlackPage(int stage, const std::string& text, const std::string& next);
    bool buildPopupPage(const std::string& text, const std::string& next);
    /// Sends the character to the middle and fades the items out (the full-gauge opening).
    void clearHomeScene();
    void startTextBoxTyping();
    void startBlackTyping();

    // Closing: the pages left up after a step that showed nothing fade out, then go with the
    // dimmer; a step that shows something cancels a closing still under way.
    void closePages();
    void cancelClosing();

    // Buttons
    void onBlackButton(ht::Widget::TouchEventType type);
    void onPopupButton(ht::Widget::TouchEventType type);
    void onTextBoxButton(ht::Widget::TouchEventType type);
    void onSelectButton(int option, ht::Widget::TouchEventType type);

    // Node lookups (null when missing)
    ModalLayer* modal() const;
    ModalLayer* black() const;
    ht::Node* popup() const;
    ht::Node* select() const;
    BackgroundLayer* textBoxBg() const;
    ht::Node* textBox() const;

    int _pageMode = 0;
    int _prevPageMode = -1;
    ht::EventListenerCustom* _closeListener = nullptr;
    bool _popupShown = false;
    bool _selectShown = false;
    bool _modalShown = false;
    bool _boxShown = false;
    bool _modalOpening = false;
    int _selectTarget1 = 0;
    int _selectTarget2 = 0;
    std::string _charaName;
    int _openingState = 0;
    /// Row of the choice on screen (its first option); the saved index may name an earlier
    /// skipped row, so the row after the choice is counted from here.
    int _selectIndex = 0;
    // An illustration is on its way and its end runs the next step; advance taps wait for it.
    bool _illustPending = false;
    /// A closing (closePages) is under way.
    bool _closing = false;
    /// Tag of the closing's action on the fading page.
    static constexpr int kActionClosing = 0x5ce1;
};
