# The constants and records of the memory, IPC, scheduling and Linux-specific
# headers against the kernel's own UAPI headers compiled on the host side:
# mmap and madvise flags, System V IPC records and commands, mq_attr, the
# resource limits and rusage, epoll, signalfd, inotify and fanotify records,
# statx, sysinfo, timex, the prctl, ptrace, mount, reboot, quota and
# personality numbers, and the CPU-set size.
set -e
[ -f /usr/include/linux/mman.h ] || { echo "no kernel UAPI headers"; exit 77; }

consts="PROT_READ PROT_WRITE PROT_EXEC PROT_NONE PROT_GROWSDOWN PROT_GROWSUP
MAP_SHARED MAP_PRIVATE MAP_SHARED_VALIDATE MAP_TYPE MAP_FIXED MAP_ANONYMOUS MAP_32BIT MAP_GROWSDOWN
MAP_DENYWRITE MAP_EXECUTABLE MAP_LOCKED MAP_NORESERVE MAP_POPULATE MAP_NONBLOCK MAP_STACK MAP_HUGETLB
MAP_SYNC MAP_FIXED_NOREPLACE MAP_UNINITIALIZED MAP_HUGE_SHIFT MAP_HUGE_MASK MAP_HUGE_2MB MAP_HUGE_1GB
MAP_HUGE_16GB MS_ASYNC MS_INVALIDATE MS_SYNC MCL_CURRENT MCL_FUTURE MCL_ONFAULT MLOCK_ONFAULT
MADV_NORMAL MADV_RANDOM MADV_SEQUENTIAL MADV_WILLNEED MADV_DONTNEED MADV_FREE MADV_REMOVE MADV_DONTFORK
MADV_DOFORK MADV_MERGEABLE MADV_UNMERGEABLE MADV_HUGEPAGE MADV_NOHUGEPAGE MADV_DONTDUMP MADV_DODUMP
MADV_WIPEONFORK MADV_KEEPONFORK MADV_COLD MADV_PAGEOUT MADV_POPULATE_READ MADV_POPULATE_WRITE
MADV_HWPOISON MADV_SOFT_OFFLINE MREMAP_MAYMOVE MREMAP_FIXED MREMAP_DONTUNMAP
MFD_CLOEXEC MFD_ALLOW_SEALING MFD_HUGETLB MFD_HUGE_2MB MFD_HUGE_1GB
IPC_CREAT IPC_EXCL IPC_NOWAIT IPC_RMID IPC_SET IPC_STAT IPC_INFO
SHM_R SHM_W SHM_HUGETLB SHM_NORESERVE SHM_RDONLY SHM_RND SHM_REMAP SHM_EXEC SHM_LOCK SHM_UNLOCK
SHM_STAT SHM_INFO SHM_STAT_ANY SHM_HUGE_SHIFT SHM_HUGE_2MB
SEM_UNDO GETPID GETVAL GETALL GETNCNT GETZCNT SETVAL SETALL SEM_STAT SEM_INFO SEM_STAT_ANY
MSG_STAT MSG_INFO MSG_STAT_ANY MSG_NOERROR MSG_EXCEPT MSG_COPY
RLIMIT_CPU RLIMIT_FSIZE RLIMIT_DATA RLIMIT_STACK RLIMIT_CORE RLIMIT_RSS RLIMIT_NPROC RLIMIT_NOFILE
RLIMIT_MEMLOCK RLIMIT_AS RLIMIT_LOCKS RLIMIT_SIGPENDING RLIMIT_MSGQUEUE RLIMIT_NICE RLIMIT_RTPRIO
RLIMIT_RTTIME RLIM_NLIMITS RLIM_INFINITY RUSAGE_SELF RUSAGE_CHILDREN RUSAGE_THREAD PRIO_MIN PRIO_MAX
PRIO_PROCESS PRIO_PGRP PRIO_USER
EPOLL_CLOEXEC EPOLL_CTL_ADD EPOLL_CTL_DEL EPOLL_CTL_MOD EPOLLIN EPOLLPRI EPOLLOUT EPOLLERR EPOLLHUP
EPOLLNVAL EPOLLRDNORM EPOLLRDBAND EPOLLWRNORM EPOLLWRBAND EPOLLMSG EPOLLRDHUP EPOLLEXCLUSIVE EPOLLWAKEUP
EPOLLONESHOT EPOLLET SFD_CLOEXEC SFD_NONBLOCK TFD_CLOEXEC TFD_NONBLOCK TFD_TIMER_ABSTIME
TFD_TIMER_CANCEL_ON_SET IN_CLOEXEC IN_NONBLOCK IN_ACCESS IN_MODIFY IN_ATTRIB IN_CLOSE_WRITE
IN_CLOSE_NOWRITE IN_OPEN IN_MOVED_FROM IN_MOVED_TO IN_CREATE IN_DELETE IN_DELETE_SELF IN_MOVE_SELF
IN_UNMOUNT IN_Q_OVERFLOW IN_IGNORED IN_ONLYDIR IN_DONT_FOLLOW IN_EXCL_UNLINK IN_MASK_CREATE
IN_MASK_ADD IN_ISDIR IN_ONESHOT IN_ALL_EVENTS
FAN_ACCESS FAN_MODIFY FAN_ATTRIB FAN_CLOSE_WRITE FAN_CLOSE_NOWRITE FAN_OPEN FAN_MOVED_FROM FAN_MOVED_TO
FAN_CREATE FAN_DELETE FAN_DELETE_SELF FAN_MOVE_SELF FAN_OPEN_EXEC FAN_Q_OVERFLOW FAN_FS_ERROR
FAN_OPEN_PERM FAN_ACCESS_PERM FAN_OPEN_EXEC_PERM FAN_EVENT_ON_CHILD FAN_RENAME FAN_ONDIR FAN_CLOEXEC
FAN_NONBLOCK FAN_CLASS_NOTIF FAN_CLASS_CONTENT FAN_CLASS_PRE_CONTENT FAN_UNLIMITED_QUEUE
FAN_UNLIMITED_MARKS FAN_ENABLE_AUDIT FAN_REPORT_PIDFD FAN_REPORT_TID FAN_REPORT_FID FAN_REPORT_DIR_FID
FAN_REPORT_NAME FAN_REPORT_TARGET_FID FAN_MARK_ADD FAN_MARK_REMOVE FAN_MARK_DONT_FOLLOW FAN_MARK_ONLYDIR
FAN_MARK_MOUNT FAN_MARK_IGNORED_MASK FAN_MARK_IGNORED_SURV_MODIFY FAN_MARK_FLUSH FAN_MARK_FILESYSTEM
FAN_MARK_EVICTABLE FAN_MARK_IGNORE FAN_MARK_INODE FANOTIFY_METADATA_VERSION FAN_ALLOW FAN_DENY FAN_AUDIT
FAN_NOFD FAN_EVENT_METADATA_LEN
STATX_TYPE STATX_MODE STATX_NLINK STATX_UID STATX_GID STATX_ATIME STATX_MTIME STATX_CTIME STATX_INO
STATX_SIZE STATX_BLOCKS STATX_BASIC_STATS STATX_BTIME STATX_MNT_ID STATX_DIOALIGN STATX_ALL
STATX__RESERVED STATX_ATTR_COMPRESSED STATX_ATTR_IMMUTABLE STATX_ATTR_APPEND STATX_ATTR_NODUMP
STATX_ATTR_ENCRYPTED STATX_ATTR_AUTOMOUNT STATX_ATTR_MOUNT_ROOT STATX_ATTR_VERITY STATX_ATTR_DAX
GRND_NONBLOCK GRND_RANDOM GRND_INSECURE XATTR_CREATE XATTR_REPLACE
ADJ_OFFSET ADJ_FREQUENCY ADJ_MAXERROR ADJ_ESTERROR ADJ_STATUS ADJ_TIMECONST ADJ_TAI ADJ_SETOFFSET
ADJ_MICRO ADJ_NANO ADJ_TICK ADJ_OFFSET_SINGLESHOT ADJ_OFFSET_SS_READ STA_PLL STA_PPSFREQ STA_PPSTIME
STA_FLL STA_INS STA_DEL STA_UNSYNC STA_FREQHOLD STA_PPSSIGNAL STA_PPSJITTER STA_PPSWANDER STA_PPSERROR
STA_CLOCKERR STA_NANO STA_MODE STA_CLK STA_RONLY TIME_OK TIME_INS TIME_DEL TIME_OOP TIME_WAIT TIME_ERROR
MS_RDONLY MS_NOSUID MS_NODEV MS_NOEXEC MS_SYNCHRONOUS MS_REMOUNT MS_MANDLOCK MS_DIRSYNC MS_NOSYMFOLLOW
MS_NOATIME MS_NODIRATIME MS_BIND MS_MOVE MS_REC MS_SILENT MS_POSIXACL MS_UNBINDABLE MS_PRIVATE
MS_SLAVE MS_SHARED MS_RELATIME MS_KERNMOUNT MS_I_VERSION MS_STRICTATIME MS_LAZYTIME (unsigned)MS_NOUSER|MS_NOUSER
MS_MGC_VAL MS_MGC_MSK
BLKROSET BLKROGET BLKRRPART BLKGETSIZE BLKFLSBUF BLKSSZGET BLKBSZGET BLKBSZSET BLKGETSIZE64
USRQUOTA GRPQUOTA PRJQUOTA SUBCMDSHIFT SUBCMDMASK Q_SYNC Q_QUOTAON Q_QUOTAOFF Q_GETFMT Q_GETINFO
Q_SETINFO Q_GETQUOTA Q_SETQUOTA Q_GETNEXTQUOTA QFMT_VFS_OLD QFMT_VFS_V0 QFMT_VFS_V1 QIF_BLIMITS QIF_SPACE
QIF_ILIMITS QIF_INODES QIF_BTIME QIF_ITIME QIF_ALL IIF_BGRACE IIF_IGRACE IIF_FLAGS
UNAME26 ADDR_NO_RANDOMIZE FDPIC_FUNCPTRS MMAP_PAGE_ZERO ADDR_COMPAT_LAYOUT READ_IMPLIES_EXEC
ADDR_LIMIT_32BIT SHORT_INODE WHOLE_SECONDS STICKY_TIMEOUTS ADDR_LIMIT_3GB PER_LINUX PER_LINUX_32BIT
PER_SVR4 PER_BSD PER_LINUX32 PER_LINUX32_3GB PER_MASK
PTRACE_TRACEME PTRACE_PEEKTEXT PTRACE_PEEKDATA PTRACE_PEEKUSR PTRACE_POKETEXT PTRACE_POKEDATA
PTRACE_POKEUSR PTRACE_CONT PTRACE_KILL PTRACE_SINGLESTEP PTRACE_GETREGS PTRACE_SETREGS PTRACE_GETFPREGS
PTRACE_SETFPREGS PTRACE_ATTACH PTRACE_DETACH PTRACE_SYSCALL PTRACE_SETOPTIONS PTRACE_GETEVENTMSG
PTRACE_GETSIGINFO PTRACE_SETSIGINFO PTRACE_GETREGSET PTRACE_SETREGSET PTRACE_SEIZE PTRACE_INTERRUPT
PTRACE_LISTEN PTRACE_PEEKSIGINFO PTRACE_GETSIGMASK PTRACE_SETSIGMASK PTRACE_GET_SYSCALL_INFO
PTRACE_O_TRACESYSGOOD PTRACE_O_TRACEFORK PTRACE_O_TRACEVFORK PTRACE_O_TRACECLONE PTRACE_O_TRACEEXEC
PTRACE_O_TRACEVFORKDONE PTRACE_O_TRACEEXIT PTRACE_O_TRACESECCOMP PTRACE_O_EXITKILL
PTRACE_O_SUSPEND_SECCOMP PTRACE_O_MASK PTRACE_EVENT_FORK PTRACE_EVENT_VFORK PTRACE_EVENT_CLONE
PTRACE_EVENT_EXEC PTRACE_EVENT_VFORK_DONE PTRACE_EVENT_EXIT PTRACE_EVENT_SECCOMP PTRACE_EVENT_STOP
PR_SET_PDEATHSIG PR_GET_PDEATHSIG PR_GET_DUMPABLE PR_SET_DUMPABLE PR_GET_KEEPCAPS PR_SET_KEEPCAPS
PR_SET_NAME PR_GET_NAME PR_GET_SECCOMP PR_SET_SECCOMP PR_CAPBSET_READ PR_CAPBSET_DROP PR_GET_TSC
PR_SET_TSC PR_GET_SECUREBITS PR_SET_SECUREBITS PR_SET_TIMERSLACK PR_GET_TIMERSLACK PR_MCE_KILL
PR_SET_MM PR_SET_PTRACER PR_SET_PTRACER_ANY PR_SET_CHILD_SUBREAPER PR_GET_CHILD_SUBREAPER
PR_SET_NO_NEW_PRIVS PR_GET_NO_NEW_PRIVS PR_GET_TID_ADDRESS PR_SET_THP_DISABLE PR_GET_THP_DISABLE
PR_CAP_AMBIENT PR_CAP_AMBIENT_RAISE PR_GET_SPECULATION_CTRL PR_SET_SPECULATION_CTRL PR_SPEC_DISABLE
PR_SET_IO_FLUSHER PR_GET_IO_FLUSHER PR_SET_SYSCALL_USER_DISPATCH PR_SCHED_CORE PR_SET_VMA
LINUX_REBOOT_CMD_RESTART|RB_AUTOBOOT LINUX_REBOOT_CMD_HALT|RB_HALT_SYSTEM LINUX_REBOOT_CMD_CAD_ON|RB_ENABLE_CAD
LINUX_REBOOT_CMD_CAD_OFF|RB_DISABLE_CAD LINUX_REBOOT_CMD_POWER_OFF|RB_POWER_OFF
LINUX_REBOOT_CMD_SW_SUSPEND|RB_SW_SUSPEND LINUX_REBOOT_CMD_KEXEC|RB_KEXEC
CLONE_VM CLONE_FS CLONE_FILES CLONE_SIGHAND CLONE_PIDFD CLONE_PTRACE CLONE_VFORK CLONE_PARENT
CLONE_THREAD CLONE_NEWNS CLONE_SYSVSEM CLONE_SETTLS CLONE_PARENT_SETTID CLONE_CHILD_CLEARTID
CLONE_DETACHED CLONE_UNTRACED CLONE_CHILD_SETTID CLONE_NEWCGROUP CLONE_NEWUTS CLONE_NEWIPC
CLONE_NEWUSER CLONE_NEWPID CLONE_NEWNET CLONE_IO SCHED_NORMAL|SCHED_OTHER SCHED_FIFO SCHED_RR
SCHED_BATCH SCHED_IDLE SCHED_DEADLINE SCHED_RESET_ON_FORK
FALLOC_FL_KEEP_SIZE FALLOC_FL_PUNCH_HOLE FALLOC_FL_COLLAPSE_RANGE FALLOC_FL_ZERO_RANGE
FALLOC_FL_INSERT_RANGE FALLOC_FL_UNSHARE_RANGE SPLICE_F_MOVE SPLICE_F_NONBLOCK SPLICE_F_MORE
SPLICE_F_GIFT MAX_HANDLE_SZ SYNC_FILE_RANGE_WAIT_BEFORE SYNC_FILE_RANGE_WRITE SYNC_FILE_RANGE_WAIT_AFTER
RWF_HIPRI RWF_DSYNC RWF_SYNC RWF_NOWAIT RWF_APPEND"

