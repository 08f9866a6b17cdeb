#pragma once
// The Java-call facility: static methods of the Java host looked up by class, name and JNI
// signature, called with texts, ints, longs, floats, bools and objects.

#include "engine/jni/JavaCallBackend.h"
#include "engine/jni/JavaCallRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace ht {

/// Every call is logged (engine log, tag-less "java: …" lines) and recorded in the CallLog as
/// "java CLASS METHOD SIGNATURE ARGS…" before the method runs (a failed lookup ends in
/// " [missing]", arguments that do not fit the signature in " [invalid]"). A method that cannot be found, or arguments that do not match the signature,
/// make the call a no-op with the neutral result: 0, 0.0f, false.
class JniHelper {
public:
    /// Installs the backend (null: none, every call is missing). The default is the process-wide
    /// registry returned by getRegistry().
    static void setBackend(std::shared_ptr<JavaCallBackend> backend);
    static JavaCallBackend* getBackend();
    /// The in-process registry the desktop and test hosts register their handlers with.
    static JavaCallRegistry* getRegistry();
    /// Empties the registry and reinstalls it as the backend (a fresh process in the driver).
    static void reset();

    /// True when the backend has the static method (the lookup alone; nothing is recorded).
    static bool hasStaticMethod(const std::string& className, const std::string& methodName,
                                const std::string& signature);

    static void callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, const std::vector<JavaValue>& args = {});
    static int callStaticIntMethod(const std::string& className, const std::string& methodName,
                                   const std::string& signature, const std::vector<JavaValue>& args = {});
    static float callStaticFloatMethod(const std::string& className, const std::string& methodName,
                                       const std::string& signature, const std::vector<JavaValue>& args = {});
    static bool callStaticBooleanMethod(const std::string& className, const std::string& methodName,
                                        const std::string& signature, const std::vector<JavaValue>& args = {});
    /// The result as the backend gave it (any type), VOID when the call was skipped.
    static JavaValue callStaticMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, const std::vector<JavaValue>& args);

    /// A new object through a constructor (JNI "<init>") of the signature, e.g. "(J)V"; a null
    /// object when the class or constructor is missing. Recorded like a call.
    static JavaObject newObject(const std::string& className, const std::string& signature,
                                const std::vector<JavaValue>& args = {});
    /// Lets go of an object made by newObject (JNI: deletes the local reference).
    static void releaseObject(const JavaObject& object);
};

} // namespace ht
