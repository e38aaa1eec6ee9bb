# The layouts and constants the kernel fixes, as tarn's headers give them,
# against the kernel's own UAPI headers compiled on the host side: struct
# stat as the kernel fills it, termios and winsize, the kernel form of
# sigaction (read back raw after tarn's sigaction), siginfo, stack_t,
# sigevent, ucontext and the machine context, statfs, flock, pollfd,
# itimerval, utsname, and the O_*, F_*,
# AT_*, S_*, signal, SA_*, termios and ioctl constants.
set -e
[ -f /usr/include/linux/fcntl.h ] || { echo "no kernel UAPI headers"; exit 77; }

consts="O_ACCMODE O_RDONLY O_WRONLY O_RDWR O_CREAT O_EXCL O_NOCTTY O_TRUNC O_APPEND O_NONBLOCK
O_DSYNC O_DIRECT O_LARGEFILE O_DIRECTORY O_NOFOLLOW O_NOATIME O_CLOEXEC O_SYNC O_PATH O_TMPFILE O_NDELAY
F_DUPFD F_GETFD F_SETFD F_GETFL F_SETFL F_GETLK F_SETLK F_SETLKW F_SETOWN F_GETOWN F_SETSIG F_GETSIG
F_SETOWN_EX F_GETOWN_EX F_GETOWNER_UIDS F_OFD_GETLK F_OFD_SETLK F_OFD_SETLKW F_OWNER_TID F_OWNER_PID F_OWNER_PGRP
F_SETLEASE F_GETLEASE F_NOTIFY F_CANCELLK F_DUPFD_CLOEXEC F_SETPIPE_SZ F_GETPIPE_SZ F_ADD_SEALS F_GET_SEALS
F_SEAL_SEAL F_SEAL_SHRINK F_SEAL_GROW F_SEAL_WRITE F_SEAL_FUTURE_WRITE FD_CLOEXEC F_RDLCK F_WRLCK F_UNLCK
DN_ACCESS DN_MODIFY DN_CREATE DN_DELETE DN_RENAME DN_ATTRIB DN_MULTISHOT
AT_FDCWD AT_SYMLINK_NOFOLLOW AT_REMOVEDIR AT_EACCESS AT_SYMLINK_FOLLOW AT_NO_AUTOMOUNT AT_EMPTY_PATH
AT_STATX_SYNC_TYPE AT_STATX_FORCE_SYNC AT_STATX_DONT_SYNC AT_RECURSIVE
S_IFMT S_IFSOCK S_IFLNK S_IFREG S_IFBLK S_IFDIR S_IFCHR S_IFIFO S_ISUID S_ISGID S_ISVTX
S_IRWXU S_IRUSR S_IWUSR S_IXUSR S_IRWXG S_IRGRP S_IWGRP S_IXGRP S_IRWXO S_IROTH S_IWOTH S_IXOTH
SIGHUP SIGINT SIGQUIT SIGILL SIGTRAP SIGABRT SIGIOT SIGBUS SIGFPE SIGKILL SIGUSR1 SIGSEGV SIGUSR2 SIGPIPE
SIGALRM SIGTERM SIGSTKFLT SIGCHLD SIGCONT SIGSTOP SIGTSTP SIGTTIN SIGTTOU SIGURG SIGXCPU SIGXFSZ SIGVTALRM
SIGPROF SIGWINCH SIGIO SIGPOLL SIGPWR SIGSYS
SA_NOCLDSTOP SA_NOCLDWAIT SA_SIGINFO SA_ONSTACK SA_RESTART SA_NODEFER SA_RESETHAND SA_RESTORER
SIG_BLOCK SIG_UNBLOCK SIG_SETMASK MINSIGSTKSZ SIGSTKSZ SS_ONSTACK SS_DISABLE SS_AUTODISARM
SI_USER SI_KERNEL SI_QUEUE SI_TIMER SI_MESGQ SI_ASYNCIO SI_SIGIO SI_TKILL SI_DETHREAD SI_ASYNCNL
ILL_ILLOPC ILL_ILLOPN ILL_ILLADR ILL_ILLTRP ILL_PRVOPC ILL_PRVREG ILL_COPROC ILL_BADSTK
FPE_INTDIV FPE_INTOVF FPE_FLTDIV FPE_FLTOVF FPE_FLTUND FPE_FLTRES FPE_FLTINV FPE_FLTSUB
SEGV_MAPERR SEGV_ACCERR SEGV_BNDERR SEGV_PKUERR BUS_ADRALN BUS_ADRERR BUS_OBJERR BUS_MCEERR_AR BUS_MCEERR_AO
TRAP_BRKPT TRAP_TRACE TRAP_BRANCH TRAP_HWBKPT TRAP_UNK CLD_EXITED CLD_KILLED CLD_DUMPED CLD_TRAPPED
CLD_STOPPED CLD_CONTINUED POLL_IN POLL_OUT POLL_MSG POLL_ERR POLL_PRI POLL_HUP SYS_SECCOMP SYS_USER_DISPATCH
SIGEV_SIGNAL SIGEV_NONE SIGEV_THREAD SIGEV_THREAD_ID
POLLIN POLLPRI POLLOUT POLLERR POLLHUP POLLNVAL POLLRDNORM POLLRDBAND POLLWRNORM POLLWRBAND POLLMSG POLLRDHUP
VINTR VQUIT VERASE VKILL VEOF VTIME VMIN VSWTC VSTART VSTOP VSUSP VEOL VREPRINT VDISCARD VWERASE VLNEXT VEOL2
IGNBRK BRKINT IGNPAR PARMRK INPCK ISTRIP INLCR IGNCR ICRNL IUCLC IXON IXANY IXOFF IMAXBEL IUTF8
OPOST OLCUC ONLCR OCRNL ONOCR ONLRET OFILL OFDEL NLDLY NL0 NL1 CRDLY CR0 CR1 CR2 CR3 TABDLY TAB0 TAB1 TAB2
TAB3 XTABS BSDLY BS0 BS1 VTDLY VT0 VT1 FFDLY FF0 FF1
CBAUD B0 B50 B75 B110 B134 B150 B200 B300 B600 B1200 B1800 B2400 B4800 B9600 B19200 B38400 EXTA EXTB
CSIZE CS5 CS6 CS7 CS8 CSTOPB CREAD PARENB PARODD HUPCL CLOCAL CBAUDEX B57600 B115200 B230400 B460800 B500000
B576000 B921600 B1000000 B1152000 B1500000 B2000000 B2500000 B3000000 B3500000 B4000000 CIBAUD CMSPAR CRTSCTS
ISIG ICANON XCASE ECHO ECHOE ECHOK ECHONL NOFLSH TOSTOP ECHOCTL ECHOPRT ECHOKE FLUSHO PENDIN IEXTEN EXTPROC
TCOOFF TCOON TCIOFF TCION TCIFLUSH TCOFLUSH TCIOFLUSH TCSANOW TCSADRAIN TCSAFLUSH
TCGETS TCSETS TCSETSW TCSETSF TCGETA TCSETA TCSETAW TCSETAF TCSBRK TCXONC TCFLSH TIOCEXCL TIOCNXCL TIOCSCTTY
TIOCGPGRP TIOCSPGRP TIOCOUTQ TIOCSTI TIOCGWINSZ TIOCSWINSZ TIOCMGET TIOCMBIS TIOCMBIC TIOCMSET TIOCGSOFTCAR
TIOCSSOFTCAR FIONREAD TIOCINQ TIOCLINUX TIOCCONS TIOCGSERIAL TIOCSSERIAL TIOCPKT FIONBIO TIOCNOTTY TIOCSETD
TIOCGETD TCSBRKP TIOCSBRK TIOCCBRK TIOCGSID TIOCGRS485 TIOCSRS485 TIOCGPTN TIOCSPTLCK TIOCGDEV TCGETX TCSETX
TCSETXF TCSETXW TIOCSIG TIOCVHANGUP TIOCGPKT TIOCGPTLCK TIOCGEXCL TIOCGPTPEER FIONCLEX FIOCLEX FIOASYNC
TIOCSERCONFIG TIOCSERGWILD TIOCSERSWILD TIOCGLCKTRMIOS TIOCSLCKTRMIOS TIOCSERGSTRUCT TIOCSERGETLSR
TIOCSERGETMULTI TIOCSERSETMULTI TIOCMIWAIT TIOCGICOUNT FIOQSIZE TIOCPKT_DATA TIOCPKT_FLUSHREAD
TIOCPKT_FLUSHWRITE TIOCPKT_STOP TIOCPKT_START TIOCPKT_NOSTOP TIOCPKT_DOSTOP TIOCPKT_IOCTL TIOCSER_TEMT
TIOCM_LE TIOCM_DTR TIOCM_RTS TIOCM_ST TIOCM_SR TIOCM_CTS TIOCM_CAR TIOCM_RNG TIOCM_DSR TIOCM_CD TIOCM_RI
TIOCM_OUT1 TIOCM_OUT2 TIOCM_LOOP N_TTY N_SLIP N_MOUSE N_PPP N_STRIP N_AX25 N_X25 N_6PACK N_MASC N_R3964
N_PROFIBUS_FDL N_IRDA N_SMSBLOCK N_HDLC N_SYNC_PPP N_HCI FIOSETOWN SIOCSPGRP FIOGETOWN SIOCGPGRP SIOCATMARK
SIOCGSTAMP SIOCGSTAMPNS ITIMER_REAL ITIMER_VIRTUAL ITIMER_PROF
LOCK_SH LOCK_EX LOCK_NB LOCK_UN
_IOC_NRBITS _IOC_TYPEBITS _IOC_SIZEBITS _IOC_DIRBITS _IOC_NONE _IOC_WRITE _IOC_READ"

