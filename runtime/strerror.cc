// The error-message table behind strerror: 132 entries indexed by error
// number, each an offset into one block of NUL-terminated texts.
#include <errno.h>
#include <string.h>
#include "runtime/strerror.h"
#include "runtime/thread.h"

namespace tarn {
namespace {

// Turns an error number into its message without building anything at run time. strerror supplies
// the calling thread's locale to strerror_l, which gets the English text from error_text and
// passes it through translate_item. error_text looks up a start position in error_offsets and
// returns a pointer into this block, where the next NUL ends the message. The order of the texts
// matters only through those offsets, so the two tables must be changed together.
constexpr char error_texts[] =
  "No error information\0"
  "Operation not permitted\0"  // 1
  "No such file or directory\0"  // 2
  "No such process\0"  // 3
  "Interrupted system call\0"  // 4
  "I/O error\0"  // 5
  "No such device or address\0"  // 6
  "Argument list too long\0"  // 7
  "Exec format error\0"  // 8
  "Bad file descriptor\0"  // 9
  "No child process\0"  // 10
  "Resource temporarily unavailable\0"  // 11
  "Out of memory\0"  // 12
  "Permission denied\0"  // 13
  "Bad address\0"  // 14
  "Block device required\0"  // 15
  "Resource busy\0"  // 16
  "File exists\0"  // 17
  "Cross-device link\0"  // 18
  "No such device\0"  // 19
  "Not a directory\0"  // 20
  "Is a directory\0"  // 21
  "Invalid argument\0"  // 22
  "Too many open files in system\0"  // 23
  "No file descriptors available\0"  // 24
  "Not a tty\0"  // 25
  "Text file busy\0"  // 26
  "File too large\0"  // 27
  "No space left on device\0"  // 28
  "Invalid seek\0"  // 29
  "Read-only file system\0"  // 30
  "Too many links\0"  // 31
  "Broken pipe\0"  // 32
  "Domain error\0"  // 33
  "Result not representable\0"  // 34
  "Resource deadlock would occur\0"  // 35
  "Filename too long\0"  // 36
  "No locks available\0"  // 37
  "Function not implemented\0"  // 38
  "Directory not empty\0"  // 39
  "Symbolic link loop\0"  // 40
  "No message of desired type\0"  // 42
  "Identifier removed\0"  // 43
  "Device not a stream\0"  // 60
  "No data available\0"  // 61
  "Device timeout\0"  // 62
  "Out of streams resources\0"  // 63
  "Link has been severed\0"  // 67
  "Protocol error\0"  // 71
  "Multihop attempted\0"  // 72
  "Bad message\0"  // 74
  "Value too large for data type\0"  // 75
  "File descriptor in bad state\0"  // 77
  "Illegal byte sequence\0"  // 84
  "Not a socket\0"  // 88
  "Destination address required\0"  // 89
  "Message too large\0"  // 90
  "Protocol wrong type for socket\0"  // 91
  "Protocol not available\0"  // 92
  "Protocol not supported\0"  // 93
  "Socket type not supported\0"  // 94
  "Not supported\0"  // 95
  "Protocol family not supported\0"  // 96
  "Address family not supported by protocol\0"  // 97
  "Address in use\0"  // 98
  "Address not available\0"  // 99
  "Network is down\0"  // 100
  "Network unreachable\0"  // 101
  "Connection reset by network\0"  // 102
  "Connection aborted\0"  // 103
  "Connection reset by peer\0"  // 104
  "No buffer space available\0"  // 105
  "Socket is connected\0"  // 106
  "Socket not connected\0"  // 107
  "Cannot send after socket shutdown\0"  // 108
  "Operation timed out\0"  // 110
  "Connection refused\0"  // 111
  "Host is down\0"  // 112
  "Host is unreachable\0"  // 113
  "Operation already in progress\0"  // 114
  "Operation in progress\0"  // 115
  "Stale file handle\0"  // 116
  "Remote I/O error\0"  // 121
  "Quota exceeded\0"  // 122
  "No medium found\0"  // 123
  "Wrong medium type\0"  // 124
  "Operation canceled\0"  // 125
  "Required key not available\0"  // 126
  "Key has expired\0"  // 127
  "Key has been revoked\0"  // 128
  "Key was rejected by service\0"  // 129
  "Previous owner died\0"  // 130
  "State not recoverable\0"  // 131
    ;

// Each offset is the sum of the lengths before it, NULs included: the first text has 20
// characters, so entry 1 starts at 21, and 24 more bytes put entry 2 at 45. Numbers without a
// text, such as 41, hold 0 and so share the first message. Lengthening one text by a letter means
// adding one to every later nonzero offset.
constexpr unsigned short error_offsets[132] = {0, 21, 45, 71, 87, 111, 121, 147, 170, 188, 208, 225, 258, 272, 290, 302, 324, 338, 350, 368, 383, 399, 414, 431, 461, 491, 501, 516, 531, 555, 568, 590, 605, 617, 630, 655, 685, 703, 722, 747, 767, 0, 786, 813, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 832, 852, 870, 885, 0, 0, 0, 910, 0, 0, 0, 932, 947, 0, 966, 978, 0, 1008, 0, 0, 0, 0, 0, 0, 1037, 0, 0, 0, 1059, 1072, 1101, 1119, 1150, 1173, 1196, 1222, 1236, 1266, 1307, 1322, 1344, 1360, 1380, 1408, 1427, 1452, 1478, 1498, 1519, 0, 1553, 1573, 1592, 1605, 1625, 1655, 1677, 0, 0, 0, 0, 1695, 1712, 1727, 1743, 1761, 1780, 1807, 1823, 1844, 1872, 1892};

// The extra 1 is the NUL the compiler adds after the last explicit one. This catches a change in
// total length only; swapping two texts would pass, so the offsets need their own check.
static_assert(sizeof(error_texts) == 1914 + 1);

}  // namespace

const char* error_text(int e) {
  // The cast turns a negative number into a very large one, so a single comparison sends both -1
  // and 132 to entry 0.
  unsigned idx = static_cast<unsigned>(e) < 132 ? static_cast<unsigned>(e) : 0;
  return error_texts + error_offsets[idx];
}

// Translation through the locale's message catalog; the locale subsystem
// replaces this default, which serves the C locale (no translation).
__attribute__((weak)) const char* translate_item(const char* message, int category, locale_t loc) {
  // Hands back the same pointer, so by default the result lies in the static table and stays valid
  // for the life of the process.
  return message;
}

}  // namespace tarn

extern "C" char* strerror_l(int e, locale_t loc) noexcept {
  // The cast only fits the standard signature: the text may be in constant storage, so callers
  // must not write to it.
  return const_cast<char*>(tarn::translate_item(tarn::error_text(e), 5, loc));
}

extern "C" __attribute__((visibility("default"))) char* __strerror_l(int e, locale_t loc) noexcept {
  return strerror_l(e, loc);
}

// Reads the locale on each call, so a thread that changes its current_locale sees the effect at
// once.
extern "C" char* strerror(int e) noexcept { return strerror_l(e, tarn::current_thread()->current_locale); }
