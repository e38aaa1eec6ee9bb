// The file-action records behind posix_spawn_file_actions_t.
#pragma once

#include <spawn.h>

namespace tarn {

enum : int { action_close = 1, action_dup2 = 2, action_open = 3, action_chdir = 4, action_fchdir = 5 };

// One action; the object's list starts at the newest and runs oldest first.
struct spawn_action {
  spawn_action* older;
  spawn_action* newer;
  int op;
  int fd;
  int src_fd;      // dup2 source
  int open_flags;
  int open_mode;
  char path[];     // open and chdir
};

inline spawn_action*& newest_action(posix_spawn_file_actions_t* fa) {
  return *reinterpret_cast<spawn_action**>(&fa->__actions);
}
inline spawn_action* newest_action(const posix_spawn_file_actions_t* fa) {
  return static_cast<spawn_action*>(fa->__actions);
}

}  // namespace tarn
