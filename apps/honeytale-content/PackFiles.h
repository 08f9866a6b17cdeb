#pragma once
// Looks at the files of a content pack: presence, file signatures, pictures decoded as the game
// decodes them, and picture sizes.

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace htcontent {

/// Kinds of file a pack holds, told apart by their first bytes.
enum class FileKind { Png, Jpeg, Mp3, Font, Any };

/// What a look at one file found.
enum class FileStatus { Ok, Unsafe, Missing, WrongKind, Unreadable, Damaged };

class PackFiles {
  public:
    /// `root` is the pack folder; every asset path is relative to it.
    explicit PackFiles(std::string root);

    std::string fullPath(const std::string& assetPath) const;
    bool exists(const std::string& assetPath) const;
    /// Whether the file is there, inside the pack once links are followed, readable, looks like
    /// `kind` and, for a picture, decodes whole. Results are cached.
    FileStatus status(const std::string& assetPath, FileKind kind) const;
    /// "" when the file is fine; otherwise a sentence naming it ("file x.png is missing").
    std::string probe(const std::string& assetPath, FileKind kind) const;
    /// "" when the file is fine; otherwise what is wrong with it ("missing", "not a PNG file",
    /// "unreadable (…)", "damaged (…)").
    std::string fault(const std::string& assetPath, FileKind kind) const;
    /// Width and height of a PNG file, or nullopt.
    std::optional<std::pair<int, int>> pngSize(const std::string& assetPath) const;
    /// The whole file, or nullopt when it cannot be read; `why` then says so ("missing",
    /// "unreadable (…)", "unusable path (…)").
    std::optional<std::string> read(const std::string& assetPath, std::string* why = nullptr) const;

  private:
    struct Probe {
        FileStatus status;
        std::string detail; // the reason behind Unsafe, Unreadable and Damaged
    };
    const Probe& look(const std::string& assetPath, FileKind kind) const;

    std::string _root;
    mutable std::map<std::string, Probe> _probed;
};

/// Describes a kind for messages ("a PNG file").
std::string describe(FileKind kind);

} // namespace htcontent
