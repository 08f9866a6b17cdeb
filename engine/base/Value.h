#pragma once
// A variant of the values property lists hold, with the loose conversions the game relies on.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ht {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

/// Integer, float, double, bool, text, vector or map; NONE when empty.
class Value {
public:
    enum class Type { NONE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    /// An integer as is; a real truncated; a bool as 0/1; a text read like C's atoi; else 0.
    int asInt() const;
    float asFloat() const;
    /// A number as is; a bool as 0/1; a text read like C's atof; else 0.
    double asDouble() const;
    /// A number other than 0; a text other than "", "0", "false" and "no"; else false.
    bool asBool() const;
    /// A text as is; numbers and bools printed; containers and NONE give "".
    std::string asString() const;
    /// The vector, or an empty one for any other type.
    const ValueVector& asValueVector() const;
    /// The map, or an empty one for any other type.
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    /// A short readable form, for logs and test messages.
    std::string getDescription() const;

    static const Value Null;

private:
    void reset();
    void copyFrom(const Value& other);

    Type _type = Type::NONE;
    union {
        int i;
        float f;
        double d;
        bool b;
    } _field{};
    std::string _string;
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
};

} // namespace ht