# name | tarn expression | kernel expression
layout="stat.size|sizeof(struct stat)|sizeof(struct stat)
stat.dev|offsetof(struct stat, st_dev)|offsetof(struct stat, st_dev)
stat.ino|offsetof(struct stat, st_ino)|offsetof(struct stat, st_ino)
stat.nlink|offsetof(struct stat, st_nlink)|offsetof(struct stat, st_nlink)
stat.mode|offsetof(struct stat, st_mode)|offsetof(struct stat, st_mode)
stat.uid|offsetof(struct stat, st_uid)|offsetof(struct stat, st_uid)
stat.gid|offsetof(struct stat, st_gid)|offsetof(struct stat, st_gid)
stat.rdev|offsetof(struct stat, st_rdev)|offsetof(struct stat, st_rdev)
stat.sizef|offsetof(struct stat, st_size)|offsetof(struct stat, st_size)
stat.blksize|offsetof(struct stat, st_blksize)|offsetof(struct stat, st_blksize)
stat.blocks|offsetof(struct stat, st_blocks)|offsetof(struct stat, st_blocks)
stat.atime|offsetof(struct stat, st_atim.tv_sec)|offsetof(struct stat, st_atime)
stat.atime_nsec|offsetof(struct stat, st_atim.tv_nsec)|offsetof(struct stat, st_atime_nsec)
stat.mtime|offsetof(struct stat, st_mtim.tv_sec)|offsetof(struct stat, st_mtime)
stat.mtime_nsec|offsetof(struct stat, st_mtim.tv_nsec)|offsetof(struct stat, st_mtime_nsec)
stat.ctime|offsetof(struct stat, st_ctim.tv_sec)|offsetof(struct stat, st_ctime)
stat.ctime_nsec|offsetof(struct stat, st_ctim.tv_nsec)|offsetof(struct stat, st_ctime_nsec)
termios.iflag|offsetof(struct termios, c_iflag)|offsetof(struct termios, c_iflag)
termios.oflag|offsetof(struct termios, c_oflag)|offsetof(struct termios, c_oflag)
termios.cflag|offsetof(struct termios, c_cflag)|offsetof(struct termios, c_cflag)
termios.lflag|offsetof(struct termios, c_lflag)|offsetof(struct termios, c_lflag)
termios.line|offsetof(struct termios, c_line)|offsetof(struct termios, c_line)
termios.cc|offsetof(struct termios, c_cc)|offsetof(struct termios, c_cc)
termios.kernel_part_fits|sizeof(struct termios) >= 36|sizeof(struct termios) == 36
termios.cc_fits|NCCS >= 19|NCCS == 19
winsize.size|sizeof(struct winsize)|sizeof(struct winsize)
winsize.col|offsetof(struct winsize, ws_col)|offsetof(struct winsize, ws_col)
winsize.ypixel|offsetof(struct winsize, ws_ypixel)|offsetof(struct winsize, ws_ypixel)
siginfo.size|sizeof(siginfo_t)|sizeof(siginfo_t)
siginfo.errno|offsetof(siginfo_t, si_errno)|offsetof(siginfo_t, si_errno)
siginfo.code|offsetof(siginfo_t, si_code)|offsetof(siginfo_t, si_code)
siginfo.pid|offsetof(siginfo_t, si_pid)|offsetof(siginfo_t, si_pid)
siginfo.uid|offsetof(siginfo_t, si_uid)|offsetof(siginfo_t, si_uid)
siginfo.value|offsetof(siginfo_t, si_value)|offsetof(siginfo_t, si_value)
siginfo.int|offsetof(siginfo_t, si_int)|offsetof(siginfo_t, si_int)
siginfo.timerid|offsetof(siginfo_t, si_timerid)|offsetof(siginfo_t, si_tid)
siginfo.overrun|offsetof(siginfo_t, si_overrun)|offsetof(siginfo_t, si_overrun)
siginfo.status|offsetof(siginfo_t, si_status)|offsetof(siginfo_t, si_status)
siginfo.utime|offsetof(siginfo_t, si_utime)|offsetof(siginfo_t, si_utime)
siginfo.stime|offsetof(siginfo_t, si_stime)|offsetof(siginfo_t, si_stime)
siginfo.addr|offsetof(siginfo_t, si_addr)|offsetof(siginfo_t, si_addr)
siginfo.addr_lsb|offsetof(siginfo_t, si_addr_lsb)|offsetof(siginfo_t, si_addr_lsb)
siginfo.lower|offsetof(siginfo_t, si_lower)|offsetof(siginfo_t, si_lower)
siginfo.upper|offsetof(siginfo_t, si_upper)|offsetof(siginfo_t, si_upper)
siginfo.pkey|offsetof(siginfo_t, si_pkey)|offsetof(siginfo_t, si_pkey)
siginfo.band|offsetof(siginfo_t, si_band)|offsetof(siginfo_t, si_band)
siginfo.fd|offsetof(siginfo_t, si_fd)|offsetof(siginfo_t, si_fd)
siginfo.call_addr|offsetof(siginfo_t, si_call_addr)|offsetof(siginfo_t, si_call_addr)
siginfo.syscall|offsetof(siginfo_t, si_syscall)|offsetof(siginfo_t, si_syscall)
siginfo.arch|offsetof(siginfo_t, si_arch)|offsetof(siginfo_t, si_arch)
stack.size|sizeof(stack_t)|sizeof(stack_t)
stack.flags|offsetof(stack_t, ss_flags)|offsetof(stack_t, ss_flags)
stack.ssize|offsetof(stack_t, ss_size)|offsetof(stack_t, ss_size)
sigevent.size|sizeof(struct sigevent)|sizeof(struct sigevent)
sigevent.signo|offsetof(struct sigevent, sigev_signo)|offsetof(struct sigevent, sigev_signo)
sigevent.notify|offsetof(struct sigevent, sigev_notify)|offsetof(struct sigevent, sigev_notify)
sigevent.tid|offsetof(struct sigevent, sigev_notify_thread_id)|offsetof(struct sigevent, _sigev_un._tid)
sigevent.function|offsetof(struct sigevent, sigev_notify_function)|offsetof(struct sigevent, _sigev_un._sigev_thread._function)
sigevent.attributes|offsetof(struct sigevent, sigev_notify_attributes)|offsetof(struct sigevent, _sigev_un._sigev_thread._attribute)
statfs.size|sizeof(struct statfs)|sizeof(struct statfs)
statfs.bsize|offsetof(struct statfs, f_bsize)|offsetof(struct statfs, f_bsize)
statfs.ffree|offsetof(struct statfs, f_ffree)|offsetof(struct statfs, f_ffree)
statfs.fsid|offsetof(struct statfs, f_fsid)|offsetof(struct statfs, f_fsid)
statfs.namelen|offsetof(struct statfs, f_namelen)|offsetof(struct statfs, f_namelen)
statfs.frsize|offsetof(struct statfs, f_frsize)|offsetof(struct statfs, f_frsize)
statfs.flags|offsetof(struct statfs, f_flags)|offsetof(struct statfs, f_flags)
flock.size|sizeof(struct flock)|sizeof(struct flock)
flock.whence|offsetof(struct flock, l_whence)|offsetof(struct flock, l_whence)
flock.start|offsetof(struct flock, l_start)|offsetof(struct flock, l_start)
flock.len|offsetof(struct flock, l_len)|offsetof(struct flock, l_len)
flock.pid|offsetof(struct flock, l_pid)|offsetof(struct flock, l_pid)
owner_ex.size|sizeof(struct f_owner_ex)|sizeof(struct f_owner_ex)
owner_ex.pid|offsetof(struct f_owner_ex, pid)|offsetof(struct f_owner_ex, pid)
pollfd.size|sizeof(struct pollfd)|sizeof(struct pollfd)
pollfd.revents|offsetof(struct pollfd, revents)|offsetof(struct pollfd, revents)
itimerval.size|sizeof(struct itimerval)|sizeof(struct __kernel_old_itimerval)
itimerval.value|offsetof(struct itimerval, it_value)|offsetof(struct __kernel_old_itimerval, it_value)
itimerval.usec|offsetof(struct itimerval, it_value.tv_usec)|offsetof(struct __kernel_old_itimerval, it_value.tv_usec)
timespec.size|sizeof(struct timespec)|sizeof(struct __kernel_timespec)
timespec.nsec|offsetof(struct timespec, tv_nsec)|offsetof(struct __kernel_timespec, tv_nsec)
utsname.size|sizeof(struct utsname)|sizeof(struct new_utsname)
utsname.machine|offsetof(struct utsname, machine)|offsetof(struct new_utsname, machine)
fd_set.size|sizeof(fd_set)|sizeof(__kernel_fd_set)
FD_SETSIZE|FD_SETSIZE|__FD_SETSIZE
signal_bits|_NSIG - 1|sizeof(sigset_t) * 8
ucontext.link|offsetof(ucontext_t, uc_link)|offsetof(struct ucontext, uc_link)
ucontext.stack|offsetof(ucontext_t, uc_stack)|offsetof(struct ucontext, uc_stack)
ucontext.mcontext|offsetof(ucontext_t, uc_mcontext)|offsetof(struct ucontext, uc_mcontext)
ucontext.sigmask|offsetof(ucontext_t, uc_sigmask)|offsetof(struct ucontext, uc_sigmask)
mcontext.r8|offsetof(mcontext_t, gregs[REG_R8])|offsetof(struct sigcontext, r8)
mcontext.rdi|offsetof(mcontext_t, gregs[REG_RDI])|offsetof(struct sigcontext, rdi)
mcontext.rsp|offsetof(mcontext_t, gregs[REG_RSP])|offsetof(struct sigcontext, rsp)
mcontext.rip|offsetof(mcontext_t, gregs[REG_RIP])|offsetof(struct sigcontext, rip)
mcontext.efl|offsetof(mcontext_t, gregs[REG_EFL])|offsetof(struct sigcontext, eflags)
mcontext.err|offsetof(mcontext_t, gregs[REG_ERR])|offsetof(struct sigcontext, err)
mcontext.trapno|offsetof(mcontext_t, gregs[REG_TRAPNO])|offsetof(struct sigcontext, trapno)
mcontext.cr2|offsetof(mcontext_t, gregs[REG_CR2])|offsetof(struct sigcontext, cr2)
mcontext.fpregs|offsetof(mcontext_t, fpregs)|offsetof(struct sigcontext, fpstate)
mcontext.size|sizeof(mcontext_t)|sizeof(struct sigcontext)
fpstate.size|sizeof(struct _fpstate)|sizeof(struct _fpstate_64)
fpstate.mxcsr|offsetof(struct _fpstate, mxcsr)|offsetof(struct _fpstate_64, mxcsr)
fpstate.xmm|offsetof(struct _fpstate, _xmm)|offsetof(struct _fpstate_64, xmm_space)"

