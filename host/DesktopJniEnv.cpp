/*
 * Implements a JNI environment in which a jstring is really a pointer to a std::u16string.
 * newString() converts UTF-8 to UTF-16 and stores the result in the environment; the table's
 * functions cast the handle back to read it, converting to UTF-8 where needed. The function table
 * is shared by all environments, but strings belong to the one that made them, so no jstring may
 * be used after its environment is gone.
 */
#include "host/DesktopJniEnv.h"

#include "engine/base/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ht {

namespace {

// Every slot of the table points here unless supported: a clear stop instead of a jump to null.
[[noreturn]] void unsupported() {
    std::fprintf(stderr,
                 "honeytale host: the native side called a JNI function the desktop host does not provide "
                 "(only strings are supported)\n");
    std::abort();
}

std::u16string* stringOf(jstring s) {
    return reinterpret_cast<std::u16string*>(s);
}

jsize JNICALL getStringLength(JNIEnv*, jstring s) {
    return s ? static_cast<jsize>(stringOf(s)->size()) : 0;
}

void JNICALL getStringRegion(JNIEnv*, jstring s, jsize start, jsize len, jchar* buf) {
    // A range outside the string leaves buf untouched and raises no exception. The sum is taken in
    // size_t so that two large jsize values cannot overflow it.
    if (s == nullptr || start < 0 || len < 0 ||
        static_cast<size_t>(start) + static_cast<size_t>(len) > stringOf(s)->size())
        return;
    std::memcpy(buf, stringOf(s)->data() + start, static_cast<size_t>(len) * sizeof(jchar));
}

std::string toUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The extra increment skips the low half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = p[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A byte that cannot lead a sequence, or a sequence cut off by the end of the text,
        // becomes U+FFFD and advances one byte only. A trailing E2 82 therefore yields two
        // replacements.
        if (extra < 0 || s.size() - i <= static_cast<size_t>(extra)) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // The shifted mask strips the length bits from the lead byte. For E2 82 AC, extra is 2 and
        // the mask 0x0F, so cp goes 0x2, 0x82, 0x20AC.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (p[i + static_cast<size_t>(k)] & 0x3F);
        i += static_cast<size_t>(extra) + 1;
        appendUtf16(out, cp);
    }
    return out;
}

// UTF chars hand out a malloc'd copy, released by ReleaseStringUTFChars.
const char* JNICALL getStringUTFChars(JNIEnv*, jstring s, jboolean* isCopy) {
    if (isCopy != nullptr) *isCopy = JNI_TRUE;
    std::string text = s ? toUtf8(*stringOf(s)) : std::string();
    // The extra byte holds the terminator. A null string still gets an allocated empty text, so
    // the caller releases it like any other.
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

void JNICALL releaseStringUTFChars(JNIEnv*, jstring, const char* chars) {
    std::free(const_cast<char*>(chars));
}

jsize JNICALL getStringUTFLength(JNIEnv*, jstring s) {
    return s ? static_cast<jsize>(toUtf8(*stringOf(s)).size()) : 0;
}

// Does nothing because the environment's _strings owns each string; freeing one here would lead to
// a second free in the destructor.
void JNICALL deleteLocalRef(JNIEnv*, jobject) {}
jboolean JNICALL exceptionCheck(JNIEnv*) {
    return JNI_FALSE;
}
void JNICALL exceptionClear(JNIEnv*) {}
jthrowable JNICALL exceptionOccurred(JNIEnv*) {
    return nullptr;
}

const JNINativeInterface_* table() {
    static JNINativeInterface_ t = [] {
        JNINativeInterface_ f;
        // The table is nothing but pointers: every slot starts at the stop.
        static_assert(sizeof(JNINativeInterface_) % sizeof(void*) == 0);
        auto** slots = reinterpret_cast<void**>(&f);
        // The fill must come before the assignments below, which would otherwise be overwritten.
        for (size_t i = 0; i < sizeof(f) / sizeof(void*); ++i)
            slots[i] = reinterpret_cast<void*>(&unsupported);
        f.reserved0 = f.reserved1 = f.reserved2 = f.reserved3 = nullptr;
        f.GetStringLength = getStringLength;
        f.GetStringRegion = getStringRegion;
        f.GetStringUTFChars = getStringUTFChars;
        f.ReleaseStringUTFChars = releaseStringUTFChars;
        f.GetStringUTFLength = getStringUTFLength;
        f.DeleteLocalRef = deleteLocalRef;
        f.ExceptionCheck = exceptionCheck;
        f.ExceptionClear = exceptionClear;
        f.ExceptionOccurred = exceptionOccurred;
        return f;
    }();
    return &t;
}

} // namespace

DesktopJniEnv::DesktopJniEnv() {
    _env.functions = table();
}

DesktopJniEnv::~DesktopJniEnv() = default;

jstring DesktopJniEnv::newString(const std::string& utf8) {
    // Each string has its own heap allocation, so handles given out earlier stay valid when the
    // vector grows.
    _strings.push_back(std::make_unique<std::u16string>(toUtf16(utf8)));
    return reinterpret_cast<jstring>(_strings.back().get());
}

std::string DesktopJniEnv::utf8Of(jstring text) {
    return text ? toUtf8(*stringOf(text)) : std::string();
}

} // namespace ht
