/*
 * Prints one line and returns 1 if puts fails, otherwise 0.
 */
#include <stdio.h>

int main(void) {
  return puts("Hello from tarn!") < 0;
}
