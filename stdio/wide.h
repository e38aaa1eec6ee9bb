// Wide orientation shared by the wide byte functions and the wide printf
// family.
#pragma once

#include <stdio.h>
#include <wchar.h>

#include "runtime/thread.h"
#include "stdio/stream.h"

namespace tarn {

// The locale a stream converts in once it becomes wide: UTF-8 when the
// calling thread's locale has a multibyte character type, else C.
locale_t locale_for_new_stream();

// fwide without the lock.
int orient_stream(FILE* f, int mode);

// Makes the stream wide (unless it is byte-oriented already) and converts
// in its locale for the scope.
class wide_scope {
 public:
  explicit wide_scope(FILE* f) : self_(current_thread()) {
    if (f->orientation <= 0) orient_stream(f, 1);
    if (!f->stream_locale) f->stream_locale = locale_for_new_stream();
    saved_ = self_->current_locale;
    self_->current_locale = f->stream_locale;
  }
  ~wide_scope() { self_->current_locale = saved_; }
  wide_scope(const wide_scope&) = delete;
  wide_scope& operator=(const wide_scope&) = delete;

 private:
  thread_descriptor* self_;
  __locale_struct* saved_;
};

// fputwc without the lock and the scope.
wint_t put_wide_char(wchar_t wc, FILE* f);

}  // namespace tarn
