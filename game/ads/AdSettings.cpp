#include "game/ads/AdSettings.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Value.h"
#include "engine/resource/PlistReader.h"

namespace {
AdSettings* s_instance = nullptr;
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
