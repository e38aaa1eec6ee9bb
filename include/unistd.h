/*
 * Declares the core POSIX system interface: descriptor I/O, paths, processes, identities,
 * configuration queries and option parsing. It also publishes the constants these calls take and
 * the option macros a program can test at compile time. The basic calls are visible without a
 * feature test here, while X/Open, BSD and GNU additions sit in blocks of their own. The usual
 * failure result is -1 with errno set, so callers check the result before reading errno.
 */
#ifndef _UNISTD_H
#define _UNISTD_H

#include <features.h>
#include <bits/null.h>
#include <bits/types.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
/* Signed partner of size_t, so that read and write can return -1 as well as a byte count. */
typedef __tarn_ssize_t ssize_t;
#endif
#ifndef __TARN_OFF_T_DEFINED
#define __TARN_OFF_T_DEFINED
typedef __tarn_off_t off_t;
#endif
#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#ifndef __TARN_UID_T_DEFINED
#define __TARN_UID_T_DEFINED
typedef __tarn_uid_t uid_t;
#endif
#ifndef __TARN_GID_T_DEFINED
#define __TARN_GID_T_DEFINED
typedef __tarn_gid_t gid_t;
#endif
#if (defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)) && !defined(__TARN_USECONDS_T_DEFINED)
#define __TARN_USECONDS_T_DEFINED
typedef __tarn_useconds_t useconds_t;
#endif
#ifndef __TARN_INTPTR_T_DEFINED
#define __TARN_INTPTR_T_DEFINED
typedef long intptr_t;
#endif

#define STDIN_FILENO 0
#define STDOUT_FILENO 1
#define STDERR_FILENO 2

#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#define SEEK_DATA 3
#define SEEK_HOLE 4

/* Bits that combine with OR: R_OK | W_OK is 6. F_OK has no bits and asks only whether the file
   exists. */
#define R_OK 4
#define W_OK 2
#define X_OK 1
#define F_OK 0

#define F_ULOCK 0
#define F_LOCK  1
#define F_TLOCK 2
#define F_TEST  3

#define POSIX_CLOSE_RESTART 0

/* The POSIX.1-2008 value; the options below that expand to it claim support at that level. */
#define _POSIX_VERSION 200809L
#define _POSIX2_VERSION 200809L
#define _XOPEN_VERSION 700
#define _XOPEN_UNIX 1
#define _XOPEN_ENH_I18N 1
#define _POSIX_ADVISORY_INFO _POSIX_VERSION
#define _POSIX_ASYNCHRONOUS_IO _POSIX_VERSION
#define _POSIX_BARRIERS _POSIX_VERSION
#define _POSIX_CHOWN_RESTRICTED 1
#define _POSIX_CLOCK_SELECTION _POSIX_VERSION
#define _POSIX_CPUTIME _POSIX_VERSION
#define _POSIX_FSYNC _POSIX_VERSION
#define _POSIX_IPV6 _POSIX_VERSION
#define _POSIX_JOB_CONTROL 1
#define _POSIX_MAPPED_FILES _POSIX_VERSION
#define _POSIX_MEMLOCK _POSIX_VERSION
#define _POSIX_MEMLOCK_RANGE _POSIX_VERSION
#define _POSIX_MEMORY_PROTECTION _POSIX_VERSION
#define _POSIX_MESSAGE_PASSING _POSIX_VERSION
#define _POSIX_MONOTONIC_CLOCK _POSIX_VERSION
#define _POSIX_NO_TRUNC 1
#define _POSIX_RAW_SOCKETS _POSIX_VERSION
#define _POSIX_READER_WRITER_LOCKS _POSIX_VERSION
#define _POSIX_REALTIME_SIGNALS _POSIX_VERSION
#define _POSIX_REGEXP 1
#define _POSIX_SAVED_IDS 1
#define _POSIX_SEMAPHORES _POSIX_VERSION
#define _POSIX_SHARED_MEMORY_OBJECTS _POSIX_VERSION
#define _POSIX_SHELL 1
#define _POSIX_SPAWN _POSIX_VERSION
#define _POSIX_SPIN_LOCKS _POSIX_VERSION
#define _POSIX_SYNCHRONIZED_IO _POSIX_VERSION
#define _POSIX_THREADS _POSIX_VERSION
#define _POSIX_THREAD_ATTR_STACKADDR _POSIX_VERSION
#define _POSIX_THREAD_ATTR_STACKSIZE _POSIX_VERSION
#define _POSIX_THREAD_CPUTIME _POSIX_VERSION
#define _POSIX_THREAD_PRIORITY_SCHEDULING _POSIX_VERSION
#define _POSIX_THREAD_PROCESS_SHARED _POSIX_VERSION
#define _POSIX_THREAD_SAFE_FUNCTIONS _POSIX_VERSION
#define _POSIX_TIMEOUTS _POSIX_VERSION
#define _POSIX_TIMERS _POSIX_VERSION
/* Not an on/off option: this is the character value that switches off a terminal special
   character. */
