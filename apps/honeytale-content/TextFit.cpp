/*
 * Measures a pack's page texts, choice titles, plate names and tutorials with its own font and
 * turns overruns into Problems. run points the shared FileUtils at the pack, resets FontMetrics,
 * derives the boxes from sprite frame sizes, then walks the message, stage and game lists in that
 * order. Each text goes through badLineStart and, when its box has a width, through fault, so one
 * text can yield two problems. Both checks start from the same textLineBrake result when the box
 * has a wrap count. fault measures through a pack-relative font path, so the asset root has to be
 * set first.
 */
#include "TextFit.h"

#include "GameFacts.h"
#include "PlayedScript.h"

#include "engine/resource/FileUtils.h"
#include "engine/resource/FontMetrics.h"
#include "engine/resource/PlistReader.h"
#include "game/app/GameManager.h"
#include "game/data/StoryShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

namespace htcontent {

namespace {

using ht::Value;
using ht::ValueMap;

const char* const kFont = "fonts/arial.ttf";
const std::string kStage = "lists/db_stage_parameter.plist";
const std::string kMessage = "lists/db_message_parameter.plist";
const std::string kGame = "lists/db_game_parameter.plist";

// A text runs past its box when it leaves the frame it is drawn on (or the screen). The layouts
// of the game's screens, in design points (640 × 1136): the scenario pages and the
// choice pop-up (game/scenario/SinarioLayer.cpp), the story map's plates (game/menu/MapLayer.cpp)
// and the tutorial dialog as the desktop host draws it (apps/honeytale/HostOverlay.cpp).
constexpr float kScreenWidth = 640, kScreenHeight = 1136;
constexpr float kTextBoxLeft = 30, kTextBoxTop = 10, kTextBoxFont = 32;
constexpr int kTextBoxWrap = 18;
constexpr float kTextBoxButtonRight = 210, kTextBoxButtonDrop = 40;
constexpr float kBlackLeft = 40, kBlackTopAboveCentre = 200, kBlackButtonY = 60, kBlackFont = 40;
constexpr int kBlackWrap = 14;
constexpr float kPopupLeft = 64, kPopupTop = 100, kPopupButtonBelowCentre = 170, kPopupFont = 32;
constexpr int kPopupWrap = 14;
constexpr float kChoiceFont = 28, kChoiceSpacing = 120;
constexpr int kChoiceWrap = 16;
constexpr float kPlateFont = 30, kPlateSpacing = 200, kSubFont = 18, kSubWidth = 140, kSubDrop = 20;
// kDialogChrome is the height the dialog needs besides its text: 40 + 30 + 76 + 12 = 158, which
// leaves 1136 - 158 = 978 points for the text.
constexpr float kDialogFont = 26, kDialogTextWidth = 512, kDialogChrome = 40 + 30 + 76 + 12;

// Rounds up, so an overrun just past the half-point tolerance prints as 1 and not as 0: 0.6 gives
// "1", 12.1 gives "13".
std::string points(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", std::ceil(v));
    return buf;
}

/// Sprite frames' untrimmed sizes, from the three sheet lists.
class FrameSizes {
  public:
    explicit FrameSizes(const std::string& root) {
        for (const std::string& list : GameFacts::sheetLists()) {
            ValueMap sheet = ht::PlistReader::readMapFromPath((std::filesystem::path(root) / list).string());
            auto frames = sheet.find("frames");
            if (frames == sheet.end() || frames->second.getType() != Value::Type::MAP) continue;
            for (const auto& [name, frame] : frames->second.asValueMap()) {
                // The first list that gives a usable size for a name wins. A frame whose size
                // could not be read is not stored, so a later list can still supply it.
                if (frame.getType() != Value::Type::MAP || _sizes.count(name)) continue;
                if (auto size = sizeOf(frame.asValueMap())) _sizes[name] = *size;
            }
        }
    }
    std::optional<std::pair<float, float>> get(const std::string& name) const {
        auto it = _sizes.find(name);
        if (it == _sizes.end()) return std::nullopt;
        return it->second;
    }

