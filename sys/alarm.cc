// alarm and ualarm, on the real-time interval timer.
#include <sys/time.h>
#include <unistd.h>

// Both calls replace the process's single real-time timer, so each one cancels what the other had
// set and returns the time that was left.
extern "C" unsigned alarm(unsigned seconds) noexcept {
  struct itimerval value = {{0, 0}, {static_cast<time_t>(seconds), 0}}, old;
  setitimer(ITIMER_REAL, &value, &old);
  // Part of a second rounds up: 2 s and 300000 us left gives 3, and a pending alarm is not
  // reported as 0.
  return static_cast<unsigned>(old.it_value.tv_sec + (old.it_value.tv_usec ? 1 : 0));
}

extern "C" useconds_t ualarm(useconds_t value, useconds_t interval) noexcept {
  struct itimerval v = {{static_cast<time_t>(interval / 1000000), static_cast<suseconds_t>(interval % 1000000)},
                        {static_cast<time_t>(value / 1000000), static_cast<suseconds_t>(value % 1000000)}},
                   old;
  setitimer(ITIMER_REAL, &v, &old);
  return static_cast<useconds_t>(old.it_value.tv_sec * 1000000 + old.it_value.tv_usec);
}
