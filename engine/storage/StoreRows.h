#pragma once
// The store file's table of values read into entries, each value as its row's type.

#include "engine/storage/StoreEntry.h"

#include <vector>

struct sqlite3;

namespace ht {

/// Reads the rows of the table of values. A value of another form that means one value of its
/// type is converted ("true", 1.0, "12"); the rest is logged with its key, read as the type's zero
/// and marked damaged. An unknown type reads as a text (logged).
class StoreRows {
  public:
    /// Every row, in key order; the last SQLite step code (SQLITE_DONE when all were read; on any
    /// other code `rows` is empty).
    static int readAll(sqlite3* db, std::vector<StoreEntry>& rows);
};

} // namespace ht