# name | tarn expression | kernel expression
layout="ipc_perm.size|sizeof(struct ipc_perm)|sizeof(struct ipc64_perm)
ipc_perm.key|offsetof(struct ipc_perm, __key)|offsetof(struct ipc64_perm, key)
ipc_perm.uid|offsetof(struct ipc_perm, uid)|offsetof(struct ipc64_perm, uid)
ipc_perm.cgid|offsetof(struct ipc_perm, cgid)|offsetof(struct ipc64_perm, cgid)
ipc_perm.mode|offsetof(struct ipc_perm, mode)|offsetof(struct ipc64_perm, mode)
ipc_perm.seq|offsetof(struct ipc_perm, __seq)|offsetof(struct ipc64_perm, seq)
msqid.size|sizeof(struct msqid_ds)|sizeof(struct msqid64_ds)
msqid.stime|offsetof(struct msqid_ds, msg_stime)|offsetof(struct msqid64_ds, msg_stime)
msqid.ctime|offsetof(struct msqid_ds, msg_ctime)|offsetof(struct msqid64_ds, msg_ctime)
msqid.cbytes|offsetof(struct msqid_ds, __msg_cbytes)|offsetof(struct msqid64_ds, msg_cbytes)
msqid.qnum|offsetof(struct msqid_ds, msg_qnum)|offsetof(struct msqid64_ds, msg_qnum)
msqid.qbytes|offsetof(struct msqid_ds, msg_qbytes)|offsetof(struct msqid64_ds, msg_qbytes)
msqid.lspid|offsetof(struct msqid_ds, msg_lspid)|offsetof(struct msqid64_ds, msg_lspid)
msqid.lrpid|offsetof(struct msqid_ds, msg_lrpid)|offsetof(struct msqid64_ds, msg_lrpid)
msginfo.size|sizeof(struct msginfo)|sizeof(struct msginfo)
msginfo.msgseg|offsetof(struct msginfo, msgseg)|offsetof(struct msginfo, msgseg)
semid.size|sizeof(struct semid_ds)|sizeof(struct semid64_ds)
semid.otime|offsetof(struct semid_ds, sem_otime)|offsetof(struct semid64_ds, sem_otime)
semid.ctime|offsetof(struct semid_ds, sem_ctime)|offsetof(struct semid64_ds, sem_ctime)
semid.nsems|offsetof(struct semid_ds, sem_nsems)|offsetof(struct semid64_ds, sem_nsems)
sembuf.size|sizeof(struct sembuf)|sizeof(struct sembuf)
sembuf.op|offsetof(struct sembuf, sem_op)|offsetof(struct sembuf, sem_op)
sembuf.flg|offsetof(struct sembuf, sem_flg)|offsetof(struct sembuf, sem_flg)
seminfo.size|sizeof(struct seminfo)|sizeof(struct seminfo)
seminfo.semaem|offsetof(struct seminfo, semaem)|offsetof(struct seminfo, semaem)
shmid.size|sizeof(struct shmid_ds)|sizeof(struct shmid64_ds)
shmid.segsz|offsetof(struct shmid_ds, shm_segsz)|offsetof(struct shmid64_ds, shm_segsz)
shmid.atime|offsetof(struct shmid_ds, shm_atime)|offsetof(struct shmid64_ds, shm_atime)
shmid.ctime|offsetof(struct shmid_ds, shm_ctime)|offsetof(struct shmid64_ds, shm_ctime)
shmid.cpid|offsetof(struct shmid_ds, shm_cpid)|offsetof(struct shmid64_ds, shm_cpid)
shmid.lpid|offsetof(struct shmid_ds, shm_lpid)|offsetof(struct shmid64_ds, shm_lpid)
shmid.nattch|offsetof(struct shmid_ds, shm_nattch)|offsetof(struct shmid64_ds, shm_nattch)
shminfo.size|sizeof(struct shminfo)|sizeof(struct shminfo64)
shminfo.shmall|offsetof(struct shminfo, shmall)|offsetof(struct shminfo64, shmall)
shm_info.size|sizeof(struct shm_info)|sizeof(struct shm_info)
shm_info.swap_successes|offsetof(struct shm_info, swap_successes)|offsetof(struct shm_info, swap_successes)
mq_attr.size|sizeof(struct mq_attr)|sizeof(struct mq_attr)
mq_attr.maxmsg|offsetof(struct mq_attr, mq_maxmsg)|offsetof(struct mq_attr, mq_maxmsg)
mq_attr.msgsize|offsetof(struct mq_attr, mq_msgsize)|offsetof(struct mq_attr, mq_msgsize)
mq_attr.curmsgs|offsetof(struct mq_attr, mq_curmsgs)|offsetof(struct mq_attr, mq_curmsgs)
rlimit.size|sizeof(struct rlimit)|sizeof(struct rlimit64)
rlimit.max|offsetof(struct rlimit, rlim_max)|offsetof(struct rlimit64, rlim_max)
rusage.size|sizeof(struct rusage)|sizeof(struct rusage)
rusage.stime|offsetof(struct rusage, ru_stime)|offsetof(struct rusage, ru_stime)
rusage.maxrss|offsetof(struct rusage, ru_maxrss)|offsetof(struct rusage, ru_maxrss)
rusage.nivcsw|offsetof(struct rusage, ru_nivcsw)|offsetof(struct rusage, ru_nivcsw)
epoll_event.size|sizeof(struct epoll_event)|sizeof(struct epoll_event)
epoll_event.data|offsetof(struct epoll_event, data)|offsetof(struct epoll_event, data)
signalfd.size|sizeof(struct signalfd_siginfo)|sizeof(struct signalfd_siginfo)
signalfd.pid|offsetof(struct signalfd_siginfo, ssi_pid)|offsetof(struct signalfd_siginfo, ssi_pid)
signalfd.int|offsetof(struct signalfd_siginfo, ssi_int)|offsetof(struct signalfd_siginfo, ssi_int)
signalfd.ptr|offsetof(struct signalfd_siginfo, ssi_ptr)|offsetof(struct signalfd_siginfo, ssi_ptr)
signalfd.addr_lsb|offsetof(struct signalfd_siginfo, ssi_addr_lsb)|offsetof(struct signalfd_siginfo, ssi_addr_lsb)
signalfd.syscall|offsetof(struct signalfd_siginfo, ssi_syscall)|offsetof(struct signalfd_siginfo, ssi_syscall)
signalfd.call_addr|offsetof(struct signalfd_siginfo, ssi_call_addr)|offsetof(struct signalfd_siginfo, ssi_call_addr)
signalfd.arch|offsetof(struct signalfd_siginfo, ssi_arch)|offsetof(struct signalfd_siginfo, ssi_arch)
inotify_event.size|sizeof(struct inotify_event)|sizeof(struct inotify_event)
inotify_event.cookie|offsetof(struct inotify_event, cookie)|offsetof(struct inotify_event, cookie)
inotify_event.name|offsetof(struct inotify_event, name)|offsetof(struct inotify_event, name)
fanotify.size|sizeof(struct fanotify_event_metadata)|sizeof(struct fanotify_event_metadata)
fanotify.mask|offsetof(struct fanotify_event_metadata, mask)|offsetof(struct fanotify_event_metadata, mask)
fanotify.pid|offsetof(struct fanotify_event_metadata, pid)|offsetof(struct fanotify_event_metadata, pid)
fanotify_response.size|sizeof(struct fanotify_response)|sizeof(struct fanotify_response)
statx.size|sizeof(struct statx)|sizeof(struct statx)
statx.attributes|offsetof(struct statx, stx_attributes)|offsetof(struct statx, stx_attributes)
statx.mode|offsetof(struct statx, stx_mode)|offsetof(struct statx, stx_mode)
statx.ino|offsetof(struct statx, stx_ino)|offsetof(struct statx, stx_ino)
statx.blocks|offsetof(struct statx, stx_blocks)|offsetof(struct statx, stx_blocks)
statx.atime|offsetof(struct statx, stx_atime)|offsetof(struct statx, stx_atime)
statx.atime_nsec|offsetof(struct statx, stx_atime.tv_nsec)|offsetof(struct statx, stx_atime.tv_nsec)
statx.btime|offsetof(struct statx, stx_btime)|offsetof(struct statx, stx_btime)
statx.mtime|offsetof(struct statx, stx_mtime)|offsetof(struct statx, stx_mtime)
statx.rdev_major|offsetof(struct statx, stx_rdev_major)|offsetof(struct statx, stx_rdev_major)
statx.dev_minor|offsetof(struct statx, stx_dev_minor)|offsetof(struct statx, stx_dev_minor)
statx.mnt_id|offsetof(struct statx, stx_mnt_id)|offsetof(struct statx, stx_mnt_id)
statx.dio_offset_align|offsetof(struct statx, stx_dio_offset_align)|offsetof(struct statx, stx_dio_offset_align)
sysinfo.size|sizeof(struct sysinfo)|sizeof(struct sysinfo)
sysinfo.loads|offsetof(struct sysinfo, loads)|offsetof(struct sysinfo, loads)
sysinfo.totalram|offsetof(struct sysinfo, totalram)|offsetof(struct sysinfo, totalram)
sysinfo.bufferram|offsetof(struct sysinfo, bufferram)|offsetof(struct sysinfo, bufferram)
sysinfo.procs|offsetof(struct sysinfo, procs)|offsetof(struct sysinfo, procs)
sysinfo.totalhigh|offsetof(struct sysinfo, totalhigh)|offsetof(struct sysinfo, totalhigh)
sysinfo.mem_unit|offsetof(struct sysinfo, mem_unit)|offsetof(struct sysinfo, mem_unit)
timex.size|sizeof(struct timex)|sizeof(struct timex)
timex.offset|offsetof(struct timex, offset)|offsetof(struct timex, offset)
timex.status|offsetof(struct timex, status)|offsetof(struct timex, status)
timex.constant|offsetof(struct timex, constant)|offsetof(struct timex, constant)
timex.time|offsetof(struct timex, time)|offsetof(struct timex, time)
timex.tick|offsetof(struct timex, tick)|offsetof(struct timex, tick)
timex.shift|offsetof(struct timex, shift)|offsetof(struct timex, shift)
timex.stabil|offsetof(struct timex, stabil)|offsetof(struct timex, stabil)
timex.stbcnt|offsetof(struct timex, stbcnt)|offsetof(struct timex, stbcnt)
timex.tai|offsetof(struct timex, tai)|offsetof(struct timex, tai)
dqblk.size|sizeof(struct dqblk)|sizeof(struct if_dqblk)
dqblk.itime|offsetof(struct dqblk, dqb_itime)|offsetof(struct if_dqblk, dqb_itime)
dqblk.valid|offsetof(struct dqblk, dqb_valid)|offsetof(struct if_dqblk, dqb_valid)
dqinfo.size|sizeof(struct dqinfo)|sizeof(struct if_dqinfo)
dqinfo.valid|offsetof(struct dqinfo, dqi_valid)|offsetof(struct if_dqinfo, dqi_valid)
file_handle.size|sizeof(struct file_handle)|sizeof(struct file_handle)
file_handle.type|offsetof(struct file_handle, handle_type)|offsetof(struct file_handle, handle_type)
file_handle.handle|offsetof(struct file_handle, f_handle)|offsetof(struct file_handle, f_handle)
peeksiginfo.size|sizeof(struct __ptrace_peeksiginfo_args)|sizeof(struct ptrace_peeksiginfo_args)
peeksiginfo.nr|offsetof(struct __ptrace_peeksiginfo_args, nr)|offsetof(struct ptrace_peeksiginfo_args, nr)
itimerspec.size|sizeof(struct itimerspec)|sizeof(struct __kernel_itimerspec)
itimerspec.value|offsetof(struct itimerspec, it_value)|offsetof(struct __kernel_itimerspec, it_value)"

