// Writing passwd, group and shadow entries in the files' own formats.
#include <stdio.h>

#include "passwd/database.h"

extern "C" {

int putpwent(const passwd* __restrict pw, FILE* __restrict f) noexcept {
  return fprintf(f, "%s:%s:%u:%u:%s:%s:%s\n", pw->pw_name, pw->pw_passwd, pw->pw_uid, pw->pw_gid, pw->pw_gecos,
                 pw->pw_dir, pw->pw_shell) < 0
             ? -1
             : 0;
}

int putgrent(const group* gr, FILE* f) noexcept {
  // The line goes out in several calls, so the stream lock is held from the first field through
  // the newline to keep other threads' output out of the middle.
  flockfile(f);
  int r = fprintf(f, "%s:%s:%u:", gr->gr_name, gr->gr_passwd, gr->gr_gid);
  if (gr->gr_mem)
    for (int i = 0; r >= 0 && gr->gr_mem[i]; i++) r = fprintf(f, "%s%s", i ? "," : "", gr->gr_mem[i]);
  // fputc returns the character written or EOF, which is negative, so one sign test covers it and
  // the fprintf counts.
  if (r >= 0) r = fputc('\n', f);
  funlockfile(f);
  return r < 0 ? -1 : 0;
}

int putspent(const spwd* sp, FILE* f) noexcept {
  auto text = [](const char* s) { return s ? s : ""; };
  // An unset field is -1 and must print as nothing: precision 0 with value 0 yields no digits,
  // while a real 0 gets precision 1 and prints as "0".
  auto shown = [](long v) { return v == -1 ? 0 : 1; };
  auto value = [](long v) { return v == -1 ? 0L : v; };
  bool no_flag = sp->sp_flag == static_cast<unsigned long>(-1);
  return fprintf(f, "%s:%s:%.*ld:%.*ld:%.*ld:%.*ld:%.*ld:%.*ld:%.*lu\n", text(sp->sp_namp), text(sp->sp_pwdp),
                 shown(sp->sp_lstchg), value(sp->sp_lstchg), shown(sp->sp_min), value(sp->sp_min),
                 shown(sp->sp_max), value(sp->sp_max), shown(sp->sp_warn), value(sp->sp_warn),
                 shown(sp->sp_inact), value(sp->sp_inact), shown(sp->sp_expire), value(sp->sp_expire),
                 no_flag ? 0 : 1, no_flag ? 0UL : sp->sp_flag) < 0
             ? -1
             : 0;
}

}  // extern "C"
