/*
 * Gives tagged Java values their JNI letter, log text and equality, and breaks JNI method
 * signatures into letters that arguments can be checked against. Numbers, addresses and object ids
 * share one integer field, so the type tag decides how a value is read.
 */
#include "engine/jni/JavaValue.h"

#include "engine/jni/CallLog.h"

namespace ht {

// Built as a long and then retagged: Java still sees a 'J', but describe() hides the number and
// the value never equals a plain long.
JavaValue JavaValue::address(int64_t value) {
    JavaValue v(value);
    v._type = Type::ADDRESS;
    return v;
}

char JavaValue::typeCode() const {
    switch (_type) {
    case Type::VOID: return 'V';
    case Type::BOOLEAN: return 'Z';
    case Type::INT: return 'I';
    case Type::LONG:
    case Type::ADDRESS: return 'J';
    case Type::FLOAT: return 'F';
    case Type::STRING:
    case Type::OBJECT: return 'L';
    }
    return '?';
}

std::string JavaValue::describe() const {
    switch (_type) {
    case Type::VOID: return "void";
    case Type::BOOLEAN: return asBool() ? "true" : "false";
    case Type::INT:
    case Type::LONG: return std::to_string(_long);
    case Type::FLOAT: return CallLog::number(_float);
    case Type::STRING: return CallLog::quote(_string);
    case Type::ADDRESS: return "<address>";
    // Id 0 is the null object; otherwise the class name and id are shown, as in <a/B#3>.
    case Type::OBJECT: return _long == 0 ? "null" : "<" + _string + "#" + std::to_string(_long) + ">";
    }
    return "?";
}

bool JavaValue::operator==(const JavaValue& o) const {
    if (_type != o._type) return false;
    switch (_type) {
    case Type::VOID: return true;
    case Type::FLOAT: return _float == o._float;
    case Type::STRING: return _string == o._string;
    case Type::OBJECT: return _long == o._long && _string == o._string;
    default: return _long == o._long;
    }
}

// Turns "(ILjava/lang/String;)V" into parameters 'I' and 'S' with result 'V'. On false, `out` may
// hold the parameters read so far, so callers should not use it.
bool JavaSignature::parse(const std::string& text, JavaSignature& out) {
    out = JavaSignature();
    // The shortest valid signature is "()V", three characters.
    if (text.size() < 3 || text[0] != '(') return false;
    size_t i = 1;
    // One type starting at i; returns its letter and moves i past it, or 0 when malformed.
    auto one = [&](std::string* objectClass) -> char {
        if (i >= text.size()) return 0;
        char c = text[i];
        if (c == '[') {
            while (i < text.size() && text[i] == '[') ++i;
            if (i >= text.size()) return 0;
            if (text[i] == 'L') {
                size_t end = text.find(';', i);
                if (end == std::string::npos) return 0;
                i = end + 1;
            } else {
                ++i;
            }
            // Arrays are consumed whole, however many dimensions, and reported as '?', a type that
            // is well formed but has no letter here.
            return '?';
        }
        if (c == 'L') {
            size_t end = text.find(';', i);
            if (end == std::string::npos || end == i + 1) return 0;
            std::string cls = text.substr(i + 1, end - i - 1);
            i = end + 1;
            // 'S' means String in the output, which is why a JNI short, also written 'S', becomes
            // '?' below.
            if (cls == "java/lang/String") return 'S';
            if (objectClass) *objectClass = cls;
            return 'L';
        }
        ++i;
        switch (c) {
        case 'Z': case 'I': case 'J': case 'F': case 'V': return c;
        case 'B': case 'C': case 'S': case 'D': return '?';
        default: return 0;
        }
    };
    while (i < text.size() && text[i] != ')') {
        std::string cls;
        char c = one(&cls);
        if (c == 0 || c == 'V') return false;
        out.parameters.push_back(c);
        // Holds an entry only for each 'L' parameter, so its indexes do not match those of
        // `parameters`.
        if (c == 'L') out.objectClasses.push_back(cls);
    }
    if (i >= text.size()) return false;
    ++i; // ')'
    std::string ignored;
    char r = one(&ignored);
    // Text left over after the result type, as in "()VI", makes the signature invalid.
    if (r == 0 || i != text.size()) return false;
    out.result = r;
    return true;
}

} // namespace ht
