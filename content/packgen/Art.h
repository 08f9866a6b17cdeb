#pragma once
// The demo pack's placeholder art: every recipe the generator knows, by kind.

#include "Canvas.h"
#include "Sheet.h"
#include "Text.h"

#include <string>

namespace packgen {

/// Draws in a local frame: (ox, oy) is the origin in canvas pixels, `s` pixels per unit, and
/// with `flip` x runs right-to-left.
struct Pen {
    Canvas& c;
    float ox, oy, s;
    bool flip = false;

    float X(float x) const { return ox + (flip ? -x : x) * s; }
    float Y(float y) const { return oy + y * s; }
    void circle(float x, float y, float r, const RGBA& col) const;
    void ellipse(float x, float y, float rx, float ry, const RGBA& col) const;
    /// An ellipse turned by `deg` degrees (clockwise on screen).
    void ellipseRot(float x, float y, float rx, float ry, float deg, const RGBA& col) const;
    void line(float ax, float ay, float bx, float by, float w, const RGBA& col) const;
    void polygon(std::vector<float> pts, const RGBA& col) const;
    void star(float x, float y, float outer, float inner, const RGBA& col, float rot = 0) const;
    /// A smile: the lower part of a circle's outline.
    void arc(float x, float y, float r, float w, bool lower, const RGBA& col) const;
};

// UI sheet ("images/image.plist"): buttons, icons, pop-up frames, the gauge, plates.
void addUiFrames(Sheet& sheet, Text& text);

/// One character frame (0 stand, 1 and 2 walk, 3 pose), drawn facing left, feet at the bottom.
Canvas characterFrame(const std::string& species, float hue, int frame, int number, Text& text);
/// One item frame (0 or 1) of an item shape tinted by hue.
Canvas itemFrame(const std::string& shape, float hue, int frame);
/// A speaker portrait (360 × 520, transparent), with a name tag.
Canvas portrait(const std::string& species, const RGBA& body, const RGBA& accent, const std::string& name,
                Text& text);

/// A full-screen background of the given kind; colours are sky top, sky bottom, ground, accent.
/// The captions are the title and sub-title an ending's picture shows; other kinds show no text
/// of theirs (the caption only varies their random details).
Canvas background(const std::string& kind, const RGBA colours[4], int w, int h, const std::string& caption,
                  const std::string& caption2, Text& text);

/// An illustration card (560 × 420) with a motif and a caption; number 0 for none.
Canvas picture(const std::string& motif, float hue, const std::string& caption, int number, Text& text);
/// The picture-book thumbnail of a picture card.
Canvas thumbnail(const Canvas& card, int number, Text& text);
/// The thumbnail of a locked picture.
Canvas lockedThumbnail(Text& text);
/// The chapter's sharing picture (600 × 315).
Canvas sharingPicture(const Canvas& pose, float hue, const std::string& title, const std::string& subtitle,
                      Text& text);
/// The list scroll bar pictures.
Canvas scrollBar(bool vertical);

/// A small deterministic random source for scattering decorations.
class Lcg {
  public:
    explicit Lcg(unsigned seed) : _state(seed * 2654435761u + 1013904223u) {}
    unsigned next() {
        _state = _state * 1664525u + 1013904223u;
        return _state >> 8;
    }
    /// Uniform in [a, b).
    float range(float a, float b) { return a + (b - a) * static_cast<float>(next() % 100000) / 100000.0f; }

  private:
    unsigned _state;
};

} // namespace packgen
