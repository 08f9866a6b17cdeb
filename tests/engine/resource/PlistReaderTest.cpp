/*
 * Checks that property list XML turns into ht::Value trees and that bad input leaves a log message
 * naming its source. Input arrives in two ways: files read through the shared FileUtils and its
 * asset root, and strings handed straight to PlistReader::parse. An ht::LogCapture created before
 * the call under test collects the lines that are searched afterwards. Two kinds of failure are
 * kept apart: a mistake in a single entry is logged while the root is still returned, whereas
 * broken or forbidden XML yields no value at all.
 */
#include "engine/resource/PlistReader.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PlistWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using ht::Value;
using ht::ValueMap;
using ht::ValueVector;

namespace {
class PlistReaderTest : public ::testing::Test {
  protected:
    // FileUtils is a singleton, so an asset root set by one test outlives it. Setting it again
    // before each test undoes the move to a temporary directory made by the array test. The path
    // is joined by literal concatenation, which requires HONEYTALE_FIXTURES to be a string
    // literal.
    void SetUp() override { ht::FileUtils::getInstance()->setAssetRoot(HONEYTALE_FIXTURES "/engine"); }
};
} // namespace

TEST_F(PlistReaderTest, ReadsEveryTypeWithEntitiesAndUtf8Intact) {
    ht::LogCapture log;
    ValueMap map = ht::FileUtils::getInstance()->getValueMapFromFile("plist/basic.plist");
    // The streamed message is evaluated only when the expectation fails, that is when there is at
    // least one line, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    // The three escaped bytes are the UTF-8 form of one hiragana character, which must come
    // through next to the decoded entities.
    EXPECT_EQ(map["text"], Value("Tom & Jerry <3 \"quoted\" \xE3\x81\x82"));
    EXPECT_EQ(map["japanese"].asString(), "こんにちは、世界。");
    // Text made only of blanks is content and must not be trimmed away. The integer element
    // differs: there, surrounding blanks are ignored.
    EXPECT_EQ(map["spaces"], Value("  "));
    EXPECT_EQ(map["empty"], Value(""));
    EXPECT_EQ(map["cdata"], Value("a<b>&c"));
    EXPECT_EQ(map["count"].getType(), Value::Type::INTEGER);
    EXPECT_EQ(map["count"].asInt(), -42);
    EXPECT_EQ(map["ratio"].getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(map["ratio"].asDouble(), 2.5);
    EXPECT_EQ(map["yes"], Value(true));
    EXPECT_EQ(map["no"], Value(false));
    // This entry and the blob below are expected as plain strings, so a caller that needs a date
    // or raw bytes has to convert the text itself.
    EXPECT_EQ(map["when"], Value("2024-05-01T12:00:00Z"));
    EXPECT_EQ(map["blob"], Value("SGVsbG8="));

    const ValueVector& rows = map["rows"].asValueVector();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].asValueMap().at("exp").asInt(), 10);
    EXPECT_EQ(rows[0].asValueMap().at("bg").asString(), "bg_1");
    EXPECT_EQ(rows[1], Value(7));
    // The type is checked before the emptiness, because an empty array has to remain a VECTOR and
    // not turn into a null value.
    EXPECT_EQ(rows[2].getType(), Value::Type::VECTOR);
    EXPECT_TRUE(rows[2].asValueVector().empty());
    EXPECT_EQ(map["nested"].asValueMap().at("inner").getType(), Value::Type::MAP);
}

TEST_F(PlistReaderTest, MissingOrMalformedFileGivesOneLineNamingItAndAnEmptyMap) {
    struct Case {
        const char* path;
        // A fragment that the log must contain. The malformed case stops after the word column,
        // leaving the exact column open, and the path that climbs out of the root only has to be
        // named.
        const char* expected;
    } cases[] = {
        {"plist/nowhere.plist", "plist/nowhere.plist: no such file"},
        {"plist/malformed.plist", "plist/malformed.plist: XML error at line 5, column"},
        {"../outside.plist", "../outside.plist"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged by an earlier path cannot satisfy a later
        // one.
        ht::LogCapture log;
        ValueMap map = ht::FileUtils::getInstance()->getValueMapFromFile(c.path);
        EXPECT_TRUE(map.empty()) << c.path;
        EXPECT_TRUE(log.contains(c.expected))
            << c.path << ": " << (log.lines().empty() ? "" : log.lines().back());
    }
}

TEST_F(PlistReaderTest, AnXmlErrorNamesItsLineColumnAndWhatStandsThere) {
    struct Case {
        std::string xml;
        std::string expected; // lastError()
    };
    const std::vector<Case> cases = {
        {"<plist><dict>\n\t<key>a</key>\n\t<string>x</strin>\n</dict></plist>",
         "XML error at line 3, column 11 (byte 38), where it found \"</strin>\": Start-end tags mismatch"},
        {"<plist><dict>\n  <key>名前</key><string>はち</string>\n  <key>b</key><string>y</strong>\n",
         "XML error at line 3, column 24 (byte 80), where it found \"</strong>\""},
        {"<plist><dict><key>a</key>", "XML error at line 1, column 20 (byte 19), where it found \"</key>\""},
        {"<plist><dict/></plist>", ""},
        {"<plist/>", "<plist> holds no value"},
    };
    // The order of the cases matters: the well-formed list follows three failing ones, so its
    // empty lastError() also shows that a successful parse clears the error left by the previous
    // call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        ht::LogCapture log;
        ht::PlistReader::parse(c.xml, "t.plist");
        if (c.expected.empty()) {
            EXPECT_EQ(ht::PlistReader::lastError(), "");
        } else {
            // rfind with start position 0 can match only at the beginning, so this is a prefix
            // test. The expected text may therefore leave out the parser's closing description.
            EXPECT_EQ(ht::PlistReader::lastError().rfind(c.expected, 0), 0u) << ht::PlistReader::lastError();
            EXPECT_TRUE(log.contains("plist: t.plist: " + c.expected));
        }
    }
}

