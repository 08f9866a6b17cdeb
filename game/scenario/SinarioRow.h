#pragma once
// One row of a chapter's script as the scenario player and the book pages read it. A key the row
// lacks reads as 0 or "" and is reported once as a content error naming the chapter, the row and
// the key, e.g.
//   content error: lists/db_message_parameter.plist: message/stage_3[5]: key "exp" missing

#include "engine/base/Value.h"

#include <string>

class SinarioRow {
  public:
    /// Row `index` of chapter `stage` (the end marker {"disp": -1} when out of range).
    static SinarioRow read(int stage, int index);

    SinarioRow(int stage, int index, ht::ValueMap values);

    /// An integer key (a numeric text converts); 0 and a report when missing.
    int getInt(const char* key) const;
    /// A text key (a number converts); "" and a report when missing.
    std::string getText(const char* key) const;
    /// True when the row carries the key.
    bool has(const char* key) const;

    int getStage() const { return _stage; }
    int getIndex() const { return _index; }
    /// "message/stage_3[5]", for content-error lines.
    std::string where() const;

    /// Writes one content-error line about this row ("content error: <file>: <where>: <what>"),
    /// once per distinct line in the process.
    void reportError(const std::string& what) const;

    /// The file the rows come from.
    static constexpr const char* kFile = "lists/db_message_parameter.plist";

    /// True when `text` begins with `prefix` (byte for byte).
    static bool startsWith(const std::string& text, const char* prefix);
    /// The decimal number at byte `offset` of `text`, read like C's atoi (0 past the end or
    /// without digits).
    static int numberAt(const std::string& text, size_t offset);

  private:
    const ht::Value* find(const char* key) const;

    int _stage;
    int _index;
    ht::ValueMap _values;
};
