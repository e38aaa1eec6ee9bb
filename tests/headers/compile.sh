# Every public header compiles alone as C (c99, c11, c17, gnu2x) and as
# C++98 and C++17, with -Wall -Wextra -pedantic -Werror, under tarn-gcc.
cd "$TARN_ROOT/include"
headers=$(find . -name '*.h' ! -path './bits/*' | sed 's|^\./||' | sort)
cd - >/dev/null
fail=0
for h in $headers; do
  printf '#include <%s>\n#include <%s>\nint tarn_header_check;\n' "$h" "$h" > t.c
  cp t.c t.cc
  for std in c99 c11 c17 gnu2x; do
    if ! out=$("$CC" -std=$std -Wall -Wextra -pedantic -Werror -c -o t.o t.c 2>&1); then
      echo "$h (-std=$std):"; echo "$out" | head -8; fail=1
    fi
  done
  for std in c++98 c++17; do
    if ! out=$("$CC" -x c++ -std=$std -Wall -Wextra -pedantic -Werror -c -o t.o t.cc 2>&1); then
      echo "$h ($std):"; echo "$out" | head -8; fail=1
    fi
  done
done
exit $fail
