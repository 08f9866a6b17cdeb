/*
 * Works out from a script row's fields which picture files its page needs, then asks the texture
 * cache for the PNG ones. The tests in of() largely mirror the branches of
 * SinarioLayer::pageSetup(), so a new kind of row there needs its case here too.
 */
#include "game/scenario/PagePictures.h"

#include "engine/resource/FileUtils.h"
#include "engine/resource/Texture2D.h"
#include "game/scenario/BackgroundLayer.h"
#include "game/scenario/SinarioRow.h"

namespace {

std::string textOf(const SinarioRow& row, const char* key) {
    return row.has(key) ? row.getText(key) : std::string();
}

bool isPng(const std::string& path) {
    // The length test keeps size() - 4 from wrapping round; a bare ".png" is refused.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

} // namespace

std::string PagePictures::effectFile(const std::string& name) {
    return "images/effect/" + name + ".png";
}

std::vector<std::string> PagePictures::of(const SinarioRow& row) {
    std::vector<std::string> out;
    if (textOf(row, "disp") == "-1") return out;
    const std::string text = textOf(row, "text");
    // Has to come before the "effect_" test, which a sound row would match too.
    if (SinarioRow::startsWith(text, "effect_se")) return out;
    if (SinarioRow::startsWith(text, "effect_")) {
        out.push_back(effectFile(text));
        return out;
    }
    if (SinarioRow::startsWith(text, "bg_ch")) {
        const size_t comma = text.find(',');
        // "bg_ch,room,x" has commas at 5 and 10, so 4 characters from 6 give "room"; without a
        // second comma substr() stops at the end of the text.
        if (comma != std::string::npos && comma + 1 < text.size())
            out.push_back(BackgroundLayer::fileNameFor(
                text.substr(comma + 1, text.find(',', comma + 1) - comma - 1), false));
        return out;
    }
    if (SinarioRow::startsWith(text, "book_") || textOf(row, "dispmode") == "1") return out;
    const std::string bg = textOf(row, "bg");
    if (!bg.empty()) out.push_back(BackgroundLayer::fileNameFor(bg, false));
    const std::string who = textOf(row, "disp2");
    if (textOf(row, "textbox") == "1" && !who.empty()) out.push_back(effectFile(who));
    return out;
}

std::vector<std::string> PagePictures::askAhead(const SinarioRow& row) {
    std::vector<std::string> asked;
    for (const std::string& path : of(row)) {
        if (!isPng(path) || !ht::FileUtils::getInstance()->isFileExist(path)) continue;
        if (ht::TextureCache::getInstance()->addImageAsync(path) != nullptr) asked.push_back(path);
    }
    return asked;
}
