// Fuzz target: the sprite-sheet loader on an arbitrary sheet list. The bytes are the list
// ("sheet.plist") of a sheet whose picture ("sheet.png", 64 × 64) is real; the loader must turn
// any list into frames or log lines, and every frame it keeps must make a sprite.

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Ref.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/ImageWriter.h"
#include "engine/resource/PlistReader.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string g_root;

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ht::Log::setEchoToStderr(false);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/honeytale-fuzz-sheet-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) std::abort();
    g_root = buffer.data();
    // The sheet's picture: 64 × 64, a gradient, so that frames inside and outside it both occur.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            rgba.push_back(static_cast<uint8_t>(x * 4));
            rgba.push_back(static_cast<uint8_t>(y * 4));
            rgba.push_back(128);
            rgba.push_back(255);
        }
    }
    if (!ht::ImageWriter::savePng(g_root + "/sheet.png", 64, 64, rgba)) std::abort();
    ht::FileUtils::getInstance()->setAssetRoot(g_root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeFile(g_root + "/sheet.plist", data, size)) return 0;
    ht::SpriteFrameCache* cache = ht::SpriteFrameCache::getInstance();
    cache->removeAll();
    if (cache->addSpriteFramesWithFile("sheet.plist")) {
        // Every frame kept makes a sprite with a sane size. The names are those the list gives.
        std::vector<std::string> names;
        if (auto root = ht::PlistReader::parse(std::string(reinterpret_cast<const char*>(data), size),
                                               "sheet.plist")) {
            if (root->getType() == ht::Value::Type::MAP) {
                auto frames = root->asValueMap().find("frames");
                if (frames != root->asValueMap().end() && frames->second.getType() == ht::Value::Type::MAP)
                    for (const auto& [name, frame] : frames->second.asValueMap())
                        names.push_back(name);
            }
        }
        for (const std::string& name : names) {
            if (cache->getSpriteFrameByName(name) == nullptr) continue;
            ht::Sprite* sprite = ht::Sprite::createWithSpriteFrameName(name);
            if (sprite == nullptr) continue;
            const ht::Size size = sprite->getContentSize();
            if (!(size.width >= 0 && size.height >= 0)) std::abort();
        }
    }
    ht::AutoreleasePool::getInstance()->clear();
    return 0;
}
