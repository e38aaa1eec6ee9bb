#include <unistd.h>

int main(void) {
  static const char msg[] = "Hello from tarn!\n";
  return syscall(1, 1, msg, sizeof msg - 1) == sizeof msg - 1 ? 0 : 1;
}
