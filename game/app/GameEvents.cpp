/*
 * Sends integer events; the value sits on this stack frame, so listeners must copy it.
 */
#include "game/app/GameEvents.h"

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"

void dispatchIntEvent(const std::string& eventName, int value) {
    ht::Value data(value);
    ht::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName, &data);
}
