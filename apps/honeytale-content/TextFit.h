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

/// A button inside a box, beside the text's lines: lines running between `from` and `to` points
/// below the text's top have only `width` points.
struct BoxButton {
    std::string name;
    float from = 0;
    float to = 0;
    float width = 0;
};

class TextFit {
  public:
    /// `root` is the pack folder; its font is fonts/arial.ttf.
    explicit TextFit(std::string root);

    /// Every text past its box, in list order; empty when the font cannot be opened (the
    /// checker reports that on its own).
    std::vector<Problem> run();

    /// What is wrong with `text` in `box`, or "" when it fits.
    static std::string fault(const std::string& text, const TextBox& box, const BoxButton* button = nullptr);
    /// A line that the game's line breaking (every `wrap` characters) starts with a closing mark
    /// or a comma, or "" when there is none.
    static std::string badLineStart(const std::string& text, int wrap);

  private:
    std::string _root;
};

} // namespace htcontent
