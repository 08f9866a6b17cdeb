#include "engine/resource/PlistReader.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/resource/FileUtils.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ht {

namespace {

// Deeper than any real list (they nest a handful of levels); bounds the reader's recursion.
constexpr int kMaxDepth = 256;

// Why the last list read was refused (parse errors only; a missing file is the caller's to say).
std::string& lastFailure() {
    static std::string why;
    return why;
}

/// Logs why a list is not read and keeps the reason for lastError().
void refuse(const std::string& source, const std::string& what) {
    lastFailure() = what;
    log("plist: %s: %s", source.c_str(), what.c_str());
}

/// Line, column (in characters) and what stands at a byte offset of the text, for an XML error.
std::string placeOf(const std::string& text, size_t offset) {
    if (offset > text.size()) offset = text.size();
    // The parser points inside a tag ("</strin>" at "strin>"); the author looks for its "<".
    for (size_t i = offset; i > 0 && offset - i < 64; --i) {
        const char c = text[i - 1];
        if (c == '>' || c == '\n') break;
        if (c == '<') {
            offset = i - 1;
            break;
        }
    }
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    int column = 1;
    for (size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    // Up to 24 characters from there, to the end of the line.
    size_t end = offset;
    for (int n = 0; end < text.size() && text[end] != '\n' && text[end] != '\r' && n < 24; ++n) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    std::string found = text.substr(offset, end - offset);
    std::string out = "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
                      std::to_string(offset) + ")";
    out += found.empty() ? std::string(", where the text ends") : ", where it found \"" + found + "\"";
    return out;
}

// Leaves out NUL, most control characters, the surrogates D800 to DFFF, and FFFE and FFFF. Numeric
// references are checked against this before they are encoded as UTF-8.
bool isXmlChar(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// State for one walk over one document. It refers to the source name and the XML text without
// owning them, so both must outlive it. Nothing is thrown on a fault: methods return whatever they
// have, and the loops and the parser look at failed() to stop and discard it.
struct Reader {
    const std::string& source;
    // The first fault that makes the whole list unreadable; the walk stops there.
    std::string error;
    // Number of dict and array elements currently open above the node being read.
    int depth = 0;

    // "key/sub: " for messages about a value, "" at the root.
    static std::string at(const std::string& where) { return where.empty() ? std::string() : where + ": "; }

    bool failed() const { return !error.empty(); }

    // Keeps the first message only, so a later fault met while the recursion unwinds can't hide
    // the cause.
    void fail(const pugi::xml_node& node, const std::string& what) {
        if (failed()) return;
        error = what + " (line " + std::to_string(lineOf(node)) + ")";
    }

    // Text of an element: every PCDATA and CDATA child joined (a string may mix both). The
    // document is parsed without entity expansion so that references are checked here as an
    // XML parser must: a reference to a character XML cannot hold, or to an undeclared entity,
    // makes the list unreadable, as does a control character or an element inside the text.
    std::string textOf(const pugi::xml_node& node) {
        // After a fault this holds only part of the text; the caller of the walk discards the
        // result by checking failed().
        std::string out;
        for (pugi::xml_node child = node.first_child(); child && !failed(); child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata) {
                decode(child, out);
            } else if (child.type() == pugi::node_cdata) {
                const char* v = child.value();
                if (controlCharacterIn(v))
                    fail(child, "a control character in <" + std::string(node.name()) + ">");
                out += v;
            } else if (child.type() == pugi::node_element) {
                fail(child, "element <" + std::string(child.name()) + "> inside <" + node.name() + ">");
            }
        }
        return out;
    }

    // Tab, line feed and carriage return are the control characters XML allows. Bytes from 0x80
    // up, which belong to UTF-8 sequences, pass because the test is made on unsigned values.
    static bool controlCharacterIn(const char* s) {
        for (; *s; ++s) {
            unsigned char c = static_cast<unsigned char>(*s);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
        }
        return false;
    }

    // Appends the text to out with its references resolved. For "a&lt;b" it copies the run "a",
    // looks up "lt" and appends "<", then copies "b" and returns at the terminator. On a fault,
    // out keeps what was decoded so far.
    void decode(const pugi::xml_node& text, std::string& out) {
        // The five entities XML predefines; a reference to another name is a fault, because
        // declarations are refused before the walk begins.
        static const struct {
            const char* name;
            char c;
        } kNamed[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
        auto inElement = [&text] { return " in <" + std::string(text.parent().name()) + ">"; };
        const char* p = text.value();
        for (;;) {
            // Plain text is copied in runs; only a reference or a control character stops a run.
            const char* run = p;
            while (static_cast<unsigned char>(*p) >= 0x20 ? *p != '&'
                                                          : (*p == '\t' || *p == '\n' || *p == '\r'))
                ++p;
            out.append(run, static_cast<size_t>(p - run));
            if (*p == '\0') return;
            if (*p != '&') {
                fail(text, "a control character" + inElement());
                return;
            }
            const char* semicolon = std::strchr(p, ';');
            if (semicolon == nullptr) {
                fail(text, "an unterminated reference" + inElement());
                return;
            }
            // The name is everything up to the next semicolon, however far away it is. A bare
            // ampersand as in "a & b;" therefore gives the name " b" and ends as an undefined
            // entity.
            const std::string ref(p + 1, semicolon);
            p = semicolon + 1;
            if (!ref.empty() && ref[0] == '#') {
                bool hex = ref.size() > 1 && ref[1] == 'x';
                std::string digits = ref.substr(hex ? 2 : 1);
                // Eight digits at most, FFFFFFFF in hexadecimal or 99999999 in decimal, fit in 32
                // bits, so strtoul can't overflow. Values beyond Unicode are then refused by
                // isXmlChar. For "#x41" the digits are "41", read in base 16 as 65, the letter A.
                bool ok = !digits.empty() && digits.size() <= 8;
                for (char d : digits)
                    ok = ok && (hex ? std::isxdigit(static_cast<unsigned char>(d)) != 0
                                    : std::isdigit(static_cast<unsigned char>(d)) != 0);
                unsigned long code = ok ? std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10) : 0;
                if (!ok || !isXmlChar(code)) {
                    fail(text, "reference &" + ref + ";" + inElement() + " names no character XML allows");
                    return;
                }
                appendUtf8(out, static_cast<char32_t>(code));
                continue;
            }
            bool known = false;
            for (const auto& n : kNamed) {
                if (ref == n.name) {
                    out += n.c;
                    known = true;
                    break;
                }
            }
            if (!known) {
                fail(text, "undefined entity &" + ref + ";" + inElement());
                return;
            }
        }
    }

    // Strips XML whitespace from both ends; text made of nothing else becomes empty, which the
    // number readers treat as not a number.
    static std::string trimmed(const std::string& s) {
        size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return std::string();
        size_t e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    // Reads a 32-bit integer and returns a usable value even for bad text: 0 when it is no number,
    // the nearest limit when it is too large. Both cases are logged, and neither makes the list
    // unreadable.
    Value integer(const pugi::xml_node& node, const std::string& where) {
        std::string text = trimmed(textOf(node));
        // Hexadecimal after "0x", as other property-list readers take it ("0xa" is 10).
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        const std::string digits = hex ? text.substr(2) : text;
        bool digitsOnly = !digits.empty();
        for (size_t i = 0; i < digits.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(digits[i]);
            // A sign counts only as the first character of a decimal number with something after
            // it: "-12" passes, "-" alone doesn't. Hexadecimal digits take no sign.
            bool sign = !hex && i == 0 && (c == '+' || c == '-') && digits.size() > 1;
            digitsOnly = digitsOnly && (sign || (hex ? std::isxdigit(c) : std::isdigit(c)));
        }
        // strtoll sets errno on overflow but doesn't clear it on success, so an old ERANGE would
        // otherwise be taken for this number's.
        errno = 0;
        long long v = digitsOnly ? std::strtoll(digits.c_str(), nullptr, hex ? 16 : 10) : 0;
        if (!digitsOnly) {
            log("plist: %s: %sinteger \"%s\" is not a number; using 0", source.c_str(), at(where).c_str(),
                text.c_str());
            return Value(0);
        }
        // ERANGE catches what overflows long long, the comparisons what fits there but not in an
        // int. On overflow strtoll returns the limit with the right sign, so the sign of v picks
        // the bound in both cases: 3000000000 becomes 2147483647.
        if (errno == ERANGE || v > INT_MAX || v < INT_MIN) {
            long long clamped = v > 0 ? INT_MAX : INT_MIN;
            log("plist: %s: %sinteger %s does not fit 32 bits; using %lld", source.c_str(), at(where).c_str(),
                text.c_str(), clamped);
            return Value(static_cast<int>(clamped));
        }
        return Value(static_cast<int>(v));
    }

    Value real(const pugi::xml_node& node, const std::string& where) {
        std::string text = trimmed(textOf(node));
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        // The whole text must be consumed, so "1.5x" gives 0 and not 1.5. Empty text needs its own
        // test, because strtod then leaves end on the terminator as if all had been read.
        if (text.empty() || *end != '\0') {
            log("plist: %s: %sreal \"%s\" is not a number; using 0", source.c_str(), at(where).c_str(),
                text.c_str());
            return Value(0.0);
        }
        return Value(v);
    }

    // Converts one element by its tag name, recursing through dict and array for containers. A
    // null result means a fault or an unknown element, and the containers leave such values out.
    // The where path serves log messages only.
    Value value(const pugi::xml_node& node, const std::string& where) {
        if (failed()) return Value();
        std::string name = node.name();
        if (name == "dict" || name == "array") {
            // Returns before depth is raised, so each increment below is matched by its decrement.
            if (depth >= kMaxDepth) {
                fail(node, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
                return Value();
            }
            ++depth;
            Value v = name == "dict" ? Value(dict(node, where)) : Value(array(node, where));
            --depth;
            return v;
        }
        if (name == "string") return Value(textOf(node));
        if (name == "integer") return integer(node, where);
        if (name == "real") return real(node, where);
        if (name == "true") return Value(true);
        if (name == "false") return Value(false);
        if (name == "date") return Value(trimmed(textOf(node)));
        if (name == "data") {
            // Base64 is wrapped over lines in most writers; keep the characters only.
            std::string text = textOf(node), out;
            for (char c : text)
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
            // The Base64 text is not decoded; the value is the encoded string without its line
            // breaks and spaces.
            return Value(std::move(out));
        }
        log("plist: %s: %sunknown element <%s> (line %d); skipped", source.c_str(), at(where).c_str(),
            name.c_str(), lineOf(node));
        return Value();
    }

    // Pairs each key element with the next element after it. Comments and stray text between them
    // are passed over, and haveKey tells whether a key is waiting for its value.
    ValueMap dict(const pugi::xml_node& node, const std::string& where) {
        ValueMap map;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child = node.first_child(); child && !failed(); child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string(child.name()) == "key") {
                if (haveKey)
                    log("plist: %s: %skey \"%s\" has no value (line %d)", source.c_str(), at(where).c_str(),
                        key.c_str(), lineOf(child));
                // When two keys follow each other, the first is dropped with a log line and the
                // second takes its place.
                key = textOf(child);
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                log("plist: %s: %s<%s> without a key (line %d); skipped", source.c_str(), at(where).c_str(),
                    child.name(), lineOf(child));
                continue;
            }
            std::string path = where.empty() ? key : where + "/" + key;
            Value v = value(child, path);
            // A null value uses up its key without storing anything, so it neither creates an
            // entry nor replaces an earlier one of the same name.
            if (!v.isNull()) {
                if (map.count(key))
                    log("plist: %s: %sduplicate key; the later value wins", source.c_str(), at(path).c_str());
                map[key] = std::move(v);
            }
            haveKey = false;
        }
        if (haveKey && !failed())
            log("plist: %s: %skey \"%s\" has no value", source.c_str(), at(where).c_str(), key.c_str());
        return map;
    }

    ValueVector array(const pugi::xml_node& node, const std::string& where) {
        ValueVector vector;
        for (pugi::xml_node child = node.first_child(); child && !failed(); child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            // The index in the path is the position the value would take in the result. Skipped
            // elements aren't counted, so after one unknown element the next still reports "[0]"
            // if nothing was stored before it.
            Value v = value(child, where + "[" + std::to_string(vector.size()) + "]");
            if (!v.isNull()) vector.push_back(std::move(v));
        }
        return vector;
    }

    // pugixml keeps byte offsets only; lines are counted on demand (error paths only).
    const std::string* buffer = nullptr;
    // Gives 0 when no buffer is set or pugixml has no offset for the node. Otherwise it scans the
    // text from the start, so the cost grows with the node's position.
    int lineOf(const pugi::xml_node& node) const {
        ptrdiff_t offset = node.offset_debug();
        if (!buffer || offset < 0) return 0;
        return lineAt(*buffer, static_cast<size_t>(offset));
    }

    static int lineAt(const std::string& text, size_t offset) {
        int line = 1;
        for (size_t i = 0; i < offset && i < text.size(); ++i)
            if (text[i] == '\n') ++line;
        return line;
    }
};

ValueMap rootMap(const std::optional<std::string>& text, const std::string& name, const std::string& why) {
    if (!text) {
        lastFailure().clear();
        log("plist: cannot read %s: %s", name.c_str(), why.c_str());
        return {};
    }
    auto root = PlistReader::parse(*text, name);
    if (!root) return {};
    if (root->getType() != Value::Type::MAP) {
        refuse(name, "the root is not a dictionary");
        return {};
    }
    return std::move(root->asValueMap());
}

} // namespace

const std::string& PlistReader::lastError() {
    return lastFailure();
}

std::optional<Value> PlistReader::parse(const std::string& xml, const std::string& sourceName) {
    lastFailure().clear();
    if (xml.rfind("bplist", 0) == 0) {
        refuse(sourceName, "a binary property list; only XML property lists are read (convert it with "
                           "\"plistutil -f xml\" or \"plutil -convert xml1\")");
        return std::nullopt;
    }
    // XML allows no NUL character. In a list of bytes (UTF-8 and the like: no NUL among the first
    // four bytes, where UTF-16 and UTF-32 show theirs) one would end the text it is in and drop
    // what follows it unseen, so the list is refused.
    if (xml.size() >= 4 && std::memchr(xml.data(), '\0', 4) == nullptr) {
        if (const void* nul = std::memchr(xml.data(), '\0', xml.size())) {
            const size_t offset = static_cast<size_t>(static_cast<const char*>(nul) - xml.data());
            refuse(sourceName, "a NUL byte at line " + std::to_string(Reader::lineAt(xml, offset)) +
                                   " (byte " + std::to_string(offset) + "); the list is not read");
            return std::nullopt;
        }
    }
    pugi::xml_document doc;
    // References are decoded (and checked) by the reader. Text that is only whitespace is kept
    // when it is an element's whole text (whitespace beside a CDATA section is not: keeping every
    // such run costs a quarter more memory on a large list).
    const unsigned options =
        (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single | pugi::parse_doctype;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size(), options);
    Reader reader{sourceName, {}, 0};
    reader.buffer = &xml;
    if (!result) {
        size_t offset = result.offset < 0 ? 0 : static_cast<size_t>(result.offset);
        refuse(sourceName, std::string("XML error at ") + placeOf(xml, offset) + ": " + result.description());
        return std::nullopt;
    }
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling()) {
        // Declared entities are how XML expands a small file into a huge one; no list needs them.
        if (child.type() == pugi::node_doctype &&
            std::string(child.value()).find("<!ENTITY") != std::string::npos) {
            refuse(sourceName, "entity declarations are not allowed in a property list (line " +
                                   std::to_string(reader.lineOf(child)) + ")");
            return std::nullopt;
        }
    }
    pugi::xml_node top = doc.document_element();
    pugi::xml_node rootElement = top;
    if (std::string(top.name()) == "plist") {
        rootElement = pugi::xml_node();
        for (pugi::xml_node child = top.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) {
                rootElement = child;
                break;
            }
        if (!rootElement) {
            refuse(sourceName, "<plist> holds no value");
            return std::nullopt;
        }
    } else if (std::string(top.name()) != "dict" && std::string(top.name()) != "array") {
        refuse(sourceName, std::string("not a property list (root element <") + top.name() + ">)");
        return std::nullopt;
    }
    Value root = reader.value(rootElement, "");
    if (reader.failed()) {
        refuse(sourceName, reader.error + "; the list is not read");
        return std::nullopt;
    }
    if (root.isNull()) return std::nullopt;
    return root;
}

ValueMap PlistReader::readMap(const std::string& assetPath) {
    std::string why;
    auto text = FileUtils::getInstance()->getContents(assetPath, &why);
    return rootMap(text, assetPath, why);
}

ValueVector PlistReader::readVector(const std::string& assetPath) {
    std::string why;
    auto text = FileUtils::getInstance()->getContents(assetPath, &why);
    if (!text) {
        lastFailure().clear();
        log("plist: cannot read %s: %s", assetPath.c_str(), why.c_str());
        return {};
    }
    auto root = parse(*text, assetPath);
    if (!root) return {};
    if (root->getType() != Value::Type::VECTOR) {
        refuse(assetPath, "the root is not an array");
        return {};
    }
    return std::move(root->asValueVector());
}

// Reads through the static file function with the path as given, not through the FileUtils
// instance that the asset readers use.
ValueMap PlistReader::readMapFromPath(const std::string& path) {
    std::string why;
    auto text = FileUtils::readRegularFile(path, &why);
    return rootMap(text, path, why);
}

} // namespace ht
