// The one place that decides which multibyte encoding the calling thread
// uses: UTF-8 when its current locale has a non-null LC_CTYPE slot, the
// byte-based C locale when the slot is null.  A thread whose descriptor has
// no locale record yet runs in the C locale.
#pragma once

#include "runtime/thread.h"

namespace tarn {

inline bool ctype_is_utf8() {
  const __locale_struct* loc = current_thread()->current_locale;
  return loc != nullptr && loc->__cat[0] != nullptr;
}

inline bool ctype_is_utf8(const __locale_struct* loc) {
  return loc != nullptr && loc->__cat[0] != nullptr;
}

}  // namespace tarn
