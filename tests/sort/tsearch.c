/* The tsearch tree against a model: random insert/find/delete sequences,
 * with the tree's shape rebuilt from twalk after every step to check the
 * visit order, the depths, the search order and the height balance. */
#define _GNU_SOURCE 1
#include <search.h>
#include <stdlib.h>
#include "check.h"

enum { K = 700, BIG = 100000 };
static int values[BIG], other_values[BIG];

static long compares;
static int cmp_int(const void *a, const void *b) {
  compares++;
  int x = *(const int *)a, y = *(const int *)b;
  return (x > y) - (x < y);
}

static unsigned long long rng_state = 88172645463325252ULL;
static unsigned rng(unsigned n) {
  rng_state ^= rng_state << 13;
  rng_state ^= rng_state >> 7;
  rng_state ^= rng_state << 17;
  return (unsigned)(rng_state % n);
}

static int node_value(const void *node) { return **(const int *const *)node; }

/* The shape as seen through twalk. */
struct shape {
  int count, calls, bad_order, max_depth;
  int left[BIG], right[BIG], depth[BIG], seen[BIG], leaf_call[BIG];
  int inorder[BIG], ninorder;
  int stack[128]; /* node value at each depth of the current path */
  int root;
};
static struct shape shape, before;

static void record(const void *node, VISIT v, int depth) {
  struct shape *s = &shape;
  int k = node_value(node);
  s->calls++;
  if (depth < 0 || depth >= 128) { s->bad_order++; return; }
  if (depth > s->max_depth) s->max_depth = depth;
  if (v == preorder || v == leaf) {
    if (s->seen[k]) s->bad_order++;
    s->seen[k] = v == leaf ? 3 : 1;
    s->leaf_call[k] = v == leaf;
    s->depth[k] = depth;
    s->count++;
    s->stack[depth] = k;
    if (depth == 0) {
      s->root = k;
    } else {
      int p = s->stack[depth - 1];
      if (k < p) { if (s->left[p] >= 0) s->bad_order++; s->left[p] = k; }
      else { if (s->right[p] >= 0) s->bad_order++; s->right[p] = k; }
    }
  }
  if (v == postorder) {
    if (s->seen[k] != 1 || s->depth[k] != depth) s->bad_order++;
    s->seen[k] = 2;
  }
  if (v == endorder) {
    if (s->seen[k] != 2 || s->depth[k] != depth) s->bad_order++;
    s->seen[k] = 3;
  }
  if (v == postorder || v == leaf) s->inorder[s->ninorder++] = k;
}

static void reset_shape(int n) {
  shape.count = shape.calls = shape.bad_order = shape.max_depth = shape.ninorder = 0;
  shape.root = -1;
  for (int i = 0; i < n; i++) shape.left[i] = shape.right[i] = -1, shape.seen[i] = 0;
}

/* Height of the rebuilt subtree, or -1 when it is out of balance. */
static int balanced_height(int k) {
  if (k < 0) return 0;
  int hl = balanced_height(shape.left[k]), hr = balanced_height(shape.right[k]);
  if (hl < 0 || hr < 0 || hl - hr > 1 || hr - hl > 1) return -1;
  return (hl > hr ? hl : hr) + 1;
}

/* Walks the tree and checks it holds exactly the keys in `present`. */
static int verify(void *root, const char *present, int n, const char *when) {
  reset_shape(n);
  twalk(root, record);
  int failures = check_failures;
  int expected = 0;
  for (int i = 0; i < n; i++) expected += present[i] != 0;
  CHECK_INT(shape.count, expected);
  CHECK_INT(shape.ninorder, expected);
  CHECK_INT(shape.bad_order, 0);
  int j = 0;
  for (int i = 0; i < n; i++)
    if (present[i]) {
      if (j >= shape.ninorder || shape.inorder[j] != i) { CHECK_MSG(0, "in-order sequence differs from the model"); break; }
      j++;
    }
  for (int i = 0; i < n; i++) {
    if (!present[i]) continue;
    /* Leaves get one call, others three. */
    int internal = shape.left[i] >= 0 || shape.right[i] >= 0;
    if (shape.seen[i] != 3) { CHECK_MSG(0, "visit sequence incomplete"); break; }
    if (shape.leaf_call[i] == internal) { CHECK_MSG(0, "leaf visit for a node with children or none for a leaf"); break; }
  }
  if (expected) {
    CHECK_INT(shape.depth[shape.root], 0);
    CHECK_MSG(balanced_height(shape.root) > 0, "tree out of balance");
  }
  if (check_failures != failures) { CHECK_NOTE("  while "); CHECK_NOTE(when); CHECK_NOTE("\n"); }
  return check_failures == failures;
}

