# Start-up failures print the loader's message on descriptor 2 and end
# with status 127: an undefined strong symbol, an unsupported relocation
# type, a missing library.
set -e
expect_127() {  # program, expected message
  set +e
  msg=$(./"$1" 2>&1 >/dev/null)
  rc=$?
  set -e
  [ $rc = 127 ] || { echo "$1: status $rc, expected 127 (output: $msg)"; exit 1; }
  case $msg in *"$2"*) ;; *) echo "$1: message '$msg' lacks '$2'"; exit 1 ;; esac
}
# A stand-in named libc.so defines the symbol at link time only.
mkdir -p fake
printf 'int no_such_function_in_tarn(void) { return 0; }\nvoid __libc_start_main(void) {}\n' > fake/c.c
gcc -shared -fPIC -nostdlib -Wl,-soname,libc.so -o fake/libfakec.so fake/c.c
"$CC" -O1 -nodefaultlibs -o undefined "$TEST_DIR/fixtures/undefined.c" fake/libfakec.so
expect_127 undefined "Error relocating ./undefined: no_such_function_in_tarn: symbol not found"

"$CC" -O1 -o ifunc "$TEST_DIR/fixtures/ifunc.c"
expect_127 ifunc "unsupported relocation type 37"

echo 'int no_such_function_in_tarn(void) { return 0; }' > fake/f.c
gcc -shared -fPIC -nostdlib -Wl,-soname,libtarnmissing.so -o fake/libtarnmissing.so fake/f.c
"$CC" -O1 -o missing "$TEST_DIR/fixtures/undefined.c" fake/libtarnmissing.so
expect_127 missing "Error loading shared library libtarnmissing.so"

# A library on a mount that forbids execution is refused with the error of
# mapping its code there (where this test may mount a file system: in a
# mount namespace of its own, so nothing else sees the mount or outlives it).
mkdir -p nx
if unshare -m --propagation private mount -t tmpfs -o noexec tmpfs nx 2>/dev/null; then
  set +e
  msg=$(unshare -m --propagation private sh -c \
    'mount -t tmpfs -o noexec tmpfs nx && cp fake/libtarnmissing.so nx/ && LD_LIBRARY_PATH=$PWD/nx exec ./missing' 2>&1 >/dev/null)
  rc=$?
  set -e
  [ $rc = 127 ] || { echo "noexec: status $rc, expected 127 (output: $msg)"; exit 1; }
  case $msg in
    *"Error loading shared library libtarnmissing.so: Operation not permitted (needed by ./missing)"*) ;;
    *) echo "noexec: message '$msg'"; exit 1 ;;
  esac
fi
