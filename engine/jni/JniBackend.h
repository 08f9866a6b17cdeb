#pragma once
// The Java-call facility on real JNI (the phone, and a JVM started in a test), plus the string
// conversions the game's exported native methods use. Available where the JDK's jni.h is on the
// include path (HT_HAS_JNI is then 1); elsewhere this header declares nothing.

#if __has_include(<jni.h>)
#include <jni.h>
#define HT_HAS_JNI 1
#else
#define HT_HAS_JNI 0
#endif

#if HT_HAS_JNI

#include "engine/jni/JavaCallBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ht {

/// A backend that looks up static methods with FindClass / GetStaticMethodID and calls them with
/// CallStatic…MethodA. Texts go to Java as UTF-16 (NewString), so every Unicode character
/// survives; objects made by newObject are held as global references until releaseObject. Every
/// local reference a call makes is deleted before it returns, and a pending Java exception
/// (a failed lookup, a throwing method) is cleared and turns the call into a no-op.
class JniBackend : public JavaCallBackend {
  public:
    /// A backend for a JVM; each call uses the JNIEnv of the calling thread, which must be
    /// attached (the engine's main thread is).
    explicit JniBackend(JavaVM* vm);
    ~JniBackend() override;
    JniBackend(const JniBackend&) = delete;
    JniBackend& operator=(const JniBackend&) = delete;

    /// Makes a JniBackend for the JVM the facility's backend (JniHelper::setBackend).
    static void install(JavaVM* vm);

    bool hasStaticMethod(const JavaMethodId& method) override;
    JavaValue callStatic(const JavaMethodId& method, const std::vector<JavaValue>& args) override;
    JavaObject newObject(const std::string& className, const std::string& signature,
                         const std::vector<JavaValue>& args) override;
    void releaseObject(const JavaObject& object) override;

    /// Objects made and not yet released (tests check that none leak).
    size_t liveObjectCount() const { return _objects.size(); }

    /// A Java string as UTF-8 ("" for null); reads it as UTF-16, so it does not depend on JNI's
    /// modified UTF-8. The caller keeps its reference.
    static std::string toUtf8(JNIEnv* env, jstring text);
    /// A new local reference to a Java string holding the UTF-8 text (null when out of memory).
    /// Bytes that are not valid UTF-8 become U+FFFD.
    static jstring newString(JNIEnv* env, const std::string& utf8);

  private:
    JNIEnv* env() const;
    /// The class's local reference and the static method, or null (exception cleared).
    jmethodID lookupStatic(JNIEnv* env, const JavaMethodId& method, jclass& cls) const;

    JavaVM* _vm;
    std::map<int64_t, jobject> _objects; // global references by JavaObject id
    int64_t _nextObjectId = 1;
};

} // namespace ht

#endif // HT_HAS_JNI
