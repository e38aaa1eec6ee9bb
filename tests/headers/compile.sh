# Every public header compiles alone as C (c99, c11, c17, gnu2x) and as
# C++98 and C++17, with -Wall -Wextra -pedantic -Werror, under tarn-gcc.
# The headers are checked in parallel, one per processor; each check
# prints its failures at once.
cd "$TARN_ROOT/include"
headers=$(find . -name '*.h' ! -path './bits/*' | sed 's|^\./||' | sort)
cd - >/dev/null

check_header() {
  local h=$1 dir out std fail=0
  dir=$(mktemp -d ./h.XXXXXX) || exit 1
  printf '#include <%s>\n#include <%s>\nint tarn_header_check;\n' "$h" "$h" > "$dir/t.c"
  cp "$dir/t.c" "$dir/t.cc"
  for std in c99 c11 c17 gnu2x; do
    if ! out=$("$CC" -std=$std -Wall -Wextra -pedantic -Werror -c -o "$dir/t.o" "$dir/t.c" 2>&1); then
      printf '%s (-std=%s):\n%s\n' "$h" "$std" "$(echo "$out" | head -8)"; fail=1
    fi
  done
  for std in c++98 c++17; do
    if ! out=$("$CC" -x c++ -std=$std -Wall -Wextra -pedantic -Werror -c -o "$dir/t.o" "$dir/t.cc" 2>&1); then
      printf '%s (%s):\n%s\n' "$h" "$std" "$(echo "$out" | head -8)"; fail=1
    fi
  done
  rm -rf "$dir"
  exit $fail
}
export -f check_header
export CC

jobs=$(nproc 2>/dev/null || echo 2)
printf '%s\n' $headers | xargs -P "$jobs" -I{} bash -c 'check_header "$1"' _ {} || exit 1
