#pragma once
// UTF-8 and UTF-16 code units from and to code points, shared by the readers and the Java bridge.

#include <cstddef>
#include <string>

namespace ht {

/// Appends one code point (at most U+10FFFF) as UTF-8; a surrogate is written as its three bytes.
void appendUtf8(std::string& out, char32_t cp);

/// Reads the well-formed UTF-8 sequence at `i` into `cp` and moves `i` past it. False, with both
/// left alone, for a stray or invalid lead byte, a cut-off or broken tail, an overlong form, a
/// surrogate or a value above U+10FFFF; the caller decides what a bad byte becomes.
bool decodeUtf8(const std::string& s, size_t& i, char32_t& cp);

/// Appends one code point as UTF-16: a surrogate pair above U+FFFF.
void appendUtf16(std::u16string& out, char32_t cp);

} // namespace ht
