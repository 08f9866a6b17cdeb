#pragma once
// The custom events through which the game's layers talk. Every listener is added at the fixed
// priority 1 and removed by its owner's destructor. User data lives only during the dispatch.

#include "engine/base/Value.h"
#include "engine/event/EventCustom.h"

#include <string>

/// Home buttons: the title-menu button (button 0) was tapped. User data: none.
constexpr const char* kEventMenuButton = "W1A5IQKK001";
/// Home buttons: the tweet button (button 1) was tapped. User data: none.
constexpr const char* kEventTweetButton = "W1A5IQKK002";
/// Home buttons: the more-apps button (button 4) was tapped. User data: none.
constexpr const char* kEventMoreAppsButton = "W1A5IQKK003";
/// Home buttons: the reward-video button (button 2) was tapped. User data: none.
constexpr const char* kEventMovieButton = "W1A5IQKK004";
/// Home buttons: the item-recovery button (button 3) was tapped. User data: none.
constexpr const char* kEventRecoveryButton = "W1A5IQKK005";
/// An item was touched and is being collected. User data: the tapped ItemSprite*.
constexpr const char* kEventItemTap = "W1A5IQKK006";
/// The scenario asks to go to another chapter. User data: ht::Value* holding the chapter (int).
constexpr const char* kEventStageChange = "W1A5IQKK007";
/// Switches off the scenario's dimmer, pop-up page and black page. User data: none.
constexpr const char* kEventSinarioClose = "W1A5IQKK008";
/// The book pages were closed from their last page. User data: none.
constexpr const char* kEventBookClosed = "W1A5IQKK011";
/// The host reports that sharing finished. User data: ht::Value* holding 1 (int).
constexpr const char* kEventTweetFinished = "W1A5IQKK012";
/// The reward video finished, whatever its result. User data: none.
constexpr const char* kEventMovieFinished = "W1A5IQKK013";
/// The single-picture viewer closed. User data: none.
constexpr const char* kEventPictureClosed = "W1A5IQKK014";
/// An unlocked picture of the picture book was tapped. User data: ht::Value* holding the picture number
/// (int).
constexpr const char* kEventPictureSelect = "W1A5IQKK015";
/// The stage-selection pop-up closed. User data: none.
constexpr const char* kEventStageSelectClosed = "W1A5IQKK016";
/// A chapter plate of the story map was tapped. User data: ht::Value* holding the chapter (int).
constexpr const char* kEventStageSelect = "W1A5IQKK017";

/// Dispatches an event whose user data is an integer value, valid during the dispatch only.
void dispatchIntEvent(const std::string& eventName, int value);

/// The integer user data of an event (an ht::Value*), or 0 when it carries none.
inline int eventIntData(const ht::EventCustom* event) {
    if (event == nullptr || event->getUserData() == nullptr) return 0;
    return static_cast<const ht::Value*>(event->getUserData())->asInt();
}
