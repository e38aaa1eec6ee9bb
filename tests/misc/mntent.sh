# Mount-table reading and writing compared with the host C library: a
# fixture with comments, escapes and short lines, the live table, and an
# entry appended by addmntent and read back.  (A line of fewer than four
# fields is no entry for tarn; the host returns it with empty fields, so
# the fixture has none.)
set -e
cat > mt.c <<'C'
#include <mntent.h>
#include <stdio.h>
#include <string.h>
static void dump(const char *name) {
  FILE *f = setmntent(name, "r");
  if (!f) { printf("cannot open %s\n", name); return; }
  struct mntent *m;
  while ((m = getmntent(f))) {
    const char *ro = hasmntopt(m, "ro"), *mode = hasmntopt(m, "mode");
    printf("[%s] [%s] [%s] [%s] %d %d ro=%s mode=%s r=%s\n", m->mnt_fsname, m->mnt_dir, m->mnt_type,
           m->mnt_opts, m->mnt_freq, m->mnt_passno, ro ? ro : "-", mode ? mode : "-",
           hasmntopt(m, "r") ? "yes" : "-");
  }
  printf("end %d\n", endmntent(f));
}
int main(int argc, char **argv) {
  if (argc > 2) {
    FILE *f = setmntent(argv[1], "a+");
    struct mntent e = {"my disk", "/mnt/a b\tc", "ext4", "rw,noatime", 1, 2};
    struct mntent e2 = {"back\\slash", "/x", "tmpfs", "defaults", 0, 0};
    printf("add %d\n", addmntent(f, &e));
    printf("add %d\n", addmntent(f, &e2));
    endmntent(f);
  }
  dump(argv[1]);
  return 0;
}
C
gcc -O1 -o host mt.c
"$CC" -O1 -o tarn mt.c
printf '%s\n' '# comment' '' '  /dev/sda1 / ext4 rw,relatime 0 1' \
  'fs\040name /mnt/with\040space\011tab vfat ro,mode=0755' 'none /x tmpfs defaults 3' \
  'odd\ /y t o 1 2 extra' '/dev/z /z\134b nfs rw,ro 1 x' > fstab
fail=0
./host fstab > host.out
./tarn fstab > tarn.out
diff -u host.out tarn.out || { echo "fixture differs"; fail=1; }
# Other programs may mount or unmount meanwhile.  Where it can, the test
# reads the table in a private mount namespace of its own, which nothing
# else changes; elsewhere a round in which the table changed between the
# two host readings proves nothing and is run again.
private=
unshare -m --propagation private true 2>/dev/null && private="unshare -m --propagation private"
$private bash -c '
for round in 1 2 3 4 5; do
  ./host /proc/self/mounts > host.out
  ./tarn /proc/self/mounts > tarn.out
  ./host /proc/self/mounts > host2.out
  cmp -s host.out host2.out && break
done'
diff -u host.out tarn.out || { echo "live table differs"; fail=1; }
: > host.tab
: > tarn.tab
./host host.tab add > host.out
./tarn tarn.tab add > tarn.out
diff -u host.out tarn.out || { echo "appended entries differ"; fail=1; }
cmp host.tab tarn.tab || { echo "written tables differ"; fail=1; }
exit $fail
