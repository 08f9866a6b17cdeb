#include "SessionFile.h"

#include <fstream>
#include <sstream>

namespace ht::session {

namespace {

std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

/// A recording's line as written: only a carriage return (a file that went through an editor)
/// goes, as a text's trailing blanks are part of its value.
std::string exact(const std::string& text) {
    return !text.empty() && text.back() == '\r' ? text.substr(0, text.size() - 1) : text;
}

} // namespace

std::string SessionFile::parse(const std::string& text, const std::string& name, SessionFile& out) {
    out = SessionFile();
    std::vector<std::string> lines;
    size_t at = 0;
    bool lastComplete = true;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(at));
            lastComplete = false;
            break;
        }
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    // The first line that is not blank or a comment says what the file is.
    size_t first = 0;
    while (first < lines.size() && (trimmed(lines[first]).empty() || trimmed(lines[first])[0] == '#'))
        ++first;
    const std::string magic = std::string(SessionHeader::kMagic) + " ";
    out.isRecording = first < lines.size() && trimmed(lines[first]).compare(0, magic.size(), magic) == 0;
    if (!out.isRecording) {
        for (size_t i = 0; i < lines.size(); ++i)
            out.body.push_back({static_cast<int>(i + 1), lines[i]});
        return "";
    }
    auto where = [&](size_t i) { return name + ":" + std::to_string(i + 1) + ": "; };
    // A recording being written when its program died may end inside a line.
    if (!lastComplete) {
        lines.pop_back();
        out.cutShort = true;
    }
    const std::string version = trimmed(lines[first]).substr(magic.size());
    if (version != std::to_string(SessionHeader::kVersion)) {
        const bool number = !version.empty() && version.find_first_not_of("0123456789") == std::string::npos;
        return where(first) + (number ? "a recording of version " + version + " (this build reads version " +
                                            std::to_string(SessionHeader::kVersion) +
                                            "; a newer honeytale-sim replays it)"
                                      : "bad version \"" + version + "\"");
    }
    out.header.version = SessionHeader::kVersion;
    size_t i = first + 1;
    for (; i < lines.size(); ++i) {
        const std::string line = exact(lines[i]);
        std::string error;
        if (!out.header.read(line, error)) break;
        if (!error.empty()) return where(i) + error;
    }
    if (out.header.packSha256.empty()) return where(first) + "the recording has no pack line";
    // The header ends with the starting store's digest; a file that stops before it was cut short.
    if (out.header.storeDigest.empty())
        return where(i > 0 ? i - 1 : 0) + "the recording was cut short in its header (before the starting store's "
                                          "digest): there is no session to replay";
    for (; i < lines.size(); ++i) {
        const std::string line = exact(lines[i]);
        if (trimmed(line).empty() || trimmed(line)[0] == '#') continue;
        if (out.ended) return where(i) + "\"" + line + "\" after the recording's end";
        if (line == "end") {
            out.ended = true;
            continue;
        }
        if (line.compare(0, 6, "store ") == 0)
            return where(i) + "a store line after the session began (the starting store comes first)";
        out.body.push_back({static_cast<int>(i + 1), line});
    }
    // A change is its lines and the digest after them: one cut off before its digest is left out.
    if (!out.ended) {
        size_t keep = out.body.size();
        while (keep > 0 && (out.body[keep - 1].text.compare(0, 7, "stored ") == 0 ||
                            out.body[keep - 1].text.compare(0, 8, "removed ") == 0))
            --keep;
        if (keep < out.body.size()) {
            out.body.resize(keep);
            out.cutShort = true;
        }
    }
    return "";
}

std::string SessionFile::load(const std::string& path, SessionFile& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot read " + path;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return "cannot read " + path;
    return parse(text.str(), path, out);
}

} // namespace ht::session
