/*
 * Turns a stored entry into one line of text for listings, and supplies the type names that
 * StoreFile also writes into its rows.
 */
#include "engine/storage/StoreEntry.h"

#include <cstdio>
#include <cstdlib>

namespace ht {

namespace {

std::string shortestReal(double v) {
    char buf[64];
    // 17 significant digits bring back any finite double; 0.1 already matches at precision 1,
    // giving "0.1".
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

} // namespace

const char* StoreEntry::typeName(Type type) {
    // Indexed by the enum's value, so the order must follow Type.
    static const char* const kNames[] = {"int", "double", "bool", "string"};
    return kNames[static_cast<int>(type)];
}

std::string StoreEntry::line() const {
    std::string text;
    switch (type) {
    case Type::INT:
        text = std::to_string(whole);
        break;
    case Type::DOUBLE:
        text = shortestReal(value.asDouble());
        break;
    case Type::BOOL:
        text = value.asBool() ? "true" : "false";
        break;
    case Type::STRING:
        for (char c : value.asString()) {
            // Escaping the backslash too keeps a real line break distinct from a backslash
            // followed by n.
            if (c == '\\')
                text += "\\\\";
            else if (c == '\n')
                text += "\\n";
            else if (c == '\r')
                text += "\\r";
            else
                text += c;
        }
        break;
    }
    return key + " " + typeName(type) + " " + text;
}

} // namespace ht