static void test_model(void) {
  static char present[K];
  void *root = NULL;
  for (int i = 0; i < K; i++) values[i] = other_values[i] = i;
  for (int step = 0; step < 40000 && check_failures < 5; step++) {
    int k = (int)rng(K), op = (int)rng(10);
    if (op < 5) {
      void *r = tsearch(&other_values[k], &root, cmp_int);
      if (present[k]) {
        /* Already there: the first key pointer stays. */
        CHECK(r && *(int **)r == &values[k]);
      } else {
        /* Inserting: use the main key. */
        void *r2 = tsearch(&values[k], &root, cmp_int);
        CHECK(r != NULL);
        CHECK(r2 == r);
        CHECK(r && *(int **)r == &other_values[k]);
        /* Swap to the main key so later checks are uniform. */
        if (r) *(int **)r = &values[k];
        present[k] = 1;
      }
    } else if (op < 8) {
      void *r = tdelete(&values[k], &root, cmp_int);
      if (present[k]) {
        CHECK(r != NULL);
        if (r && shape.root != k) {
          /* The parent of the deleted key's node, from the last walk. */
          int parent = -1;
          for (int i = 0; i < K; i++)
            if (present[i] && (shape.left[i] == k || shape.right[i] == k)) parent = i;
          CHECK_INT(node_value(r), parent);
        }
        present[k] = 0;
      } else {
        CHECK(r == NULL);
      }
      CHECK(tfind(&values[k], &root, cmp_int) == NULL);
    } else {
      void *r = tfind(&other_values[k], &root, cmp_int);
      if (present[k]) CHECK(r && *(int **)r == &values[k]);
      else CHECK(r == NULL);
    }
    if (!verify(root, present, K, op < 5 ? "inserting" : op < 8 ? "deleting" : "finding")) {
      CHECK_NOTE("  step "); CHECK_NOTE_NUM(step); CHECK_NOTE(" key "); CHECK_NOTE_NUM(k); CHECK_NOTE("\n");
    }
  }
  /* Delete everything. */
  for (int i = 0; i < K; i++)
    if (present[i]) { CHECK(tdelete(&values[i], &root, cmp_int) != NULL); present[i] = 0; }
  CHECK(root == NULL);
}

/* A missing key: tdelete returns null and the tree is the same. */
static void test_delete_missing(void) {
  static char present[K];
  void *root = NULL;
  for (int i = 0; i < K; i += 2) { tsearch(&values[i], &root, cmp_int); present[i] = 1; }
  verify(root, present, K, "filling");
  before = shape;
  void *old_root = root;
  for (int i = 1; i < K; i += 2) CHECK(tdelete(&values[i], &root, cmp_int) == NULL);
  int missing = K + 5;
  CHECK(tdelete(&missing, &root, cmp_int) == NULL);
  CHECK(root == old_root);
  verify(root, present, K, "deleting missing keys");
  int same = shape.root == before.root;
  for (int i = 0; i < K; i++) same &= shape.left[i] == before.left[i] && shape.right[i] == before.right[i];
  CHECK_MSG(same, "tdelete of a missing key changed the tree");
  tdestroy(root, NULL);
}

static int freed[BIG], nfreed;
static void free_key(void *key) { freed[nfreed++] = *(int *)key; }

