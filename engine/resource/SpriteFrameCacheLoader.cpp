/*
 * Loads a sheet list into the sprite frame cache. addSpriteFramesWithFile reads the list, works
 * out its format and its image path, and requests the image; then parseFrame turns each entry into
 * geometry, reading keys through a FrameReader and geometry texts through numbersOf. A bad entry
 * is logged and skipped while the rest still load, whereas a missing file or "frames" dictionary
 * fails the whole call. The list is marked as loaded only at the end.
 */
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PlistReader.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace ht {

// Sheet lists as texture packers write them. Formats 1 to 3 keep geometry in texts such as
// "{{x,y},{w,h}}"; format 0 keeps plain numbers. Both key spellings are accepted in any format,
// because hand-edited and converted lists mix them.

namespace {

// The numbers of a geometry text, in order; nullopt unless there are exactly `count`.
std::optional<std::vector<float>> numbersOf(const std::string& text, size_t count) {
    // "{{2,3},{40,50}}" with count 4 gives 2, 3, 40, 50. Braces are skipped just like commas, so
    // their nesting is not checked and "2,3,40,50" gives the same result.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot makes strtof consume nothing; without this exit p would never
            // advance and the loop would not end.
            if (end == p) return std::nullopt;
            numbers.push_back(v);
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
        } else {
            return std::nullopt;
        }
    }
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}

// Holds references only, so the list name, frame name and dictionary must outlive the reader;
// parseFrame uses it as a local.
struct FrameReader {
    const std::string& list;
    const std::string& frameName;
    const ValueMap& dict;

    // The first spelling wins when both are present. The pointer leads into dict and is good only
    // as long as dict is unchanged.
    const Value* find(const char* key, const char* altKey = nullptr) const {
        auto it = dict.find(key);
        if (it != dict.end()) return &it->second;
        if (altKey) {
            it = dict.find(altKey);
            if (it != dict.end()) return &it->second;
        }
        return nullptr;
    }

    void bad(const char* key, const Value& v) const {
        log("sprite frames: %s: frame \"%s\": key \"%s\" has the unreadable value \"%s\"", list.c_str(),
            frameName.c_str(), key, v.getDescription().c_str());
    }

    // An absent key and an unreadable value both give nullopt, but only the unreadable one is
    // logged here. A caller that must report absence asks find again, as parseFrame does.
    std::optional<Rect> rect(const char* key, const char* altKey = nullptr) const {
        const Value* v = find(key, altKey);
        if (!v) return std::nullopt;
        auto n = numbersOf(v->asString(), 4);
        if (!n) {
            bad(key, *v);
            return std::nullopt;
        }
        return Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
    }

    std::optional<Vec2> pair(const char* key, const char* altKey = nullptr) const {
        const Value* v = find(key, altKey);
        if (!v) return std::nullopt;
        auto n = numbersOf(v->asString(), 2);
        if (!n) {
            bad(key, *v);
            return std::nullopt;
        }
        return Vec2((*n)[0], (*n)[1]);
    }

    // An absent key counts as 0, so optional offsets need no special case, and a missing original
    // size is filled in at the end of parseFrame.
    float number(const char* key) const {
        const Value* v = find(key);
        return v ? v->asFloat() : 0.0f;
    }
};

// Offset of the trimmed rectangle's centre from the original's centre, y up. The colour rect is
// measured from the original's top-left corner with y down.
Vec2 offsetFromColorRect(const Rect& colorRect, const Size& sourceSize) {
    // A colour rect at (10,4) sized 20x30 in a 60x50 source gives x = 10 + 10 - 30 = -10 and y = 4
    // + 15 - 25 = -6. The result is (-10, 6): left of the centre and, with y flipped, above it.
    float x = colorRect.origin.x + colorRect.size.width / 2 - sourceSize.width / 2;
    float y = colorRect.origin.y + colorRect.size.height / 2 - sourceSize.height / 2;
    return Vec2(x, -y);
}

