#pragma once
// One stored key with its type and value, as the store lists it.

#include "engine/base/Value.h"

#include <cstdint>
#include <string>

namespace ht {

/// One stored key, for listings (the driver's `save`) and between the store and its file.
struct StoreEntry {
    enum class Type { INT, DOUBLE, BOOL, STRING };
    std::string key;
    Type type = Type::INT;
    /// The value; for INT held to 32 bits (the nearest 32-bit value of `whole`).
    Value value;
    /// INT: the whole number as stored, 64 bits (times in seconds since the epoch).
    int64_t whole = 0;
    /// The stored value could not be read as its type and reads as the type's zero (logged).
    bool damaged = false;

    /// "int", "double", "bool" or "string".
    static const char* typeName(Type type);
    /// "KEY TYPE VALUE": ints as stored (64 bits), doubles in their shortest exact form, bools as
    /// true/false, texts with "\\" and line breaks escaped ("\\\\", "\\n", "\\r") so an entry
    /// stays on one line.
    std::string line() const;
};

} // namespace ht