/* Big trees in ascending, descending and random order stay within the
 * balance bound; tdestroy frees children before parents. */
static void test_big(void) {
  static char present[BIG];
  for (int i = 0; i < BIG; i++) values[i] = i;
  for (int order = 0; order < 3; order++) {
    void *root = NULL;
    for (int i = 0; i < BIG; i++) present[i] = 0;
    for (int i = 0; i < BIG; i++) {
      int k = order == 0 ? i : order == 1 ? BIG - 1 - i : (int)rng(BIG);
      void *r = tsearch(&values[k], &root, cmp_int);
      if (!r) { CHECK(r != NULL); break; }
      present[k] = 1;
    }
    verify(root, present, BIG, order == 0 ? "ascending" : order == 1 ? "descending" : "random");
    /* Height below 1.4405 log2(n + 2) - 0.3277: at most 23 levels (depth
     * 22) for 10^5 nodes. */
    if (shape.max_depth > 22) CHECK_INT(shape.max_depth, 22);
    /* tfind costs at most one comparison per level. */
    compares = 0;
    for (int i = 0; i < BIG; i++) {
      void *r = tfind(&values[i], &root, cmp_int);
      if ((r != NULL) != present[i]) { CHECK_MSG(0, "tfind disagrees with the model"); break; }
    }
    CHECK(compares <= 23L * BIG);
    if (order == 2) {
      /* Delete half, then destroy the rest. */
      for (int i = 0; i < BIG; i += 2)
        if (present[i]) { CHECK(tdelete(&values[i], &root, cmp_int) != NULL); present[i] = 0; }
      verify(root, present, BIG, "deleting half");
      if (shape.max_depth > 22) CHECK_INT(shape.max_depth, 22);
    }
    struct shape *s = &shape;
    nfreed = 0;
    tdestroy(root, free_key);
    CHECK_INT(nfreed, s->count);
    /* Post-order: a node goes after both of its children. */
    static int when[BIG];
    for (int i = 0; i < nfreed; i++) when[freed[i]] = i;
    int postorder_ok = 1;
    for (int i = 0; i < BIG; i++) {
      if (!present[i]) continue;
      if (s->left[i] >= 0 && when[s->left[i]] > when[i]) postorder_ok = 0;
      if (s->right[i] >= 0 && when[s->right[i]] > when[i]) postorder_ok = 0;
    }
    CHECK_MSG(postorder_ok, "tdestroy freed a node before its children");
  }
}

static int walk_calls, walk_visit, walk_depth;
static void count_walk(const void *node, VISIT v, int depth) { walk_calls++; walk_visit = v; walk_depth = depth; }

static void test_edges(void) {
  int a = 1, b = 2;
  CHECK(tsearch(&a, NULL, cmp_int) == NULL);
  CHECK(tfind(&a, NULL, cmp_int) == NULL);
  CHECK(tdelete(&a, NULL, cmp_int) == NULL);

  void *root = NULL;
  CHECK(tfind(&a, &root, cmp_int) == NULL);
  CHECK(tdelete(&a, &root, cmp_int) == NULL);
  twalk(root, count_walk);
  CHECK_INT(walk_calls, 0);

  void *n = tsearch(&a, &root, cmp_int);
  CHECK(n != NULL && root == n && *(int **)n == &a);
  twalk(root, count_walk);
  CHECK_INT(walk_calls, 1);
  CHECK_INT(walk_visit, leaf);
  CHECK_INT(walk_depth, 0);
  CHECK(tdelete(&b, &root, cmp_int) == NULL);
  CHECK(root == n);
  /* Deleting the only node empties the tree and returns non-null. */
  CHECK(tdelete(&a, &root, cmp_int) != NULL);
  CHECK(root == NULL);
  CHECK_INT(preorder, 0);
  CHECK_INT(postorder, 1);
  CHECK_INT(endorder, 2);
  CHECK_INT(leaf, 3);
}

int main(void) {
  test_edges();
  test_model();
  test_delete_missing();
  test_big();
  return check_finish();
}
