#pragma once
#include <stddef.h>
namespace tarn {
// Maps the whole file at `path` shared and read-only and stores its size;
// null on any failure (errno set).  The descriptor is always closed.
void* map_file_readonly(const char* path, size_t* size);
}  // namespace tarn
