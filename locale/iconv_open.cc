// iconv_open and iconv_close: descriptors are tagged integers for stateless
// sources and heap records for stateful ones (see iconv_impl.h).
#include <bits/errno.h>
#include <iconv.h>
#include <stdlib.h>

#include "locale/charset_tables.h"
#include "locale/iconv_impl.h"
#include "runtime/syscall.h"

using namespace tarn;

// Looks both names up in the charset table and packs their offsets into a descriptor, allocating a
// record only when the source kind keeps state; iconv_close tells the two forms apart by the low
// bit.
extern "C" iconv_t iconv_open(const char* tocode, const char* fromcode) noexcept {
  long to = charset_find(tocode), from = charset_find(fromcode);
  // The sign tests come first so that a failed lookup, -1, is never used as an index.
  if (to < 0 || from < 0 || (charset_table[to] > 128 && charset_table[to] > last_target_kind)) {
    set_errno(EINVAL);
    return reinterpret_cast<iconv_t>(-1);
  }
  uintptr_t code = iconv_code(static_cast<size_t>(from), static_cast<size_t>(to));
  if (!charset_kind_stateful(charset_table[from])) return reinterpret_cast<iconv_t>(code);
  iconv_record* r = static_cast<iconv_record*>(malloc(sizeof(iconv_record)));
  if (r == nullptr) return reinterpret_cast<iconv_t>(-1);
  r->code = code;
  r->state = 0;
  return r;
}

extern "C" int iconv_close(iconv_t cd) noexcept {
  uintptr_t code = reinterpret_cast<uintptr_t>(cd);
  if (code == static_cast<uintptr_t>(-1)) {
    set_errno(EBADF);
    return -1;
  }
  // malloc returns aligned, hence even, addresses, while iconv_code sets bit 0, so integer
  // descriptors never reach free.
  if (!(code & 1)) free(cd);
  return 0;
}
