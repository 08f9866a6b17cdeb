#pragma once
// Finding nodes by path from the running scene and describing them, for the driver's `tree`,
// `tap-node` and `expect-node`.

#include <string>
#include <vector>

namespace ht {
class Node;
}

namespace ht::sim {

class NodePath {
  public:
    /// The node at `path` below `root`. Steps are separated by "/": a tag ("1004"), a child
    /// index in draw order ("[0]"), else a node name or a class name ("TopScene"). "" is `root`.
    /// Null when a step matches no child; `failedStep` then holds the path up to that step.
    static Node* find(Node* root, const std::string& path, std::string* failedStep = nullptr);
    /// The node's C++ class without the engine namespace ("TopScene", "Sprite").
    static std::string className(const Node* node);
    /// The class as `tree` prints it: "Sprite", or "TopScene(Layer)" when the engine part differs.
    static std::string displayClass(const Node* node);
    /// One line: displayed class, then the node's description fields.
    static std::string describe(const Node* node);
    /// The value of one description field ("visible", "text", ...); "class" is displayClass().
    /// False when the node has no such field.
    static bool field(const Node* node, const std::string& key, std::string& value);
    /// `node` and its subtree, one line each, indented two spaces per level below `depth`.
    static void tree(const Node* node, std::vector<std::string>& lines, int depth = 0);
    /// The children in draw order (z, then insertion), without sorting the node itself.
    static std::vector<Node*> drawOrder(const Node* node);
};

} // namespace ht::sim
