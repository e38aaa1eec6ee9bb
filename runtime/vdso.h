#pragma once
namespace tarn {
// Address of a symbol that the kernel's vDSO exports under `version`, or null.
void* vdso_symbol(const char* version, const char* name);
}  // namespace tarn
