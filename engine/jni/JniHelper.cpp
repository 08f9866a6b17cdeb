/*
 * Checks calls to Java before they reach the installed backend, and logs and records how they
 * went. The typed entry points pass through one function, which parses the signature, compares the
 * arguments with it, asks the backend whether the method exists, and only then calls. A step that
 * fails skips the rest and yields a VOID value, which the typed entry points turn into zero or
 * false. Object construction follows the same checks but records its outcome afterwards. All of
 * this shares one process-wide state holding the registry and the current backend, which are the
 * same object until another backend is set.
 */
#include "engine/jni/JniHelper.h"

#include "engine/base/Log.h"
#include "engine/jni/CallLog.h"

namespace ht {

namespace {

// The registry is held separately from the backend so that it outlives a switch to another backend
// and can be put back by reset().
struct State {
    std::shared_ptr<JavaCallRegistry> registry = std::make_shared<JavaCallRegistry>();
    // Initialised from `registry`, so it must stay declared after it: members are initialised in
    // declaration order.
    std::shared_ptr<JavaCallBackend> backend = registry;
};

// Built on first use, so a call made during another file's static initialisation still finds a
// ready registry and backend.
State& state() {
    static State s;
    return s;
}

// Builds the one text used for both the log line and the CallLog entry, so the two agree. With the
// arguments 3 and "a" it appends ` 3 "a"` to the method's description.
std::string callText(const JavaMethodId& m, const std::vector<JavaValue>& args) {
    std::string text = m.describe();
    for (const auto& a : args) {
        // Two appends, not `" " + …`: GCC 12 warns falsely (-Wrestrict) about the temporary.
        text += ' ';
        text += a.describe();
    }
    return text;
}

// Types must match exactly, with no widening: an INT is refused for 'J', because the JNI backend
// would fill the 32-bit member of the jvalue while Java reads 64 bits. An ADDRESS fits 'J' because
// it travels as a plain long.
bool matches(char expected, const JavaValue& v) {
    switch (expected) {
    case 'Z': return v.getType() == JavaValue::Type::BOOLEAN;
    case 'I': return v.getType() == JavaValue::Type::INT;
    case 'J': return v.getType() == JavaValue::Type::LONG || v.getType() == JavaValue::Type::ADDRESS;
    case 'F': return v.getType() == JavaValue::Type::FLOAT;
    case 'S': return v.getType() == JavaValue::Type::STRING;
    case 'L': return v.getType() == JavaValue::Type::OBJECT;
    default: return false;
    }
}

// Checks the arguments against the signature; explains the first mismatch in `why`.
bool checkArguments(const JavaSignature& sig, const std::vector<JavaValue>& args, std::string& why) {
    // The counts are compared first, which lets the loop index both vectors by the same i. For two
    // parameters and one argument the text is "takes 2 arguments, got 1".
    if (sig.parameters.size() != args.size()) {
        why = "takes " + std::to_string(sig.parameters.size()) + " arguments, got " + std::to_string(args.size());
        return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        // Tested ahead of matches(), which would also refuse '?', so that the message blames the
        // signature and not the argument.
        if (sig.parameters[i] == '?') {
            why = "parameter " + std::to_string(i + 1) + " has a type this facility cannot pass";
            return false;
        }
        if (!matches(sig.parameters[i], args[i])) {
            why = "argument " + std::to_string(i + 1) + " (" + args[i].describe() + ") does not match the signature";
            return false;
        }
    }
    return true;
}

// Looks up and calls; VOID when skipped. `expected` is the result letter the caller wants.
JavaValue invoke(const JavaMethodId& m, const std::vector<JavaValue>& args, char expected) {
    std::string text = callText(m, args);
    JavaSignature sig;
    std::string why;
    // The chain stops at the first problem, and `sig` is read only once parsing has succeeded. An
    // `expected` of 0 accepts whatever result the signature declares.
    if (!JavaSignature::parse(m.signature, sig)) why = "the signature is malformed";
    else if (expected != 0 && sig.result != expected && !(expected == 'L' && sig.result == 'S'))
        why = std::string("the signature returns '") + sig.result + "', the call expects '" + expected + "'";
    else checkArguments(sig, args, why);
    // An empty `why` is the sign that everything passed; that is why the bool from checkArguments
    // is not needed.
    if (!why.empty()) {
        log("java: %s: %s; the call is skipped", text.c_str(), why.c_str());
        CallLog::record("java", text + " [invalid]");
        return JavaValue();
    }
    JavaCallBackend* backend = state().backend.get();
    // The lookup is separate from the call so that a missing method is recorded as such;
    // callStatic alone could only give back VOID.
    if (!backend || !backend->hasStaticMethod(m)) {
        log("java: %s: no such static method; the call is skipped", text.c_str());
        CallLog::record("java", text + " [missing]");
        return JavaValue();
    }
    log("java: %s", text.c_str());
    // Recorded before the call: a handler may make calls of its own, which come after this one.
    CallLog::record("java", text);
    JavaValue result = backend->callStatic(m, args);
    if (sig.result != 'V') {
        // typeCode() gives 'L' for texts and objects alike, so the 'S' of a String result is
        // mapped to 'L' before comparing. If a method declared as "()I" throws in the JNI backend,
        // the result is VOID, 'V' differs from 'I', and the neutral result is used.
        bool typeOk = result.typeCode() == (sig.result == 'S' ? 'L' : sig.result);
        if (!typeOk) {
            log("java: %s returned %s where the signature says '%c'; using the neutral result", text.c_str(),
                result.describe().c_str(), sig.result);
            return JavaValue();
        }
        log("java: %s -> %s", m.describe().c_str(), result.describe().c_str());
    }
    return result;
}

} // namespace

void JniHelper::setBackend(std::shared_ptr<JavaCallBackend> backend) { state().backend = std::move(backend); }

JavaCallBackend* JniHelper::getBackend() { return state().backend.get(); }

JavaCallRegistry* JniHelper::getRegistry() { return state().registry.get(); }

// The registry object itself is kept and only emptied, so pointers from getRegistry() stay valid.
// Handlers have to be registered again afterwards.
void JniHelper::reset() {
    state().registry->clear();
    state().backend = state().registry;
}

bool JniHelper::hasStaticMethod(const std::string& className, const std::string& methodName,
                                const std::string& signature) {
    JavaCallBackend* backend = getBackend();
    return backend && backend->hasStaticMethod(JavaMethodId{className, methodName, signature});
}

// The signature must end in V: a method that returns an int is rejected here as invalid, not
// called with its result dropped.
void JniHelper::callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, const std::vector<JavaValue>& args) {
    invoke(JavaMethodId{className, methodName, signature}, args, 'V');
}

