/*
 * Reads script rows by key and turns faults in them into log lines instead of failures. The
 * getters go through find, which reports a missing key and lets them fall back to 0 or an empty
 * string. All rows share one process-wide set of lines already logged.
 */
#include "game/scenario/SinarioRow.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "game/data/ResoucesManager.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace {
// The scenario re-reads its current row at every experience gain: one line per distinct fault is
// what a content author needs, not one per tap.
std::set<std::string>* reportedLines() {
    // Held by pointer so a process reset can free it and null it; the next call then builds a new
    // set, registers its cleanup again, and old faults can be logged once more.
    static std::set<std::string>* s_lines = nullptr;
    if (s_lines == nullptr) {
        s_lines = new std::set<std::string>();
        ht::ProcessReset::add([] {
            delete s_lines;
            s_lines = nullptr;
        });
    }
    return s_lines;
}
} // namespace

SinarioRow SinarioRow::read(int stage, int index) {
    return SinarioRow(stage, index, ResoucesManager::getInstance()->getSenerioIndex(stage, index));
}

SinarioRow::SinarioRow(int stage, int index, ht::ValueMap values)
    : _stage(stage), _index(index), _values(std::move(values)) {}

// The pointer leads into this row's own map, so it must not outlive the row.
const ht::Value* SinarioRow::find(const char* key) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        reportError(std::string("key \"") + key + "\" missing");
        return nullptr;
    }
    return &it->second;
}

int SinarioRow::getInt(const char* key) const {
    const ht::Value* value = find(key);
    return value != nullptr ? value->asInt() : 0;
}

std::string SinarioRow::getText(const char* key) const {
    const ht::Value* value = find(key);
    return value != nullptr ? value->asString() : std::string();
}

// Reports nothing, so an optional key can be tested here before a getter would log it as missing.
bool SinarioRow::has(const char* key) const {
    return _values.count(key) != 0;
}

std::string SinarioRow::where() const {
    return "message/stage_" + std::to_string(_stage) + "[" + std::to_string(_index) + "]";
}

void SinarioRow::reportError(const std::string& what) const {
    std::string line = std::string("content error: ") + kFile + ": " + where() + ": " + what;
    if (reportedLines()->insert(line).second) ht::log("%s", line.c_str());
}

// A text shorter than the prefix gives false, and an empty prefix gives true.
bool SinarioRow::startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// For "bg12.png" and offset 2 the result is 12, as reading stops at the dot.
int SinarioRow::numberAt(const std::string& text, size_t offset) {
    if (offset >= text.size()) return 0;
    return std::atoi(text.c_str() + offset);
}
