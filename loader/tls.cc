// Static TLS layout, __tls_get_addr and tls_reset.
#include "loader/module.h"
#include "runtime/state.h"
#include "runtime/thread.h"

namespace tarn {

// Lays out one thread's static TLS area: the module vector at the low end, the descriptor near the
// high end, and each module's block at block_offset below the descriptor. The mask needs a
// power-of-two alignment: start 0x1000, size 0x400, a 0x100-byte descriptor and alignment 64 give
// td_addr 0x1300.
thread_descriptor* tls_area_layout(unsigned char* area) {
  uintptr_t start = reinterpret_cast<uintptr_t>(area);
  uintptr_t align = runtime_state.static_tls_align;
  uintptr_t td_addr = (start + runtime_state.static_tls_size - sizeof(thread_descriptor)) & ~(align - 1);
  auto* td = reinterpret_cast<thread_descriptor*>(td_addr);
  auto* vector = reinterpret_cast<uintptr_t*>(area);
  size_t count = runtime_state.tls_module_count;
  // Slot 0 is the bound tls_reset later reads, so modules are numbered from 1 in list order.
  vector[0] = count;
  size_t i = 1;
  for (tls_image_record* img = runtime_state.tls_images; img && i <= count; img = img->next_image, i++) {
    unsigned char* block = reinterpret_cast<unsigned char*>(td_addr - img->block_offset);
    const unsigned char* from = static_cast<const unsigned char*>(img->init_image);
    for (size_t k = 0; k < img->init_length; k++) block[k] = from[k];
    vector[i] = reinterpret_cast<uintptr_t>(block);
  }
  td->tls_vector = vector;
  return td;
}

void tls_reset() {
  thread_descriptor* self = current_thread();
  uintptr_t* vector = self->tls_vector;
  size_t i = 1;
  for (tls_image_record* img = runtime_state.tls_images; img && i <= vector[0]; img = img->next_image, i++) {
    auto* block = reinterpret_cast<unsigned char*>(vector[i]);
    const unsigned char* from = static_cast<const unsigned char*>(img->init_image);
    size_t k = 0;
    for (; k < img->init_length; k++) block[k] = from[k];
    // Bytes past the init image must read as zero again, whatever the thread stored there.
    for (; k < img->block_size; k++) block[k] = 0;
  }
}

}  // namespace tarn

// v[0] is a module number that must be in the vector; v[1] is the offset in that module's block.
extern "C" __attribute__((visibility("default"))) void* __tls_get_addr(const uintptr_t* v) {
  return reinterpret_cast<void*>(tarn::current_thread()->tls_vector[v[0]] + v[1]);
}
