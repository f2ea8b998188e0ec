// The main output and the error log of a benchmark go to scratch files, so
// that the routines' messages neither reach fort.11 and fort.15 in the
// working directory nor mix with the benchmark's table.
#pragma once

#include "runtime/units.h"

namespace zqbench {
inline void scratch_main_output() {
  zqora::OpenSpec opts;
  opts.status = zqora::FileStatus::Scratch;
  zqora::unit_open(11, "", opts);
  zqora::unit_open(15, "", opts);
}
}  // namespace zqbench
