#pragma once
// The ad networks' identifiers and the video app id, read from the content pack's settings list
// ("lists/settings.plist", table "settings") on first use. A missing key is a content error: one
// log line naming the file, the table and the key, and an empty text.

#include "engine/base/Ref.h"

#include <map>
#include <string>

class AdSettings : public ht::Ref {
  public:
    /// The settings list of the pack.
    static constexpr const char* kFile = "lists/settings.plist";
    /// The table inside it.
    static constexpr const char* kTable = "settings";

    static AdSettings* getInstance();

    /// The text of a key ("" when missing: logged once per key).
    const std::string& get(const std::string& key);

  private:
    AdSettings();

    std::map<std::string, std::string> _values;
    std::map<std::string, bool> _reported; // keys already logged as missing
    std::string _empty;
};
