#pragma once
// A small JNIEnv of the desktop host's own, handed to the game's exported native methods when
// the host calls them. It knows strings only (length, region, UTF chars, local references), which
// is all those methods read; any other JNI function aborts with a message naming it.

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace ht {

class DesktopJniEnv {
  public:
    DesktopJniEnv();
    ~DesktopJniEnv();
    DesktopJniEnv(const DesktopJniEnv&) = delete;
    DesktopJniEnv& operator=(const DesktopJniEnv&) = delete;

    /// The environment to pass.
    JNIEnv* env() { return &_env; }
    /// A Java string of this environment holding the UTF-8 text; it lives as long as the
    /// environment (one host call).
    jstring newString(const std::string& utf8);
    /// A stand-in for a Java class or object argument that the native side does not read.
    jclass classRef() { return reinterpret_cast<jclass>(&_placeholder); }
    jobject objectRef() { return reinterpret_cast<jobject>(&_placeholder); }

    /// The text of one of this environment's strings (tests).
    static std::string utf8Of(jstring text);

  private:
    JNIEnv _env;
    std::vector<std::unique_ptr<std::u16string>> _strings;
    int _placeholder = 0;
};

} // namespace ht