int JniHelper::callStaticIntMethod(const std::string& className, const std::string& methodName,
                                   const std::string& signature, const std::vector<JavaValue>& args) {
    JavaValue r = invoke(JavaMethodId{className, methodName, signature}, args, 'I');
    // A skipped call comes back as VOID and so gives 0, which the caller cannot tell from a real
    // 0; hasStaticMethod helps where that matters.
    return r.getType() == JavaValue::Type::INT ? r.asInt() : 0;
}

float JniHelper::callStaticFloatMethod(const std::string& className, const std::string& methodName,
                                       const std::string& signature, const std::vector<JavaValue>& args) {
    JavaValue r = invoke(JavaMethodId{className, methodName, signature}, args, 'F');
    return r.getType() == JavaValue::Type::FLOAT ? r.asFloat() : 0.0f;
}

bool JniHelper::callStaticBooleanMethod(const std::string& className, const std::string& methodName,
                                        const std::string& signature, const std::vector<JavaValue>& args) {
    JavaValue r = invoke(JavaMethodId{className, methodName, signature}, args, 'Z');
    return r.getType() == JavaValue::Type::BOOLEAN && r.asBool();
}

JavaValue JniHelper::callStaticMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, const std::vector<JavaValue>& args) {
    // With no expected letter the result is still checked against the signature's own return type.
    return invoke(JavaMethodId{className, methodName, signature}, args, 0);
}

JavaObject JniHelper::newObject(const std::string& className, const std::string& signature,
                                const std::vector<JavaValue>& args) {
    JavaMethodId ctor{className, "<init>", signature};
    std::string text = callText(ctor, args);
    JavaSignature sig;
    std::string why;
    // JNI constructors are declared as returning void, so "(J)V" passes and "(J)I" is refused.
    if (!JavaSignature::parse(signature, sig) || sig.result != 'V') why = "not a constructor signature";
    else checkArguments(sig, args, why);
    if (!why.empty()) {
        log("java: %s: %s; no object made", text.c_str(), why.c_str());
        CallLog::record("java", text + " [invalid]");
        return JavaObject{className, 0};
    }
    JavaCallBackend* backend = getBackend();
    // Having no backend gives the same null object as a failed lookup, so both are recorded as
    // missing below.
    JavaObject object = backend ? backend->newObject(className, signature, args) : JavaObject{className, 0};
    if (object.isNull()) {
        log("java: %s: no such class or constructor; no object made", text.c_str());
        CallLog::record("java", text + " [missing]");
        return object;
    }
    log("java: %s -> %s", text.c_str(), JavaValue(object).describe().c_str());
    // Recorded after construction, unlike a method call, because the entry includes the new
    // object's id. Calls made by the constructor itself are therefore recorded before it.
    CallLog::record("java", text + " -> " + JavaValue(object).describe());
    return object;
}

void JniHelper::releaseObject(const JavaObject& object) {
    if (object.isNull()) return;
    if (JavaCallBackend* backend = getBackend()) backend->releaseObject(object);
}

} // namespace ht
