# Files whose results depend on the rounding mode or the exception flags at
# run time: no constant folding of inexact operations.
FLAGS_math/errors.cc := -frounding-math
