#include "engine/resource/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/resource/PlistReader.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace ht {

FileUtils* FileUtils::getInstance() {
    static FileUtils utils;
    return &utils;
}

void FileUtils::setAssetRoot(const std::string& root) { _root = root.empty() ? "." : root; }

std::optional<std::string> FileUtils::fullPathFor(const std::string& assetPath) const {
    if (assetPath.empty()) return std::nullopt;
    if (assetPath.front() == '/') {
        log("file: refusing absolute asset path \"%s\"", assetPath.c_str());
        return std::nullopt;
    }
    // Reject any ".." segment: content may not climb out of the pack.
    size_t start = 0;
    while (start <= assetPath.size()) {
        size_t end = assetPath.find('/', start);
        if (end == std::string::npos) end = assetPath.size();
        if (assetPath.compare(start, end - start, "..") == 0 && end - start == 2) {
            log("file: refusing asset path \"%s\" that leaves the asset root", assetPath.c_str());
            return std::nullopt;
        }
        start = end + 1;
    }
    return _root + "/" + assetPath;
}

bool FileUtils::isFileExist(const std::string& assetPath) const {
    auto full = fullPathFor(assetPath);
    if (!full) return false;
    struct stat st {};
    return ::stat(full->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> FileUtils::getContents(const std::string& assetPath) const {
    auto full = fullPathFor(assetPath);
    if (!full) return std::nullopt;
    std::ifstream in(*full, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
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
        if (::stat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    ::closedir(handle);
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileUtils::directoryOf(const std::string& assetPath) {
    size_t slash = assetPath.rfind('/');
    return slash == std::string::npos ? std::string() : assetPath.substr(0, slash + 1);
}

} // namespace ht