#define _POSIX_VDISABLE 0
#define _POSIX2_C_BIND _POSIX_VERSION

#include <bits/confname.h>

__TARN_BEGIN_DECLS

extern char **environ;

/* Files and descriptors */
int access(const char *, int) __TARN_NOTHROW;
int faccessat(int, const char *, int, int) __TARN_NOTHROW;
int chdir(const char *) __TARN_NOTHROW;
int fchdir(int) __TARN_NOTHROW;
int chown(const char *, uid_t, gid_t) __TARN_NOTHROW;
int fchown(int, uid_t, gid_t) __TARN_NOTHROW;
int lchown(const char *, uid_t, gid_t) __TARN_NOTHROW;
int fchownat(int, const char *, uid_t, gid_t, int) __TARN_NOTHROW;
int close(int);
int posix_close(int, int);
int dup(int) __TARN_NOTHROW;
/* Closes the target first if it is open, and returns it unchanged when both numbers are the same
   open descriptor. */
int dup2(int, int) __TARN_NOTHROW;
int pipe(int[2]) __TARN_NOTHROW;
int fsync(int);
int fdatasync(int);
int ftruncate(int, off_t) __TARN_NOTHROW;
int truncate(const char *, off_t) __TARN_NOTHROW;
char *getcwd(char *, size_t) __TARN_NOTHROW;
int isatty(int) __TARN_NOTHROW;
int link(const char *, const char *) __TARN_NOTHROW;
int linkat(int, const char *, int, const char *, int) __TARN_NOTHROW;
off_t lseek(int, off_t, int) __TARN_NOTHROW;
/* May transfer fewer bytes than asked, so callers loop; 0 for a nonzero request means end of file. */
ssize_t read(int, void *, size_t);
ssize_t write(int, const void *, size_t);
ssize_t pread(int, void *, size_t, off_t);
ssize_t pwrite(int, const void *, size_t, off_t);
/* Writes no terminating null; the returned length is the only end marker, and a result equal to
   the size may be truncated. */
