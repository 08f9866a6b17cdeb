/*
 * Holds one tagged value: _type says whether _field, _string, _vector or _map carries the content.
 * The scalar readers convert between types and fall back to 0, false or empty text where there is
 * nothing to convert. Const container readers leave the value alone, while the non-const ones turn
 * it into the container asked for. Copies are deep, and a move leaves its source as NONE.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <sstream>

namespace ht {

const Value Value::Null;

namespace {
const ValueVector kEmptyVector;

// Out-of-range reals and texts clamp to the int range instead of overflowing.
int clampToInt(double v) {
    // NaN would pass both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Reads a leading integer like atoi, clamped to the int range.
int textToInt(const std::string& text) {
    // strtoll stops at the first character that does not fit and gives 0 when there are no digits.
    // It saturates on overflow, so even a very long number reaches the clamps with the right sign.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
const ValueMap kEmptyMap;

std::string formatReal(double v) {
    char buf[64];
    // Seventeen significant digits are enough to bring back any IEEE double, so this is the
    // fallback when no shorter text does. NaN also ends up here, since it never equals itself.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    // Prefer the shortest text that reads back as the same value.
    for (int precision = 6; precision < 17; ++precision) {
        // Tries 6 to 16 digits and keeps the first that reads back exactly: 0.1 passes at once as
        // "0.1".
        char shorter[64];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, v);
        if (std::strtod(shorter, nullptr) == v) return shorter;
    }
    return buf;
}
} // namespace

Value::Value(int v) : _type(Type::INTEGER) { _field.i = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.f = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.d = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.b = v; }
// A null pointer becomes an empty STRING, not a NONE value.
Value::Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
Value::Value(std::string v) : _type(Type::STRING), _string(std::move(v)) {}
Value::Value(ValueVector v) : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other) { copyFrom(other); }

Value::Value(Value&& other) noexcept
    : _type(other._type), _field(other._field), _string(std::move(other._string)),
      _vector(std::move(other._vector)), _map(std::move(other._map)) {
    // The moved-from value has lost its containers, so its tag must say NONE to match.
    other._type = Type::NONE;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The source may sit inside this value's own vector or map, as when a value is replaced by
        // one of its elements. Copying it first keeps it alive until its content is secured.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        _type = other._type;
        _field = other._field;
        _string = std::move(other._string);
        _vector = std::move(other._vector);
        _map = std::move(other._map);
        other._type = Type::NONE;
    }
    return *this;
}

Value::~Value() = default;

void Value::reset() {
    // _field keeps its old bits, which is harmless because no reader looks at it under NONE,
    // VECTOR or MAP.
    _type = Type::NONE;
    _string.clear();
    _vector.reset();
    _map.reset();
}

void Value::copyFrom(const Value& other) {
    reset();
    _type = other._type;
    _field = other._field;
    _string = other._string;
    // Copying the container copies its elements through this same function, so the whole tree is
    // duplicated and the two values share nothing.
    if (other._vector) _vector = std::make_unique<ValueVector>(*other._vector);
    if (other._map) _map = std::make_unique<ValueMap>(*other._map);
}

int Value::asInt() const {
    switch (_type) {
    case Type::INTEGER: return _field.i;
    case Type::FLOAT: return clampToInt(_field.f);
    case Type::DOUBLE: return clampToInt(_field.d);
    case Type::BOOLEAN: return _field.b ? 1 : 0;
    // Text is read as an integer, not as a real: "1e3" gives 1 here but 1000 from asDouble().
    case Type::STRING: return textToInt(_string);
    default: return 0;
    }
}

// Goes through double, so a large INTEGER is rounded to the nearest float: 16777217 becomes
// 16777216.
float Value::asFloat() const { return static_cast<float>(asDouble()); }

double Value::asDouble() const {
    switch (_type) {
    case Type::INTEGER: return _field.i;
    case Type::FLOAT: return _field.f;
    case Type::DOUBLE: return _field.d;
    case Type::BOOLEAN: return _field.b ? 1.0 : 0.0;
    case Type::STRING: return std::atof(_string.c_str());
    default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (_type) {
    case Type::INTEGER: return _field.i != 0;
    case Type::FLOAT: return _field.f != 0.0f;
    case Type::DOUBLE: return _field.d != 0.0;
    case Type::BOOLEAN: return _field.b;
    case Type::STRING:
        // These spellings are matched exactly, so "False" and "0.0" count as true.
        return !(_string.empty() || _string == "0" || _string == "false" || _string == "no");
    default: return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
    case Type::INTEGER: return std::to_string(_field.i);
    // The float is widened first and the digits must restore that double, so 0.1f prints as
    // 0.10000000149011612.
    case Type::FLOAT: return formatReal(_field.f);
    case Type::DOUBLE: return formatReal(_field.d);
    case Type::BOOLEAN: return _field.b ? "true" : "false";
    case Type::STRING: return _string;
    default: return std::string();
    }
}

// A value of another type yields the shared empty vector, so the reference is valid but says
// nothing about the type.
const ValueVector& Value::asValueVector() const { return _vector ? *_vector : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return _map ? *_map : kEmptyMap; }

// Picked for any non-const value, even when the caller just wants to read. A value of another type
// loses its content and becomes an empty vector.
ValueVector& Value::asValueVector() {
    if (_type != Type::VECTOR) {
        reset();
        _type = Type::VECTOR;
    }
    // After a reset there is no container yet, so one is made before it is dereferenced.
    if (!_vector) _vector = std::make_unique<ValueVector>();
    return *_vector;
}

ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) {
        reset();
        _type = Type::MAP;
    }
    if (!_map) _map = std::make_unique<ValueMap>();
    return *_map;
}

bool Value::operator==(const Value& other) const {
    // No conversion between types: INTEGER 1 and DOUBLE 1.0 are unequal.
    if (_type != other._type) return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::INTEGER: return _field.i == other._field.i;
    case Type::FLOAT: return _field.f == other._field.f;
    case Type::DOUBLE: return _field.d == other._field.d;
    case Type::BOOLEAN: return _field.b == other._field.b;
    case Type::STRING: return _string == other._string;
    // Compares element by element, coming back to this operator for nested values.
    case Type::VECTOR: return asValueVector() == other.asValueVector();
    case Type::MAP: return asValueMap() == other.asValueMap();
    }
    return false;
}

// Builds readable text by recursion, for example {a: [1, "x"]}. Quotes inside strings are not
// escaped, so the result is not meant to be parsed back.
std::string Value::getDescription() const {
    std::ostringstream out;
    switch (_type) {
    case Type::NONE: out << "null"; break;
    case Type::STRING: out << '"' << _string << '"'; break;
    case Type::VECTOR: {
        out << '[';
        // Empty for the first element and a comma afterwards, so none trails at the end.
        const char* sep = "";
        for (const Value& v : asValueVector()) {
            out << sep << v.getDescription();
            sep = ", ";
        }
        out << ']';
        break;
    }
    case Type::MAP: {
        out << '{';
        const char* sep = "";
        for (const auto& [k, v] : asValueMap()) {
            out << sep << k << ": " << v.getDescription();
            sep = ", ";
        }
        out << '}';
        break;
    }
    // Numbers and booleans remain here; containers need their own cases because asString() returns
    // empty text for them.
    default: out << asString(); break;
    }
    return out.str();
}

} // namespace ht
