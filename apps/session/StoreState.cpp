/*
 * Holds a snapshot of the store as a map from each key to its line "KEY TYPE VALUE", so that
 * comparing, digesting and listing changes are plain work on text in key order. current() fills it
 * from UserDefault and set() from a recording's line; both go through entryText(), which gives
 * equal values equal text. writeToStore() goes the other way, reading each text with parseEntry()
 * and setting the value by its type.
 */
#include "StoreState.h"

#include "Sha256.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ht::session {

namespace {

// A key is quoted when it would not read back bare: a blank would end it early, a leading quote
// would open a quoted key, and a line break would split the line. The cast keeps bytes above 0x7f,
// as in UTF-8 text, from counting as control characters where char is signed.
bool mustQuote(const std::string& key) {
    if (key.empty()) return true;
    for (char c : key)
        if (c == ' ' || c == '"' || c == '#' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

/// Reads a key from the start of `text`; `end` is where it stops.
bool readKey(const std::string& text, std::string& key, size_t& end, std::string& error) {
    key.clear();
    if (text.empty() || text[0] != '"') {
        // A bare key runs to the first blank and needs at least one character before it; the empty
        // key has to be written as "".
        end = text.find(' ');
        if (end == std::string::npos || end == 0) {
            error = "expected KEY TYPE VALUE";
            return false;
        }
        key = text.substr(0, end);
        return true;
    }
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            end = i + 1;
            return true;
        }
        // An escape other than n, r or t stands for the character itself, which covers \" and \\.
        // A backslash that ends the text has nothing to escape and leads to the unterminated quote
        // error below.
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            key += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
        } else {
            key += c;
        }
    }
    error = "unterminated quote in the key";
    return false;
}

} // namespace

std::string StoreState::quoteKey(const std::string& key) {
    if (!mustQuote(key)) return key;
    std::string out = "\"";
    for (char c : key) {
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

std::string StoreState::entryText(const StoreEntry& entry) {
    // The value as the driver's `save` prints it: what follows "KEY TYPE " in line().
    const std::string line = entry.line();
    // Counts the key unquoted, as the line has it: for "gold int 25" this is 4 + 1 + 3 + 1 = 9,
    // where "25" starts.
    const size_t valueAt = entry.key.size() + 1 + std::strlen(StoreEntry::typeName(entry.type)) + 1;
    return quoteKey(entry.key) + " " + StoreEntry::typeName(entry.type) + " " +
           (valueAt <= line.size() ? line.substr(valueAt) : std::string());
}

bool StoreState::parseEntry(const std::string& text, StoreEntry& out, std::string& error) {
    size_t at = 0;
    if (!readKey(text, out.key, at, error)) return false;
    if (at >= text.size() || text[at] != ' ') {
        error = "expected a type after the key";
        return false;
    }
    // Only the first blank after the type separates, so a string's value keeps its own blanks,
    // leading and trailing ones included.
    const size_t typeEnd = text.find(' ', at + 1);
    const std::string type = text.substr(at + 1, typeEnd == std::string::npos ? std::string::npos : typeEnd - at - 1);
    const std::string value = typeEnd == std::string::npos ? std::string() : text.substr(typeEnd + 1);
    // A string may be empty and lose its last blank, so "KEY string" is accepted; the other types
    // need a value.
    if (typeEnd == std::string::npos && type != "string") {
        error = "expected a value after the type";
        return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    if (type == "int") {
        // Whole numbers are kept in 64 bits (times in seconds since the epoch).
        const long long v = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || errno != 0 || *end != '\0') {
            error = "bad int \"" + value + "\"";
            return false;
        }
        out.type = StoreEntry::Type::INT;
        out.whole = v;
        // The int value is clamped while out.whole keeps all 64 bits: 3000000000 gives 2147483647
        // here and 3000000000 there.
        out.value = Value(static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)));
    } else if (type == "double") {
        const double v = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0') {
            error = "bad double \"" + value + "\"";
            return false;
        }
        out.type = StoreEntry::Type::DOUBLE;
        out.value = Value(v);
    } else if (type == "bool") {
        if (value != "true" && value != "false") {
            error = "bad bool \"" + value + "\" (true or false)";
            return false;
        }
        out.type = StoreEntry::Type::BOOL;
        out.value = Value(value == "true");
    } else if (type == "string") {
        std::string decoded;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] != '\\') {
                decoded += value[i];
                continue;
            }
            // A backslash at the very end yields '\0', which matches no escape and is refused
            // below.
            const char next = i + 1 < value.size() ? value[++i] : '\0';
            if (next == '\\')
                decoded += '\\';
            else if (next == 'n')
                decoded += '\n';
            else if (next == 'r')
                decoded += '\r';
            else {
                error = "bad escape in the text (\\\\, \\n or \\r)";
                return false;
            }
        }
        out.type = StoreEntry::Type::STRING;
        out.value = Value(decoded);
    } else {
        error = "unknown type \"" + type + "\" (int, double, bool or string)";
        return false;
    }
    return true;
}

