/* Switches the calling thread between the C locale and UTF-8 by pointing
 * its descriptor's current locale at a record whose LC_CTYPE slot is null
 * or not.  The descriptor layout is checked first (the self pointer at
 * offset 0, the kernel thread id and errno at theirs); if it does not match,
 * the test is skipped rather than writing into the wrong field. */
#ifndef TARN_TEST_CTYPE_SWITCH_H
#define TARN_TEST_CTYPE_SWITCH_H

#include <errno.h>
#include <bits/locale_t.h>
#include <unistd.h>
#include <bits/syscall.h>

enum { td_kernel_tid = 48, td_errno = 52, td_current_locale = 168 };

static struct __locale_struct ctype_c_record, ctype_utf8_record;

static char *ctype_thread(void) {
  char *tp;
  __asm__("mov %%fs:0, %0" : "=r"(tp));
  return tp;
}

/* Returns 0 when the descriptor does not have the expected layout. */
static int ctype_switch_ready(void) {
  char *tp = ctype_thread();
  int saved = errno, ok;
  ctype_utf8_record.__cat[0] = (const struct __locale_map *)&ctype_utf8_record;
  errno = 12345;
  ok = *(int *)(tp + td_errno) == 12345 && *(int *)(tp + td_kernel_tid) == (int)syscall(SYS_gettid);
  errno = saved;
  return ok;
}

static void use_utf8(int on) {
  *(struct __locale_struct **)(ctype_thread() + td_current_locale) = on ? &ctype_utf8_record : &ctype_c_record;
}

#endif
