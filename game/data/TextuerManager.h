#pragma once
// The registry of sprite sheets: loads a sheet list into the sprite-frame cache the first time it
// is registered and counts the registrations, so a sheet is never loaded twice.

#include "engine/base/Ref.h"

#include <map>
#include <string>

class TextuerManager : public ht::Ref {
  public:
    /// The singleton, created on the first call.
    static TextuerManager* getInstance();

    /// Registers a sheet list (asset path of its property list); loads it on the first time.
    void addTexuer(std::string path);
    /// How often a sheet list has been registered (0 when never).
    int getTexuerCount(const std::string& path) const;

  private:
    TextuerManager() = default;

    std::map<std::string, int> _texuerCounts;
};