# The kernel's own record for rt_sigaction: where the handler, the flags, the
# restorer and the mask are.  The tarn side finds them in the raw record it
# reads back after its sigaction installed a known action.
kernel_sigaction="sigaction.kernel_size|sizeof(struct sigaction)
sigaction.kernel_handler|offsetof(struct sigaction, sa_handler)
sigaction.kernel_flags|offsetof(struct sigaction, sa_flags)
sigaction.kernel_restorer|offsetof(struct sigaction, sa_restorer)
sigaction.kernel_mask|offsetof(struct sigaction, sa_mask)"

{
  echo 'int printf(const char *, ...);'
  echo '#define offsetof(t, m) __builtin_offsetof(t, m)'
  echo '#include <linux/types.h>'
  echo '#include <linux/fcntl.h>'
  echo '#include <linux/stat.h>'
  echo '#include <asm/stat.h>'
  echo '#include <asm/statfs.h>'
  echo '#include <asm/signal.h>'
  echo '#include <linux/signal.h>'
  echo '#include <asm/siginfo.h>'
  echo '#include <asm/termbits.h>'
  echo '#include <asm/termios.h>'
  echo '#include <asm/ioctls.h>'
  echo '#include <asm/poll.h>'
  echo '#include <linux/time.h>'
  echo '#include <linux/time_types.h>'
  echo '#include <linux/utsname.h>'
  echo '#include <asm/sigcontext.h>'
  echo '#include <asm/ucontext.h>'
  echo '#include <linux/posix_types.h>'
  echo '#include <linux/tty.h>'
  echo '#include <linux/sockios.h>'
  echo '#include <asm/sockios.h>'
  echo '#ifndef TIOCM_LE'
  echo '#include <asm-generic/termios.h>'
  echo '#endif'
  echo 'int main(void) {'
  for n in $consts; do echo "  printf(\"$n %ld\\n\", (long)($n));"; done
  while IFS='|' read -r name tarn kern; do echo "  printf(\"$name %ld\\n\", (long)($kern));"; done <<< "$layout"
  while IFS='|' read -r name kern; do echo "  printf(\"$name %ld\\n\", (long)($kern));"; done <<< "$kernel_sigaction"
  echo '  return 0; }'
} > kernel.c
gcc -w -o kernel kernel.c
./kernel | sort > kernel.txt

