# The floating conversion rounds by probing the floating-point unit in the
# current rounding mode; the compiler must not fold those operations.
FLAGS_stdio/vfprintf.cc := -frounding-math
# Number scanning rounds with one floating-point addition in the current
# mode, and its callers narrow in that mode.
FLAGS_stdio/scan_float.cc := -frounding-math
FLAGS_stdio/strtod.cc := -frounding-math
FLAGS_stdio/wcstol.cc := -frounding-math
FLAGS_stdio/vfscanf.cc := -frounding-math
