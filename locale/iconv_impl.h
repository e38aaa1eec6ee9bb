// Conversion descriptors shared by iconv_open, iconv and iconv_close.
//
// A descriptor names its two encodings by the offsets of their kind bytes
// in `charset_table`: (source << 16) | (target << 1) | 1.  That odd integer
// is the descriptor itself when the source is stateless; a stateful source
// (the byte-order-mark kinds and ISO-2022-JP) gets a heap record holding the
// integer and a state word, and the descriptor is the record's address.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace tarn {

struct iconv_record {
  uintptr_t code;   // the integer descriptor
  unsigned state;   // detected kind (byte-order-mark kinds) or shift state
};

inline uintptr_t iconv_code(size_t source, size_t target) { return (source << 16) | (target << 1) | 1; }
inline size_t iconv_source(uintptr_t code) { return code >> 16; }
inline size_t iconv_target(uintptr_t code) { return (code & 0xFFFF) >> 1; }

// Offset of the kind byte of the named encoding in charset_table, or -1.
long charset_find(const char* name);

// True for source kinds whose decoding keeps state across calls.
bool charset_kind_stateful(unsigned kind);

}  // namespace tarn
