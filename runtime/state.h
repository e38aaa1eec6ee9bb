// The process-wide runtime record.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <bits/locale_t.h>

namespace tarn {

struct tls_image_record;

struct runtime_state_record {
  char threads_possible;
  char multithreaded;
  char secure_mode;
  volatile signed char lock_mode;
  int extra_threads;
  uintptr_t* aux_vector;
  tls_image_record* tls_images;
  size_t static_tls_size;
  size_t static_tls_align;
  size_t tls_module_count;
  size_t system_page_size;
  __locale_struct default_locale;
};

extern runtime_state_record runtime_state;

extern uintptr_t at_sysinfo_value;
extern volatile int abort_lock;
extern int eintr_reportable;

// Ends the process at once with a trapping instruction; no output, no handler.
[[noreturn]] inline void crash() {
  for (;;) asm volatile("hlt");
}

}  // namespace tarn
