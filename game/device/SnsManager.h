#pragma once
// Builds and sends the tweet of the tweet bonus.

#include "engine/base/Ref.h"

class SnsManager : public ht::Ref {
  public:
    static SnsManager* getInstance();
    /// Shares "txt_sns_tw" with the current chapter's picture ("images/sns/" + the character's
    /// "anim4" + ".png"); the host reports a sent share through nativeSocialFinished.
    void postTwitter();

  private:
    SnsManager() = default;
};