struct ParsedFrame {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

std::optional<ParsedFrame> parseFrame(const std::string& list, const std::string& name, const ValueMap& dict,
                                      int format) {
    FrameReader r{list, name, dict};
    ParsedFrame f;
    // Format 0 is always read as plain numbers. Any other format, including -1 for a list without
    // metadata, is read that way only if the frame has "width" and neither rectangle key.
    bool numeric = format == 0 || (!r.find("frame") && !r.find("textureRect") && r.find("width"));
    if (numeric) {
        f.rect = Rect(r.number("x"), r.number("y"), r.number("width"), r.number("height"));
        f.offset = Vec2(r.number("offsetX"), r.number("offsetY"));
        // Some writers store the original size negated; only its magnitude is meant.
        f.originalSize = Size(std::fabs(r.number("originalWidth")), std::fabs(r.number("originalHeight")));
    } else {
        auto rect = r.rect("frame", "textureRect");
        if (!rect) {
            if (!r.find("frame", "textureRect"))
                log("sprite frames: %s: frame \"%s\" has no \"frame\" or \"textureRect\"; skipped", list.c_str(),
                    name.c_str());
            return std::nullopt;
        }
        f.rect = *rect;
        if (const Value* rotated = r.find("rotated", "textureRotated")) f.rotated = rotated->asBool();
        auto source = r.pair("sourceSize", "spriteSourceSize");
        // A missing or unreadable source size does not reject the frame; the check at the end
        // substitutes the trimmed size.
        f.originalSize = source ? Size(source->x, source->y) : Size();
        // An explicit offset takes precedence, and the colour rect is consulted only when none
        // could be read.
        if (auto offset = r.pair("offset", "spriteOffset")) {
            f.offset = *offset;
        } else if (auto colorRect = r.rect("sourceColorRect")) {
            // With no source size the colour rect's own size stands in, so the halves cancel and
            // only its origin counts: (3,5) gives the offset (3,-5).
            Size original = source ? f.originalSize : colorRect->size;
            f.offset = offsetFromColorRect(*colorRect, original);
        }
    }
    if (f.rect.size.width < 0 || f.rect.size.height < 0) {
        log("sprite frames: %s: frame \"%s\" has a negative size; skipped", list.c_str(), name.c_str());
        return std::nullopt;
    }
    // One side at or below zero is enough to replace both, so an untrimmed size never mixes two
    // sources.
    if (f.originalSize.width <= 0 || f.originalSize.height <= 0) f.originalSize = f.rect.size;
    return f;
}

// Tries textureFileName, then realTextureFileName, then the list's own path with its extension
// swapped: "ui/menu.plist" gives "ui/menu.png". The first name is checked for existence only when
// the second offers an alternative. Names are joined to dir with no separator added, so
// directoryOf has to supply it.
std::string textureFileFor(const std::string& plistPath, const ValueMap& root) {
    std::string dir = FileUtils::directoryOf(plistPath);
    auto meta = root.find("metadata");
    if (meta != root.end()) {
        const ValueMap& m = meta->second.asValueMap();
        std::string name, real;
        if (auto it = m.find("textureFileName"); it != m.end()) name = it->second.asString();
        if (auto it = m.find("realTextureFileName"); it != m.end()) real = it->second.asString();
        // realTextureFileName names the file actually shipped when the other is a template.
        if (!name.empty() && (real.empty() || FileUtils::getInstance()->isFileExist(dir + name))) return dir + name;
        if (!real.empty()) return dir + real;
    }
    std::string base = plistPath;
    if (base.size() > 6 && base.compare(base.size() - 6, 6, ".plist") == 0) base.resize(base.size() - 6);
    return base + ".png";
}

} // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    if (isPlistLoaded(plistPath)) return true;
    if (!FileUtils::getInstance()->isFileExist(plistPath)) {
        log("sprite frames: cannot load %s: no such file", plistPath.c_str());
        return false;
    }
    // A list that cannot be parsed comes back as an empty map and so ends in the "frames" failure
    // below. framesIt points into root, which must stay alive and unchanged through the loop.
    ValueMap root = PlistReader::readMap(plistPath);
    auto framesIt = root.find("frames");
    if (framesIt == root.end() || framesIt->second.getType() != Value::Type::MAP) {
        log("sprite frames: cannot load %s: no \"frames\" dictionary", plistPath.c_str());
        return false;
    }
    // Stays 0 when metadata exists but has no "format" key, which selects plain numbers for every
    // frame.
    int format = 0;
    if (auto meta = root.find("metadata"); meta != root.end()) {
        const ValueMap& m = meta->second.asValueMap();
        if (auto it = m.find("format"); it != m.end()) format = it->second.asInt();
    } else {
        format = -1; // unknown: judged by each frame's keys
    }
    if (format > 3) {
        log("sprite frames: %s: unknown format %d; reading it as format 3", plistPath.c_str(), format);
        format = 3;
    }

    std::string textureFile = textureFileFor(plistPath, root);
    // The frames are usable for layout even without the picture, so a missing sheet image is
    // reported and the frames are kept. Sheets decode in parallel on worker threads; the size
    // checks below need only the header.
    Texture2D* texture = TextureCache::getInstance()->addImageAsync(textureFile);
    // This extra reference matters at a scene change, when removeUnusedTextures releases only
    // textures whose count is 1.
    if (texture) _sheets[plistPath] = RefPtr<Texture2D>(texture);
    if (!texture)
        log("sprite frames: %s: sheet image %s could not be loaded", plistPath.c_str(), textureFile.c_str());

    for (const auto& [name, frameValue] : framesIt->second.asValueMap()) {
        if (frameValue.getType() != Value::Type::MAP) {
            log("sprite frames: %s: frame \"%s\" is not a dictionary; skipped", plistPath.c_str(), name.c_str());
            continue;
        }
        const ValueMap& dict = frameValue.asValueMap();
        auto parsed = parseFrame(plistPath, name, dict, format);
        if (!parsed) continue;
        if (texture) {
            // rect.size is the displayed size, so a rotated frame swaps its sides here: a 30x10
            // picture takes 10 pixels across and 30 down. A frame outside the sheet is logged but
            // still added.
            float w = parsed->rotated ? parsed->rect.size.height : parsed->rect.size.width;
            float h = parsed->rotated ? parsed->rect.size.width : parsed->rect.size.height;
            if (parsed->rect.origin.x < 0 || parsed->rect.origin.y < 0 ||
                parsed->rect.origin.x + w > static_cast<float>(texture->getPixelsWide()) ||
                parsed->rect.origin.y + h > static_cast<float>(texture->getPixelsHigh()))
                log("sprite frames: %s: frame \"%s\" lies outside the %dx%d sheet %s", plistPath.c_str(),
                    name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh(), textureFile.c_str());
        }
        SpriteFrame* frame =
            SpriteFrame::create(textureFile, parsed->rect, parsed->rotated, parsed->offset, parsed->originalSize);
        if (_frames.count(name))
            log("sprite frames: %s: frame \"%s\" replaces one of the same name", plistPath.c_str(), name.c_str());
        addSpriteFrame(frame, name);
        // Aliases share the same SpriteFrame object, each with its own counted reference. They
        // replace an existing name without a log line.
        if (auto aliases = dict.find("aliases"); aliases != dict.end()) {
            for (const auto& alias : aliases->second.asValueVector()) {
                std::string aliasName = alias.asString();
                if (!aliasName.empty()) addSpriteFrame(frame, aliasName);
            }
        }
    }
    // Early returns skip this mark, so a failed list is tried again on the next call. A list with
    // skipped frames or no sheet image is still marked.
    _loadedPlists.insert(plistPath);
    return true;
}

} // namespace ht
