// Login accounting: tarn keeps no login records.  Readers find no entry,
// writers fail with ENOTSUP, and the rest do nothing.
#include <errno.h>
#include <stddef.h>
#include <utmp.h>
#include <utmpx.h>

namespace {
// Gives both record types one failure path: errno is set and the null pointer takes the type the
// caller names.
template <typename T> T* unsupported() {
  errno = ENOTSUP;
  return nullptr;
}
}  // namespace

extern "C" {

void setutent() {}
void endutent() {}
// Null with errno left alone, so a reader sees an ordinary end of the records and not an error.
struct utmp* getutent() { return nullptr; }
struct utmp* getutid(const struct utmp*) { return nullptr; }
struct utmp* getutline(const struct utmp*) { return nullptr; }
struct utmp* pututline(const struct utmp*) { return unsupported<struct utmp>(); }
int utmpname(const char*) { return 0; }
void updwtmp(const char*, const struct utmp*) {}
void logwtmp(const char*, const char*, const char*) {}
void login(const struct utmp*) {}
int logout(const char*) { return 0; }

// result is cleared before failing, so a caller that ignores the return value holds no stale
// pointer. ENOENT marks the end of the records, while the two searches below report a miss with
// ESRCH.
int getutent_r(struct utmp*, struct utmp** result) {
  *result = nullptr;
  errno = ENOENT;
  return -1;
}
int getutid_r(const struct utmp*, struct utmp*, struct utmp** result) {
  *result = nullptr;
  errno = ESRCH;
  return -1;
}
int getutline_r(const struct utmp*, struct utmp*, struct utmp** result) {
  *result = nullptr;
  errno = ESRCH;
  return -1;
}

void setutxent() {}
void endutxent() {}
struct utmpx* getutxent() { return nullptr; }
struct utmpx* getutxid(const struct utmpx*) { return nullptr; }
struct utmpx* getutxline(const struct utmpx*) { return nullptr; }
struct utmpx* pututxline(const struct utmpx*) { return unsupported<struct utmpx>(); }
int utmpxname(const char*) { return 0; }
void updwtmpx(const char*, const struct utmpx*) {}

// The two record types share one layout.
void getutmp(const struct utmpx* from, struct utmp* to) {
  // The copy uses the size of the destination, so a difference in size would read past the source
  // or leave part of it behind; the build stops instead.
  static_assert(sizeof(struct utmp) == sizeof(struct utmpx));
  __builtin_memcpy(to, from, sizeof *to);
}
void getutmpx(const struct utmp* from, struct utmpx* to) { __builtin_memcpy(to, from, sizeof *to); }

}  // extern "C"

static_assert(sizeof(struct utmp) == 384);
// These offsets fix the binary layout: 44 to 76 leaves 32 bytes for the user, and 336 to 340
// leaves four for the session.
static_assert(offsetof(struct utmp, ut_user) == 44);
static_assert(offsetof(struct utmp, ut_host) == 76);
static_assert(offsetof(struct utmp, ut_session) == 336);
static_assert(offsetof(struct utmp, ut_tv) == 340);
static_assert(offsetof(struct utmp, ut_addr_v6) == 348);
