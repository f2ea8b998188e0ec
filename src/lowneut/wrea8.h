// Single-precision data-file values taken to double precision without the
// binary conversion noise of the widening.
#pragma once

namespace zqora {

// x rounded to six significant decimal digits (halves away from zero), in
// double precision; 0 gives 0.
double wrea8(float x);

}  // namespace zqora
