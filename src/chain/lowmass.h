// Low-mass chains: a chain too light for string breaking becomes two to six
// hadrons chosen from the catalogue of break-ups (CPHSPC) that lmchin builds
// once per run; llwchn tells whether a chain is such a chain, lwmjev makes
// its hadrons, ptreje is their transverse-momentum acceptance.
#pragma once

#include "records/array.h"
#include "records/cphspc.h"

namespace zqora {

// ---- The catalogue (lmchin.cpp, lmchin_breakups.cpp) ----
// Fills CPHSPC and writes the count lines on unit 11; later calls return at once.
void lmchin();
// Lets the next call of lmchin build the catalogue again (for tests).
void lmchin_forget();

// First and last break-up index of a range (last < first: empty).
struct BreakupRange {
  int first = 1, last = 0;
  int size() const { return last - first + 1; }
};
// The ranges the enumeration leaves behind, by multiplicity 2..6.
struct BreakupRanges {
  Array<BreakupRange, 2, 6> nunbdy{}, n1snbd{}, ntnbdy{};  // non-strange, strangeness -1, all baryon-type
  Array<BreakupRange, 2, 6> munbdy{}, m1psnb{}, mtnbdy{};  // non-strange, strangeness +1, all meson-type
};
const BreakupRanges& lmchin_ranges();
// The groups of two and three hadrons by name ("numbcm", "nummcm", ...), for tests.
BreakupRange lmchin_group(const char* name);

// The break-up enumeration of lmchin: every break-up, the working ranges, the group ranges.
void enumerate_breakups(BreakupRanges& r);

// Hadron codes (slot + 10000 x mass point) of break-up ic into codes[0..n-1],
// n its number of hadrons; a walk of inconsistent length stops the run
// through zqabrt(routine, "MBDY!=1").
int breakup_hadrons(int ic, int* codes, const char* routine);
inline int code_slot(int v) { return v % 10000; }
inline int code_point(int v) { return v / 10000 > 1 ? v / 10000 : 1; }

// Signed chain type of four end flavours (0 also for flavours beyond -4..4).
int chain_type(int q1, int q2, int q3, int q4);

// ---- The test and the acceptance (llwchn.cpp) ----
// True when the chain of forward flavours (jqf1, jqf2), backward flavours
// (jqb1, jqb2) and mass amchai (GeV) is hadronised as a low-mass chain.
bool llwchn(int jqf1, int jqf2, int jqb1, int jqb2, double amchai);
// Acceptance in [0, 1] of a hadron of transverse momentum ptsmpl, mass amp and energy ep.
double ptreje(double ptsmpl, double bbpar, double ccpar, double amp, double ep, int iflg, int ilwflg);

// ---- The hadrons of a low-mass chain (lwmjev.cpp) ----
// Meson chain: quark jqrk1 at +z, antiquark jqrk2; baryon chain: diquark
// (jqrk1, jqrk2) at +z, quark jqrk3. Writes ihad hadrons in the chain rest
// frame to FINPAR; loklmc false (FINPAR and ihad untouched) when the chain
// has no type, no break-ups, or no configuration was accepted.
void lwmjev(int& ihad, int jqrk1, int jqrk2, int jqrk3, int jqrk4, bool llvlq1, bool llvlq2, bool llvlq3,
            bool llvlq4, double sqrts, double pxsrlt, double pysrlt, bool& loklmc);

// What the last call of lwmjev did (for tests and figures).
struct LwmjevTrace {
  int nbrkup = 0;    // open break-ups
  int n2brup = 0;    // leading two-body ones among them
  int chosen = 0;     // the break-up taken
  long choices = 0;   // choices of a break-up (1 + restarts)
  long attempts = 0;  // choices and redraws of masses or momenta
  bool reflected = false;
};
const LwmjevTrace& lwmjev_trace();

}  // namespace zqora
