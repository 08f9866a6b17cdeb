/*
 * Maps asset paths to files under one root folder and reads, checks or lists them. Lookups by
 * asset path go through fullPathFor, which refuses a path that is empty, absolute, contains a ".."
 * part or follows a link out of the root; only then is the file system asked about the file
 * itself. The root is kept both as given, to build the returned paths, and with its links
 * resolved, to compare link targets against.
 */
#include "engine/resource/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/resource/PlistReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ht {

FileUtils* FileUtils::getInstance() {
    static FileUtils utils;
    return &utils;
}

void FileUtils::setAssetRoot(const std::string& root) {
    _root = root.empty() ? "." : root;
    _realRoot = resolved(_root);
}

std::string FileUtils::resolved(const std::string& path) {
    // With a null buffer realpath allocates the result itself, so it has to be freed here after
    // copying.
    char* real = ::realpath((path.empty() ? "." : path).c_str(), nullptr);
    if (!real) return "";
    std::string result = real;
    std::free(real);
    return result;
}

// While the root still can't be resolved the stored value stays empty, so the next call tries
// again.
const std::string& FileUtils::realRoot() const {
    // A root missing when it was set is resolved once it appears.
    if (_realRoot.empty()) _realRoot = resolved(_root);
    return _realRoot;
}

std::string FileUtils::pathFault(const std::string& root, const std::string& assetPath) {
    return pathFaultUnder(root, resolved(root), assetPath);
}

std::string FileUtils::pathFaultUnder(const std::string& root, const std::string& realRoot,
                                      const std::string& assetPath) {
    if (assetPath.empty()) return "empty path";
    if (assetPath.front() == '/') return "absolute path";
    size_t start = 0;
    while (start <= assetPath.size()) {
        size_t end = assetPath.find('/', start);
        if (end == std::string::npos) end = assetPath.size();
        // Whole parts are compared, so "a/../b" is refused while "a..b" and "..." pass as ordinary
        // names.
        if (end - start == 2 && assetPath.compare(start, 2, "..") == 0)
            return "climbs out of the pack with \"..\"";
        start = end + 1;
    }
    // Links are followed as the open will follow them; the target must still be in the pack. The
    // root is resolved already, so only the path's own parts can be links: each is looked at
    // without following it, and only a path that holds a link is resolved whole.
    if (realRoot.empty()) return "";
    std::string part = (realRoot == "/" ? std::string() : realRoot) + "/" + assetPath;
    const size_t first = part.size() - assetPath.size();
    bool linked = false;
    // For root "/pack" and "img/a.png" this looks at "/pack/img", then at "/pack/img/a.png", and
    // stops at the first link or missing part.
    for (size_t end = first; end != std::string::npos && !linked;) {
        end = part.find('/', end + 1);
        // Each leading part in turn, cut off in place for the call.
        const char cut = end == std::string::npos ? '\0' : part[end];
        if (end != std::string::npos) part[end] = '\0';
        struct stat st {};
        const bool found = ::lstat(part.c_str(), &st) == 0;
        if (end != std::string::npos) part[end] = cut;
        if (!found) return ""; // missing: nothing to follow
        linked = S_ISLNK(st.st_mode);
    }
    if (!linked) return "";
    std::string target = resolved(root + "/" + assetPath);
    if (target.empty()) return "";
    // The closing slash makes the prefix end at a folder boundary; without it a target in "/pack2"
    // would count as being inside "/pack".
    std::string inside = realRoot;
    if (inside != "/") inside += "/";
    if (target.compare(0, inside.size(), inside) != 0) return "a link leads out of the pack";
    return "";
}

