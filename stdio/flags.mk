# The floating conversion rounds by probing the floating-point unit in the
# current rounding mode; the compiler must not fold those operations.
FLAGS_stdio/vfprintf.cc := -frounding-math
