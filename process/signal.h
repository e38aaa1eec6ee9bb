// Signal internals shared with the thread, timer, process and spawn code.
#pragma once
#include <signal.h>

namespace tarn {

// Every signal except the library's own 32, 33 and 34.
constexpr unsigned long application_signal_mask = 0xfffffffc7fffffffUL;
constexpr unsigned long all_signal_mask = ~0UL;
constexpr unsigned long reserved_signal_mask = ~application_signal_mask;
constexpr unsigned long kernel_sigset_size = 8;

// Bit n-1 is set once a real handler was installed for signal n; never cleared.
extern volatile unsigned long handler_installed_set;
// Set once signals 33 and 34 were unblocked for an application handler.
extern int reserved_unblocked;

// Installs or queries an action like sigaction, but accepts the reserved
// signals 32 to 34.  Returns 0, or -1 with errno.
int set_action_internal(int sig, const struct sigaction* act, struct sigaction* old);

// The signal-return trampoline every installed action carries.
extern "C" void signal_restorer();

// Blocks `mask` in the calling thread, keeping the previous mask in *old.
void block_signals(unsigned long mask, unsigned long* old);
// Puts back a mask saved by block_signals.
void restore_signals(const unsigned long* old);

}  // namespace tarn
