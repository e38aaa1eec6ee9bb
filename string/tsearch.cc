// tsearch, tfind, tdelete, twalk and tdestroy: a height-balanced binary
// search tree.  Subtree heights of siblings differ by at most one, so the
// height stays below 1.45 log2(n + 2) and every operation runs iteratively
// over a fixed-size path on the stack.
#define _GNU_SOURCE 1
#include <search.h>
#include <stdlib.h>

// The descent records addresses of the (aligned) links of packed nodes.
#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace tarn {
namespace {

// Packed to 28 bytes so that a node takes the allocator's 32-byte slots;
// nodes come from malloc, so the links are 8-byte aligned all the same.
struct __attribute__((__packed__, __aligned__(4))) tree_node {
  const void *key;  // first: a node pointer is also a pointer to its key
  tree_node *left;
  tree_node *right;
  int height;  // a leaf is 1; an empty subtree counts 0
};
static_assert(sizeof(tree_node) == 28);

// More than the height of any tree the address space can hold.
constexpr int max_depth = 96;

inline int height(const tree_node *n) { return n ? n->height : 0; }

// The side a comparison picks, kept a real branch: the processor then runs
// ahead down the predicted side and overlaps the cache misses of successive
// levels, where a conditional move would wait for every comparison.
template <class T>
inline T pick(int sign, T left, T right) {
  if (sign < 0) return left;
  __asm__("");
  return right;
}

// Restores the balance of the subtree held in `*link` after one of its
// children changed height by one; returns how much the subtree's own height
// changed.
int rebalance(tree_node **link) {
  tree_node *n = *link;
  if (!n) return 0;
  int old_height = n->height;
  int hl = height(n->left), hr = height(n->right);
  if (hl - hr <= 1 && hr - hl <= 1) {
    n->height = (hl > hr ? hl : hr) + 1;
    return n->height - old_height;
  }
  bool left_taller = hl > hr;
  tree_node *y = left_taller ? n->left : n->right;
  tree_node *z = left_taller ? y->right : y->left;  // inner grandchild
  tree_node *x = left_taller ? y->left : y->right;  // outer grandchild
  if (height(x) < height(z)) {
    // Double rotation: z rises to the top.
    int hz = z->height;
    if (left_taller) {
      y->right = z->left;
      n->left = z->right;
      z->left = y;
      z->right = n;
    } else {
      y->left = z->right;
      n->right = z->left;
      z->right = y;
      z->left = n;
    }
    n->height = y->height = hz;
    z->height = hz + 1;
    *link = z;
  } else {
    // Single rotation: y rises, n takes over z.
    if (left_taller) {
      n->left = z;
      y->right = n;
    } else {
      n->right = z;
      y->left = n;
    }
    n->height = height(z) + 1;
    y->height = n->height + 1;
    *link = y;
  }
  return (*link)->height - old_height;
}

// Rebalances path[from], path[from-1], ..., path[0] until a subtree keeps
// its height.
void rebalance_path(tree_node ***path, int from) {
  for (int i = from; i >= 0; i--)
    if (rebalance(path[i]) == 0) break;
}

}  // namespace
}  // namespace tarn

using tarn::tree_node;

extern "C" void *tsearch(const void *key, void **rootp, int (*cmp)(const void *, const void *)) {
  if (!rootp) return nullptr;
  tree_node **path[tarn::max_depth];
  int n = 0;
  tree_node **link = reinterpret_cast<tree_node **>(rootp);
  for (;;) {
    path[n++] = link;
    tree_node *node = *link;
    if (!node) break;
    // Both children start loading while the comparison runs: one is the
    // next step, the other's height is read when rebalancing.
    __builtin_prefetch(node->left);
    __builtin_prefetch(node->right);
    int sign = cmp(key, node->key);
    if (sign == 0) return node;
    link = tarn::pick(sign, &node->left, &node->right);
  }
  tree_node *node = static_cast<tree_node *>(malloc(sizeof(tree_node)));
  if (!node) return nullptr;
  node->key = key;
  node->left = node->right = nullptr;
  node->height = 1;
  *link = node;
  tarn::rebalance_path(path, n - 2);
  return node;
}

extern "C" void *tfind(const void *key, void *const *rootp, int (*cmp)(const void *, const void *)) {
  if (!rootp) return nullptr;
  tree_node *node = *reinterpret_cast<tree_node *const *>(rootp);
  while (node) {
    // Both children start loading while the comparison runs.
    __builtin_prefetch(node->left);
    __builtin_prefetch(node->right);
    int sign = cmp(key, node->key);
    if (sign == 0) return node;
    node = tarn::pick(sign, node->left, node->right);
  }
  return nullptr;
}

extern "C" void *tdelete(const void *__restrict key, void **__restrict rootp,
                         int (*cmp)(const void *, const void *)) {
  if (!rootp) return nullptr;
  // The root pointer comes twice, so that the root's parent reads as the
  // root itself.
  tree_node **path[tarn::max_depth + 2];
  int n = 0;
  tree_node **link = reinterpret_cast<tree_node **>(rootp);
  path[n++] = link;
  tree_node *node;
  for (;;) {
    path[n++] = link;
    node = *link;
    if (!node) return nullptr;
    __builtin_prefetch(node->left);
    __builtin_prefetch(node->right);
    int sign = cmp(key, node->key);
    if (sign == 0) break;
    link = tarn::pick(sign, &node->left, &node->right);
  }
  tree_node *parent = *path[n - 2];
  tree_node *removed;
  if (node->left) {
    // Replace the key by its predecessor's and remove that node instead.
    link = &node->left;
    path[n++] = link;
    while ((*link)->right) {
      link = &(*link)->right;
      path[n++] = link;
    }
    removed = *link;
    node->key = removed->key;
    *link = removed->left;
  } else {
    removed = node;
    *link = node->right;
  }
  free(removed);
  tarn::rebalance_path(path, n - 2);
  return parent;
}

extern "C" void twalk(const void *root, void (*action)(const void *, VISIT, int)) {
  struct frame {
    const tree_node *node;
    int stage;
  };
  frame stack[tarn::max_depth];
  if (!root || !action) return;
  int top = 0;
  stack[0] = {static_cast<const tree_node *>(root), 0};
  while (top >= 0) {
    frame &f = stack[top];
    const tree_node *node = f.node;
    if (node->height == 1) {
      action(node, leaf, top);
      top--;
    } else if (f.stage == 0) {
      action(node, preorder, top);
      f.stage = 1;
      if (node->left) stack[++top] = {node->left, 0};
    } else if (f.stage == 1) {
      action(node, postorder, top);
      f.stage = 2;
      if (node->right) stack[++top] = {node->right, 0};
    } else {
      action(node, endorder, top);
      top--;
    }
  }
}

extern "C" void tdestroy(void *root, void (*free_key)(void *)) {
  struct frame {
    tree_node *node;
    int stage;
  };
  frame stack[tarn::max_depth];
  if (!root) return;
  int top = 0;
  stack[0] = {static_cast<tree_node *>(root), 0};
  while (top >= 0) {
    frame &f = stack[top];
    tree_node *node = f.node;
    if (f.stage == 0) {
      f.stage = 1;
      if (node->left) stack[++top] = {node->left, 0};
    } else if (f.stage == 1) {
      f.stage = 2;
      if (node->right) stack[++top] = {node->right, 0};
    } else {
      if (free_key) free_key(const_cast<void *>(node->key));
      free(node);
      top--;
    }
  }
}
