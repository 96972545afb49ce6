// The items of one tree need keys of their own: a screen's table names an item's parent by its key, and FindItemNode
// finds the first item of a key. Only the rows that a list repeats may share one.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "screens/core/item_tree.h"

// Each item whose key an earlier item has, unless each of the two lies in a row that a list repeats: below their
// nearest common ancestor, each has an ancestor, or is itself an item, that has a sibling of its own key. The root
// holds no list: its children come from the screen's table, or from the dialog frame and the dialog's own.
inline std::vector<std::string> ItemsSharingAKey(const ITEM_NODE& root) {
  const auto chain = [](const ITEM_NODE* node) {
    std::vector<const ITEM_NODE*> ancestors;
    for (; node; node = node->parent) ancestors.insert(ancestors.begin(), node);
    return ancestors;
  };
  const auto isRepeated = [&root](const ITEM_NODE* node) {
    return node->parent && node->parent != &root &&
           std::count_if(node->parent->children.begin(), node->parent->children.end(),
                         [node](const Ref<ITEM_NODE>& child) { return child->key == node->key; }) > 1;
  };
  std::map<ItemKey, const ITEM_NODE*> firstOf;
  std::vector<std::string> found;
  const auto visit = [&](const auto& self, const ITEM_NODE& node) -> void {
    if (const auto [first, fresh] = firstOf.emplace(node.key, &node); !fresh) {
      const auto one = chain(first->second), other = chain(&node);
      const auto split = std::mismatch(one.begin(), one.end(), other.begin(), other.end());
      if (!std::any_of(split.first, one.end(), isRepeated) || !std::any_of(split.second, other.end(), isRepeated)) {
        char key[16];
        snprintf(key, sizeof key, "0x%X", node.key);
        found.push_back(std::string(key) + " at depth " + std::to_string(one.size() - 1) + " and " +
                        std::to_string(other.size() - 1));
      }
    }
    for (const Ref<ITEM_NODE>& child : node.children) self(self, *child);
  };
  visit(visit, root);
  return found;
}
