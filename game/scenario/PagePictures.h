#pragma once
// The pictures a script row's page shows, asked for while the page before it is read, so that
// where frames are drawn they are decoded on the worker threads instead of in the frame that
// shows the page.

#include <string>
#include <vector>

class SinarioRow;

class PagePictures {
  public:
    /// The asset path of an illustration or portrait named in a script row.
    static std::string effectFile(const std::string& name);
    /// Asset paths of what the row's page shows: its illustration ("effect_..." rows, sounds
    /// aside), the background it changes to ("bg_ch,NAME" rows; the "bg" of a pop-up or text
    /// box page) and a text box page's portrait ("disp2"). Keys the row lacks give nothing (and
    /// no content error: the page reports its own when it is shown).
    static std::vector<std::string> of(const SinarioRow& row);
    /// Asks the texture cache for the row's PNG pictures that exist (TextureCache::addImageAsync:
    /// decoded ahead where frames are drawn, only noted headless); a missing one is left for the
    /// page to report. The JPEG backgrounds are decoded where they are drawn. The paths asked for.
    static std::vector<std::string> askAhead(const SinarioRow& row);
};
