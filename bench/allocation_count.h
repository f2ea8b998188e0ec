// Counts every heap allocation of the benchmark process, so that a timed
// loop can check that it made none. The replacement allocation functions
// are defined here: include this header in one source file of each
// benchmark executable only.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace zqbench {
inline std::atomic<long> allocations{0};

// Reports the allocations made since `before` as a counter of the
// benchmark, and any as an error.
inline void count_allocations(benchmark::State& state, long before) {
  const long allocs = allocations.load() - before;
  if (allocs != 0) state.SkipWithError("the timed loop allocated");
  state.counters["allocs"] = static_cast<double>(allocs);
}
}  // namespace zqbench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  zqbench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
