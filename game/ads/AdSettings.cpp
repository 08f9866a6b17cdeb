/*
 * Reads one table of strings from a plist into a map when the singleton is first asked for, and
 * answers lookups from that map. The constructor compares the file's path, size and modification
 * time with a record of the last good read, and parses the list only when they differ. Lookups
 * through get always return a text, empty for an absent key.
 */
#include "game/ads/AdSettings.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Value.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PlistReader.h"

#include <sys/stat.h>

namespace {
AdSettings* s_instance = nullptr;

// The last settings read, by file and modification: every process reset makes a new instance,
// and the file seldom changes between them.
struct ReadSettings {
    std::string path;
    struct timespec modified {};
    off_t size = -1;
    std::map<std::string, std::string> values;
};

// Lives outside any AdSettings instance, so it survives the reset that releases the singleton.
ReadSettings& lastRead() {
    static ReadSettings read;
    return read;
}

bool sameFile(const ReadSettings& read, const std::string& path, const struct stat& st) {
    // The size starts at -1, so a record not yet filled matches no file.
    return read.size >= 0 && read.path == path && read.size == st.st_size &&
           read.modified.tv_sec == st.st_mtim.tv_sec && read.modified.tv_nsec == st.st_mtim.tv_nsec;
}
} // namespace

AdSettings* AdSettings::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new AdSettings();
        ht::ProcessReset::add([] {
            s_instance->release();
            s_instance = nullptr;
        });
    }
    return s_instance;
}

AdSettings::AdSettings() {
    std::optional<std::string> path = ht::FileUtils::getInstance()->fullPathFor(kFile);
    struct stat st {};
    // Without a regular file to examine, the list is still parsed below, but its values are not
    // recorded for the next instance.
    bool known = path && ::stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
    ReadSettings& read = lastRead();
    if (known && sameFile(read, *path, st)) {
        _values = read.values;
        return;
    }
    // The reader logs a missing or malformed file itself; then every key reads as missing.
    ht::ValueMap root = ht::PlistReader::readMap(kFile);
    if (root.empty()) return;
    auto table = root.find(kTable);
    if (table == root.end() || table->second.getType() != ht::Value::Type::MAP) {
        ht::log("%s: no table \"%s\"; every ad identifier is empty", kFile, kTable);
        return;
    }
    for (const auto& [key, value] : table->second.asValueMap())
        _values[key] = value.asString();
    // Reached only with a usable table; a failed read leaves the earlier record as it was.
    if (known) {
        read.path = *path;
        read.modified = st.st_mtim;
        read.size = st.st_size;
        read.values = _values;
    }
}

const std::string& AdSettings::get(const std::string& key) {
    auto it = _values.find(key);
    if (it != _values.end()) return it->second;
    if (!_reported[key]) {
        _reported[key] = true;
        ht::log("%s: %s: missing key \"%s\"; using an empty text", kFile, kTable, key.c_str());
    }
    return _empty;
}
