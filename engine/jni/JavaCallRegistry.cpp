#include "engine/jni/JavaCallRegistry.h"

namespace ht {

void JavaCallRegistry::registerStaticMethod(const std::string& className, const std::string& methodName,
                                            const std::string& signature, Handler handler) {
    _methods[Key(className, methodName, signature)] = std::move(handler);
}

void JavaCallRegistry::unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                              const std::string& signature) {
    _methods.erase(Key(className, methodName, signature));
}

void JavaCallRegistry::registerConstructor(const std::string& className, const std::string& signature,
                                           ConstructorHandler handler) {
    _constructors[{className, signature}] = handler ? std::move(handler) : [](const JavaObject&, const auto&) {};
}

const std::vector<JavaValue>* JavaCallRegistry::constructorArguments(const JavaObject& object) const {
    auto it = _objects.find(object.id);
    return it == _objects.end() ? nullptr : &it->second;
}

void JavaCallRegistry::clear() {
    _methods.clear();
    _constructors.clear();
    _objects.clear();
    // Ids keep counting so an object of an earlier host is never mistaken for a new one.
}

bool JavaCallRegistry::hasStaticMethod(const JavaMethodId& m) {
    auto it = _methods.find(Key(m.className, m.methodName, m.signature));
    return it != _methods.end() && it->second;
}

JavaValue JavaCallRegistry::callStatic(const JavaMethodId& m, const std::vector<JavaValue>& args) {
    auto it = _methods.find(Key(m.className, m.methodName, m.signature));
    if (it == _methods.end() || !it->second) return JavaValue();
    // A copy: the handler may register or remove methods while it runs.
    Handler handler = it->second;
    return handler(args);
}

JavaObject JavaCallRegistry::newObject(const std::string& className, const std::string& signature,
                                       const std::vector<JavaValue>& args) {
    auto it = _constructors.find({className, signature});
    if (it == _constructors.end()) return JavaObject{className, 0};
    JavaObject object{className, _nextObjectId++};
    _objects[object.id] = args;
    ConstructorHandler handler = it->second;
    handler(object, args);
    return object;
}

void JavaCallRegistry::releaseObject(const JavaObject&) {
    // Objects stay known: the host may still answer through one after the native side let go
    // (a dialog holds its listener). clear() forgets them all.
}

} // namespace ht
