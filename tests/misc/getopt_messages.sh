# getopt's diagnostics on standard error, exactly.
set -e
cat > msg.c <<'C'
#include <getopt.h>
int main(int argc, char **argv) {
  struct option opts[] = {{"verbose", 0, 0, 'v'}, {"version", 0, 0, 'V'}, {"name", 0, 0, 'n'}, {0, 0, 0, 0}};
  while (getopt_long(argc, argv, "a:", opts, 0) != -1) {}
  return 0;
}
C
"$CC" -O1 -o msg msg.c
./msg -z --ver --name=x --what=1 -a 2> err.txt
printf '%s\n' "./msg: unrecognized option: z" "./msg: option is ambiguous: ver" \
  "./msg: option does not take an argument: name" "./msg: unrecognized option: what=1" \
  "./msg: option requires an argument: a" > want.txt
diff -u want.txt err.txt