TEST_F(PlistReaderTest, ContentMistakesAreReportedWithTheirKeyAndSkipped) {
    struct Case {
        const char* body;
        const char* expectedLog;
        const char* key;
        // The value left in the map after the mistake: 0 for an unreadable number, the largest
        // 32-bit int for one too big, and the later of two values under a duplicate key.
        Value expected;
    } cases[] = {
        {"<key>n</key><integer>12x</integer>", "n: integer \"12x\" is not a number", "n", Value(0)},
        {"<key>big</key><integer>99999999999</integer>", "big: integer 99999999999 does not fit", "big",
         Value(2147483647)},
        {"<key>r</key><real>abc</real>", "r: real \"abc\" is not a number", "r", Value(0.0)},
        {"<key>u</key><color>red</color>", "u: unknown element <color>", "u", Value()},
        {"<key>d</key><integer>1</integer><key>d</key><integer>2</integer>", "d: duplicate key", "d",
         Value(2)},
        {"<key>lonely</key>", "key \"lonely\" has no value", "lonely", Value()},
    };
    for (const auto& c : cases) {
        ht::LogCapture log;
        std::string xml = std::string("<plist version=\"1.0\"><dict>") + c.body + "</dict></plist>";
        auto root = ht::PlistReader::parse(xml, "test.plist");
        // The mistake must not cost the whole list. The assertion ends the test here because the
        // next line dereferences the optional.
        ASSERT_TRUE(root.has_value()) << c.body;
        const ValueMap& map = root->asValueMap();
        auto it = map.find(c.key);
        // A key that is absent and a key holding a default Value count as the same, so the unknown
        // element and the lonely key pass whichever way the reader leaves them out.
        EXPECT_EQ(it == map.end() ? Value() : it->second, c.expected) << c.body;
        EXPECT_TRUE(log.contains(std::string("test.plist: ") + c.expectedLog))
            << c.body << ": " << (log.lines().empty() ? "(no log)" : log.lines().front());
    }
}

TEST_F(PlistReaderTest, RootThatIsNotAPropertyListIsRejected) {
    ht::LogCapture log;
    EXPECT_FALSE(ht::PlistReader::parse("<html><body/></html>", "page.plist").has_value());
    EXPECT_TRUE(log.contains("page.plist: not a property list (root element <html>)"));
    EXPECT_FALSE(ht::PlistReader::parse("<plist version=\"1.0\"></plist>", "empty.plist").has_value());
    EXPECT_TRUE(log.contains("empty.plist: <plist> holds no value"));
    EXPECT_FALSE(ht::PlistReader::parse("", "blank.plist").has_value());
    EXPECT_TRUE(log.contains("blank.plist: XML error at line 1"));
}

TEST_F(PlistReaderTest, ArrayRootReadsAsVectorAndNotAsMap) {
    TempDir dir;
    {
        // The stream is a temporary that is destroyed at the end of the statement, which flushes
        // and closes the file before it is read below.
        std::ofstream(dir.file("list.plist"))
            << "<plist><array><string>a</string><integer>2</integer></array></plist>";
    }
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    ht::LogCapture log;
    ValueVector v = ht::FileUtils::getInstance()->getValueVectorFromFile("list.plist");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], Value("a"));
    // The same file asked for as a dictionary gives an empty map and a log line, not a conversion.
    EXPECT_TRUE(ht::FileUtils::getInstance()->getValueMapFromFile("list.plist").empty());
    EXPECT_TRUE(log.contains("list.plist: the root is not a dictionary"));
}

