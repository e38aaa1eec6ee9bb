// getgrouplist and initgroups: the groups /etc/group lists a user in, plus
// those the cache daemon knows of.
#include <errno.h>
#include <grp.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "passwd/database.h"
#include "stdio/stream.h"

using namespace tarn;

namespace {

// The daemon's gid list for `user` into *list (malloc'd); its length, or -1.
long cached_groups(const char* user, gid_t** list) {
  *list = nullptr;
  int32_t h[groups_reply_words];
  cache_reply reply;
  if (cache_query(cache_groups_of_user, user, h, groups_reply_words, reply)) return -1;
  // Not found or an empty list counts as success with no groups, and *list stays null.
  if (!h[1] || h[2] <= 0) return 0;
  size_t n = static_cast<size_t>(h[2]);
  auto* l = static_cast<gid_t*>(malloc(n * sizeof(gid_t)));
  if (!l) return -1;
  if (!reply.read(l, n * sizeof(gid_t))) {
    free(l);
    return -1;
  }
  // The gids arrive in the daemon's byte order, so they need the same swap as the header.
  if (reply.swap)
    for (size_t i = 0; i < n; i++) l[i] = byte_swap(l[i]);
  *list = l;
  return static_cast<long>(n);
}

}  // namespace

extern "C" int getgrouplist(const char* user, gid_t gid, gid_t* groups, int* count) noexcept {
  cancel_off hold;
  int saved = errno;
  long room = *count;
  // gid counts as the first entry even if there is no room to store it.
  long n = 1;
  if (room >= 1) groups[0] = gid;
  gid_t* cached;
  long ncached = cached_groups(user, &cached);
  if (ncached < 0) return -1;
  FILE record;
  unsigned char buffer[file_buffer_size];
  FILE* f = open_read_only_stream("/etc/group", &record, buffer, sizeof buffer);
  // A missing group file is not an error; the answer then comes from gid and the daemon alone.
  if (!f && errno != ENOENT && errno != ENOTDIR) {
    free(cached);
    return -1;
  }
  int e = 0;
  if (f) {
    group gr;
    char* line = nullptr;
    size_t size = 0;
    char** members = nullptr;
    size_t nmembers = 0;
    group* r;
    while (!(e = group_next(f, &gr, &line, &size, &members, &nmembers, &r)) && r) {
      // The daemon's copy of a group the file has is dropped in favour of
      // the file's answer.
      for (long i = 0; i < ncached; i++)
        if (cached[i] == gr.gr_gid) cached[i] = gid;
      if (gr.gr_gid == gid) continue;  // listed first already
      for (char** m = gr.gr_mem; *m; m++)
        if (strcmp(*m, user) == 0) {
          if (n < room) groups[n] = gr.gr_gid;
          n++;
          // A user named twice in one entry counts once.
          break;
        }
    }
    free(line);
    free(members);
    fclose(f);
  }
  if (e) {
    free(cached);
    errno = e;
    return -1;
  }
  for (long i = 0; i < ncached; i++) {
    if (cached[i] == gid) continue;
    bool seen = false;
    // Compares with the earlier entries so that a gid the daemon repeats is added once.
    for (long j = 0; j < i && !seen; j++) seen = cached[j] == cached[i];
    if (seen) continue;
    if (n < room) groups[n] = cached[i];
    n++;
  }
  free(cached);
  *count = static_cast<int>(n);
  // Success, or a list that is merely too long, leaves errno as it was, whatever the missing file
  // or other calls set. *count holds the full number, so a caller with room 2 and three groups
  // gets -1 and 3 and can retry.
  errno = saved;
  return n > room ? -1 : static_cast<int>(n);
}

extern "C" int initgroups(const char* user, gid_t gid) noexcept {
  gid_t groups[32];
  int count = 32;
  // If more than 32 entries are found, this returns before setgroups and the process keeps its
  // current groups.
  if (getgrouplist(user, gid, groups, &count) < 0) return -1;
  return setgroups(static_cast<size_t>(count), groups);
}
