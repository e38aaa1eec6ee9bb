/*
 * Declares run-time loading of shared objects: dlopen yields a handle, dlsym looks up names in it,
 * and dlclose releases it.
 */
#ifndef _DLFCN_H
#define _DLFCN_H

#include <features.h>

#define RTLD_LAZY   1
#define RTLD_NOW    2
#define RTLD_NOLOAD 4
#define RTLD_NODELETE 4096
#define RTLD_GLOBAL 256
/* Zero, the default, so it can't be tested with a bit mask. */
#define RTLD_LOCAL  0

/* Pseudo-handles for dlsym, not results of dlopen. */
#define RTLD_NEXT    ((void *)-1)
#define RTLD_DEFAULT ((void *)0)

#define RTLD_DI_LINKMAP 2

__TARN_BEGIN_DECLS

void *dlopen(const char *, int);
void *dlsym(void *__TARN_RESTRICT, const char *__TARN_RESTRICT);
int dlclose(void *);
char *dlerror(void);

#if defined(_GNU_SOURCE) || defined(_BSD_SOURCE)
typedef struct {
  const char *dli_fname;
  void *dli_fbase;
  const char *dli_sname;
  void *dli_saddr;
} Dl_info;
int dladdr(const void *, Dl_info *);
int dlinfo(void *, int, void *);
#endif

__TARN_END_DECLS

#endif