TEST_F(PlistReaderTest, WriterOutputReadsBackToTheSameValues) {
    ValueMap inner{{"exp", Value(3)}, {"bg", Value("bg <&> 背景")}};
    // Values that are easily lost on the way through XML: a whole double, trailing blanks, empty
    // containers and carriage returns. XML turns a literal CR LF into LF, so "a\r\nb\rc" survives
    // only if the writer emits each CR as a character reference.
    ValueMap map{{"int", Value(-7)},
                 {"double", Value(0.1)},
                 {"whole", Value(2.0)},
                 {"float", Value(1.5f)},
                 {"flag", Value(true)},
                 {"off", Value(false)},
                 {"text", Value("line1\nline2  ")},
                 {"returns", Value("a\r\nb\rc")},
                 {"list", Value(ValueVector{Value(inner), Value(ValueVector{}), Value(ValueMap{})})}};
    std::string xml = ht::PlistWriter::toXml(Value(map));
    ht::LogCapture log;
    auto back = ht::PlistReader::parse(xml, "written.plist");
    ASSERT_TRUE(back.has_value());
    // This has to come before the failing write at the end of the test, which adds a line to the
    // same capture.
    EXPECT_TRUE(log.lines().empty());
    const ValueMap& m = back->asValueMap();
    EXPECT_EQ(m.at("int"), Value(-7));
    EXPECT_EQ(m.at("double"), Value(0.1));
    EXPECT_EQ(m.at("whole"), Value(2.0));
    // 1.5 is exact both as a float and as a double, so an exact comparison holds after the
    // widening.
    EXPECT_EQ(m.at("float").asDouble(), 1.5);
    EXPECT_EQ(m.at("flag"), Value(true));
    EXPECT_EQ(m.at("off"), Value(false));
    EXPECT_EQ(m.at("text"), Value("line1\nline2  "));
    EXPECT_EQ(m.at("returns"), Value("a\r\nb\rc"));
    EXPECT_EQ(m.at("list").asValueVector().at(0).asValueMap(), inner);
    // An empty array and an empty dictionary must keep their different types.
    EXPECT_EQ(m.at("list").asValueVector().at(1).getType(), Value::Type::VECTOR);
    EXPECT_EQ(m.at("list").asValueVector().at(2).getType(), Value::Type::MAP);

    TempDir dir;
    ASSERT_TRUE(ht::PlistWriter::writeToPath(map, dir.file("out.plist")));
    ValueMap fromFile = ht::PlistReader::readMapFromPath(dir.file("out.plist"));
    EXPECT_EQ(fromFile.at("text"), Value("line1\nline2  "));
    // The writer does not create missing directories: it returns false and logs.
    EXPECT_FALSE(ht::PlistWriter::writeToPath(map, dir.file("missing/dir/out.plist")));
    EXPECT_TRUE(log.contains("cannot write"));
}

namespace {
std::string nested(int levels, const std::string& open, const std::string& close) {
    std::string xml = "<plist>";
    for (int i = 0; i < levels; ++i)
        xml += open;
    xml += "<string>deep</string>";
    for (int i = 0; i < levels; ++i)
        xml += close;
    return xml + "</plist>";
}
} // namespace

TEST_F(PlistReaderTest, NestingIsBoundedWithANamedErrorAndNoCrash) {
    // 20,000 levels overflowed the stack; a list nested within the bound still reads.
    struct Case {
        int levels;
        const char* open;
        const char* close;
        bool reads;
    } cases[] = {
        {255, "<array>", "</array>", true},
        {128, "<dict><key>k</key>", "</dict>", true},
        {257, "<array>", "</array>", false},
        {20000, "<array>", "</array>", false},
        {20000, "<dict><key>k</key>", "</dict>", false},
    };
    // The array cases lie on both sides of the 256-level bound, 255 and 257, and the 20,000-level
    // ones must end in the same message.
    for (const auto& c : cases) {
        ht::LogCapture log;
        auto root = ht::PlistReader::parse(nested(c.levels, c.open, c.close), "deep.plist");
        EXPECT_EQ(root.has_value(), c.reads) << c.levels << " " << c.open;
        if (!c.reads) {
            EXPECT_TRUE(
                log.contains("deep.plist: nested deeper than 256 levels (line 1); the list is not read"))
                << c.levels << ": " << (log.lines().empty() ? "(no log)" : log.lines().front());
        }
    }
}

