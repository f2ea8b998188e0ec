// The uniform random-number generator of the run and its seed file.
//
// One lagged subtractive generator on 97 double-precision 53-bit fractions
// (lags 97 and 33) combined with an arithmetic sequence, seeded bit by bit
// from two multiplicative congruential sequences. Every value it handles is
// an integer multiple of 2^-53 below 1, so every operation is exact and the
// sequence is the same on every machine. There is one state for the whole
// process; every random decision of the system draws from it.
//
// A drawn number u satisfies 0 <= u < 1; u == 0 is possible, u == 1 never.
//
// The complete state can be written to, and read back from, the seed file:
// 27 text lines of 8-column hexadecimal words.
//
// The numbers are generated ahead in short blocks, and zqrndm reads the next
// one inline; the state that the seed file and the counts report is always
// that of the numbers drawn, so the blocks are invisible to every caller.
#pragma once

#include <span>
#include <string_view>

#include "records/array.h"

namespace zqora {

// --- Core module ------------------------------------------------------------
// Fill rvec[0] .. rvec[lenv-1] with the next lenv numbers; initialise with
// the default seeds first when the generator has never been initialised.
void zqrm64(double* rvec, int lenv);
// Set the seeds from is1 and is2, build the table and skip
// ntot2n * 10^9 + ntotin numbers. Draws nothing.
void zq64in(int is1, int is2, int ntotin, int ntot2n);
// The two seeds and the counts of numbers drawn since they were set.
void zq64ut(int& is1ut, int& is2ut, int& ntotut, int& ntot2t);
// Write the seed file on unit ioseed (from its beginning) and close the unit.
// A regular file is replaced whole: the state is written to "<name>.tmp"
// beside it, which then takes its name.
void zq64wr(int ioseed);
// Read the seed file from unit ioseed; ijklin is the seed requested (<= 0:
// any). lseedi is true when the state was taken from the file.
void zq64rd(int ioseed, int ijklin, bool& lseedi);

// --- Front ends ---------------------------------------------------------------
namespace random_ahead {
// The numbers generated ahead and not drawn yet: [next, end). While a test
// script is pending, end == next, so that every draw goes to draw_next().
struct Window {
  const double* next;
  const double* end;
};
extern Window window;
// The next number when the window is empty: a scripted one, or the first
// of a new block.
double draw_next();
}  // namespace random_ahead

// One number of the sequence, in [0, 1 - 2^-53]. The argument is not used.
inline double zqrndm(double /*rdummy*/ = 0.0) {
  random_ahead::Window& w = random_ahead::window;
  if (w.next != w.end) [[likely]] return *w.next++;
  return random_ahead::draw_next();
}
// The next nvect numbers, the same ones nvect calls of zqrndm would give.
inline void zqrnlp(double* rndvec, int nvect) {
  random_ahead::Window& w = random_ahead::window;
  if (nvect > 0 && w.end - w.next >= nvect) [[likely]] {
    for (int k = 0; k < nvect; ++k) rndvec[k] = w.next[k];
    w.next += nvect;
    return;
  }
  zqrm64(rndvec, nvect);
}
// For tests: the next calls of zqrndm return these numbers (at most 64) in
// order, without advancing the generator; then the sequence resumes.
void zqrndm_script(std::span<const double> values);
// Scripted numbers not drawn yet.
int zqrndm_script_left();
// The two seeds and the counts (numbers below a thousand million, thousands
// of millions) of numbers drawn since the seeds were set.
void zqrnoc(int& imagic, int& jmagic, int& icoun1, int& icoun2);

// --- Run level ------------------------------------------------------------------
// Reader of the RANDOMIZ card: WHAT(1) the unit of the seed file, WHAT(2)
// the seed requested. lseedi tells the main driver that the generator has
// been started.
void rndcrd(const Array<double, 1, 6>& what, std::string_view sdum, bool& lseedi);
// Read the seed file from unit inseed, or start afresh from seed ijklin when
// it is not accepted (inseed then becomes 1). lseedi is true on return.
void rnread(int& inseed, int ijklin, bool& lseedi);
// Start the generator from seed ijklin, skipping nskip + 10^9 * nskip2
// numbers, and write the seed file on unit 1 (inseed becomes 1).
void rninit(int& inseed, int ijklin, int nskip, int nskip2);
// Write the seed file on unit ioseed and close the unit.
void rnwrit(int ioseed);

// Test-only: put the generator back to "never initialised", as at load.
void reset_random_generator();

}  // namespace zqora
