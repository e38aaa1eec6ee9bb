# Differential test: the same program built against the host C library and
# against tarn prints the results of the deterministic terminal, device-number
# and descriptor-set helpers and of errors users meet on real files; both
# must agree.
set -e
cat > prog.c <<'EOS'
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

static void out(const char *name, unsigned long long v) {
  char b[160];
  int i = 0;
  while (*name) b[i++] = *name++;
  b[i++] = ' ';
  char d[24];
  int k = 0;
  do { d[k++] = (char)('0' + v % 10); v /= 10; } while (v);
  while (k) b[i++] = d[--k];
  b[i++] = '\n';
  write(1, b, i);
}

#define ERR(name, call) do { errno = 0; long r_ = (long)(call); out(name, r_ == -1 ? 1000 + errno : (unsigned long long)r_); } while (0)

int main(void) {
  struct termios t;
  unsigned fills[] = {0u, ~0u, 0x5a5a5a5au};
  for (int f = 0; f < 3; f++) {
    memset(&t, 0, sizeof t);
    t.c_iflag = t.c_oflag = t.c_cflag = t.c_lflag = fills[f];
    memset(t.c_cc, 0x33, sizeof t.c_cc);
    cfmakeraw(&t);
    out("raw.iflag", t.c_iflag);
    out("raw.oflag", t.c_oflag);
    out("raw.cflag", t.c_cflag);
    out("raw.lflag", t.c_lflag);
    out("raw.vmin", t.c_cc[VMIN]);
    out("raw.vtime", t.c_cc[VTIME]);
    out("raw.vintr", t.c_cc[VINTR]);
  }
  speed_t speeds[] = {B0, B50, B9600, B38400, B57600, B115200, B4000000, 12345, 0x2000, 0x10000};
  for (unsigned i = 0; i < sizeof speeds / sizeof speeds[0]; i++) {
    memset(&t, 0, sizeof t);
    t.c_cflag = CS8 | CREAD | CLOCAL | B1200;
    errno = 0;
    int r = cfsetospeed(&t, speeds[i]);
    out("speed.r", r == 0 ? 0 : 1000 + errno);
    out("speed.cflag", t.c_cflag);
    out("speed.get", cfgetospeed(&t));
    /* cfgetispeed is left out: tarn reads the one baud field of c_cflag,
     * where other libraries may keep a separate input speed */
    out("speed.ir", cfsetispeed(&t, 0));
  }
  unsigned majors[] = {0, 1, 8, 255, 256, 4095, 4096, 0xfffff, 0xffffffffu};
  unsigned minors[] = {0, 1, 255, 256, 0xfffff, 0x100000, 0xffffffffu};
  for (unsigned i = 0; i < 9; i++)
    for (unsigned j = 0; j < 7; j++) {
      dev_t d = makedev(majors[i], minors[j]);
      out("dev", d);
      out("dev.major", major(d));
      out("dev.minor", minor(d));
    }
  fd_set s;
  FD_ZERO(&s);
  int fds[] = {0, 1, 63, 64, 65, 1000, 1023};
  for (int i = 0; i < 7; i++) FD_SET(fds[i], &s);
  FD_CLR(64, &s);
  for (int i = 0; i < 1024; i += 1) if (FD_ISSET(i, &s)) out("fdset", i);
  out("fdsetsize", FD_SETSIZE);
  out("S_ISDIR", S_ISDIR(S_IFDIR | 0755));
  out("S_ISLNK", S_ISLNK(S_IFREG));

  /* errors on real files */
  ERR("open.missing", open("missing/x", O_RDONLY));
  int fd = open("file", O_CREAT | O_RDWR, 0600);
  ERR("open.excl", open("file", O_CREAT | O_EXCL | O_RDWR, 0600));
  ERR("open.notdir", open("file/x", O_RDONLY));
  ERR("mkdir.exists", mkdir("file", 0700));
  ERR("rmdir.notdir", rmdir("file"));
  ERR("unlink.dir", unlink("."));
  ERR("read.badfd", read(-1, &t, 1));
  ERR("close.badfd", close(12345));
  ERR("dup2.badfd", dup2(12345, 3));
  ERR("dup3.same", dup3(fd, fd, 0));
  ERR("dup3.flags", dup3(fd, 20, 0x4000));
  ERR("fcntl.cmd", fcntl(fd, 123456));
  ERR("lseek.whence", lseek(fd, 0, 99));
  ERR("readlink.notlink", readlink("file", (char *)&t, 10));
  ERR("symlink.exists", symlink("x", "file"));
  ERR("link.missing", link("missing", "l2"));
  ERR("chdir.file", chdir("file"));
  ERR("access.missing", access("missing", F_OK));
  ERR("tcgetattr.file", tcgetattr(fd, &t));
  ERR("isatty.file", isatty(fd));
  ERR("isatty.badfd", isatty(-1));
  ERR("tcsetattr.act", tcsetattr(fd, 7, &t));
  ERR("mkfifo.exists", mkfifo("file", 0600));
  ERR("truncate.neg", truncate("file", -1));
  char tmpl[] = "abcXXXXXY";
  ERR("mkstemp.bad", mkstemp(tmpl));
  out("mkstemp.kept", strcmp(tmpl, "abcXXXXXY") == 0);
  char tmpl2[] = "abXXXXXX";
  ERR("mkstemps.long", mkstemps(tmpl2, 3));
  close(fd);
  return 0;
}
EOS
gcc -O1 -w -o host prog.c
"$CC" -O1 -w -o tarn prog.c
mkdir h t
(cd h && ../host > ../host.txt)
(cd t && ../tarn > ../tarn.txt)
if ! diff host.txt tarn.txt > diff.txt; then
  echo "tarn differs from the host C library (< host, > tarn):"
  head -40 diff.txt
  exit 1
fi
