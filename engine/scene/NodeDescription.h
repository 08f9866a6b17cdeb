#pragma once
// A node's class name and visible properties, as the driver's `tree` command prints them.

#include <string>
#include <utility>
#include <vector>

namespace ht {

/// Filled by Node::describe and extended by subclasses (text, frame, file, enabled...).
struct NodeDescription {
    std::string className;
    /// Ordered key/value pairs, values already formatted.
    std::vector<std::pair<std::string, std::string>> fields;

    void add(const std::string& key, const std::string& value) { fields.emplace_back(key, value); }
    /// Adds a text value, quoted and with control characters escaped.
    void addText(const std::string& key, const std::string& text);
    void add(const std::string& key, int value);
    void add(const std::string& key, bool value);
    /// Adds a number printed with at most two decimals ("12", "0.5").
    void add(const std::string& key, float value);
    /// Adds "(x,y)" from two numbers.
    void addPair(const std::string& key, float x, float y);
    /// The value of a field, or "" when absent.
    std::string get(const std::string& key) const;
    /// "Class key=value key=value ...".
    std::string toString() const;

    /// Number formatting shared by the fields ("12", "-3.25").
    static std::string formatNumber(float value);
};

} // namespace ht
