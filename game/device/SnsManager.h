#pragma once
// Builds and sends the tweet of the tweet bonus.

#include "engine/base/Ref.h"

class SnsManager : public ht::Ref {
public:
    static SnsManager* getInstance();
    /// Shares the game's tweet text with the current chapter's picture.
    void postTwitter();

private:
    SnsManager() = default;
};
