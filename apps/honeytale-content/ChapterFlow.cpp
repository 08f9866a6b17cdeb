#include "ChapterFlow.h"

#include "GameFacts.h"

#include <cstdlib>
#include <sstream>

namespace htcontent {

namespace {

std::string textOf(const ht::ValueMap& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second.asString();
}

// The pointer refers into `table` and is valid only as long as that table is unchanged. A value
// that is not a map counts as missing.
const ht::ValueMap* recordOf(const ht::ValueMap& table, const std::string& key) {
    auto it = table.find(key);
    if (it == table.end() || it->second.getType() != ht::Value::Type::MAP) return nullptr;
    return &it->second.asValueMap();
}

std::string dotEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // A line break becomes the two characters \n, which Graphviz shows as a new line inside a
        // label.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

std::string ChapterFlow::commandOf(const std::string& text) {
    // The longer prefix comes first: "effect_se" also starts with "effect_", and would otherwise
    // be reported as that.
    if (text.rfind("effect_se", 0) == 0) return "effect_se";
    if (text.rfind("effect_", 0) == 0) return "effect_";
    if (text.rfind("bg_ch", 0) == 0) return "bg_ch";
    if (text.rfind("book_", 0) == 0) return "book_";
    return "";
}

bool ChapterFlow::isChoiceRow(const ht::ValueMap& row) {
    auto disp = row.find("disp");
    // A row without "disp" counts as shown.
    if (disp != row.end() && disp->second.asInt() == 1) return false;
    if (!commandOf(textOf(row, "text")).empty()) return false;
    std::string next = textOf(row, "next");
    return next == "選択肢" || next == "選択";
}

ChapterFlow ChapterFlow::fromTables(const ht::ValueMap& scene, const ht::ValueMap& message) {
    ChapterFlow flow;
    for (int n = 0;; ++n) {
        const ht::ValueMap* rec = recordOf(scene, "scene_" + std::to_string(n));
        // The numbering must have no gaps: with scene_0, scene_1 and scene_3 the flow has two
        // chapters. Stopping here is what keeps number and index equal.
        if (!rec) break;
        ChapterNode node;
        node.number = n;
        node.name = textOf(*rec, "stage_name");
        node.name2 = textOf(*rec, "stage_name2");
        auto script = message.find("stage_" + std::to_string(n));
        if (script != message.end() && script->second.getType() == ht::Value::Type::VECTOR) {
            const ht::ValueVector& rows = script->second.asValueVector();
            node.hasScript = !rows.empty();
            for (size_t i = 0; i < rows.size(); ++i) {
                const ht::ValueMap& row = rows[i].asValueMap();
                if (!isChoiceRow(row)) continue;
                node.choices.push_back(
                    {textOf(row, "text"), row.count("nextstage") ? row.at("nextstage").asInt() : -1});
                if (i + 1 < rows.size()) {
                    const ht::ValueMap& second = rows[i + 1].asValueMap();
                    node.choices.push_back({textOf(second, "text"),
                                            second.count("nextstage") ? second.at("nextstage").asInt() : -1});
                }
                break;
            }
            // The last row's "nextstage" matters only without a choice; otherwise the options
            // already say where the chapter leads.
            if (node.choices.empty() && !rows.empty()) {
                const ht::ValueMap& last = rows.back().asValueMap();
                auto ns = last.find("nextstage");
                if (ns != last.end()) {
                    std::string text = ns->second.asString();
                    if (GameFacts::isEndingMarker(text))
                        node.ending = text;
                    else
                        node.next = ns->second.asInt();
                }
            }
        }
        flow._chapters.push_back(node);
    }
    return flow;
}

std::set<int> ChapterFlow::reachableFrom(int start) const {
    std::set<int> seen;
    std::vector<int> todo = {start};
    while (!todo.empty()) {
        int c = todo.back();
        todo.pop_back();
        // The range check drops targets such as -1, and the insert fails for a chapter already
        // seen, so loops end. A start outside the flow gives an empty set.
        if (c < 0 || c >= static_cast<int>(_chapters.size()) || !seen.insert(c).second) continue;
        const ChapterNode& node = _chapters[static_cast<size_t>(c)];
        if (node.next >= 0) todo.push_back(node.next);
        for (const ChapterChoice& ch : node.choices)
            todo.push_back(ch.target);
    }
    return seen;
}

std::string ChapterFlow::toDot(const std::vector<std::vector<int>>& mapRows) const {
    std::ostringstream out;
    const int extra = static_cast<int>(_chapters.size()) - 1;
    out << "digraph honeytale {\n"
        << "  graph [rankdir=TB, fontname=\"VL Gothic\", labelloc=t, label=\"Chapter flow\", "
           "forcelabels=true];\n"
        << "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#fff3c4\", color=\"#8d5a2b\", "
           "fontname=\"VL Gothic\"];\n"
        << "  edge [color=\"#8d5a2b\", fontname=\"VL Gothic\", fontsize=10];\n";
    std::set<std::string> endings;
    std::set<int> missing;
    for (const ChapterNode& n : _chapters) {
        std::string label = std::to_string(n.number) + " " + n.name + "\n" + n.name2;
        std::string extraAttrs;
        if (n.number == 0) extraAttrs = ", penwidth=2";
        // A flow with a single chapter has no extra one, hence the test for a number above 0.
        if (n.number == extra && n.number > 0) {
            label += "\n(extra chapter: opens when every other chapter is cleared)";
            extraAttrs = ", fillcolor=\"#e1d5f5\"";
        }
        // Comes after the extra chapter's colour so that a missing script replaces it.
        if (!n.hasScript) {
            label += "\n(no script)";
            extraAttrs = ", fillcolor=\"#ffcdd2\"";
        }
        out << "  c" << n.number << " [label=\"" << dotEscape(label) << "\"" << extraAttrs << "];\n";
    }
    auto target = [&](int t) {
        // Naming a target also records it as missing when it is out of range, so the edges must be
        // written before the loop that draws the missing chapters.
        if (t < 0 || t >= static_cast<int>(_chapters.size())) missing.insert(t);
        // An unquoted Graphviz name cannot contain a minus sign, so -1 becomes "c_1".
        return "c" + std::string(t < 0 ? "_" : "") + std::to_string(t < 0 ? -t : t);
    };
    for (const ChapterNode& n : _chapters) {
        if (!n.ending.empty()) {
            endings.insert(n.ending);
            out << "  c" << n.number << " -> " << n.ending << ";\n";
        } else if (n.next >= 0) {
            out << "  c" << n.number << " -> " << target(n.next) << ";\n";
        }
        for (const ChapterChoice& ch : n.choices) {
            out << "  c" << n.number << " -> "
                << target(ch.target)
                // An xlabel is placed once the edges are laid out, clear of nodes and other labels.
                << " [style=dashed, color=\"#d9534f\", fontcolor=\"#d9534f\", xlabel=\""
                << dotEscape(ch.title) << "\"];\n";
        }
    }
    for (const std::vector<int>& row : mapRows) {
        std::string same;
        for (int entry : row) {
            // Only the low byte of an entry is the chapter: 0x0103 gives chapter 3.
            const int c = entry & 0xFF;
            if (c < static_cast<int>(_chapters.size())) same += " c" + std::to_string(c) + ";";
        }
        // Puts the chapters of one map row at the same height; a row with one entry has nothing to
        // align.
        if (row.size() > 1 && !same.empty()) out << "  { rank=same;" << same << " }\n";
    }
    // Endings are collected in a set, so one shared by several chapters is declared once.
    for (const std::string& e : endings) {
        out << "  " << e << " [shape=doubleoctagon, fillcolor=\"#f8bbd0\", label=\"" << e << "\"];\n";
    }
    for (int t : missing) {
        // target inserts t into the set being looped over, but it is already there, so the set
        // does not change.
        out << "  " << target(t) << " [fillcolor=\"#ff8a80\", label=\"" << t << " (no such chapter)\"];\n";
    }
    out << "}\n";
    return out.str();
}

} // namespace htcontent
