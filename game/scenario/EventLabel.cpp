#include "game/scenario/EventLabel.h"

#include <new>

namespace {
constexpr const char* kTypingKey = "EventLabel.oneStepInterval";

// Length of a UTF-8 sequence by its lead byte.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead <= 0xDF) return 2;
    if (lead <= 0xEF) return 3;
    return 4;
}
} // namespace

EventLabel* EventLabel::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                             const ht::Size& dimensions, ht::TextHAlignment hAlignment,
                                             ht::TextVAlignment vAlignment) {
    auto* label = new (std::nothrow) EventLabel(hAlignment, vAlignment);
    if (label == nullptr) return nullptr;
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    label->autorelease();
    return label;
}

EventLabel::EventLabel(ht::TextHAlignment hAlignment, ht::TextVAlignment vAlignment)
    : ht::Label(hAlignment, vAlignment) {}

EventLabel::~EventLabel() {
    unscheduleAllCallbacks();
}

void EventLabel::setEventText(const std::string& text) {
    _text = text;
    _position = 0;
}

void EventLabel::runText(float interval, const Callback& callback) {
    _callback = callback;
    schedule([this](float dt) { oneStepInterval(dt); }, interval, kTypingKey);
}

bool EventLabel::isTyping() const {
    return isScheduled(kTypingKey);
}

void EventLabel::oneStepInterval(float /*dt*/) {
    if (_position >= static_cast<int>(_text.size())) {
        // The typing is over before the callback runs, so a callback that starts a new text on
        // this label is not cancelled behind its back. The label is kept alive (and the callback
        // copied) in case the callback removes the label from its parent.
        unschedule(kTypingKey);
        retain();
        Callback callback = _callback;
        if (callback) callback(this);
        release();
        return;
    }
    _position += sequenceLength(static_cast<unsigned char>(_text[static_cast<size_t>(_position)]));
    setString(_text.substr(0, static_cast<size_t>(_position)));
}
