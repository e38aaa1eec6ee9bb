// __ctype_get_mb_cur_max: the value behind MB_CUR_MAX.
#include <stdlib.h>

#include "runtime/thread.h"

// A locale whose character-type slot is set is UTF-8 (4 bytes at most); a
// null slot, or no locale yet, is the byte-based C locale.
extern "C" size_t __ctype_get_mb_cur_max() noexcept {
  __locale_struct* loc = tarn::current_thread()->current_locale;
  return loc && loc->__cat[0] ? 4 : 1;
}
