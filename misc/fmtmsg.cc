// fmtmsg: a classified message on stderr and/or the console,
//   LABEL: SEVERITY: TEXT
//   TO FIX: ACTION TAG
// with the parts for stderr chosen by "MSGVERB".
#include <fcntl.h>
#include <fmtmsg.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// Checks the label and severity, then composes the message separately for stderr and for the
// console, as the classification asks, and writes each out in a loop. The part bits form a mask:
// stderr gets the one read from the environment, the console gets all_parts. write_message turns a
// masked-out part into a null pointer, so it is treated like one the caller left out. Failures are
// collected as bits in the result.
enum part { label_part = 1, severity_part = 2, text_part = 4, action_part = 8, tag_part = 16 };
constexpr int all_parts = 31;

// The parts "MSGVERB" selects: a colon-separated list of the five names;
// unset, empty or holding anything else means all of them.
int chosen_parts() {
  const char* v = getenv("MSGVERB");
  if (!v || !*v) return all_parts;
  static constexpr const char* names[] = {"label", "severity", "text", "action", "tag"};
  int parts = 0;
  while (*v) {
    const char* end = strchr(v, ':');
    size_t n = end ? static_cast<size_t>(end - v) : strlen(v);
    int found = 0;
    for (int i = 0; i < 5; i++)
      if (strlen(names[i]) == n && memcmp(names[i], v, n) == 0) found = 1 << i;
    // An empty name matches nothing either: "text:" gives 4, but "text::action" gives 31 rather
    // than 12.
    if (!found) return all_parts;
    parts |= found;
    v += n;
    if (*v == ':') v++;
  }
  return parts;
}

// "pfx:sfx" with at most 10 and 14 bytes.
bool valid_label(const char* label) {
  const char* colon = strchr(label, ':');
  if (!colon) return false;
  // The first colon splits the label, so any further colon counts toward the suffix.
  size_t a = static_cast<size_t>(colon - label), b = strlen(colon + 1);
  return a >= 1 && a <= 10 && b >= 1 && b <= 14;
}

int write_message(int fd, int parts, const char* label, const char* severity, const char* text,
                  const char* action, const char* tag) {
  if (!(parts & label_part)) label = nullptr;
  if (!(parts & severity_part)) severity = nullptr;
  if (!(parts & text_part)) text = nullptr;
  if (!(parts & action_part)) action = nullptr;
  if (!(parts & tag_part)) tag = nullptr;
  const char* first[3] = {label, severity, text};
  char line[2048];
  size_t n = 0;
  // Cuts s to the room left, so n never exceeds the 2048 bytes of line.
  auto add = [&](const char* s) {
    size_t k = strlen(s);
    if (k > sizeof line - n) k = sizeof line - n;
    memcpy(line + n, s, k);
    n += k;
  };
  bool any = false;
  for (const char* s : first) {
    if (!s) continue;
    if (any) add(": ");
    add(s);
    any = true;
  }
  if (action || tag) {
    if (any) add("\n");
    if (action) {
      add("TO FIX: ");
      add(action);
    }
    // Without an action the tag stands alone, with no "TO FIX: " before it.
    if (tag) {
      if (action) add(" ");
      add(tag);
    }
    any = true;
  }
  if (!any) return 0;
  add("\n");
  for (size_t done = 0; done < n;) {
    ssize_t w = write(fd, line + done, n - done);
    if (w <= 0) return -1;
    done += static_cast<size_t>(w);
  }
  return 0;
}

}  // namespace

extern "C" int fmtmsg(long classification, const char* label, int severity, const char* text,
                      const char* action, const char* tag) {
  static constexpr const char* severities[] = {nullptr, "HALT", "ERROR", "WARNING", "INFO"};
  if (severity < 0 || severity > MM_INFO) return MM_NOTOK;
  if (label && !valid_label(label)) return MM_NOTOK;
  const char* sev = severities[severity];
  int cancel_state;
  // open, write and close are cancellation points; a thread cancelled in the console branch would
  // leave fd open.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
  int result = MM_OK;
  if (classification & MM_PRINT) {
    if (write_message(2, chosen_parts(), label, sev, text, action, tag) < 0) result |= MM_NOMSG;
  }
  if (classification & MM_CONSOLE) {
    int fd = open("/dev/console", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || write_message(fd, all_parts, label, sev, text, action, tag) < 0) result |= MM_NOCON;
    if (fd >= 0) close(fd);
  }
  pthread_setcancelstate(cancel_state, nullptr);
  // Both bits are set only if both outputs were requested and failed; a single failure keeps its
  // own code.
  return result == (MM_NOMSG | MM_NOCON) ? MM_NOTOK : result;
}
