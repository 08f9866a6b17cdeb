#pragma once
// The asset root and file lookup under it.

#include "engine/base/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace ht {

class FileUtils {
public:
    static FileUtils* getInstance();

    /// The content pack folder every asset path is relative to.
    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return _root; }
    /// The full path of an asset, or nullopt (with a log line) when the path is absolute or
    /// climbs out of the root with "..".
    std::optional<std::string> fullPathFor(const std::string& assetPath) const;
    bool isFileExist(const std::string& assetPath) const;
    /// The whole file, or nullopt when missing or unsafe.
    std::optional<std::string> getContents(const std::string& assetPath) const;
    /// The root dictionary of a property list under the root; empty (with a log line naming the
    /// file) when it is missing or malformed.
    ValueMap getValueMapFromFile(const std::string& assetPath) const;
    /// The root array of a property list under the root; empty on the same failures.
    ValueVector getValueVectorFromFile(const std::string& assetPath) const;
    /// Names of the regular files directly in a folder under the root ("" is the root), sorted;
    /// empty when the folder is missing or the path unsafe.
    std::vector<std::string> listFiles(const std::string& assetDir) const;
    /// The folder part of an asset path ("images/a.plist" -> "images/", "a.plist" -> "").
    static std::string directoryOf(const std::string& assetPath);

private:
    std::string _root = ".";
};

} // namespace ht
