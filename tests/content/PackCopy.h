#pragma once
// A throw-away copy of the built demo pack that a test can damage: the lists are copied, the
// other files hard-linked (a changed file is unlinked first, so the demo pack is never written).

#include "engine/base/Value.h"

#include <filesystem>
#include <string>
#include <vector>

class PackCopy {
  public:
    /// Copies the demo pack into a fresh temporary folder named after `name`.
    explicit PackCopy(const std::string& name);
    ~PackCopy();
    PackCopy(const PackCopy&) = delete;
    PackCopy& operator=(const PackCopy&) = delete;

    const std::filesystem::path& dir() const { return _dir; }

    /// The root dictionary of a list under the pack (e.g. "lists/db_stage_parameter.plist").
    ht::ValueMap read(const std::string& list) const;
    /// Writes a list back as an XML property list.
    void write(const std::string& list, const ht::ValueMap& root);
    /// Edits a list in place.
    template <typename F> void edit(const std::string& list, F&& change) {
        ht::ValueMap root = read(list);
        change(root);
        write(list, root);
    }
    /// Row `row` of chapter `chapter` inside a message-list root.
    static ht::ValueMap& row(ht::ValueMap& messageRoot, int chapter, int row);
    static ht::ValueVector& script(ht::ValueMap& messageRoot, int chapter);

    /// Removes a file of the pack (the demo pack itself is untouched).
    void remove(const std::string& assetPath);
    /// Replaces a file of the pack with `bytes`.
    void replace(const std::string& assetPath, const std::string& bytes);

    /// Every problem line the checker reports for this copy.
    std::vector<std::string> problems() const;

  private:
    std::filesystem::path _dir;
};

/// The built demo pack.
std::filesystem::path demoPack();
