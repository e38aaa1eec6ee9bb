# Files whose results depend on the rounding mode or the exception flags at
# run time: no constant folding of inexact operations.
FLAGS_math/errors.cc := -frounding-math
FLAGS_math/rounding.cc := -frounding-math
FLAGS_math/rounding_l.cc := -frounding-math
FLAGS_math/fma.cc := -frounding-math
FLAGS_math/fenv.cc := -frounding-math
FLAGS_math/sqrt.cc := -frounding-math
