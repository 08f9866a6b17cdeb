#pragma once
// Lays out the texts a player reads the way the game does — the pack's own font, the game's
// font sizes, its Japanese line breaking and the boxes the texts sit in — and reports every text
// that runs past its box: pages, choice titles, story-map plate names and tutorials.

#include "Problem.h"

#include <string>
#include <vector>

namespace htcontent {

/// A box a text is laid out in.
struct TextBox {
    /// What the box is, for messages ("the text box").
    std::string name;
    float fontSize = 0;
    /// Characters a line for the game's line breaking; 0 for none.
    int wrap = 0;
    /// The label's own wrapping width (points); 0 for none.
    float labelWidth = 0;
    /// Room for the text, in points; 0 height means any number of lines fits.
    float width = 0;
    float height = 0;
};

class TextFit {
  public:
    /// `root` is the pack folder; its font is fonts/arial.ttf.
    explicit TextFit(std::string root);

    /// Every text past its box, in list order; empty when the font cannot be opened (the
    /// checker reports that on its own).
    std::vector<Problem> run();

    /// What is wrong with `text` in `box`, or "" when it fits.
    static std::string fault(const std::string& text, const TextBox& box);

  private:
    std::string _root;
};

} // namespace htcontent
