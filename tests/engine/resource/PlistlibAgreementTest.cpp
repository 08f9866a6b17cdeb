// The reader against Python's plistlib on the same lists (hand-written corners and 300 seeded
// random lists written by plistlib): both read the same value, or both refuse the list. A list
// the reader logs about counts as refused.

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PlistReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Two lower-case digits for each byte, so "A" (0x41) gives "41". The loop variable is unsigned
// because a negative char would index before the digit table.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The canonical form plistlib_cases.py writes.
std::string canonical(const ht::Value& v) {
    switch (v.getType()) {
    case ht::Value::Type::BOOLEAN:
        return v.asBool() ? "T" : "F";
    case ht::Value::Type::INTEGER:
        return "i" + std::to_string(v.asInt());
    case ht::Value::Type::FLOAT:
    case ht::Value::Type::DOUBLE: {
        char buf[64];
        // 17 significant digits are enough to tell any two doubles apart, so equal text means
        // equal numbers; 0.5 gives "r0.5".
        std::snprintf(buf, sizeof buf, "r%.17g", v.asDouble());
        return buf;
    }
    case ht::Value::Type::STRING:
        return "s" + hex(v.asString());
    case ht::Value::Type::VECTOR: {
        // The bracket already counts as one character, so a size above 1 means an element has been
        // written and a comma is due. The same test serves the dictionary below.
        std::string out = "[";
        for (const ht::Value& e : v.asValueVector())
            out += (out.size() > 1 ? "," : "") + canonical(e);
        return out + "]";
    }
    case ht::Value::Type::MAP: {
        // Keys are compared byte by byte, and the byte order of UTF-8 is the same as code point
        // order.
        std::string out = "{";
        for (const auto& [key, e] :
             v.asValueMap()) // a std::map: sorted as Python sorts str keys by code point
            out += (out.size() > 1 ? "," : "") + ("s" + hex(key)) + ":" + canonical(e);
        return out + "}";
    }
    case ht::Value::Type::NONE:
        break;
    }
    return "?";
}

TEST(PlistlibAgreement, TheReaderReadsWhatPlistlibReadsAndRefusesWhatItRefuses) {
    TempDir dir;
    const std::string script = HONEYTALE_FIXTURES "/../engine/resource/plistlib_cases.py";
    const std::string command = "python3 '" + script + "' '" + dir.path() + "'";
    // Python is probed first, so a machine without it skips the test, while a failure of the
    // script itself fails the test.
    if (std::system("python3 -c 'import plistlib' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int cases = 0, agreed = 0;
    // Lists are numbered from 000 without gaps; the first missing file of a pair ends the loop.
    for (int n = 0;; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d", n);
        auto list = ht::FileUtils::readRegularFile(dir.file(std::string(name) + ".plist"));
        auto expected = ht::FileUtils::readRegularFile(dir.file(std::string(name) + ".expected"));
        if (!list || !expected) break;
        ++cases;
        ht::LogCapture log;
        std::optional<ht::Value> root = ht::PlistReader::parse(*list, name);
        // canonical() runs just when there is a root and nothing was logged. A refusal is the word
        // "ERROR", which the expected file has to hold as well.
        const std::string got = root && log.lines().empty() ? canonical(*root) : "ERROR";
        if (got == *expected) {
            ++agreed;
        } else {
            ADD_FAILURE() << "list " << name << ":\n"
                          << *list << "\nplistlib: " << *expected << "\nreader:   " << got
                          << (log.lines().empty() ? "" : "\n  " + log.lines().front());
        }
    }
    // Without this check, a loop that ended at once would pass with 0 equal to 0.
    EXPECT_GT(cases, 300);
    EXPECT_EQ(agreed, cases);
}

} // namespace