// The descriptor that is checked is the one that is read, so the file can't be swapped for another
// between the check and the read. The lambda fills in the reason and gives the empty result for
// each failure.
std::optional<std::string> FileUtils::readRegularFile(const std::string& path, std::string* why) {
    auto failed = [why](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // Non-blocking so that a FIFO in place of a file cannot hold the open; checked on the open file.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const char* kind = S_ISDIR(st.st_mode)    ? "a folder, not a regular file"
                           : S_ISFIFO(st.st_mode) ? "a FIFO, not a regular file"
                                                  : "not a regular file";
        ::close(fd);
        return failed(kind);
    }
    std::string bytes;
    // The size is only a hint for the allocation; the loop reads until read returns 0, so a file
    // that has grown since is still taken to its end.
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read before any data arrives is not a failure; the read is
        // repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The reason is taken before close, which may change errno.
            std::string reason = std::strerror(errno);
            ::close(fd);
            return failed(reason);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> FileUtils::fullPathFor(const std::string& assetPath) const {
    if (assetPath.empty()) return std::nullopt;
    std::string fault = pathFaultUnder(_root, realRoot(), assetPath);
    // The fault is recognised by its exact wording, so this text has to match the one
    // pathFaultUnder returns.
    if (fault == "absolute path") {
        log("file: refusing absolute asset path \"%s\"", assetPath.c_str());
        return std::nullopt;
    }
    if (!fault.empty()) {
        log("file: refusing asset path \"%s\" that leaves the asset root (%s)", assetPath.c_str(),
            fault.c_str());
        return std::nullopt;
    }
    return _root + "/" + assetPath;
}

// stat follows links, so a link to a regular file counts as existing, provided fullPathFor has
// accepted where it leads.
bool FileUtils::isFileExist(const std::string& assetPath) const {
    auto full = fullPathFor(assetPath);
    if (!full) return false;
    struct stat st {};
    return ::stat(full->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Asks about the file without opening it. The kind is tested before read permission, so a folder
// is reported as a folder even when it is also unreadable.
std::optional<std::string> FileUtils::fullPathOfFile(const std::string& assetPath, std::string* why) const {
    auto failed = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    auto full = fullPathFor(assetPath);
    if (!full) return failed("the path is not allowed");
    struct stat st {};
    if (::stat(full->c_str(), &st) != 0)
        return failed(errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return failed("a folder, not a regular file");
    if (S_ISFIFO(st.st_mode)) return failed("a FIFO, not a regular file");
    if (!S_ISREG(st.st_mode)) return failed("not a regular file");
    if (::access(full->c_str(), R_OK) != 0) return failed(std::strerror(errno));
    return full;
}

std::string FileUtils::fileFault(const std::string& assetPath) const {
    std::string why;
    // The reason is set only on failure; success gives the empty string.
    return fullPathOfFile(assetPath, &why) ? std::string() : why;
}

// Skips fullPathOfFile because readRegularFile makes the same kind checks on the opened file,
// which saves a separate stat.
std::optional<std::string> FileUtils::getContents(const std::string& assetPath, std::string* why) const {
    auto full = fullPathFor(assetPath);
    if (!full) {
        if (why) *why = "the path is not allowed";
        return std::nullopt;
    }
    return readRegularFile(*full, why);
}

ValueMap FileUtils::getValueMapFromFile(const std::string& assetPath) const {
    return PlistReader::readMap(assetPath);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& assetPath) const {
    return PlistReader::readVector(assetPath);
}

std::vector<std::string> FileUtils::listFiles(const std::string& assetDir) const {
    std::vector<std::string> names;
    std::string dir = _root;
    // The root itself is handled apart, since fullPathFor refuses an empty path.
    if (!assetDir.empty()) {
        auto full = fullPathFor(assetDir);
        if (!full) return names;
        dir = *full;
    }
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) return names;
    while (dirent* entry = ::readdir(handle)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // stat is used so that a link to a regular file is listed too; folders, other kinds and
        // links that lead nowhere are left out.
        if (::stat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Each name is checked as an asset path of its own, because a link inside an accepted
        // folder can still lead out of the root. What is listed therefore passes the same path
        // check as a later lookup.
        if (pathFaultUnder(_root, realRoot(), assetDir.empty() ? name : assetDir + "/" + name).empty())
            names.push_back(name);
    }
    ::closedir(handle);
    // readdir gives names in no particular order; sorting makes the result the same from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileUtils::directoryOf(const std::string& assetPath) {
    size_t slash = assetPath.rfind('/');
    // The slash is kept so that a sibling's name can be appended directly: "x/y/b.plist" gives
    // "x/y/", and a path without a folder gives "", which also works as a prefix.
    return slash == std::string::npos ? std::string() : assetPath.substr(0, slash + 1);
}

} // namespace ht