StoreState StoreState::current() {
    StoreState state;
    for (const StoreEntry& entry : UserDefault::getInstance()->entries())
        state._entries.emplace(entry.key, entryText(entry));
    return state;
}

// A key given twice keeps its last value, and a line that does not parse leaves the entries as
// they were.
bool StoreState::set(const std::string& text, std::string& error) {
    StoreEntry entry;
    if (!parseEntry(text, entry, error)) return false;
    // Kept in the canonical form, so that equal values compare equal however they were written.
    _entries[entry.key] = entryText(entry);
    return true;
}

// The line break after each entry keeps neighbours apart, so text cannot move from one entry to
// the next without changing the sum. The first 16 of the 64 digits are kept, the length
// SessionHeader::read() demands.
std::string StoreState::digest() const {
    Sha256 sum;
    for (const auto& [key, text] : _entries) {
        sum.update(text);
        sum.update("\n", 1);
    }
    return sum.hex().substr(0, 16);
}

// Walks both maps side by side, which works because both are in key order. From keys a, b to b, c
// it gives a as removed, then b only if its text differs, then c as added. Applying the changes to
// this state gives `later`.
std::vector<StoreState::Change> StoreState::changesTo(const StoreState& later) const {
    std::vector<Change> changes;
    auto a = _entries.begin();
    auto b = later._entries.begin();
    while (a != _entries.end() || b != later._entries.end()) {
        // The end of each map is tested before its iterator is read, as either may run out first.
        if (b == later._entries.end() || (a != _entries.end() && a->first < b->first)) {
            changes.push_back({a->first, true, ""});
            ++a;
        } else if (a == _entries.end() || b->first < a->first) {
            changes.push_back({b->first, false, b->second});
            ++b;
        } else {
            if (a->second != b->second) changes.push_back({b->first, false, b->second});
            ++a;
            ++b;
        }
    }
    return changes;
}

// Makes the store hold exactly these entries: keys not in the snapshot are deleted, the rest are
// set. It all runs in one transaction, so an entry that does not parse rolls back the deletions
// and the values set before it.
std::string StoreState::writeToStore() const {
    UserDefault* store = UserDefault::getInstance();
    store->beginTransaction();
    for (const StoreEntry& old : store->entries())
        if (_entries.count(old.key) == 0) store->deleteValueForKey(old.key.c_str());
    for (const auto& [key, text] : _entries) {
        StoreEntry entry;
        std::string error;
        if (!parseEntry(text, entry, error)) {
            store->rollbackTransaction();
            return key + ": " + error;
        }
        switch (entry.type) {
        case StoreEntry::Type::INT:
            // Takes the 64-bit number, as entry.value holds it clamped to an int.
            store->setInteger64ForKey(key.c_str(), entry.whole);
            break;
        case StoreEntry::Type::DOUBLE:
            store->setDoubleForKey(key.c_str(), entry.value.asDouble());
            break;
        case StoreEntry::Type::BOOL:
            store->setBoolForKey(key.c_str(), entry.value.asBool());
            break;
        case StoreEntry::Type::STRING:
            store->setStringForKey(key.c_str(), entry.value.asString());
            break;
        }
    }
    store->commitTransaction();
    return "";
}

} // namespace ht::session
