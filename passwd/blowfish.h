// Internals of the Blowfish scheme that its self-test reaches.
#pragma once

#include <stdint.h>

namespace tarn {

// The 18 key words of the P-array material under a variant letter.
void blowfish_key_words(const char* key, char variant, uint32_t* out);

// The hash with a floor on the cost (the self-test runs cheaper).
char* blowfish_hash(const char* key, const char* setting, char* out, unsigned min_cost);

}  // namespace tarn