{
  echo '#define _GNU_SOURCE'
  echo '#include <stddef.h>'
  echo '#include <fcntl.h>'
  echo '#include <sys/stat.h>'
  echo '#include <sys/statfs.h>'
  echo '#include <sys/file.h>'
  echo '#include <signal.h>'
  echo '#include <termios.h>'
  echo '#include <sys/ioctl.h>'
  echo '#include <poll.h>'
  echo '#include <sys/time.h>'
  echo '#include <sys/select.h>'
  echo '#include <sys/utsname.h>'
  echo '#include <unistd.h>'
  echo '#include <sys/syscall.h>'
  echo 'static void out(const char *n, long v) { char b[128]; int i = 0; while (*n) b[i++] = *n++; b[i++] = 32;'
  echo '  unsigned long u = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v; if (v < 0) b[i++] = 45;'
  echo '  char d[24]; int k = 0; do { d[k++] = (char)(48 + u % 10); u /= 10; } while (u); while (k) b[i++] = d[--k];'
  echo '  b[i++] = 10; syscall(SYS_write, 1, b, i); }'
  echo 'static void handler(int s) { (void)s; }'
  echo 'static void find(const char *n, const unsigned long *w, unsigned long v) {'
  echo '  for (int i = 0; i < 4; i++) { if (w[i] == v) { out(n, i * 8); return; } }'
  echo '  out(n, -1); }'
  echo 'int main(void) {'
  for n in $consts; do echo "  out(\"$n\", (long)($n));"; done
  while IFS='|' read -r name tarn kern; do echo "  out(\"$name\", (long)($tarn));"; done <<< "$layout"
  cat <<'EOS'
  struct sigaction sa = {0};
  sa.sa_handler = handler;
  sa.sa_flags = SA_RESTART | SA_NODEFER;
  sigaddset(&sa.sa_mask, SIGUSR2);
  sigaddset(&sa.sa_mask, SIGTERM);
  sigaction(SIGUSR1, &sa, 0);
  unsigned long raw[8] = {0};
  if (syscall(SYS_rt_sigaction, SIGUSR1, 0, raw, 8) != 0) return 1;
  out("sigaction.kernel_size", 32);
  find("sigaction.kernel_handler", raw, (unsigned long)handler);
  find("sigaction.kernel_flags", raw, SA_RESTART | SA_NODEFER | SA_RESTORER);
  find("sigaction.kernel_mask", raw, (1UL << (SIGUSR2 - 1)) | (1UL << (SIGTERM - 1)));
  int restorer = -1;
  for (int i = 0; i < 4; i++)
    if (raw[i] && raw[i] != (unsigned long)handler && raw[i] != (SA_RESTART | SA_NODEFER | SA_RESTORER) &&
        raw[i] != ((1UL << (SIGUSR2 - 1)) | (1UL << (SIGTERM - 1)))) restorer = i * 8;
  out("sigaction.kernel_restorer", restorer);
  return 0; }
EOS
} > tarn.c
"$CC" -Wall -Werror -o tarn tarn.c
./tarn | sort > tarn.txt

if ! diff kernel.txt tarn.txt > diff.txt; then
  echo "tarn's values differ from the kernel's (< kernel, > tarn):"
  cat diff.txt
  exit 1
fi
[ "$(wc -l < tarn.txt)" -gt 400 ] || { echo "too few values compared"; exit 1; }
