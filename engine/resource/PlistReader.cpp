#include "engine/resource/PlistReader.h"

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ht {

namespace {

struct Reader {
    const std::string& source;

    // "key/sub: " for messages about a value, "" at the root.
    static std::string at(const std::string& where) { return where.empty() ? std::string() : where + ": "; }

    // Text of an element: every PCDATA and CDATA child joined (a string may mix both).
    static std::string textOf(const pugi::xml_node& node) {
        std::string out;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
        }
        return out;
    }

    static std::string trimmed(const std::string& s) {
        size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return std::string();
        size_t e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    Value integer(const pugi::xml_node& node, const std::string& where) {
        std::string text = trimmed(textOf(node));
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0') {
            log("plist: %s: %sinteger \"%s\" is not a number; using 0", source.c_str(), at(where).c_str(),
                text.c_str());
            return Value(0);
        }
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
        if (text.empty() || *end != '\0') {
            log("plist: %s: %sreal \"%s\" is not a number; using 0", source.c_str(), at(where).c_str(),
                text.c_str());
            return Value(0.0);
        }
        return Value(v);
    }

    Value value(const pugi::xml_node& node, const std::string& where) {
        std::string name = node.name();
        if (name == "dict") return Value(dict(node, where));
        if (name == "array") return Value(array(node, where));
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
            return Value(std::move(out));
        }
        log("plist: %s: %sunknown element <%s> (line %d); skipped", source.c_str(), at(where).c_str(),
            name.c_str(), lineOf(node));
        return Value();
    }

    ValueMap dict(const pugi::xml_node& node, const std::string& where) {
        ValueMap map;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string(child.name()) == "key") {
                if (haveKey)
                    log("plist: %s: %skey \"%s\" has no value (line %d)", source.c_str(), at(where).c_str(),
                        key.c_str(), lineOf(child));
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
            if (!v.isNull()) {
                if (map.count(key))
                    log("plist: %s: %sduplicate key; the later value wins", source.c_str(), at(path).c_str());
                map[key] = std::move(v);
            }
            haveKey = false;
        }
        if (haveKey)
            log("plist: %s: %skey \"%s\" has no value", source.c_str(), at(where).c_str(), key.c_str());
        return map;
    }

    ValueVector array(const pugi::xml_node& node, const std::string& where) {
        ValueVector vector;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Value v = value(child, where + "[" + std::to_string(vector.size()) + "]");
            if (!v.isNull()) vector.push_back(std::move(v));
        }
        return vector;
    }

    // pugixml keeps byte offsets only; lines are counted on demand (error paths only).
    const std::string* buffer = nullptr;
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

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

ValueMap rootMap(const std::optional<std::string>& text, const std::string& name) {
    if (!text) {
        log("plist: cannot read %s: no such file", name.c_str());
        return {};
    }
    auto root = PlistReader::parse(*text, name);
    if (!root) return {};
    if (root->getType() != Value::Type::MAP) {
        log("plist: %s: the root is not a dictionary", name.c_str());
        return {};
    }
    return std::move(root->asValueMap());
}

} // namespace

std::optional<Value> PlistReader::parse(const std::string& xml, const std::string& sourceName) {
    pugi::xml_document doc;
    pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    Reader reader{sourceName};
    reader.buffer = &xml;
    if (!result) {
        size_t offset = result.offset < 0 ? 0 : static_cast<size_t>(result.offset);
        log("plist: %s: XML error at line %d (byte %zu): %s", sourceName.c_str(), Reader::lineAt(xml, offset),
            offset, result.description());
        return std::nullopt;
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
            log("plist: %s: <plist> holds no value", sourceName.c_str());
            return std::nullopt;
        }
    } else if (std::string(top.name()) != "dict" && std::string(top.name()) != "array") {
        log("plist: %s: not a property list (root element <%s>)", sourceName.c_str(), top.name());
        return std::nullopt;
    }
    Value root = reader.value(rootElement, "");
    if (root.isNull()) return std::nullopt;
    return root;
}

ValueMap PlistReader::readMap(const std::string& assetPath) {
    auto full = FileUtils::getInstance()->fullPathFor(assetPath);
    if (!full) {
        log("plist: cannot read %s: the path is not allowed", assetPath.c_str());
        return {};
    }
    return rootMap(readWholeFile(*full), assetPath);
}

ValueVector PlistReader::readVector(const std::string& assetPath) {
    auto text = FileUtils::getInstance()->getContents(assetPath);
    if (!text) {
        log("plist: cannot read %s: no such file", assetPath.c_str());
        return {};
    }
    auto root = parse(*text, assetPath);
    if (!root) return {};
    if (root->getType() != Value::Type::VECTOR) {
        log("plist: %s: the root is not an array", assetPath.c_str());
        return {};
    }
    return std::move(root->asValueVector());
}

ValueMap PlistReader::readMapFromPath(const std::string& path) { return rootMap(readWholeFile(path), path); }

} // namespace ht
