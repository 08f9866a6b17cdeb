/*
 * Answers questions about the files under one pack folder and words the answers for messages. The
 * status, fault and probe methods all draw on look, which tests the path, reads the file, compares
 * its first bytes and, for pictures, decodes it, stopping at the first failure. Its results are
 * kept as long as the object lives, so a file changed on disk after a look keeps its old result.
 * The exists, pngSize and read methods bypass that cache and go to the disk on each call.
 */
#include "PackFiles.h"

#include "engine/render/Image.h"
#include "engine/resource/FileUtils.h"

#include <filesystem>
#include <fstream>

namespace htcontent {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string and a short one gives just what it holds, so
// callers must check the size before indexing.
std::string head(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

bool looksLike(FileKind kind, const std::string& b) {
    // Reads past the end give 0, so a file shorter than its signature fails the comparison instead
    // of indexing out of range.
    auto at = [&b](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; };
    switch (kind) {
    case FileKind::Png:
        return b.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
    case FileKind::Jpeg:
        return at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF;
    case FileKind::Mp3:
        // Without an ID3 tag, eleven set bits must open the file: FF FB passes, while the JPEG
        // start FF D8 fails because D8 & E0 is C0.
        return b.rfind("ID3", 0) == 0 || (at(0) == 0xFF && (at(1) & 0xE0) == 0xE0);
    case FileKind::Font:
        // The explicit length 4 is needed because the signature starts with a zero byte, which
        // would otherwise end the literal at once.
        return b.rfind(std::string("\x00\x01\x00\x00", 4), 0) == 0 || b.rfind("OTTO", 0) == 0 ||
               b.rfind("true", 0) == 0 || b.rfind("ttcf", 0) == 0;
    case FileKind::Any:
        return true;
    }
    return false;
}

} // namespace

std::string describe(FileKind kind) {
    switch (kind) {
    case FileKind::Png:
        return "a PNG file";
    case FileKind::Jpeg:
        return "a JPEG file";
    case FileKind::Mp3:
        return "an MP3 file";
    case FileKind::Font:
        return "a TrueType font";
    case FileKind::Any:
        return "a file";
    }
    return "a file";
}

PackFiles::PackFiles(std::string root) : _root(std::move(root)) {}

// Joining with an absolute assetPath would drop the root, so the methods here run pathFault before
// they use the result.
std::string PackFiles::fullPath(const std::string& assetPath) const {
    return (fs::path(_root) / assetPath).string();
}

bool PackFiles::exists(const std::string& assetPath) const {
    if (!ht::FileUtils::pathFault(_root, assetPath).empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fullPath(assetPath), ec);
}

const PackFiles::Probe& PackFiles::look(const std::string& assetPath, FileKind kind) const {
    // The kind is part of the key because one path can be Ok as Any and WrongKind as Png.
    std::string cacheKey = assetPath + "\n" + std::to_string(static_cast<int>(kind));
    auto it = _probed.find(cacheKey);
    if (it != _probed.end()) return it->second;
    Probe result{FileStatus::Ok, ""};
    std::string why;
    std::optional<std::string> bytes;
    if (std::string fault = ht::FileUtils::pathFault(_root, assetPath); !fault.empty()) {
        result = {FileStatus::Unsafe, fault};
    } else if (!(bytes = ht::FileUtils::readRegularFile(fullPath(assetPath), &why))) {
        // The match is on the exact reason text from readRegularFile; if that wording changes,
        // missing files turn into Unreadable ones.
        result = why == "no such file" ? Probe{FileStatus::Missing, ""} : Probe{FileStatus::Unreadable, why};
    } else if (!looksLike(kind, bytes->substr(0, 12))) {
        result = {FileStatus::WrongKind, ""};
    } else if (kind == FileKind::Png || kind == FileKind::Jpeg) {
        // Decoded whole, by the decoder the game uses: a bad checksum or a cut body fails here.
        std::string error;
        const std::string path = fullPath(assetPath);
        if (ht::Image::load(path, &error).isEmpty()) {
            const std::string prefix = "cannot read " + path + ": ";
            // The path is cut from the decoder's message because probe puts the asset path in
            // front of the detail itself.
            if (error.rfind(prefix, 0) == 0) error = error.substr(prefix.size());
            result = {FileStatus::Damaged, error.empty() ? "it does not decode" : error};
        }
    }
    // Map entries stay in place when others are added, so the returned reference outlives later
    // looks.
    return _probed[cacheKey] = result;
}

FileStatus PackFiles::status(const std::string& assetPath, FileKind kind) const {
    return look(assetPath, kind).status;
}

std::string PackFiles::fault(const std::string& assetPath, FileKind kind) const {
    const Probe& p = look(assetPath, kind);
    switch (p.status) {
    case FileStatus::Ok:
        return "";
    case FileStatus::Unsafe:
        return "unusable path (" + p.detail + ")";
    case FileStatus::Missing:
        return "missing";
    case FileStatus::WrongKind:
        return "not " + describe(kind);
    case FileStatus::Unreadable:
        return "unreadable (" + p.detail + ")";
    case FileStatus::Damaged:
        return "damaged: it does not decode as " + describe(kind) + " (" + p.detail + ")";
    }
    return "";
}

std::string PackFiles::probe(const std::string& assetPath, FileKind kind) const {
    const std::string wrong = fault(assetPath, kind);
    if (wrong.empty()) return "";
    // An unsafe path gets its own sentence, since "file x is unusable path" would not read well.
    if (status(assetPath, kind) == FileStatus::Unsafe)
        return "unusable path " + assetPath + " (" + look(assetPath, kind).detail + ")";
    return "file " + assetPath + " is " + wrong;
}

std::optional<std::pair<int, int>> PackFiles::pngSize(const std::string& assetPath) const {
    if (!exists(assetPath)) return std::nullopt;
    std::string b = head(fullPath(assetPath), 24);
    // A PNG opens with 8 signature bytes, a 4-byte length and "IHDR", then width at 16 and height
    // at 20, so 24 bytes are enough and the picture is not decoded.
    if (b.size() < 24 || !looksLike(FileKind::Png, b) || b.compare(12, 4, "IHDR") != 0) return std::nullopt;
    // Big-endian; the bytes 00 00 02 80 give 640. The unsigned casts keep bytes of 80 and above
    // from spreading their sign over the other bits.
    auto be32 = [&b](size_t i) {
        return (static_cast<unsigned char>(b[i]) << 24) | (static_cast<unsigned char>(b[i + 1]) << 16) |
               (static_cast<unsigned char>(b[i + 2]) << 8) | static_cast<unsigned char>(b[i + 3]);
    };
    return std::make_pair(static_cast<int>(be32(16)), static_cast<int>(be32(20)));
}

std::optional<std::string> PackFiles::read(const std::string& assetPath, std::string* why) const {
    std::string reason;
    std::optional<std::string> bytes;
    if (std::string fault = ht::FileUtils::pathFault(_root, assetPath); !fault.empty())
        reason = "unusable path (" + fault + ")";
    else if (!(bytes = ht::FileUtils::readRegularFile(fullPath(assetPath), &reason)))
        reason = reason == "no such file" ? "missing" : "unreadable (" + reason + ")";
    // On success why is left untouched, so callers should test the returned optional and not the
    // text.
    if (!bytes && why) *why = reason;
    return bytes;
}

} // namespace htcontent
