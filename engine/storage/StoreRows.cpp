/*
 * Turns the rows of the kv table into typed store entries. readAll steps through the query in key
 * order and resolves each row's type name, then readValue converts the value column according to
 * the storage class SQLite reports for it. A value with no reading in its type does not stop the
 * load: it is logged, zeroed and flagged damaged. A failing SQLite call empties the result
 * instead, so a caller is not handed a partial table.
 */
#include "engine/storage/StoreRows.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ht {

namespace {

// Matching is case-sensitive, and a null or unmatched name leaves type untouched, so the caller
// has to pick one itself.
bool typeFromName(const char* name, StoreEntry::Type& type) {
    for (int i = 0; i < 4; ++i)
        if (name && std::strcmp(name, StoreEntry::typeName(static_cast<StoreEntry::Type>(i))) == 0) {
            type = static_cast<StoreEntry::Type>(i);
            return true;
        }
    return false;
}

bool parseInt64(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll reports overflow through errno and does not reset it on success, so an older error
    // would look like a failed parse.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    // The parse must reach the terminator: "12" passes, "12.0" stops at the dot and fails. strtoll
    // skips leading spaces, so those are refused separately.
    return errno == 0 && end && *end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]));
}

bool parseDouble(const std::string& text, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What a column holds, for a log line: NULL, a number, or a quoted text cut to a readable length.
std::string describeColumn(sqlite3_stmt* stmt, int col) {
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL:
        return "NULL";
    case SQLITE_BLOB:
        return "a blob of " + std::to_string(sqlite3_column_bytes(stmt, col)) + " bytes";
    case SQLITE_TEXT: {
        std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                         static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
        if (text.size() > 40) text = text.substr(0, 40) + "...";
        return "the text \"" + text + "\"";
    }
    default:
        return reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    }
}

// A stored value read as its row's type. Other forms that mean one value of the type are
// converted ("true", 1.0, "12"); the rest is logged with the key and read as the type's zero.
void readValue(sqlite3_stmt* stmt, int col, StoreEntry& row) {
    // Taken once, up front: asking SQLite for a number as text converts the column, and its
    // reported type is undefined after that.
    const int kind = sqlite3_column_type(stmt, col);
    std::string text;
    if (kind == SQLITE_TEXT || kind == SQLITE_BLOB) {
        const void* bytes = kind == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, col))
                                                : sqlite3_column_blob(stmt, col);
        // SQLite returns a null pointer for a zero-length blob, which must not reach assign.
        text.assign(bytes ? static_cast<const char*>(bytes) : "",
                    static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
    }
    // Returns void, so a case can log, zero the entry and leave in one return statement. Clearing
    // whole as well keeps the 64-bit reading at zero too.
    auto unreadable = [&](Value zero, const char* as) {
        log("store: key \"%s\" (%s) holds %s; read as %s", row.key.c_str(), StoreEntry::typeName(row.type),
            describeColumn(stmt, col).c_str(), as);
        row.value = std::move(zero);
        row.whole = 0;
        row.damaged = true;
    };
    switch (row.type) {
    case StoreEntry::Type::INT: {
        long long whole = 0;
        bool number = false;
        if (kind == SQLITE_INTEGER) {
            whole = sqlite3_column_int64(stmt, col);
            number = true;
        } else if (kind == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(stmt, col);
            // 1.0 counts as the whole number 1, 1.5 does not. The bound stays below 2^63 (about
            // 9.22e18), because casting a larger double to long long is undefined.
            number = std::floor(d) == d && std::fabs(d) < 9e18;
            whole = number ? static_cast<long long>(d) : 0;
        } else if (kind == SQLITE_TEXT) {
            number = parseInt64(text, whole);
        }
        if (!number) return unreadable(Value(0), "0");
        row.whole = whole;
        // 3000000000 gives the value 2147483647, while whole keeps the stored number for 64-bit
        // reads.
        row.value = Value(static_cast<int>(whole > INT_MAX ? INT_MAX : whole < INT_MIN ? INT_MIN : whole));
        return;
    }
    case StoreEntry::Type::DOUBLE: {
        double d = 0;
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) {
            row.value = Value(sqlite3_column_double(stmt, col));
            return;
        }
        if (kind == SQLITE_TEXT && parseDouble(text, d)) {
            row.value = Value(d);
            return;
        }
        return unreadable(Value(0.0), "0");
    }
    case StoreEntry::Type::BOOL: {
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) {
            row.value = Value(sqlite3_column_double(stmt, col) != 0.0);
            return;
        }
        const std::string word = lower(text);
        double d = 0;
        // Text is tried as a word in any letter case, then as a number: "YES" is true, "0.0"
        // false, "2" true. A blob matches neither and is unreadable.
        if (kind == SQLITE_TEXT) {
            if (word == "true" || word == "yes" || word == "false" || word == "no") {
                row.value = Value(word == "true" || word == "yes");
                return;
            }
            if (parseDouble(text, d)) {
                row.value = Value(d != 0.0);
                return;
            }
        }
        return unreadable(Value(false), "false");
    }
    case StoreEntry::Type::STRING:
        if (kind == SQLITE_NULL) return unreadable(Value(std::string()), "\"\"");
        // A number is rendered by SQLite, so a stored 12 becomes "12"; text and blob bytes are
        // taken as they are.
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT)
            row.value = Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col))));
        else
            row.value = Value(text);
        return;
    }
}

// Every row of the table of values, read as its type; the step's last code (SQLITE_DONE when all read).
} // namespace

int StoreRows::readAll(sqlite3* db, std::vector<StoreEntry>& rows) {
    rows.clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv ORDER BY key", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* typeText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        // A NULL key could not be looked up, so its row is skipped without a log line.
        if (!key) continue;
        StoreEntry row;
        row.key = key;
        if (!typeFromName(typeText, row.type)) {
            log("store: key \"%s\" has the unknown type \"%s\"; read as a text", key,
                typeText ? typeText : "");
            row.type = StoreEntry::Type::STRING;
        }
        readValue(stmt, 2, row);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    // Any code but SQLITE_DONE means the stepping broke off early, so the rows gathered so far are
    // dropped.
    if (rc != SQLITE_DONE) rows.clear();
    return rc;
}

} // namespace ht
