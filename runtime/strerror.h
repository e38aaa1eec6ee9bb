#pragma once
namespace tarn {
// The untranslated English text for an error number ("No error
// information" for numbers without one).  Never null.
const char* error_text(int e);
}  // namespace tarn

#include <bits/locale_t.h>
namespace tarn {
// Passes an English C-locale message through `loc`'s catalog for `category`.
const char* translate_item(const char* message, int category, locale_t loc);
}  // namespace tarn