ssize_t readlink(const char *__TARN_RESTRICT, char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
ssize_t readlinkat(int, const char *__TARN_RESTRICT, char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
int rmdir(const char *) __TARN_NOTHROW;
int symlink(const char *, const char *) __TARN_NOTHROW;
int symlinkat(const char *, int, const char *) __TARN_NOTHROW;
int unlink(const char *) __TARN_NOTHROW;
int unlinkat(int, const char *, int) __TARN_NOTHROW;
void sync(void) __TARN_NOTHROW;
char *ttyname(int) __TARN_NOTHROW;
int ttyname_r(int, char *, size_t) __TARN_NOTHROW;
pid_t tcgetpgrp(int) __TARN_NOTHROW;
int tcsetpgrp(int, pid_t) __TARN_NOTHROW;

/* Processes and identities */
__TARN_NORETURN void _exit(int);
pid_t fork(void);
/* Unlike fork, runs no pthread_atfork handlers, which makes it usable in a signal handler. */
pid_t _Fork(void) __TARN_NOTHROW;
int execv(const char *, char *const[]) __TARN_NOTHROW;
int execve(const char *, char *const[], char *const[]) __TARN_NOTHROW;
int execvp(const char *, char *const[]) __TARN_NOTHROW;
/* The argument list must end with a null pointer cast to char *, since a variadic call does not
   convert a bare 0. */
int execl(const char *, const char *, ...) __TARN_NOTHROW;
int execle(const char *, const char *, ...) __TARN_NOTHROW;
int execlp(const char *, const char *, ...) __TARN_NOTHROW;
int fexecve(int, char *const[], char *const[]) __TARN_NOTHROW;
pid_t getpid(void) __TARN_NOTHROW;
pid_t getppid(void) __TARN_NOTHROW;
pid_t getpgrp(void) __TARN_NOTHROW;
pid_t getpgid(pid_t) __TARN_NOTHROW;
pid_t getsid(pid_t) __TARN_NOTHROW;
int setpgid(pid_t, pid_t) __TARN_NOTHROW;
pid_t setsid(void) __TARN_NOTHROW;
uid_t getuid(void) __TARN_NOTHROW;
uid_t geteuid(void) __TARN_NOTHROW;
gid_t getgid(void) __TARN_NOTHROW;
gid_t getegid(void) __TARN_NOTHROW;
/* With a size of 0 it returns the number of groups and stores nothing, so the caller can size the
   array. */
int getgroups(int, gid_t[]) __TARN_NOTHROW;
int setuid(uid_t) __TARN_NOTHROW;
int setgid(gid_t) __TARN_NOTHROW;
char *getlogin(void) __TARN_NOTHROW;
int getlogin_r(char *, size_t) __TARN_NOTHROW;
int gethostname(char *, size_t) __TARN_NOTHROW;

/* Time */
unsigned alarm(unsigned) __TARN_NOTHROW;
unsigned sleep(unsigned);
int pause(void);

/* Configuration */
long sysconf(int) __TARN_NOTHROW;
long fpathconf(int, int) __TARN_NOTHROW;
long pathconf(const char *, int) __TARN_NOTHROW;
/* Returns the size the full string needs including its null, so a result above the buffer size
   means truncation. */
size_t confstr(int, char *, size_t) __TARN_NOTHROW;

/* Option parsing */
int getopt(int, char *const[], const char *) __TARN_NOTHROW;
extern char *optarg;
/* optind is the next argv index to scan and persists between calls, so only one parse can be in
   progress in a process. */
extern int optind, opterr, optopt;

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)
/* -1 is also a valid new nice value, so errno must be cleared before the call and checked after. */
int nice(int) __TARN_NOTHROW;
int setreuid(uid_t, uid_t) __TARN_NOTHROW;
int setregid(gid_t, gid_t) __TARN_NOTHROW;
int seteuid(uid_t) __TARN_NOTHROW;
int setegid(gid_t) __TARN_NOTHROW;
pid_t setpgrp(void) __TARN_NOTHROW;
int lockf(int, int, off_t);
long gethostid(void) __TARN_NOTHROW;
void swab(const void *__TARN_RESTRICT, void *__TARN_RESTRICT, ssize_t) __TARN_NOTHROW;
char *crypt(const char *, const char *) __TARN_NOTHROW;
void encrypt(char[64], int) __TARN_NOTHROW;
#endif

#if defined(_BSD_SOURCE) || (defined(_XOPEN_SOURCE) && _XOPEN_SOURCE + 0 < 700)
/* X/Open dropped these in issue 7, hence the limit below 700; the + 0 keeps an empty _XOPEN_SOURCE
   valid in the test. */
int usleep(useconds_t);
useconds_t ualarm(useconds_t, useconds_t) __TARN_NOTHROW;
#endif

#if defined(_BSD_SOURCE)
int getpagesize(void) __TARN_NOTHROW __attribute__((__const__));
int getdtablesize(void) __TARN_NOTHROW;
long syscall(long, ...) __TARN_NOTHROW;
int issetugid(void) __TARN_NOTHROW;
int brk(void *) __TARN_NOTHROW;
/* Failure is (void *)-1, not a null pointer. */
void *sbrk(intptr_t) __TARN_NOTHROW;
/* The child borrows the parent's memory until it execs or calls _exit, and must not return from
   the calling function. */
pid_t vfork(void);
int vhangup(void) __TARN_NOTHROW;
int chroot(const char *) __TARN_NOTHROW;
int acct(const char *) __TARN_NOTHROW;
int daemon(int, int) __TARN_NOTHROW;
int sethostname(const char *, size_t) __TARN_NOTHROW;
int getdomainname(char *, size_t) __TARN_NOTHROW;
int setdomainname(const char *, size_t) __TARN_NOTHROW;
char *getusershell(void) __TARN_NOTHROW;
void setusershell(void) __TARN_NOTHROW;
void endusershell(void) __TARN_NOTHROW;
char *getpass(const char *);
int getentropy(void *, size_t);
int setgroups(size_t, const gid_t *) __TARN_NOTHROW;
#endif

#if defined(_GNU_SOURCE)
extern char **__environ;
/* Unlike dup2, fails when both descriptors are equal; the flags can set close-on-exec atomically. */
int dup3(int, int, int) __TARN_NOTHROW;
int pipe2(int[2], int) __TARN_NOTHROW;
int execvpe(const char *, char *const[], char *const[]) __TARN_NOTHROW;
int euidaccess(const char *, int) __TARN_NOTHROW;
int eaccess(const char *, int) __TARN_NOTHROW;
char *get_current_dir_name(void) __TARN_NOTHROW;
int getresuid(uid_t *, uid_t *, uid_t *) __TARN_NOTHROW;
int getresgid(gid_t *, gid_t *, gid_t *) __TARN_NOTHROW;
int setresuid(uid_t, uid_t, uid_t) __TARN_NOTHROW;
int setresgid(gid_t, gid_t, gid_t) __TARN_NOTHROW;
int syncfs(int) __TARN_NOTHROW;
pid_t gettid(void) __TARN_NOTHROW;
ssize_t copy_file_range(int, off_t *, int, off_t *, size_t, unsigned);
#endif

#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
/* The 64-bit names are plain macros onto the ordinary functions, so both spellings use the same
   off_t. */
#define lseek64 lseek
#define pread64 pread
#define pwrite64 pwrite
#define truncate64 truncate
#define ftruncate64 ftruncate
#define lockf64 lockf
#endif

__TARN_END_DECLS

#endif
