#pragma once
namespace tarn {
// The stream subsystem's exit-time flush (a weak no-op until streams exist).
void stdio_exit_flush();
}  // namespace tarn
