/*
 * Turns the game's calls into real JNI calls and keeps the Java references they need under
 * control. A call fetches the calling thread's env, finds the class and method, packs its
 * arguments into jvalues, calls through the A-suffixed JNI functions and wraps what comes back in
 * a JavaValue. Failures end in a VOID value or an object with id 0, with the Java exception
 * cleared, so the caller can carry on. Constructed objects live in _objects as global references
 * under an id, and later calls pass them by that id until they are released.
 */
#include "engine/jni/JniBackend.h"

#if HT_HAS_JNI

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/jni/JniHelper.h"

#include <vector>

namespace ht {

namespace {

// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env) {
    // JNI forbids most calls while an exception is pending, so this runs straight after a step
    // that can throw and before the next one.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

std::u16string utf8ToUtf16(const std::string& in) {
    std::u16string out;
    // The byte count is enough room: a UTF-8 sequence never yields more UTF-16 units than it has
    // bytes (4 bytes give 2 units, a bad byte gives 1).
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        char32_t cp = 0;
        // On success the loop relies on decodeUtf8 to move i past the character; only the failure
        // branch steps it here.
        if (decodeUtf8(in, i, cp)) {
            appendUtf16(out, cp);
        } else {
            // One replacement character per bad lead byte; the scan goes on at the next byte.
            out.push_back(u'\uFFFD');
            ++i;
        }
    }
    return out;
}

std::string utf16ToUtf8(const jchar* s, jsize n) {
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        char32_t c = s[i];
        // The i + 1 < n test comes before s[i + 1] is read, so a high surrogate at the very end
        // falls through to the lone surrogate branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // For the units D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the
            // extra ++i then skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate
        }
        appendUtf8(out, c);
    }
    return out;
}

// The arguments as jvalues; the strings made are listed in `locals` for the caller to delete.
// False when a string could not be made.
bool toJValues(JNIEnv* env, const std::vector<JavaValue>& args, const std::map<int64_t, jobject>& objects,
               std::vector<jvalue>& out, std::vector<jobject>& locals) {
    out.assign(args.size(), jvalue{});
    for (size_t i = 0; i < args.size(); ++i) {
        const JavaValue& a = args[i];
        // jvalue is a union, so the member written must be the one the Java parameter type reads.
        // Nothing is converted here: JniHelper has matched the arguments to the signature
        // beforehand, and a direct caller has to do the same.
        switch (a.getType()) {
        case JavaValue::Type::BOOLEAN:
            out[i].z = a.asBool() ? JNI_TRUE : JNI_FALSE;
            break;
        case JavaValue::Type::INT:
            out[i].i = a.asInt();
            break;
        case JavaValue::Type::LONG:
        case JavaValue::Type::ADDRESS:
            out[i].j = a.asLong();
            break;
        case JavaValue::Type::FLOAT:
            out[i].f = a.asFloat();
            break;
        case JavaValue::Type::STRING: {
            jstring s = JniBackend::newString(env, a.asString());
            // Strings made for earlier arguments are already in `locals` at this point, so the
            // caller must delete them after a false return too.
            if (s == nullptr) return false;
            locals.push_back(s);
            out[i].l = s;
            break;
        }
        case JavaValue::Type::OBJECT: {
            // An id that is not in the map, such as 0 or one already released, is passed as Java
            // null. The reference found stays owned by the map and is therefore not added to
            // `locals`.
            auto it = objects.find(a.asObject().id);
            out[i].l = it == objects.end() ? nullptr : it->second;
            break;
        }
        case JavaValue::Type::VOID:
            out[i].j = 0;
            break;
        }
    }
    return true;
}

void deleteLocals(JNIEnv* env, std::vector<jobject>& locals) {
    for (jobject o : locals)
        env->DeleteLocalRef(o);
    locals.clear();
}

