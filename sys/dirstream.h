// The directory stream behind DIR.
#pragma once
#include <dirent.h>

struct __dirstream {
  long tell_position;      // d_off of the last entry returned
  int fd;
  int buf_pos;             // offset of the next entry in buf
  int buf_end;             // valid bytes in buf
  volatile int lock;       // guards readdir_r, rewinddir, seekdir
  alignas(8) char buf[2048];
};
