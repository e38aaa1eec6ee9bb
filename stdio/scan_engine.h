// Pieces of the formatted input engine shared by the byte and wide forms.
#pragma once

#include <stdio.h>

namespace tarn {

enum scan_status { scan_ok, scan_matching_failure, scan_input_failure };

// Stores v through dest by size code (hh -2, h -1, none 0, l 1, L 2 (nothing), ll 3).
void store_integer(void* dest, int size, unsigned long long v);

// One numeric conversion (d i o u x X p a e f g A E F G) of at most `width`
// bytes (0 = unbounded) at the current position of f, whitespace already
// skipped; the count consumed is scan_consumed(f).
scan_status scan_number(FILE* f, int conv, int size, long width, void* dest);

}  // namespace tarn