// The result letter of a JNI signature ("(…)F" -> 'F'); 'V' when malformed.
char resultLetter(const std::string& signature) {
    // The last ')' ends the parameter list, so "(I)F" gives 'F'. A text result gives 'L', the
    // first letter of its class descriptor, not the 'S' that JavaSignature uses.
    size_t close = signature.rfind(')');
    if (close == std::string::npos || close + 1 >= signature.size()) return 'V';
    return signature[close + 1];
}

} // namespace

JniBackend::JniBackend(JavaVM* vm) : _vm(vm) {}

// Deleting global references needs an env, so the backend should be destroyed on a thread attached
// to the JVM.
JniBackend::~JniBackend() {
    JNIEnv* e = env();
    if (e == nullptr) return;
    for (auto& entry : _objects)
        e->DeleteGlobalRef(entry.second);
    _objects.clear();
}

void JniBackend::install(JavaVM* vm) {
    JniHelper::setBackend(std::make_shared<JniBackend>(vm));
}

// A JNIEnv is valid only on its own thread, so it is fetched anew for each operation and not
// stored. GetEnv does not attach a thread: on a detached one this returns null, and the callers
// give up with their neutral result.
JNIEnv* JniBackend::env() const {
    if (_vm == nullptr) return nullptr;
    void* e = nullptr;
    if (_vm->GetEnv(&e, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(e);
}

// On success the caller owns the local reference in `cls` and must delete it. On failure `cls` is
// null and nothing is left to delete, so callers can test either value.
jmethodID JniBackend::lookupStatic(JNIEnv* e, const JavaMethodId& m, jclass& cls) const {
    cls = e->FindClass(m.className.c_str());
    if (clearException(e) || cls == nullptr) {
        cls = nullptr;
        return nullptr;
    }
    jmethodID id = e->GetStaticMethodID(cls, m.methodName.c_str(), m.signature.c_str());
    // A missing method raises NoSuchMethodError, which has to be cleared before JNI is used again.
    if (clearException(e) || id == nullptr) {
        e->DeleteLocalRef(cls);
        cls = nullptr;
        return nullptr;
    }
    return id;
}

bool JniBackend::hasStaticMethod(const JavaMethodId& m) {
    JNIEnv* e = env();
    if (e == nullptr) return false;
    jclass cls = nullptr;
    jmethodID id = lookupStatic(e, m, cls);
    if (cls != nullptr) e->DeleteLocalRef(cls);
    return id != nullptr;
}

JavaValue JniBackend::callStatic(const JavaMethodId& m, const std::vector<JavaValue>& args) {
    JNIEnv* e = env();
    if (e == nullptr) return JavaValue();
    jclass cls = nullptr;
    jmethodID id = lookupStatic(e, m, cls);
    if (id == nullptr) return JavaValue();
    std::vector<jvalue> values;
    std::vector<jobject> locals;
    // Stays VOID unless a branch below completes without an exception; JniHelper's invoke
    // recognises a failed non-void call by that.
    JavaValue result;
    if (toJValues(e, args, _objects, values, locals)) {
        const jvalue* a = values.empty() ? nullptr : values.data();
        // JNI has a separate call function for each result type, and the one used must agree with
        // the signature the method id was looked up with.
        switch (resultLetter(m.signature)) {
        case 'Z': {
            jboolean r = e->CallStaticBooleanMethodA(cls, id, a);
            if (!clearException(e)) result = JavaValue(r != JNI_FALSE);
            break;
        }
        case 'I': {
            jint r = e->CallStaticIntMethodA(cls, id, a);
            if (!clearException(e)) result = JavaValue(static_cast<int32_t>(r));
            break;
        }
        case 'J': {
            jlong r = e->CallStaticLongMethodA(cls, id, a);
            if (!clearException(e)) result = JavaValue(static_cast<int64_t>(r));
            break;
        }
        case 'F': {
            jfloat r = e->CallStaticFloatMethodA(cls, id, a);
            if (!clearException(e)) result = JavaValue(static_cast<float>(r));
            break;
        }
        case 'L': {
            jobject r = e->CallStaticObjectMethodA(cls, id, a);
            // The exception check comes first because `r` has no meaning after a throw. A null
            // text also leaves the result VOID.
            if (!clearException(e) && r != nullptr) {
                // Only texts come back as values; other objects are not passed back to the game.
                jclass stringClass = e->FindClass("java/lang/String");
                if (stringClass != nullptr && e->IsInstanceOf(r, stringClass))
                    result = JavaValue(toUtf8(e, static_cast<jstring>(r)));
                if (stringClass != nullptr) e->DeleteLocalRef(stringClass);
                clearException(e);
            }
            if (r != nullptr) e->DeleteLocalRef(r);
            break;
        }
        default:
            e->CallStaticVoidMethodA(cls, id, a);
            clearException(e);
            break;
        }
    } else {
        clearException(e);
        log("java: %s: a text could not be made; the call is skipped", m.describe().c_str());
    }
    // Runs after a skipped call as well. Local references otherwise last until native code returns
    // to Java, so a long-running native loop would pile them up.
    deleteLocals(e, locals);
    e->DeleteLocalRef(cls);
    return result;
}

JavaObject JniBackend::newObject(const std::string& className, const std::string& signature,
                                 const std::vector<JavaValue>& args) {
    JavaObject object{className, 0};
    JNIEnv* e = env();
    if (e == nullptr) return object;
    jclass cls = e->FindClass(className.c_str());
    if (clearException(e) || cls == nullptr) return object;
    jmethodID ctor = e->GetMethodID(cls, "<init>", signature.c_str());
    if (clearException(e) || ctor == nullptr) {
        e->DeleteLocalRef(cls);
        return object;
    }
    std::vector<jvalue> values;
    std::vector<jobject> locals;
    if (toJValues(e, args, _objects, values, locals)) {
        // NewObjectA both allocates and runs the constructor, so an exception thrown by the
        // constructor also ends in an object with id 0.
        jobject local = e->NewObjectA(cls, ctor, values.empty() ? nullptr : values.data());
        if (!clearException(e) && local != nullptr) {
            // The local reference is good only for this thread and native frame, so a global one
            // is taken to keep the object usable in later calls.
            jobject global = e->NewGlobalRef(local);
            if (global != nullptr) {
                // Ids count up from 1 and are not reused, so 0 stays free to mean null and a stale
                // id cannot reach a newer object.
                object.id = _nextObjectId++;
                _objects[object.id] = global;
            }
        }
        if (local != nullptr) e->DeleteLocalRef(local);
    }
    clearException(e);
    deleteLocals(e, locals);
    e->DeleteLocalRef(cls);
    return object;
}

// Only the id is looked up; the class name plays no part. An unknown id is ignored, which makes a
// second release of the same object harmless.
void JniBackend::releaseObject(const JavaObject& object) {
    auto it = _objects.find(object.id);
    if (it == _objects.end()) return;
    if (JNIEnv* e = env()) e->DeleteGlobalRef(it->second);
    _objects.erase(it);
}

std::string JniBackend::toUtf8(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return "";
    jsize n = env->GetStringLength(text);
    if (clearException(env) || n <= 0) return "";
    std::vector<jchar> chars(static_cast<size_t>(n));
    // GetStringRegion copies into our own buffer, so there is no pinned or borrowed character data
    // to give back to the JVM.
    env->GetStringRegion(text, 0, n, chars.data());
    if (clearException(env)) return "";
    return utf16ToUtf8(chars.data(), n);
}

jstring JniBackend::newString(JNIEnv* env, const std::string& utf8) {
    if (env == nullptr) return nullptr;
    std::u16string units = utf8ToUtf16(utf8);
    // The cast below hands char16_t storage to JNI as jchar, which works only while both have the
    // same size.
    static_assert(sizeof(char16_t) == sizeof(jchar));
    // The length is passed explicitly, so a zero character inside the text does not cut it short.
    jstring s =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearException(env)) return nullptr;
    return s;
}

} // namespace ht

#endif // HT_HAS_JNI
