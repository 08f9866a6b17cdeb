/*
 * Joins the non-empty parts with ": ", so file "a", key "k" and message "m" without a where give
 * a: "k": m.
 */
#include "Problem.h"

namespace htcontent {

std::string Problem::str() const {
    std::string out = file;
    auto part = [&out](const std::string& s) {
        if (s.empty()) return;
        if (!out.empty()) out += ": ";
        out += s;
    };
    part(where);
    part(key.empty() ? std::string() : "\"" + key + "\"");
    part(message);
    return out;
}

} // namespace htcontent
