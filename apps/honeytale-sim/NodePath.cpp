/*
 * Walks a slash-separated path down from a root node, one child per step, and turns nodes into
 * text for printing and checks. find() gives each step to childAt(), while tree() and describe()
 * combine the C++ run-time type with the fields a node reports about itself. Both the "[i]" steps
 * and tree() take children from drawOrder(), so the position of a child in the printed tree is the
 * index that finds it.
 */
#include "NodePath.h"

#include "ScriptLine.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeDescription.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace ht::sim {

namespace {
NodeDescription descriptionOf(const Node* node) {
    NodeDescription d;
    node->describe(d);
    return d;
}

// Tries an index, then a tag, then a name, then a class. A step that reads as an integer is
// settled as a tag, so a child named "12" is not found by that name.
Node* childAt(const Node* parent, const std::string& step) {
    if (step.size() >= 3 && step.front() == '[' && step.back() == ']') {
        int64_t index = 0;
        if (!ScriptLine::toInteger(step.substr(1, step.size() - 2), index) || index < 0) return nullptr;
        std::vector<Node*> children = NodePath::drawOrder(parent);
        return index < static_cast<int64_t>(children.size()) ? children[static_cast<size_t>(index)] : nullptr;
    }
    int64_t tag = 0;
    if (ScriptLine::toInteger(step, tag)) {
        if (tag < INT32_MIN || tag > INT32_MAX) return nullptr;
        return parent->getChildByTag(static_cast<int>(tag));
    }
    // Names are tried on all children before classes, so a named child wins over an earlier one
    // whose class matches.
    std::vector<Node*> children = NodePath::drawOrder(parent);
    for (Node* child : children)
        if (child->getName() == step) return child;
    for (Node* child : children)
        if (NodePath::className(child) == step) return child;
    return nullptr;
}
} // namespace

Node* NodePath::find(Node* root, const std::string& path, std::string* failedStep) {
    Node* node = root;
    size_t pos = 0;
    while (node != nullptr && pos < path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        const std::string step = path.substr(pos, slash - pos);
        const size_t stepEnd = slash;
        pos = slash + 1;
        // Empty steps are skipped, so "/a//b/" finds the same node as "a/b".
        if (step.empty()) continue;
        node = childAt(node, step);
        // For "a/b/c" with no child "b" under "a", this gives "a/b".
        if (node == nullptr && failedStep != nullptr) *failedStep = path.substr(0, stepEnd);
    }
    return node;
}

std::string NodePath::className(const Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the owner must release it with free and not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    if (name.rfind("ht::", 0) == 0) name.erase(0, 4);
    return name;
}

std::string NodePath::displayClass(const Node* node) {
    std::string cls = className(node);
    const std::string engine = descriptionOf(node).className;
    if (!engine.empty() && engine != cls) cls += "(" + engine + ")";
    return cls;
}

std::string NodePath::describe(const Node* node) {
    NodeDescription d = descriptionOf(node);
    d.className = displayClass(node);
    return d.toString();
}

bool NodePath::field(const Node* node, const std::string& key, std::string& value) {
    if (key == "class") {
        value = displayClass(node);
        return true;
    }
    NodeDescription d = descriptionOf(node);
    for (const auto& [k, v] : d.fields) {
        if (k == key) {
            value = v;
            return true;
        }
    }
    return false;
}

void NodePath::tree(const Node* node, std::vector<std::string>& lines, int depth) {
    lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + describe(node));
    for (const Node* child : drawOrder(node))
        tree(child, lines, depth + 1);
}

std::vector<Node*> NodePath::drawOrder(const Node* node) {
    std::vector<Node*> children = node->getChildren();
    // Sorts a copy, so the node's own list keeps its order. The sort is stable: children equal in
    // both keys stay in list order.
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    return children;
}

} // namespace ht::sim
