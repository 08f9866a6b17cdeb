#pragma once
// A system-font label with a typewriter effect: given a whole text, it reveals one more UTF-8
// character at every tick and calls back once the whole text is on screen.

#include "engine/scene/Label.h"

#include <functional>
#include <string>

namespace ht {
class Ref;
}

class EventLabel : public ht::Label {
  public:
    /// Called once, on the tick after the last character was revealed, with the label itself.
    using Callback = std::function<void(ht::Ref* sender)>;

    /// A new autoreleased label showing `text` (null when it cannot be allocated); `fontSize` in
    /// points, zero dimensions mean "as large as the text".
    static EventLabel* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                            const ht::Size& dimensions = ht::Size::ZERO,
                                            ht::TextHAlignment hAlignment = ht::TextHAlignment::LEFT,
                                            ht::TextVAlignment vAlignment = ht::TextVAlignment::TOP);

    explicit EventLabel(ht::TextHAlignment hAlignment = ht::TextHAlignment::LEFT,
                        ht::TextVAlignment vAlignment = ht::TextVAlignment::TOP);
    /// Stops every tick, so a destroyed label never calls back.
    ~EventLabel() override;

    /// The text to reveal (UTF-8); typing restarts from its start. The shown string is unchanged.
    void setEventText(const std::string& text);
    /// Starts typing: one character every `interval` seconds, then `callback` (replaces an earlier one).
    void runText(float interval, const Callback& callback);
    /// One tick of the typing; `dt` is not used.
    void oneStepInterval(float dt);

    /// The full text being revealed.
    const std::string& getEventText() const { return _text; }
    /// Bytes of the text revealed so far.
    int getEventPosition() const { return _position; }
    /// True while the typing is scheduled.
    bool isTyping() const;

  private:
    Callback _callback;
    int _position = 0;
    std::string _text;
};
