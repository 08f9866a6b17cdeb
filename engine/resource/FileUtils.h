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
    /// The full path of an asset, or nullopt (with a log line) when the path is absolute,
    /// climbs out of the root with "..", or leads out of it through a symbolic link.
    std::optional<std::string> fullPathFor(const std::string& assetPath) const;
    bool isFileExist(const std::string& assetPath) const;
    /// "" when the asset is a regular file inside the root; otherwise why it cannot be read ("no
    /// such file", "a FIFO, not a regular file", "the path is not allowed", the system's reason).
    std::string fileFault(const std::string& assetPath) const;
    /// The full path of an asset that is a regular file inside the root (one lookup: what
    /// fileFault checks, and the path to open); nullopt with `why` (when given) set as fileFault
    /// says otherwise.
    std::optional<std::string> fullPathOfFile(const std::string& assetPath, std::string* why = nullptr) const;
    /// The whole file, or nullopt when missing, unsafe or not a regular file; `why` (when given)
    /// then says which ("no such file", "a FIFO, not a regular file", the system's reason).
    std::optional<std::string> getContents(const std::string& assetPath, std::string* why = nullptr) const;
    /// The root dictionary of a property list under the root; empty (with a log line naming the
    /// file) when it is missing or malformed.
    ValueMap getValueMapFromFile(const std::string& assetPath) const;
    /// The root array of a property list under the root; empty on the same failures.
    ValueVector getValueVectorFromFile(const std::string& assetPath) const;
    /// Names of the regular files directly in a folder under the root ("" is the root), sorted;
    /// empty when the folder is missing or the path unsafe.
    std::vector<std::string> listFiles(const std::string& assetDir) const;
    /// Why `assetPath` may not be opened under `root`, or "" when it may: "empty path",
    /// "absolute path", "climbs out of the pack with \"..\"", or, once links are followed, "a
    /// link leads out of the pack". A path that does not resolve (missing) is not a fault here.
    static std::string pathFault(const std::string& root, const std::string& assetPath);
    /// The whole of a regular file, or nullopt with `why` set. Opening never blocks (a FIFO or a
    /// device is refused, not read).
    static std::optional<std::string> readRegularFile(const std::string& path, std::string* why = nullptr);
    /// The folder part of an asset path ("images/a.plist" -> "images/", "a.plist" -> "").
    static std::string directoryOf(const std::string& assetPath);

  private:
    /// The path with every link followed, or "" when it does not resolve.
    static std::string resolved(const std::string& path);
    /// pathFault with the root already resolved (once per root, not once per lookup).
    static std::string pathFaultUnder(const std::string& root, const std::string& realRoot,
                                      const std::string& assetPath);
    const std::string& realRoot() const;

    std::string _root = ".";
    mutable std::string _realRoot;
};

} // namespace ht
