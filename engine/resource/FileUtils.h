#pragma once
// The asset root and file lookup under it.

#include <optional>
#include <string>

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

private:
    std::string _root = ".";
};

} // namespace ht
