# fork with threads alive (the child is the only thread and can allocate,
# create threads and open libraries), the fork handlers, _Fork and vfork.
set -e
F=$TEST_DIR/fixtures
"$CC" -shared -fPIC -O1 -o libforkdl.so "$F/libforkdl.c"
"$CC" -shared -fPIC -O1 -o libforkdl2.so "$F/libforkdl.c"
"$CC" -shared -fPIC -O1 -o libslowctor.so "$F/libslowctor.c"
"$CC" -O1 -I"$TEST_DIR/.." -o fork_threads "$F/fork_threads.c" -lpthread -ldl
./fork_threads "$PWD"
