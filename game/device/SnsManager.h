#pragma once
// Builds and sends the tweet of the tweet bonus.

#include "engine/base/Ref.h"

class SnsManager : public ht::Ref {
  public:
    static SnsManager* getInstance();
    /// Shares "txt_sns_tw" with the current chapter's picture ("images/sns/" + the character's
    /// "anim4" + ".png"); the host reports a sent share through nativeSocialFinished.
    void postTwitter();
    /// The host's report of a sent share: true (and the share counted as finished) when a share
    /// started by postTwitter is still waiting for it; false for a report no share asked for.
    bool takeFinishedShare();

  private:
    SnsManager() = default;

    /// Shares started and not yet reported as sent.
    int _pendingShares = 0;
};