TEST_F(PlistReaderTest, MalformedListsAreRefusedWithANamedError) {
    // Each of these is refused by other readers too (Python's plistlib, Apple's plutil).
    struct Case {
        // A std::string, because the first case holds a NUL byte at which a C string would end.
        // The control character case splits its literal after \x01, since the letter b would
        // otherwise be taken as a further hex digit of the escape.
        std::string xml;
        const char* expected;
    } cases[] = {
        {std::string("<plist><dict><key>k</key><string>a") + '\0' + "b</string></dict></plist>",
         "a NUL byte at line 1 (byte 34)"},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY big \"xxxxxxxx\">]><plist><dict/></plist>",
         "entity declarations are not allowed in a property list"},
        {"<plist><dict><key><true/>k</key><string>v</string></dict></plist>", "element <true> inside <key>"},
        {"<plist><dict><key>k</key><string>a<b/>c</string></dict></plist>", "element <b> inside <string>"},
        {"<plist><dict><key>k</key><integer>1<b/>2</integer></dict></plist>", "element <b> inside <integer>"},
        {"<plist><dict><key>k</key><string>a&#0;b</string></dict></plist>",
         "reference &#0; in <string> names no character XML allows"},
        {"<plist><dict><key>k</key><string>a&#xD800;b</string></dict></plist>",
         "reference &#xD800; in <string> names no character XML allows"},
        {"<plist><dict><key>k&#x110000;</key><string>v</string></dict></plist>",
         "reference &#x110000; in <key>"},
        {"<plist><dict><key>k</key><string>&#12a;</string></dict></plist>", "reference &#12a; in <string>"},
        {"<plist><dict><key>k</key><string>a&nbsp;b</string></dict></plist>",
         "undefined entity &nbsp; in <string>"},
        {"<plist><dict><key>k</key><string>a\x01"
         "b</string></dict></plist>",
         "a control character in <string>"},
        {"<plist><dict><key>k</key><string><![CDATA[a\x02]]></string></dict></plist>",
         "a control character in <string>"},
        {"<plist><array><dict><key>k</key><string>a&#0;</string></dict></array></plist>", "(line 1)"},
    };
    for (const auto& c : cases) {
        ht::LogCapture log;
        EXPECT_FALSE(ht::PlistReader::parse(c.xml, "bad.plist").has_value()) << c.xml;
        // Exactly one line: a refused list gives a single error, with no further messages about
        // its entries. Being an assertion, it also protects the front() call below.
        ASSERT_EQ(log.lines().size(), 1u) << c.xml;
        EXPECT_TRUE(log.contains(std::string("bad.plist: ")) && log.contains(c.expected))
            << c.xml << ": " << log.lines().front();
    }
}

TEST_F(PlistReaderTest, BinaryListIsNamedAsBinary) {
    ht::LogCapture log;
    // The length 18 covers the eight characters of the header and the ten bytes after it.
    EXPECT_FALSE(ht::PlistReader::parse(std::string("bplist00\xd1\x01\x02QaQb\x08\x0b\x0d", 18), "b.plist"));
    EXPECT_TRUE(log.contains("b.plist: a binary property list; only XML property lists are read"))
        << (log.lines().empty() ? "(no log)" : log.lines().front());
}

// Accepted spellings that differ from the plainest form: hex integers in either case, a plus sign
// and blanks around a number, and numeric references beyond the 16-bit range. Inside CDATA the
// text &#0; is literal and is kept, although the same characters outside it are refused. A literal
// CR LF becomes LF, while &#13; keeps the CR.
TEST_F(PlistReaderTest, ReadsWhatOtherWritersWrite) {
    struct Case {
        const char* body;
        Value expected;
    } cases[] = {
        {"<integer>0xa</integer>", Value(10)},
        {"<integer>0XfF</integer>", Value(255)},
        {"<integer> +12 </integer>", Value(12)},
        {"<integer>0x7fffffff</integer>", Value(2147483647)},
        {"<string>&#x3042;&#12354;&lt;&amp;&gt;&quot;&apos;</string>", Value("ああ<&>\"'")},
        {"<string>&#x1F600;</string>", Value("\xF0\x9F\x98\x80")},
        {"<string>a<![CDATA[x&#0;]]>b</string>", Value("ax&#0;b")},
        {"<string>a\r\nb\tc</string>", Value("a\nb\tc")},
        {"<string>&#13;</string>", Value("\r")},
    };
    for (const auto& c : cases) {
        ht::LogCapture log;
        // The body is placed in a document with an XML declaration and a DOCTYPE. A DOCTYPE that
        // merely names an external DTD must be accepted without a log line, in contrast to one
        // that declares entities.
        std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
                                      "\"-//Apple//DTD PLIST 1.0//EN\" "
                                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                      "<plist version=\"1.0\"><dict><key>v</key>") +
                          c.body + "</dict></plist>";
        auto root = ht::PlistReader::parse(xml, "ok.plist");
        ASSERT_TRUE(root.has_value()) << c.body << ": " << (log.lines().empty() ? "" : log.lines().front());
        EXPECT_EQ(root->asValueMap().at("v"), c.expected) << c.body;
        EXPECT_TRUE(log.lines().empty()) << c.body << ": " << log.lines().front();
    }
}
