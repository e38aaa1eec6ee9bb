// System V interprocess communication: keys, message queues, semaphore
// sets and shared-memory segments.
#include <stdarg.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include "runtime/syscall.h"

using tarn::sys;
using tarn::sys_cancellable;
using tarn::syscall_result;

// The control calls let the kernel read and write these structures directly, so a size that
// differs would corrupt the caller's memory or shift fields.
static_assert(sizeof(struct ipc_perm) == 48);
static_assert(sizeof(struct msqid_ds) == 120);
static_assert(sizeof(struct semid_ds) == 104);
static_assert(sizeof(struct shmid_ds) == 112);

extern "C" {

// Packs the low 16 bits of the inode, 8 of the device and 8 of id into one key. Inode 0x12345 on
// device 0x801 with id 0x41 gives 0x41012345. Files that agree in those bits get the same key, so
// a key is not proof of the same file.
key_t ftok(const char* path, int id) noexcept {
  struct stat st;
  if (stat(path, &st) < 0) return -1;
  return static_cast<key_t>((st.st_ino & 0xffff) | ((st.st_dev & 0xff) << 16) |
                            ((static_cast<unsigned>(id) & 0xff) << 24));
}

int msgget(key_t key, int flags) noexcept { return static_cast<int>(syscall_result(sys(SYS_msgget, key, flags))); }

int msgctl(int id, int cmd, struct msqid_ds* buf) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_msgctl, id, cmd, buf)));
}

// Can wait while the queue is full, hence a cancellation point. The size counts the text only, not
// the long message type in front of it.
int msgsnd(int id, const void* message, size_t size, int flags) {
  return static_cast<int>(syscall_result(sys_cancellable(SYS_msgsnd, id, message, size, flags)));
}

// Waits for a fitting message unless flags forbid it, and returns the number of text bytes
// received.
ssize_t msgrcv(int id, void* message, size_t size, long type, int flags) {
  return syscall_result(sys_cancellable(SYS_msgrcv, id, message, size, type, flags));
}

int semget(key_t key, int count, int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_semget, key, count, flags)));
}

// The fourth argument (a union of an int and pointers, one register wide)
// exists only for the commands that use it.
int semctl(int id, int number, int cmd, ...) noexcept {
  // Commands outside the list, such as IPC_RMID or GETVAL, send 0, so an argument the caller never
  // passed is not read.
  unsigned long arg = 0;
  switch (cmd) {
    case IPC_SET:
    case IPC_STAT:
    case IPC_INFO:
    case GETALL:
    case SETVAL:
    case SETALL:
    case SEM_STAT:
    case SEM_INFO:
    case SEM_STAT_ANY: {
      va_list ap;
      va_start(ap, cmd);
      arg = va_arg(ap, unsigned long);
      va_end(ap);
      break;
    }
    default:
      break;
  }
  return static_cast<int>(syscall_result(sys(SYS_semctl, id, number, cmd, arg)));
}

int semop(int id, struct sembuf* ops, size_t count) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_semop, id, ops, count)));
}

// A null timeout waits without limit, just as semop does.
int semtimedop(int id, struct sembuf* ops, size_t count, const struct timespec* timeout) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_semtimedop, id, ops, count, timeout)));
}

int shmget(key_t key, size_t size, int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_shmget, key, size, flags)));
}

// A failure comes out as the pointer value -1, not as null, so callers must compare with that.
void* shmat(int id, const void* address, int flags) noexcept {
  return reinterpret_cast<void*>(syscall_result(sys(SYS_shmat, id, address, flags)));
}

int shmdt(const void* address) noexcept { return static_cast<int>(syscall_result(sys(SYS_shmdt, address))); }

int shmctl(int id, int cmd, struct shmid_ds* buf) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_shmctl, id, cmd, buf)));
}

}  // extern "C"
