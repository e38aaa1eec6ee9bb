/* System V keys, message queues, semaphore sets and shared memory. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include "check.h"

/* Takes message queues, semaphore sets and shared memory through their whole life: create a
   private object, use it, read its state back, remove it, and see that its identifier is then
   refused with EINVAL. These objects outlive the process, so the removal in each test matters. A
   kernel without the facility, or with its limits used up, gives a note and an early return, not a
   failure. The ftok test stands apart and checks how a key is put together. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((long)(call), -1); CHECK_INT(errno, (e)); } while (0)

/* Passed as the fourth argument of semctl; the command decides which member is used: val for
   SETVAL, array for SETALL and GETALL, buf for IPC_STAT. */
union semun { int val; struct semid_ds *buf; unsigned short *array; struct seminfo *__buf; };

static void test_ftok(void) {
  int fd = open("keyfile", O_CREAT | O_WRONLY, 0600);
  close(fd);
  struct stat st;
  CHECK_INT(stat("keyfile", &st), 0);
  key_t k = ftok("keyfile", 0x1a5);
  /* Only the low byte of the project number counts, so 0x1a5 acts as 0xa5. With inode 0x12345 and
     device 0x803 the key would be 0xa5032345. */
  unsigned expect = (unsigned)(st.st_ino & 0xffff) | (unsigned)((st.st_dev & 0xff) << 16) | (0xa5u << 24);
  CHECK_HEX((unsigned)k, expect);
  CHECK(ftok("keyfile", 1) != k);
  CHECK_ERR(ftok("no-such-file", 1), ENOENT);
}

struct message { long type; char text[32]; };

static void test_messages(void) {
  int q = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
  if (q < 0 && (errno == ENOSYS || errno == ENOSPC)) { CHECK_NOTE("no message queues\n"); return; }
  CHECK(q >= 0);
  struct message m = {2, "second"};
  /* The size leaves out the type field and here includes the terminator: 7 bytes for "second" and
     6 for "first", which makes the 13 queued bytes checked below. */
  CHECK_INT(msgsnd(q, &m, 7, 0), 0);
  m.type = 1; strcpy(m.text, "first");
  CHECK_INT(msgsnd(q, &m, 6, IPC_NOWAIT), 0);
  struct msqid_ds ds;
  CHECK_INT(msgctl(q, IPC_STAT, &ds), 0);
  CHECK_INT(ds.msg_qnum, 2);
  CHECK_INT(ds.__msg_cbytes, 13);
  CHECK_INT(ds.msg_lspid, getpid());
  CHECK_INT(ds.msg_perm.mode & 0777, 0600);
  CHECK_INT(ds.msg_perm.uid, geteuid());
  struct message r;
  CHECK_INT(msgrcv(q, &r, sizeof r.text, 1, 0), 6);      /* by type */
  CHECK_STR(r.text, "first");
  /* Type 0 takes the oldest message. The refused 7-byte message stays in the queue, so the next
     call can still receive its first 3 bytes; the rest is discarded and the queue is empty. */
  CHECK_ERR(msgrcv(q, &r, 3, 0, 0), E2BIG);              /* too long for the buffer */
  CHECK_INT(msgrcv(q, &r, 3, 0, MSG_NOERROR), 3);       /* cut to fit */
  CHECK_INT(r.type, 2);
  CHECK_ERR(msgrcv(q, &r, sizeof r.text, 0, IPC_NOWAIT), ENOMSG);
  /* The structure still holds what IPC_STAT returned, so IPC_SET keeps the owner and mode and
     changes only the size limit. */
  ds.msg_qbytes = 1000;
  CHECK_INT(msgctl(q, IPC_SET, &ds), 0);
  CHECK_INT(msgctl(q, IPC_STAT, &ds), 0);
  CHECK_INT(ds.msg_qbytes, 1000);
  CHECK_INT(msgctl(q, IPC_RMID, 0), 0);
  CHECK_ERR(msgsnd(q, &m, 1, 0), EINVAL);
}