{
  echo 'int printf(const char *, ...);'
  echo '#define offsetof(t, m) __builtin_offsetof(t, m)'
  echo '#include <linux/types.h>'
  echo '#include <linux/fcntl.h>'
  echo '#include <linux/mman.h>'
  echo '#include <linux/memfd.h>'
  echo '#include <linux/ipc.h>'
  echo '#include <linux/msg.h>'
  echo '#include <linux/sem.h>'
  echo '#include <linux/shm.h>'
  echo '#include <linux/mqueue.h>'
  echo '#include <linux/resource.h>'
  echo '#include <linux/eventpoll.h>'
  echo '#include <linux/signalfd.h>'
  echo '#include <linux/timerfd.h>'
  echo '#include <linux/inotify.h>'
  echo '#include <linux/fanotify.h>'
  echo '#include <linux/stat.h>'
  echo '#include <linux/random.h>'
  echo '#include <linux/xattr.h>'
  echo '#include <linux/sysinfo.h>'
  echo '#include <linux/time.h>'
  echo '#include <linux/time_types.h>'
  echo '#include <linux/timex.h>'
  echo '#include <linux/fs.h>'
  echo '#include <linux/quota.h>'
  echo '#include <linux/personality.h>'
  echo '#include <linux/ptrace.h>'
  echo '#include <asm/ptrace.h>'
  echo '#include <linux/prctl.h>'
  echo '#include <linux/reboot.h>'
  echo '#include <linux/sched.h>'
  echo '#include <linux/falloc.h>'
  echo '#include <linux/capability.h>'
  # struct file_handle lives in the kernel's own headers only; this is its
  # user-visible form.
  echo 'struct file_handle { __u32 handle_bytes; int handle_type; unsigned char f_handle[]; };'
  echo '#define MAX_HANDLE_SZ 128'
  echo '#define SPLICE_F_MOVE 1'
  echo '#define SPLICE_F_NONBLOCK 2'
  echo '#define SPLICE_F_MORE 4'
  echo '#define SPLICE_F_GIFT 8'
  echo '#define SYNC_FILE_RANGE_WAIT_BEFORE 1'
  echo '#define SYNC_FILE_RANGE_WRITE 2'
  echo '#define SYNC_FILE_RANGE_WAIT_AFTER 4'
  echo '#define MLOCK_ONFAULT 0x01'
  echo 'int main(void) {'
  for n in $consts; do k=${n%%|*}; echo "  printf(\"$k %ld\\n\", (long)($k));"; done
  while IFS='|' read -r name tarn kern; do echo "  printf(\"$name %ld\\n\", (long)($kern));"; done <<< "$layout"
  echo '  printf("cpu_set.bytes %ld\n", 1024L / 8);'
  echo '  return 0; }'
} > kernel.c
gcc -w -o kernel kernel.c
./kernel | sort > kernel.txt

