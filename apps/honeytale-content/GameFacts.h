#pragma once
// What the game itself names, independent of any pack: the sprite frames and files named in
// code, the keys of the game table and the settings with their forms. (The story's shape, its
// choices and map rows, is the pack's: game/data/StoryShape.h.)

#include <string>
#include <vector>

namespace htcontent {

/// A name the code uses, with who uses it (for messages).
struct NamedUse {
    std::string name;
    std::string usedBy;
};

/// The form a setting's value must have.
enum class SettingForm { Hex40, Digits5, Digits6, FrameId, Hex24 };

struct SettingKey {
    std::string name;
    SettingForm form;
};

class GameFacts {
  public:
    /// Sprite frames the code asks for by name (they may be in any of the three sheets).
    static const std::vector<NamedUse>& uiFrames();
    /// The three sheet lists registered at launch.
    static const std::vector<std::string>& sheetLists();
    /// Backgrounds the code shows by name (both screen variants, JPEG).
    static const std::vector<NamedUse>& fixedBackgrounds();
    /// Backgrounds the code shows as PNG (both screen variants).
    static const std::vector<NamedUse>& fixedPngBackgrounds();
    /// Other files the code opens by name.
    static const std::vector<NamedUse>& fixedFiles();
    /// Picture-book entries: 1 … pictureCount().
    static int pictureCount() { return 19; }
    /// Picture flag an ending sets (17, 18, 19), or 0 for "end4" and other texts.
    static int endingPicture(const std::string& marker);
    static bool isEndingMarker(const std::string& text);
    /// Integer keys of the game table.
    static const std::vector<std::string>& gameIntegerKeys();
    /// Text keys of the game table.
    static const std::vector<std::string>& gameTextKeys();
    /// Text keys of the game table that hold links the host opens.
    static const std::vector<std::string>& gameUrlKeys();
    /// Every key of the settings list.
    static const std::vector<SettingKey>& settingKeys();
    /// Describes a form for messages ("40 lowercase hexadecimal characters").
    static std::string describe(SettingForm form);
    /// True when `value` has the form.
    static bool matches(SettingForm form, const std::string& value);
};

} // namespace htcontent