static void test_semaphores(void) {
  int s = semget(IPC_PRIVATE, 3, IPC_CREAT | 0600);
  if (s < 0 && (errno == ENOSYS || errno == ENOSPC)) { CHECK_NOTE("no semaphores\n"); return; }
  CHECK(s >= 0);
  union semun arg;
  arg.val = 5;
  CHECK_INT(semctl(s, 1, SETVAL, arg), 0);
  CHECK_INT(semctl(s, 1, GETVAL), 5);
  unsigned short all[3] = {1, 2, 3};
  arg.array = all;
  CHECK_INT(semctl(s, 0, SETALL, arg), 0);
  unsigned short got[3] = {0, 0, 0};
  arg.array = got;
  CHECK_INT(semctl(s, 0, GETALL, arg), 0);
  CHECK(got[0] == 1 && got[1] == 2 && got[2] == 3);
  /* Both operations apply together: semaphore 0 goes from 1 to 0 and semaphore 2 from 3 to 5. */
  struct sembuf ops[2] = {{0, -1, 0}, {2, 2, 0}};
  CHECK_INT(semop(s, ops, 2), 0);
  CHECK_INT(semctl(s, 0, GETVAL), 0);
  CHECK_INT(semctl(s, 2, GETVAL), 5);
  CHECK_INT(semctl(s, 0, GETPID), getpid());
  /* Semaphore 0 is now 0, so taking 1 cannot proceed. It fails at once with IPC_NOWAIT, and after
     the 20 ms timeout without it, both times with EAGAIN. */
  struct sembuf wait_op = {0, -1, IPC_NOWAIT};
  CHECK_ERR(semop(s, &wait_op, 1), EAGAIN);
  wait_op.sem_flg = 0;
  struct timespec ts = {0, 20 * 1000 * 1000};
  CHECK_ERR(semtimedop(s, &wait_op, 1, &ts), EAGAIN);
  struct semid_ds ds;
  arg.buf = &ds;
  CHECK_INT(semctl(s, 0, IPC_STAT, arg), 0);
  CHECK_INT(ds.sem_nsems, 3);
  CHECK(ds.sem_otime > 0);
  struct seminfo info;
  arg.__buf = &info;
  CHECK(semctl(s, 0, IPC_INFO, arg) >= 0);
  CHECK(info.semmsl > 0);
  CHECK_INT(semctl(s, 0, IPC_RMID), 0);
  CHECK_ERR(semctl(s, 0, GETVAL), EINVAL);
}

static void test_shared_memory(void) {
  int id = shmget(IPC_PRIVATE, 10000, IPC_CREAT | 0600);
  if (id < 0 && (errno == ENOSYS || errno == ENOSPC)) { CHECK_NOTE("no shared memory\n"); return; }
  CHECK(id >= 0);
  char *a = shmat(id, 0, 0);
  char *b = shmat(id, 0, SHM_RDONLY);
  CHECK(a != (void *)-1 && b != (void *)-1);
  /* A failed CHECK does not leave the function, so this return keeps the code below from using a
     bad address. */
  if (a == (void *)-1 || b == (void *)-1) return;
  CHECK(((unsigned long)a & (SHMLBA - 1)) == 0);
  strcpy(a + 9000, "seen through both");
  CHECK_STR(b + 9000, "seen through both");
  struct shmid_ds ds;
  CHECK_INT(shmctl(id, IPC_STAT, &ds), 0);
  CHECK_INT(ds.shm_segsz, 10000);
  CHECK_INT(ds.shm_nattch, 2);
  CHECK_INT(ds.shm_cpid, getpid());
  CHECK_INT(shmdt(b), 0);
  CHECK_ERR(shmdt(b), EINVAL);
  /* Removal only marks the segment while it is attached, so the first mapping still works. The
     last detach destroys it, which is why the final shmat comes after that. */
  CHECK_INT(shmctl(id, IPC_RMID, 0), 0);
  CHECK_INT(a[9000], 's');                               /* still attached */
  CHECK_INT(shmdt(a), 0);
  CHECK_ERR(shmat(id, 0, 0), EINVAL);
}

int main(void) {
  test_ftok();
  test_messages();
  test_semaphores();
  test_shared_memory();
  return check_finish();
}
