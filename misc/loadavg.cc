// getloadavg: the 1, 5 and 15 minute load averages.
#include <stdlib.h>
#include <sys/sysinfo.h>

// Converts the kernel's fixed-point loads, where 65536 stands for 1.0, so 98304 becomes 1.5.
extern "C" int getloadavg(double* averages, int count) {
  if (count < 0) return -1;
  struct sysinfo info;
  if (sysinfo(&info) != 0) return -1;
  if (count > 3) count = 3;
  for (int i = 0; i < count; i++) averages[i] = static_cast<double>(info.loads[i]) / 65536.0;
  return count;
}
