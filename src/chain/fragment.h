// The fragmentation of one colour chain into hadrons: the driver sorlev, the
// energy limits and the flavour choice at a break, the joining of the last
// two ends, and the per-break routines the driver calls.
#pragma once

#include "chain/chain.h"
#include "records/array.h"
#include "records/finpar.h"
#include "records/sorlcm.h"

namespace zqora {

// Digit n (1 = units) of the absolute value of an option word.
inline int digit_of(int word, int n) {
  int w = word < 0 ? -word : word;
  for (int i = 1; i < n; ++i) w /= 10;
  return w % 10;
}
// Flavour index 1..6 of a chain-end code (0 for no code).
inline int flavour_of(int k) { return k == 0 ? 0 : (k - 1) % 6 + 1; }

// ---- The driver (sorlev.cpp) ----
// Fragments the chain of end codes kkfa1..kkfa4 (valence flags llvlq1..4),
// mass ae0, type iopt (3, 4, 5) and transverse momentum (pxsrlt, pysrlt)
// into FINPAR entries 1..ihad, in the chain frame. ihad = 0 when no
// fragmentation was found after the attempt limit.
void sorlev(int& ihad, int& kkfa1, int& kkfa2, int& kkfa3, int& kkfa4, bool& llvlq1, bool& llvlq2, bool& llvlq3,
            bool& llvlq4, double& ae0, int& iopt, double& pxsrlt, double& pysrlt);

// Counters of the driver since the start of the run (for tests and figures).
struct SorlevCounts {
  long calls = 0;
  long outer_attempts = 0;  // outer attempts of the last chain
  long ngt63u = 0;          // inner restarts that led to a new outer attempt
  long loop_limits = 0;     // breaking loops that hit the pass limit
  int itmx = 100;           // highest rank of the last chain
  long mirrors = 0;         // chains mirrored in z
};
const SorlevCounts& sorlev_counts();
// Inner attempts allowed to an outer attempt whose ends passed with probability f.
long inner_budget(double f);

using FlavourLimits = Array<double, 1, 6>;
using DiquarkLimits = Array2<double, 1, 6, 1, 6>;
using QuarkFactors = Array<double, 0, 6>;
using ValenceFlags = Array2<bool, 1, 2, 0, 1>;

// ---- Energy limits at a break (limits.cpp) ----
struct LimitState {
  int it = 1, ll = 0;
  const QuarkFactors* frdqms = nullptr;  // quark-mass reduction factors of the stop test
  int c = 0, d = 0;                      // flavour indices of the other end
  double rxhdsl = 0;                     // E: remaining chain mass or current end energy
  double eother = 0;                     // energy of the other end
  bool lctsqs = false;
};
// rxfla, dxfla and lokfth for the break (it, ll) of SORLCM.
void rxfla_dxfla(const LimitState& s, FlavourLimits& rxfla, DiquarkLimits& dxfla, bool& lokfth);

struct MinimumState {
  int it = 1, ll = 0;
  const QuarkFactors* frdqms = nullptr;
  int c = 0, d = 0;        // flavour indices of the other end
  double x = 0;            // re(it - 1, ll)
  double eother = 0;       // rejtll of the other side
  double crsqrs = 0;       // invariant mass of the remaining chain
  bool lctsqs = false;
  bool both_entered = false;
  bool lfrpop = false;
  double rxabbr = 0;
};
// rxmnm and rxhdsl after the flavour choice at (it, ll); eabbrc and am0abb may be lowered.
void rxmnm_rxhdsl(const MinimumState& s, double& eabbrc, double& am0abb, double& rxmnm, double& rxhdsl);

// ---- Flavour choice (fflavr.cpp) ----
struct FlavourChoice {
  int it = 1, ll = 0;
  const FlavourLimits* rxfla = nullptr;
  const DiquarkLimits* dxfla = nullptr;
  bool lokfth = false;
  bool lpopqx = false;
  double etapop = 0;
  double b8help = 0;
  double prbud1 = 0.5;
};
// The new flavours at break (it, ll): writes row it of SORLCM, clears lvlqll
// of codes that left the end, and returns noqvtx.
void fflavr(const FlavourChoice& a, ValenceFlags& lvlqll, int& noqvtx);
// The integral of x exp(-beta x) from x2 to x1 (0 when x1 <= x2).
double zqbeta(double x1, double x2, double beta);

// ---- Joining of the last two ends (verein.cpp) ----
struct VereinArgs {
  int* it = nullptr;
  int la = 0;
  int lt = 0;
  double rer = 0, rel = 0;
  double rpxr = 0, rpyr = 0, rpzr = 0, rpxl = 0, rpyl = 0, rpzl = 0;
  int kr1r = 0, kr2r = 0, kr1l = 0, kr2l = 0;
  bool loqr1r = false, loqr2r = false, loqr1l = false, loqr2l = false;
  int* ihad = nullptr;
  int ll = 0;
  SelectWeights w{};
  int iar = 0, iak = 0, llar = -1;
  int kfa1 = 0, kfa2 = 0, kfa3 = 0, kfa4 = 0;
  int iopt = 3;
  double pxsrlt = 0, pysrlt = 0, amchai = 0, etrnsv = 0;
  const Array<int, 1, MXFINP>* illf = nullptr;
  bool lctsqs = false, lswpll = false;
};
void verein(VereinArgs& a);

// ---- Per-break routines (break_stub.cpp until the hadron choice with kinematics is built) ----
struct HdstinArgs {
  int* it = nullptr;
  int lt = 0;
  int la = 0;  // in: > 0 joining; out: > 0 the side must stop
  int ll = 0;
  ChainEnds* ends = nullptr;
  SelectWeights w{};
  double rxhdsl = 0, rxmnm = 0;
  bool lmnmss = false;
  int noqvtx = 0;
  bool popcorn = false;  // the break is a popcorn vertex
  double epcpop = 0;
  // Results for energi.
  double rnptbf = 0, rnphbf = 0, b3ptbf = 0, q3ptbf = 0, rmxpop = 0;
};
void hdstin(HdstinArgs& a);

struct AbbrchArgs {
  int it = 1, ll = 0, la = 0;
  int kfr1 = 0, kfr2 = 0;   // current end codes of the side
  bool labfll = false;
  QuarkFactors* frdqms = nullptr;
  bool lfrpop = false;
  double eab = 0, am0 = 0, rxabbr = 0;
};
void abbrch(AbbrchArgs& a);

struct ImpulsArgs {
  double he = 0, hma = 0;
  double hps = 0, hpx = 0, hpy = 0, hpz = 0;
  int ll = 0;
  double b3 = 0, e3 = 0, q3 = 0, t3 = 0, p3 = 0;
  bool lctsqs = false;
  int iptsrl = 0, icrrpt = 0, icrjet = 0;
  bool lswpll = false;
};
void impuls(ImpulsArgs& a);
void stoqpt(int it, int ioqrpt, int joqrpt, double etatx, double etaty, double etatz, double gammtr, double amchai);

}  // namespace zqora