  private:
    // Tries the two string keys in order, then falls back to numeric width and height; nullopt
    // when neither form is there.
    static std::optional<std::pair<float, float>> sizeOf(const ValueMap& frame) {
        for (const char* key : {"sourceSize", "spriteSourceSize"}) {
            auto it = frame.find(key);
            if (it == frame.end() || it->second.getType() != Value::Type::STRING) continue;
            float w = 0, h = 0;
            // A blank in the format matches any run of white space, even none, so "{64,32}" and "{
            // 64, 32 }" both read as 64 by 32. Both numbers must be read, or the next key is
            // tried.
            if (std::sscanf(it->second.asString().c_str(), " { %f , %f }", &w, &h) == 2)
                return std::make_pair(w, h);
        }
        auto w = frame.find("width"), h = frame.find("height");
        if (w != frame.end() && h != frame.end())
            return std::make_pair(w->second.asFloat(), h->second.asFloat());
        return std::nullopt;
    }
    std::map<std::string, std::pair<float, float>> _sizes;
};

// The result points into `m`, so the map has to outlive it. Null covers both a missing key and a
// value that is not a map, which lets callers test once.
const ValueMap* mapAt(const ValueMap& m, const std::string& key) {
    auto it = m.find(key);
    if (it == m.end() || it->second.getType() != Value::Type::MAP) return nullptr;
    return &it->second.asValueMap();
}

// Integers count as text too, so a name written in the list as a bare number is still measured.
std::optional<std::string> textAt(const ValueMap& m, const std::string& key) {
    auto it = m.find(key);
    if (it == m.end() ||
        (it->second.getType() != Value::Type::STRING && it->second.getType() != Value::Type::INTEGER))
        return std::nullopt;
    return it->second.asString();
}

} // namespace

TextFit::TextFit(std::string root) : _root(std::move(root)) {}

// Looks for trouble in a fixed order, button, then width, then height, and returns the first kind
// found, so mending one fault can bring out the next. Comparisons allow half a point of slack to
// absorb rounding. Width is checked even when it is 0, so callers leave out boxes of unknown size.
std::string TextFit::fault(const std::string& text, const TextBox& box, const BoxButton* button) {
    const std::string broken =
        box.wrap > 0 ? GameManager::getInstance()->textLineBrake(text, box.wrap) : text;
    const std::vector<std::string> lines =
        ht::FontMetrics::layoutLines(kFont, box.fontSize, broken, box.labelWidth);
    const std::string how = box.name + ", " + points(box.fontSize) + " pt" +
                            (box.wrap > 0 ? ", " + std::to_string(box.wrap) + " characters a line" : "");
    size_t widest = 0;
    // Starts below any real width, so the first line is taken even when it is empty and measures
    // 0.
    float widestWidth = -1;
    int over = 0;
    const float lineHeight = ht::FontMetrics::lineHeight(kFont, box.fontSize);
    // A line beside the box's button: the first that runs into it is named.
    for (size_t i = 0; button != nullptr && i < lines.size(); ++i) {
        const float top = static_cast<float>(i) * lineHeight, bottom = top + lineHeight;
        if (bottom <= button->from + 0.5f || top >= button->to - 0.5f) continue;
        const float w = ht::FontMetrics::lineWidth(kFont, box.fontSize, lines[i]);
        if (w > button->width + 0.5f)
            return "line " + std::to_string(i + 1) + " \"" + lines[i] + "\" is " + points(w) +
                   " points wide and runs " + points(w - button->width) + " into " + button->name + " (" +
                   points(button->width) + " points are free beside it, lines " +
                   std::to_string(static_cast<int>(button->from / lineHeight) + 1) + " to " +
                   std::to_string(static_cast<int>((button->to - 0.5f) / lineHeight) + 1) + "), " + how;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const float w = ht::FontMetrics::lineWidth(kFont, box.fontSize, lines[i]);
        if (w > box.width + 0.5f) ++over;
        // The widest line is the one quoted, so the reported overrun is the largest; on a tie the
        // earlier line stays.
        if (w > widestWidth) {
            widest = i;
            widestWidth = w;
        }
    }
    if (over > 0) {
        // The quoted line is itself among those counted, hence the minus one: three lines too wide
        // give "(2 more lines too wide)".
        std::string more =
            over > 1 ? " (" + std::to_string(over - 1) + " more line" + (over > 2 ? "s" : "") + " too wide)"
                     : "";
        return "line " + std::to_string(widest + 1) + " \"" + lines[widest] + "\" is " + points(widestWidth) +
               " points wide, " + points(widestWidth - box.width) + " past the " + points(box.width) +
               " of " + how + more;
    }
    // A height of 0 or less means no limit. Past this test a failing text has at least one line,
    // so lines.back() is valid.
    if (box.height > 0) {
        const float height = static_cast<float>(lines.size()) * lineHeight;
        if (height > box.height + 0.5f) {
            return std::to_string(lines.size()) + " lines, " + points(height) + " points tall, " +
                   points(height - box.height) + " past the " + points(box.height) + " of " + how +
                   " (last line \"" + lines.back() + "\")";
        }
    }
    return "";
}

// Looks just after each newline of the broken text and stops at the first line that begins with a
// listed mark. The text's very first line is never tested, as no break put the mark there.
std::string TextFit::badLineStart(const std::string& text, int wrap) {
    // Closing marks, commas and stops: the game's breaking keeps only 。 and × on their line.
    static const std::vector<std::string> kMarks = {"、", "。", "，", "．", ",",  ".",  "」", "』", "）",
                                                    ")",  "】", "〕", "〉", "》", "］", "]",  "！", "？",
                                                    "!",  "?",  "…",  "‥",  "・", "ー", "〜", "～"};
    if (wrap <= 0) return "";
    const std::string broken = GameManager::getInstance()->textLineBrake(text, wrap);
    size_t start = 0;
    int line = 1;
    while ((start = broken.find('\n', start)) != std::string::npos) {
        ++start;
        ++line;
        for (const std::string& mark : kMarks) {
            // Compares as many bytes as the mark has, so marks of several bytes match whole. After
            // a final newline `start` equals the length, which compare accepts, and the empty rest
            // matches no mark.
            if (broken.compare(start, mark.size(), mark) != 0) continue;
            const size_t end = broken.find('\n', start);
            return "line " + std::to_string(line) + " \"" +
                   broken.substr(start, end == std::string::npos ? std::string::npos : end - start) +
                   "\" starts with \"" + mark + "\": the game breaks lines every " + std::to_string(wrap) +
                   " characters and keeps only 。 and × on the line before; reword the text so that no line "
                   "starts with a closing mark or a comma";
        }
    }
    return "";
}

// Builds the boxes first, then measures the lists against them. The asset root set here is global
// and is still this pack's when the method returns.
std::vector<Problem> TextFit::run() {
    std::vector<Problem> problems;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(_root) / kFont, ec)) return problems;
    // The font path is relative, so the root has to be in place before FontMetrics is asked about
    // the font. The earlier file test keeps the root untouched for a pack without one.
    ht::FileUtils::getInstance()->setAssetRoot(_root);
    ht::FontMetrics::reset();
    if (!ht::FontMetrics::isFontAvailable(kFont, kTextBoxFont)) return problems;

    const FrameSizes frames(_root);
    const auto next = frames.get("next.png");
    // Half of the button's height, because button positions below are centres. Without next.png
    // the button counts as having no height.
    const float nextHalf = next ? next->second / 2 : 0;
    auto add = [&](const std::string& file, const std::string& where, const std::string& key,
                   const std::string& text, const TextBox& box, const BoxButton* button = nullptr) {
        if (std::string start = badLineStart(text, box.wrap); !start.empty())
            problems.push_back({file, where, key, start});
        // A width of 0 means the frame behind the box was not found; measuring against it would
        // report nearly every text. The line-start check above needs no frame and has already run.
        if (box.width <= 0) return;
        std::string message = fault(text, box, button);
        if (!message.empty()) problems.push_back({file, where, key, message});
    };

    // Boxes from the frames they sit on; a missing frame is the checker's to report.
    TextBox textBox{"the text box (textbox.png)", kTextBoxFont, kTextBoxWrap, 0, 0, 0};
    std::optional<BoxButton> textBoxButton;
    if (auto f = frames.get("textbox.png")) {
        textBox.width = f->first - kTextBoxLeft;
        textBox.height = f->second - 2 * kTextBoxTop;
        // The advance button sits inside the box, right of centre, below the middle
        // (game/scenario/SinarioLayer.cpp); its picture is next.png or close.png.
        float bw = 0, bh = 0;
        // The larger of the two pictures in each direction is used, so a text that clears this
        // button clears either picture.
        for (const char* name : {"next.png", "close.png"}) {
            if (auto b = frames.get(name)) {
                bw = std::max(bw, b->first);
                bh = std::max(bh, b->second);
            }
        }
        if (bw > 0) {
            const float textTop = f->second - kTextBoxTop;
            const float buttonX = f->first / 2 + kTextBoxButtonRight,
                        buttonY = f->second / 2 - kTextBoxButtonDrop;
            // Heights here run upward from the frame's bottom, and subtracting from textTop turns
            // them into distances below the text's top. For a 600 by 200 frame and a 60 by 60
            // button: textTop 190, button centre (510, 60), so from = 190 - 90 = 100, to = 190 -
            // 30 = 160 and width = 510 - 30 - 30 = 450.
            textBoxButton =
                BoxButton{"the text box's button (next.png, close.png)", textTop - (buttonY + bh / 2),
                          textTop - (buttonY - bh / 2), buttonX - bw / 2 - kTextBoxLeft};
        }
    }
    // The text may run from 568 + 200 = 768 down to the top edge of the button: with a next.png 60
    // points high that is 768 - (60 + 30) = 678 points.
    TextBox black{"the black page",
                  kBlackFont,
                  kBlackWrap,
                  0,
                  kScreenWidth - kBlackLeft,
                  kScreenHeight / 2 + kBlackTopAboveCentre - (kBlackButtonY + nextHalf)};
    TextBox popup{"the pop-up page (text_box_game.png)", kPopupFont, kPopupWrap, 0, 0, 0};
    // The height is the spacing between choices, so a title that grows past 120 points is reported
    // before it can reach into its neighbour's space.
    TextBox choice{"a choice button on text_box_game.png", kChoiceFont, kChoiceWrap, 0, 0, kChoiceSpacing};
    if (auto f = frames.get("text_box_game.png")) {
        popup.width = f->first - kPopupLeft;
        // From the text's top down to the button's top edge. A frame 500 high with a next.png 60
        // high gives 400 - (250 - 170 + 30) = 290.
        popup.height = (f->second - kPopupTop) - (f->second / 2 - kPopupButtonBelowCentre + nextHalf);
        choice.width = f->first;
    }

    const ValueMap messageRoot = ht::PlistReader::readMapFromPath((fs::path(_root) / kMessage).string());
    const ValueMap stageRoot = ht::PlistReader::readMapFromPath((fs::path(_root) / kStage).string());
    const ValueMap* message = mapAt(messageRoot, "message");
    const ValueMap* scene = mapAt(stageRoot, "scene");
    // The number of scene entries sets the range of chapter indices for both loops below; a
    // chapter whose record is missing in that range is passed over.
    const int chapters = scene ? static_cast<int>(scene->size()) : 0;

    for (int c = 0; message && c < chapters; ++c) {
        auto it = message->find("stage_" + std::to_string(c));
        if (it == message->end() || it->second.getType() != Value::Type::VECTOR) continue;
        const PlayedScript script = PlayedScript::read(it->second.asValueVector());
        for (const ScriptStep& step : script.steps) {
            const std::string where = "stage_" + std::to_string(c) + " row " + std::to_string(step.row);
            if (step.kind == ScriptStep::Kind::Page) {
                // Mode 3 is the text box, the one page kind with a button beside its lines; mode 2
                // is the black page, and any other mode is measured as the pop-up.
                add(kMessage, where, "text", step.text,
                    step.mode == 3   ? textBox
                    : step.mode == 2 ? black
                                     : popup,
                    step.mode == 3 && textBoxButton ? &*textBoxButton : nullptr);
            } else if (step.kind == ScriptStep::Kind::Choice) {
                add(kMessage, where, "text", step.text, choice);
                // The second title is reported one row further down than the step's own row, so
                // the message leads to the row that holds it.
                add(kMessage, "stage_" + std::to_string(c) + " row " + std::to_string(step.row + 1), "text",
                    step.text2, choice);
            }
        }
    }

    // Plate names: the narrowest of the three plate pictures, and no wider than the spacing of
    // the plates in a row of two or three.
    float plateWidth = 0, plateHeight = 0;
    for (const char* name : {"btn_storymap_name.png", "btn_storymap_name2.png", "btn_storymap_name3.png"}) {
        if (auto f = frames.get(name)) {
            // Zero stands for "none seen yet", so the first picture found sets the size and later
            // ones can only shrink it.
            plateWidth = plateWidth == 0 ? f->first : std::min(plateWidth, f->first);
            plateHeight = plateHeight == 0 ? f->second : std::min(plateHeight, f->second);
        }
    }
    const StoryShape shape = StoryShape::read(stageRoot);
    const std::vector<std::vector<int>>& rows = shape.mapRows();
    for (int c = 0; scene && c < chapters; ++c) {
        const ValueMap* rec = mapAt(*scene, "scene_" + std::to_string(c));
        if (!rec) continue;
        size_t perRow = 1;
        for (const std::vector<int>& row : rows) {
            for (int entry : row)
                if ((entry & StoryShape::kChapterMask) == c) perRow = row.size();
        }
        const std::string where = "scene_" + std::to_string(c);
        // No wrap count and no label width, so only breaks in the name itself make new lines. A
        // 230-point plate allows 230 alone in its row but min(230, 200) = 200 beside others. With
        // no plate picture the width is 0 and the name is not measured.
        TextBox title{perRow > 1 ? "a story-map plate in a row of " + std::to_string(perRow)
                                 : "a story-map plate",
                      kPlateFont,
                      0,
                      0,
                      perRow > 1 ? std::min(plateWidth, kPlateSpacing) : plateWidth,
                      0};
        // The width is fixed, so sub-titles are measured even without a plate picture; the height
        // is then 0 - 40 = -40, which fault takes as no limit.
        TextBox sub{"a story-map plate's sub-title", kSubFont, 0, kSubWidth, kSubWidth,
                    plateHeight - 2 * kSubDrop};
        if (auto name = textAt(*rec, "stage_name")) add(kStage, where, "stage_name", *name, title);
        if (auto name2 = textAt(*rec, "stage_name2")) add(kStage, where, "stage_name2", *name2, sub);
    }

    const ValueMap gameRoot = ht::PlistReader::readMapFromPath((fs::path(_root) / kGame).string());
    if (const ValueMap* game = mapAt(gameRoot, "game")) {
        TextBox dialog{"the tutorial dialog", kDialogFont,      0,
                       kDialogTextWidth,      kDialogTextWidth, kScreenHeight - kDialogChrome};
        for (int i = 1; i <= 3; ++i) {
            const std::string key = "tutorial" + std::to_string(i);
            if (auto text = textAt(*game, key)) add(kGame, "game", key, *text, dialog);
        }
    }
    return problems;
}

} // namespace htcontent
