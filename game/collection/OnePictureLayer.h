#pragma once
// The single-picture viewer: one unlocked illustration enlarged on a pop-up panel; the close
// button shrinks it away and tells the picture book it may take taps again.

#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

#include <string>

class OnePictureLayer : public ht::Layer, public create_func<OnePictureLayer> {
  public:
    using create_func<OnePictureLayer>::create;

    /// Tags of the viewer's nodes.
    enum Tag : int {
        kTagPanel = 1000,   ///< the panel, child of the layer
        kTagModal = 1001,   ///< the veil under the panel, child of the layer
        kTagPicture = 1002, ///< the picture, child of the panel
        kTagClose = 1003,   ///< the close button, child of the panel
    };

    /// The illustration file of a picture number.
    static std::string pictureFile(int picture);
    /// The scale a picture shows at on a tall (1136) or a shorter screen.
    static float pictureScale(int picture, bool tall);

    ~OnePictureLayer() override;
    /// Same as init(1).
    bool init() override;
    /// Builds the viewer for picture `picture` (1 … 19); the panel pops in.
    bool init(int picture);
    /// Shrinks the panel in 0.3 s, dispatches "W1A5IQKK014" and removes the viewer.
    void close();

    /// True once the close button was accepted.
    bool isBusy() const { return _busy; }

  private:
    bool _busy = false;
};
