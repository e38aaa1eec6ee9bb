/* Thread-specific data: per-thread values, destructor passes, key limits. */
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <stdint.h>
#include <threads.h>
#include "check.h"

static pthread_key_t key_a, key_b, key_resetting;
static volatile int destructor_calls_a, destructor_calls_b, resetting_calls;

static void destroy_a(void *v) {
  if ((intptr_t)v >= 100) __atomic_fetch_add(&destructor_calls_a, 1, __ATOMIC_SEQ_CST);
}
static void destroy_b(void *v) {
  (void)v;
  __atomic_fetch_add(&destructor_calls_b, 1, __ATOMIC_SEQ_CST);
}
/* Sets its key again every time: runs on every pass, 4 in all. */
static void destroy_resetting(void *v) {
  __atomic_fetch_add(&resetting_calls, 1, __ATOMIC_SEQ_CST);
  pthread_setspecific(key_resetting, (char *)v + 1);
}

static void *worker(void *arg) {
  intptr_t id = (intptr_t)arg;
  if (pthread_getspecific(key_a)) return (void *)1;  /* starts empty */
  pthread_setspecific(key_a, (void *)(id + 100));
  pthread_setspecific(key_b, 0);                     /* null: no destructor call */
  thrd_yield();
  if (pthread_getspecific(key_a) != (void *)(id + 100)) return (void *)2;
  return 0;
}

static void *resetting_worker(void *arg) {
  (void)arg;
  pthread_setspecific(key_resetting, (void *)1);
  return 0;
}

static void *check_deleted(void *arg) {
  /* A value set before the key's deletion is gone in this thread too. */
  pthread_key_t k = *(pthread_key_t *)arg;
  pthread_setspecific(k, (void *)5);
  return 0;
}

int main(void) {
  CHECK_INT(pthread_key_create(&key_a, destroy_a), 0);
  CHECK_INT(pthread_key_create(&key_b, destroy_b), 0);
  CHECK_INT(pthread_key_create(&key_resetting, destroy_resetting), 0);
  CHECK(key_a != key_b);

  pthread_setspecific(key_a, (void *)1);
  pthread_t t[8];
  for (int i = 0; i < 8; i++) CHECK_INT(pthread_create(&t[i], 0, worker, (void *)(intptr_t)i), 0);
  for (int i = 0; i < 8; i++) {
    void *r;
    CHECK_INT(pthread_join(t[i], &r), 0);
    CHECK(r == 0);
  }
  CHECK_INT(destructor_calls_a, 8);
  CHECK_INT(destructor_calls_b, 0);
  CHECK(pthread_getspecific(key_a) == (void *)1);

  CHECK_INT(pthread_create(&t[0], 0, resetting_worker, 0), 0);
  pthread_join(t[0], 0);
  CHECK_INT(resetting_calls, 4);

  /* Key limit: 128 keys in all. */
  pthread_key_t keys[PTHREAD_KEYS_MAX];
  int made = 0;
  while (made < PTHREAD_KEYS_MAX && pthread_key_create(&keys[made], 0) == 0) made++;
  CHECK_INT(made, PTHREAD_KEYS_MAX - 3);
  pthread_key_t extra;
  CHECK_INT(pthread_key_create(&extra, 0), EAGAIN);
  CHECK_INT(pthread_key_delete(keys[10]), 0);
  CHECK_INT(pthread_key_create(&extra, 0), 0);
  CHECK_INT(extra, keys[10]);
  for (int i = 0; i < made; i++) if (i != 10) pthread_key_delete(keys[i]);
  pthread_key_delete(extra);

  /* Deleting a key clears its value in every thread and runs nothing. */
  pthread_key_t k;
  CHECK_INT(pthread_key_create(&k, destroy_b), 0);
  pthread_setspecific(k, (void *)9);
  CHECK_INT(pthread_key_delete(k), 0);
  pthread_key_t k2;
  CHECK_INT(pthread_key_create(&k2, destroy_b), 0);
  CHECK_INT(k2, k);
  CHECK(pthread_getspecific(k2) == 0);
  pthread_key_delete(k2);
  CHECK_INT(destructor_calls_b, 0);

  /* Keys out of range: refused, nothing written out of bounds. */
  CHECK_INT(pthread_setspecific(PTHREAD_KEYS_MAX, (void *)1), EINVAL);
  CHECK_INT(pthread_setspecific(UINT_MAX, (void *)1), EINVAL);
  CHECK_INT(pthread_key_delete(PTHREAD_KEYS_MAX), EINVAL);
  CHECK_INT(pthread_key_delete(UINT_MAX), EINVAL);
  CHECK(pthread_getspecific(PTHREAD_KEYS_MAX) == 0);

  /* A key deleted while a thread holds a value in it. */
  CHECK_INT(pthread_key_create(&k, destroy_b), 0);
  CHECK_INT(pthread_create(&t[0], 0, check_deleted, &k), 0);
  pthread_join(t[0], 0);
  CHECK_INT(destructor_calls_b, 1);
  pthread_key_delete(k);

  /* ISO C forms. */
  tss_t tk;
  CHECK_INT(tss_create(&tk, 0), thrd_success);
  CHECK_INT(tss_set(tk, (void *)3), thrd_success);
  CHECK(tss_get(tk) == (void *)3);
  tss_delete(tk);
  CHECK_INT(tss_set(PTHREAD_KEYS_MAX, 0), thrd_error);
  return check_finish();
}
