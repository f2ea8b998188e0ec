// Reduced-memory storage of mesh binnings: a binning keeps a list of
// (cell number, value) pairs instead of one accumulator per cell.
#pragma once

#include <functional>

namespace zqora {

// Stop the run when address j lies outside the cells of binning nb.
void ubchck(int nb, int j);
// Add `value` to the cell at address j (kbusbn + cell number - 1) of the
// reduced-memory binning nb.
void ubrmsm(int nb, int j, double value);

// Who merges a list, which fixes the diagnostics and the final check.
enum class MergeCaller { Storage, EventEnd, RunEnd };
// Merge the pairs of binning nb that share a cell, in place. At the end of
// the run each merged value is divided by divisor(cell number) (a zero
// divisor gives 0; `zero_seen` is set then). Returns the distinct cells.
int reduced_list_merge(int nb, MergeCaller caller, const std::function<double(int)>& divisor = {},
                       bool* zero_seen = nullptr);

// The value of slot k (0-based from kbusbn) of binning nb, in its precision.
double mesh_value(int nb, long k);
void set_mesh_value(int nb, long k, double v);

// Test-only: forget the compression counters.
void ubrmsm_reset();

}  // namespace zqora
