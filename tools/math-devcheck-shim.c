/* Symbols the prefixed copies of tarn's objects reference outside the
 * mathematics folder, forwarded to the host for the development check. */
#include <string.h>
void *t_memcpy(void *d, const void *s, size_t n) { return memcpy(d, s, n); }
void *t_memset(void *d, int c, size_t n) { return memset(d, c, n); }
