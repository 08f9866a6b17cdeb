#include "game/scenario/EventLabel.h"

EventLabel* EventLabel::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                             const ht::Size& dimensions, ht::TextHAlignment hAlignment,
                                             ht::TextVAlignment vAlignment) {
    auto* label = new (std::nothrow) EventLabel(hAlignment, vAlignment);
    if (label == nullptr) return nullptr;
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions);
    label->setString(text);
    label->autorelease();
    return label;
}

EventLabel::EventLabel(ht::TextHAlignment hAlignment, ht::TextVAlignment vAlignment)
    : ht::Label(hAlignment, vAlignment) {}

EventLabel::~EventLabel() {}

void EventLabel::setEventText(const std::string& text) {
    _text = text;
    _position = 0;
}

void EventLabel::runText(float, const Callback& callback) { _callback = callback; }

void EventLabel::oneStepInterval(float) {}

bool EventLabel::isTyping() const { return false; }
