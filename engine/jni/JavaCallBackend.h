#pragma once
// Where calls into the Java host go: the in-process registry (desktop, tests) or real JNI.

#include "engine/jni/JavaValue.h"

#include <string>
#include <vector>

namespace ht {

/// A static method by class path (slashes), name and JNI signature.
struct JavaMethodId {
    std::string className;
    std::string methodName;
    std::string signature;

    /// "class method signature", as logs write it.
    std::string describe() const { return className + " " + methodName + " " + signature; }
};

/// One small interface per platform. JniHelper checks arguments against the signature and does
/// the logging; a backend only looks up and calls.
class JavaCallBackend {
public:
    virtual ~JavaCallBackend() = default;
    /// True when the static method exists (the JNI lookup succeeded).
    virtual bool hasStaticMethod(const JavaMethodId& method) = 0;
    /// Calls a static method that hasStaticMethod found. The result is VOID for a void method.
    virtual JavaValue callStatic(const JavaMethodId& method, const std::vector<JavaValue>& args) = 0;
    /// A new object through the constructor of that signature; a null object when the class or
    /// constructor is missing.
    virtual JavaObject newObject(const std::string& className, const std::string& signature,
                                 const std::vector<JavaValue>& args) = 0;
    /// Lets go of an object the native side no longer passes (JNI: its local reference).
    virtual void releaseObject(const JavaObject& object) { (void)object; }
};

} // namespace ht
