/*
 * Turns a session header into its text lines and reads it back one line at a time. lines() writes
 * the fields in a fixed order with the store's digest last, while read() takes them in whatever
 * order they come and leaves it to the caller to check that the needed ones did. A false from
 * read() marks the first line of the session itself, so the caller keeps that line for the body.
 */
#include "SessionHeader.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ht::session {

namespace {

bool startsWith(const std::string& text, const char* word) {
    const std::string prefix = std::string(word) + " ";
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A digit is required first because strtoull skips blanks and takes a sign: "-1" would otherwise
// wrap round to 18446744073709551615. errno catches numbers over 64 bits, and the end pointer
// catches trailing text such as "12x".
bool toUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool isHex(const std::string& text, size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace

std::vector<std::string> SessionHeader::lines(const std::string& comment) const {
    std::vector<std::string> out;
    out.push_back(std::string(kMagic) + " " + std::to_string(version));
    if (!comment.empty()) out.push_back("# " + comment);
    out.push_back("pack sha256:" + packSha256 + " " + std::to_string(packFiles) + " files " +
                  std::to_string(packBytes) + " bytes");
    out.push_back("seed " + std::to_string(seed));
    out.push_back("clock " + std::to_string(clock));
    for (const auto& [key, text] : store.entries())
        out.push_back("store " + text);
    // The digest goes last because SessionFile::parse() takes its presence as the sign that the
    // header is complete.
    out.push_back("digest " + store.digest());
    return out;
}

bool SessionHeader::read(const std::string& line, std::string& error) {
    error.clear();
    if (line.empty() || line[0] == '#') return true;
    if (startsWith(line, "pack")) {
        // pack sha256:HEX N files B bytes
        char sum[80] = {0}, files[16] = {0}, bytes[16] = {0};
        unsigned long long n = 0, b = 0;
        // The width 79 leaves room for the terminator and is more than 64, so an overlong sum is
        // seen as such and refused by isHex() instead of being cut to a valid length.
        if (std::sscanf(line.c_str(), "pack sha256:%79s %llu %15s %llu %15s", sum, &n, files, &b, bytes) != 5 ||
            !isHex(sum, 64) || std::string(files) != "files" || std::string(bytes) != "bytes") {
            error = "bad pack line (pack sha256:<64 hexadecimal digits> N files B bytes)";
            return true;
        }
        packSha256 = sum;
        packFiles = n;
        packBytes = b;
        return true;
    }
    if (startsWith(line, "seed")) {
        if (!toUnsigned(line.substr(5), seed)) error = "bad seed \"" + line.substr(5) + "\" (a whole number)";
        return true;
    }
    if (startsWith(line, "clock")) {
        uint64_t v = 0;
        if (!toUnsigned(line.substr(6), v) || v > static_cast<uint64_t>(INT64_MAX))
            error = "bad clock \"" + line.substr(6) + "\" (whole seconds since 1970)";
        clock = static_cast<int64_t>(v);
        return true;
    }
    if (startsWith(line, "store")) {
        if (!store.set(line.substr(6), error)) error = "bad store line: " + error;
        return true;
    }
    if (startsWith(line, "digest")) {
        storeDigest = line.substr(7);
        if (!isHex(storeDigest, 16)) error = "bad digest \"" + storeDigest + "\" (16 hexadecimal digits)";
        return true;
    }
    return false;
}

} // namespace ht::session
