#pragma once
// Arguments and results of calls into the Java host.

#include <cstdint>
#include <string>
#include <vector>

namespace ht {

/// A Java object made through JniHelper::newObject; id 0 is null. Only the backend that made it
/// knows what stands behind the id.
struct JavaObject {
    std::string className;
    int64_t id = 0;

    bool isNull() const { return id == 0; }
    bool operator==(const JavaObject& o) const { return className == o.className && id == o.id; }
};

/// One argument or result: void, boolean (Z), int (I), long (J), float (F), text
/// (Ljava/lang/String;) or object (L…;). An address is a long that carries a native pointer; it
/// is logged as "<address>" so call logs do not depend on where memory happened to be.
class JavaValue {
public:
    enum class Type { VOID, BOOLEAN, INT, LONG, FLOAT, STRING, ADDRESS, OBJECT };

    JavaValue() = default;
    JavaValue(bool v) : _type(Type::BOOLEAN), _long(v ? 1 : 0) {}
    JavaValue(int32_t v) : _type(Type::INT), _long(v) {}
    JavaValue(int64_t v) : _type(Type::LONG), _long(v) {}
    JavaValue(float v) : _type(Type::FLOAT), _float(v) {}
    JavaValue(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
    JavaValue(std::string v) : _type(Type::STRING), _string(std::move(v)) {}
    JavaValue(JavaObject v) : _type(Type::OBJECT), _long(v.id), _string(std::move(v.className)) {}
    /// A native pointer passed as a Java long.
    static JavaValue address(int64_t value);

    Type getType() const { return _type; }
    bool isVoid() const { return _type == Type::VOID; }
    bool asBool() const { return _long != 0; }
    int32_t asInt() const { return static_cast<int32_t>(_long); }
    /// The long or address value.
    int64_t asLong() const { return _long; }
    float asFloat() const { return _float; }
    const std::string& asString() const { return _string; }
    JavaObject asObject() const { return JavaObject{_string, _long}; }

    /// The JNI type letter this value passes as: Z, I, J, F, or L for texts and objects; V for void.
    char typeCode() const;
    /// The value as written in logs: 1, 0.5, true, "text" (quoted, escaped), <address>,
    /// <class#id> or null.
    std::string describe() const;

    bool operator==(const JavaValue& o) const;

private:
    Type _type = Type::VOID;
    int64_t _long = 0;
    float _float = 0;
    std::string _string; // text, or the class of an object
};

/// A parsed JNI method signature such as "(Ljava/lang/String;II)V".
struct JavaSignature {
    /// One entry per parameter: 'Z', 'I', 'J', 'F', 'S' (java.lang.String), 'L' (other object),
    /// or '?' for a type this facility cannot pass (byte, char, short, double, arrays).
    std::vector<char> parameters;
    /// The return letter: 'V', 'Z', 'I', 'J', 'F', 'S', 'L' or '?'.
    char result = 'V';
    /// Class paths of the 'L' parameters, in order (e.g. "org/lumox/cpp/JavaNativeListener").
    std::vector<std::string> objectClasses;

    /// Fills `out`; false when the text is not a JNI method signature.
    static bool parse(const std::string& text, JavaSignature& out);
};

} // namespace ht
