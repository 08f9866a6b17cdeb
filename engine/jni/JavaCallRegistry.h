#pragma once
// The in-process Java host: static methods registered as C++ handlers (desktop and tests).

#include "engine/jni/JavaCallBackend.h"

#include <functional>
#include <map>
#include <tuple>

namespace ht {

/// A backend whose "Java classes" are handlers a host registers by (class, method, signature).
class JavaCallRegistry : public JavaCallBackend {
public:
    /// A static method's body: gets the arguments, returns the result (a default JavaValue for void).
    using Handler = std::function<JavaValue(const std::vector<JavaValue>& args)>;
    /// Runs when an object is constructed, with the new object and the constructor's arguments.
    using ConstructorHandler = std::function<void(const JavaObject& object, const std::vector<JavaValue>& args)>;

    /// Registers (or replaces) a static method.
    void registerStaticMethod(const std::string& className, const std::string& methodName,
                              const std::string& signature, Handler handler);
    void unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                const std::string& signature);
    /// Registers a constructor (JNI name "<init>") of a class.
    void registerConstructor(const std::string& className, const std::string& signature,
                             ConstructorHandler handler = nullptr);
    /// The arguments an object was constructed with; null for an unknown or released object.
    const std::vector<JavaValue>* constructorArguments(const JavaObject& object) const;
    /// Forgets every method, constructor and object (a fresh host on the next launch).
    void clear();

    bool hasStaticMethod(const JavaMethodId& method) override;
    JavaValue callStatic(const JavaMethodId& method, const std::vector<JavaValue>& args) override;
    JavaObject newObject(const std::string& className, const std::string& signature,
                         const std::vector<JavaValue>& args) override;
    void releaseObject(const JavaObject& object) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, Handler> _methods;
    std::map<std::pair<std::string, std::string>, ConstructorHandler> _constructors;
    std::map<int64_t, std::vector<JavaValue>> _objects;
    int64_t _nextObjectId = 1;
};

} // namespace ht
