#include "PackFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace htcontent {

namespace fs = std::filesystem;

namespace {

std::string head(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

bool looksLike(FileKind kind, const std::string& b) {
    auto at = [&b](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; };
    switch (kind) {
    case FileKind::Png:
        return b.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
    case FileKind::Jpeg:
        return at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF;
    case FileKind::Mp3:
        return b.rfind("ID3", 0) == 0 || (at(0) == 0xFF && (at(1) & 0xE0) == 0xE0);
    case FileKind::Font:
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

std::optional<std::string> PackFiles::unsafe(const std::string& assetPath) {
    if (assetPath.empty()) return std::string("empty path");
    if (assetPath[0] == '/') return std::string("absolute path");
    std::istringstream parts(assetPath);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part == "..") return std::string("climbs out of the pack with \"..\"");
    }
    return std::nullopt;
}

std::string PackFiles::fullPath(const std::string& assetPath) const {
    return (fs::path(_root) / assetPath).string();
}

bool PackFiles::exists(const std::string& assetPath) const {
    if (unsafe(assetPath)) return false;
    std::error_code ec;
    return fs::is_regular_file(fullPath(assetPath), ec);
}

FileStatus PackFiles::status(const std::string& assetPath, FileKind kind) const {
    std::string cacheKey = assetPath + "\n" + std::to_string(static_cast<int>(kind));
    auto it = _probed.find(cacheKey);
    if (it != _probed.end()) return it->second;
    FileStatus result = FileStatus::Ok;
    if (unsafe(assetPath))
        result = FileStatus::Unsafe;
    else if (!exists(assetPath))
        result = FileStatus::Missing;
    else if (!looksLike(kind, head(fullPath(assetPath), 12)))
        result = FileStatus::WrongKind;
    _probed[cacheKey] = result;
    return result;
}

std::string PackFiles::fault(const std::string& assetPath, FileKind kind) const {
    switch (status(assetPath, kind)) {
    case FileStatus::Ok:
        return "";
    case FileStatus::Unsafe:
        return "unusable path (" + unsafe(assetPath).value_or("") + ")";
    case FileStatus::Missing:
        return "missing";
    case FileStatus::WrongKind:
        return "not " + describe(kind);
    }
    return "";
}

std::string PackFiles::probe(const std::string& assetPath, FileKind kind) const {
    switch (status(assetPath, kind)) {
    case FileStatus::Ok:
        return "";
    case FileStatus::Unsafe:
        return "unusable path " + assetPath + " (" + unsafe(assetPath).value_or("") + ")";
    case FileStatus::Missing:
        return "file " + assetPath + " is missing";
    case FileStatus::WrongKind:
        return "file " + assetPath + " is not " + describe(kind);
    }
    return "";
}

std::optional<std::pair<int, int>> PackFiles::pngSize(const std::string& assetPath) const {
    if (!exists(assetPath)) return std::nullopt;
    std::string b = head(fullPath(assetPath), 24);
    if (b.size() < 24 || !looksLike(FileKind::Png, b) || b.compare(12, 4, "IHDR") != 0) return std::nullopt;
    auto be32 = [&b](size_t i) {
        return (static_cast<unsigned char>(b[i]) << 24) | (static_cast<unsigned char>(b[i + 1]) << 16) |
               (static_cast<unsigned char>(b[i + 2]) << 8) | static_cast<unsigned char>(b[i + 3]);
    };
    return std::make_pair(static_cast<int>(be32(16)), static_cast<int>(be32(20)));
}

std::optional<std::string> PackFiles::read(const std::string& assetPath) const {
    if (!exists(assetPath)) return std::nullopt;
    std::ifstream in(fullPath(assetPath), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace htcontent