{
  echo '#define _GNU_SOURCE'
  echo '#include <stddef.h>'
  echo '#include <fcntl.h>'
  echo '#include <sched.h>'
  echo '#include <mqueue.h>'
  echo '#include <sys/epoll.h>'
  echo '#include <sys/eventfd.h>'
  echo '#include <sys/fanotify.h>'
  echo '#include <sys/inotify.h>'
  echo '#include <sys/ipc.h>'
  echo '#include <sys/mman.h>'
  echo '#include <sys/mount.h>'
  echo '#include <sys/msg.h>'
  echo '#include <sys/personality.h>'
  echo '#include <sys/prctl.h>'
  echo '#include <sys/ptrace.h>'
  echo '#include <sys/quota.h>'
  echo '#include <sys/random.h>'
  echo '#include <sys/reboot.h>'
  echo '#include <sys/resource.h>'
  echo '#include <sys/sem.h>'
  echo '#include <sys/shm.h>'
  echo '#include <sys/signalfd.h>'
  echo '#include <sys/stat.h>'
  echo '#include <sys/sysinfo.h>'
  echo '#include <sys/timerfd.h>'
  echo '#include <sys/timex.h>'
  echo '#include <sys/uio.h>'
  echo '#include <sys/xattr.h>'
  echo '#include <unistd.h>'
  echo '#include <sys/syscall.h>'
  echo 'static void out(const char *n, long v) { char b[128]; int i = 0; while (*n) b[i++] = *n++; b[i++] = 32;'
  echo '  unsigned long u = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v; if (v < 0) b[i++] = 45;'
  echo '  char d[24]; int k = 0; do { d[k++] = (char)(48 + u % 10); u /= 10; } while (u); while (k) b[i++] = d[--k];'
  echo '  b[i++] = 10; syscall(SYS_write, 1, b, i); }'
  echo 'int main(void) {'
  for n in $consts; do k=${n%%|*}; t=${n#*|}; echo "  out(\"$k\", (long)($t));"; done
  while IFS='|' read -r name tarn kern; do echo "  out(\"$name\", (long)($tarn));"; done <<< "$layout"
  echo '  out("cpu_set.bytes", (long)sizeof(cpu_set_t));'
  echo '  return 0; }'
} > tarn.c
"$CC" -Wall -Werror -o tarn tarn.c
./tarn | sort > tarn.txt

if ! diff kernel.txt tarn.txt > diff.txt; then
  echo "tarn's values differ from the kernel's (< kernel, > tarn):"
  cat diff.txt
  exit 1
fi
[ "$(wc -l < tarn.txt)" -gt 450 ] || { echo "too few values compared: $(wc -l < tarn.txt)"; exit 1; }
