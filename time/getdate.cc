// getdate: the first template line of the file named by DATEMSK that
// strptime accepts for the whole input.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include "runtime/thread.h"


namespace tarn {
namespace {

constinit struct tm getdate_record;

// Values stored in getdate_err, which is how callers learn why they got null.
enum : int {
  getdate_no_variable = 1,
  getdate_cannot_open = 2,
  getdate_read_error = 5,
  getdate_no_memory = 6,
  getdate_no_match = 7,
};

struct tm* find_template(const char* input) {
  const char* path = getenv("DATEMSK");
  if (!path) {
    getdate_err = getdate_no_variable;
    return nullptr;
  }
  FILE* f = fopen(path, "rbe");
  if (!f) {
    // errno as fopen left it tells lack of memory from other failures to open.
    getdate_err = current_thread()->errno_value == ENOMEM ? getdate_no_memory : getdate_cannot_open;
    return nullptr;
  }
  char line[100];
  struct tm* result = nullptr;
  while (fgets(line, sizeof line, f)) {
    const char* end = strptime(input, line, &getdate_record);
    // A match counts when it ends at the input's NUL. The newline that fgets keeps is white space
    // to strptime and matches nothing at all as well.
    if (end && !*end) {
      result = &getdate_record;
      break;
    }
  }
  // The stream's error flag has to be read before fclose.
  if (!result) getdate_err = ferror(f) ? getdate_read_error : getdate_no_match;
  fclose(f);
  return result;
}

}  // namespace
}  // namespace tarn

extern "C" struct tm* getdate(const char* input) {
  int old_state;
  // A thread cancelled during the file calls would leave the stream open, so cancellation is held
  // off until it is closed.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_state);
  struct tm* r = tarn::find_template(input);
  pthread_setcancelstate(old_state, nullptr);
  return r;
}
