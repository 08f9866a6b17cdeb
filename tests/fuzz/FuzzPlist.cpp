// Fuzz target: the property-list reader on arbitrary bytes. Whatever the text, parse() returns a
// value or nothing with a log line; it never crashes, hangs or reads out of bounds. A parsed value
// is walked whole and converted as the game converts values.

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/resource/PlistReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void walk(const ht::Value& value, int depth) {
    if (depth > 64) return;
    // The conversions the game uses on list values.
    (void)value.asInt();
    (void)value.asString();
    (void)value.asDouble();
    (void)value.asBool();
    if (value.getType() == ht::Value::Type::VECTOR) {
        for (const ht::Value& item : value.asValueVector())
            walk(item, depth + 1);
    } else if (value.getType() == ht::Value::Type::MAP) {
        for (const auto& [key, item] : value.asValueMap())
            walk(item, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ht::Log::setEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto value = ht::PlistReader::parse(text, "fuzz.plist")) walk(*value, 0);
    return 0;
}
