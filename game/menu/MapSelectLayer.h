#pragma once
// The stage selection: a pop-up showing one chapter (name, character, help text), the book and
// replay buttons, arrows to the neighbouring chapters and the links to where the story goes on
// (one, or two after a choice). Replaying asks first and then starts the chapter over.

#include "engine/scene/Layer.h"
#include "engine/scene/Widget.h"
#include "game/app/create_func.h"

namespace ht {
class EventListenerCustom;
}

class MapSelectLayer : public ht::Layer, public create_func<MapSelectLayer> {
  public:
    using create_func<MapSelectLayer>::create;

    /// Tags of the pop-up's nodes (all but the panel and the retry container are its children).
    enum Tag : int {
        kTagRetry = 5000,       ///< the replay confirmation's container, child of the layer
        kTagPanel = 5001,       ///< the pop-up panel, child of the layer
        kTagArrowLeft = 5002,   ///< previous chapter
        kTagArrowRight = 5003,  ///< next chapter
        kTagBook = 5004,        ///< read the chapter as a book
        kTagReplay = 5005,      ///< replay the chapter
        kTagLink1 = 5006,       ///< the (first) way on
        kTagLink2 = 5007,       ///< the second way on after a choice
        kTagCharacter = 5008,   ///< the PlayerSprite
        kTagTitle = 5009,       ///< the chapter title label
        kTagChoiceFrame = 5010, ///< frame behind the two links of a choice
        kTagNamePlate = 5011,   ///< the plate behind the title
        kTagHelp = 5012,        ///< the help text
        kTagClose = 5013,       ///< the close button
        kTagModal = 5014,       ///< the veil under the panel, child of the layer
    };
    /// Tags inside the replay confirmation.
    enum RetryTag : int {
        kTagRetryModal = 5020, ///< its veil, child of the container
        kTagRetryBox = 5021,   ///< the text box, child of the container
        kTagRetryText = 5022,  ///< the question, child of the box
        kTagRetryYes = 5023,   ///< child of the box
        kTagRetryNo = 5024,    ///< child of the box
        kTagRetryClose = 5025, ///< child of the box
    };

    /// True when the chapter ends in a two-way choice: the pack's "choice", or the game's own
    /// table (chapters 3, 7, 8, 16 and 21) where the pack says nothing.
    static bool isChoiceChapter(int chapter);

    ~MapSelectLayer() override;
    /// Same as init(0, 1).
    bool init() override;
    /// Builds the pop-up on `chapter`; the arrows reach chapters 0 … reachedChapterCount − 1.
    bool init(int chapter, int reachedChapterCount);
    /// Shows the current chapter: arrows, title, buttons, character and links.
    void updateStage();
    /// Opens the replay confirmation.
    void popupRetry();
    /// Shows the stage selection's banner (placement 1) at once.
    void bannerOn();
    /// Hides the stage selection's banner.
    void bannerOff();
    /// Hides the banner, shrinks the pop-up in 0.3 s, dispatches "W1A5IQKK016" and removes it.
    void close();

    /// The chapter shown.
    int getChapter() const { return _chapter; }
    int getReachedChapterCount() const { return _reachedChapterCount; }
    /// The chapters the first and second links lead to.
    int getLinkTarget1() const { return _linkTarget1; }
    int getLinkTarget2() const { return _linkTarget2; }
    /// True during the pop-in and from an accepted close tap.
    bool isBusy() const { return _busy; }

  private:
    void onArrowLeft();
    void onArrowRight();
    void onLink(int target);
    void onBook();
    void onReplay();
    void onClose();
    void onRetryYes();
    void onRetryNo();
    /// Sets a link's title, colour and enabled state for its target chapter.
    void showLink(int tag, const std::string& title, int target);

    int _chapter = 0;
    int _reachedChapterCount = 0;
    int _linkTarget1 = 0;
    int _linkTarget2 = 0;
    ht::EventListenerCustom* _bookListener = nullptr; // "W1A5IQKK011"
    bool _busy = false;
};
