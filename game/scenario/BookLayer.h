#pragma once
// The book pages: re-reads one chapter's script as pages of plain text, up to the furthest row
// reached; the button turns the page and, on the last page, closes the book.

#include "engine/scene/Layer.h"
#include "engine/scene/Widget.h"
#include "game/app/create_func.h"

namespace ht {
class Ref;
}

class BookLayer : public ht::Layer, public create_func<BookLayer> {
  public:
    using create_func<BookLayer>::create;

    /// Tags of the book's nodes.
    enum Tag : int {
        kTagPage = 1000,   ///< the page sprite
        kTagLabel = 1008,  ///< the page text, child of the page
        kTagButton = 1009, ///< next / close button, child of the page
        kTagModal = 1012,  ///< the ModalLayer under the page
    };

    ~BookLayer() override;

    /// Same as init(0).
    bool init() override;
    /// Builds the book for a chapter and shows its first page.
    bool init(int stage);
    /// Shows the next page; true when it is the last one (the button then closes the book).
    bool pageSetup();
    /// Removes the book from its parent.
    void close();

    /// The chapter shown.
    int getStage() const { return _stage; }
    /// Index of the first row not yet shown.
    int getNextRow() const { return _nextRow; }
    /// True once the last page is on screen.
    bool isFinished() const { return _finished; }

  private:
    void onPageButton(ht::Ref* sender, ht::Widget::TouchEventType type);

    int _stage = 0;
    int _nextRow = 0;
    bool _finished = false;
};
