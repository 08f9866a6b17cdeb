#pragma once
// The store as a recorded session writes it: every key as one "KEY TYPE VALUE" text, in key order.

#include "engine/storage/UserDefault.h"

#include <map>
#include <string>
#include <vector>

namespace ht::session {

/// KEY is written bare, or double-quoted (with \" \\ \n \r \t) when it holds a blank, a quote, a
/// '#', a backslash or a control character, or is empty; TYPE is int, double, bool or string;
/// VALUE is what the driver's `save` prints (texts with \\ \n \r escaped), to the line's end.
class StoreState {
  public:
    /// One key that differs between two states.
    struct Change {
        std::string key;
        bool removed = false;
        std::string text; ///< the entry's text in the later state ("" when removed)
    };

    /// What the store (UserDefault) holds now.
    static StoreState current();
    /// The text of an entry.
    static std::string entryText(const StoreEntry& entry);
    /// Reads an entry's text; false with what is wrong in `error`.
    static bool parseEntry(const std::string& text, StoreEntry& out, std::string& error);
    /// A key as written in an entry's text (quoted when it must be).
    static std::string quoteKey(const std::string& key);

    /// Sets a key from an entry's text; false (and nothing changed) when the text is bad.
    bool set(const std::string& text, std::string& error);
    void remove(const std::string& key) { _entries.erase(key); }
    /// Key -> entry text.
    const std::map<std::string, std::string>& entries() const { return _entries; }
    /// The first 16 hexadecimal digits of the SHA-256 of every entry's text and a line break,
    /// in key order.
    std::string digest() const;
    /// The keys to set or remove to go from this state to `later`, in key order.
    std::vector<Change> changesTo(const StoreState& later) const;
    /// Makes the store (UserDefault) hold exactly these entries, in one transaction; "" or what failed.
    std::string writeToStore() const;

    bool operator==(const StoreState& other) const { return _entries == other._entries; }
    bool operator!=(const StoreState& other) const { return !(*this == other); }

  private:
    std::map<std::string, std::string> _entries;
};

} // namespace ht::session
