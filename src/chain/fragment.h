// The fragmentation of one colour chain into hadrons: the driver sorlev, the
// energy limits and the flavour choice at a break, the joining of the last
// two ends, and the per-break routines the driver calls.
#pragma once

#include "chain/chain.h"
#include "chain/chainkin.h"  // zqbeta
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

// ---- Per-break routines ----
using MesonTable = Array2<int, 1, 6, 1, 6>;
using BaryonTable = Array2<int, 1, 6, 1, 21>;

// The hadron choice with kinematics at a string break (hdstin.cpp), its
// arguments in their order. The candidate lists are built from the flavour
// tables of INPDAT, which the table members point to.
struct HdstinArgs {
  int* it = nullptr;  // hadron to make and current break; advanced when two are made
  int lt = 0;         // trace switch of the candidate choice
  int la = 0;         // in: > 0 joining of the last ends; out: 1 when an ordinary break cannot be made
  int iak = 0;        // hadron made at the other end (joining)
  int ll = 0;         // chain side
  int ie00 = 0;       // not used
  const RankInt* kfr1 = &SORLCM.kfr1;
  const RankInt* kfr2 = &SORLCM.kfr2;
  ChainEnds* ends = nullptr;  // kr1r, kr2r, kr1l, kr2l and their valence flags
  const RankInt* iv = &SORLCM.iv;
  const MesonTable* imps = nullptr;
  const MesonTable* imve = nullptr;
  const BaryonTable* ib08 = nullptr;
  const BaryonTable* ia08 = nullptr;
  const BaryonTable* ib10 = nullptr;
  const BaryonTable* ia10 = nullptr;
  double b3ptfl = 0, e3ptfl = 0, f3ptfl = 0, q3ptfl = 0, t3ptfl = 0, p3ptfl = 0, r3ptfl = 0, s3ptfl = 0,
         ch3pfl = 0;  // transverse-momentum parameters
  int i3ptfl = 0, iptflg = 0;  // their option digits; option handed to ptintr
  // Out: angular quantile, azimuth number, slope and momentum factor of the treated hadron.
  double rnptbf = -1, rnphbf = -1e30, b3ptbf = -1, q3ptbf = 0;
  SelectWeights w{};  // as, b8, p1b, p2m, e2m, estar
  int iopt = 3;       // not used
  double rx = 0;      // mass of the remaining chain
  double rxmnm = 0;   // mass reserved for the rest of the chain (may be lowered)
  double cplght = 0, cmlght = 0, cxlght = 0, cylght = 0;  // light-cone and transverse momenta of the remaining chain
  double rm0par = 0, em0par = 0;                          // mass-budget parameters
  double anb = 0, anm = 0, bzb = 0, bzm = 0, epcpop = 0;  // longitudinal weights and popcorn suppression
  double rmxpop = 0;                                      // out: popcorn factor of the lightest candidate
  int ifrflg = 0, ippflg = 0;                             // option words
  bool lmnmss = false;  // take the lightest candidate of every hadron
  int noqvtx = 0;
  bool lctsqs = false;  // work with the light-cone momenta of the remaining chain
  int kmxjcm = KMXJCM;
};
// The arguments with the fragmentation parameters of INPDAT (transverse
// momentum, mass budget, weights, options and flavour tables) filled in.
HdstinArgs hdstin_arguments();
void hdstin(HdstinArgs& a);

// What the last call of hdstin decided (for tests and figures).
struct HdstinTrace {
  int icptbf = 0;          // the treated hadron: 1 or 2 of the step
  bool lptiak = false;     // it is the hadron iak of FINPAR
  double amtrhl = 0, ettrhl = 0, rxuse = 0, ptprtn = 0, bpar = 0, q3effc = 1;
  bool lptrdc = false, lptsca = false;
  Array<bool, 0, 1> lpopll{};  // popcorn vertices met on each side of the chain
  int pair_retries = 0;        // failed energy checks of a final pair
};
const HdstinTrace& hdstin_trace();

// The break-off decision before a break (abbrch.cpp), its arguments in their order.
struct AbbrchArgs {
  int it = 1, ll = 0;
  int la = 0;  // in/out: 1 the breaking of the side stops
  int lt = 0;
  const Array<double, 0, 1>* e0 = nullptr;  // initial energy of each side
  const Array<double, 0, 1>* p0 = nullptr;
  const Array<double, 0, 1>* pgx = nullptr;
  const Array<double, 0, 1>* pgy = nullptr;
  const Array<double, 0, 1>* pgz = nullptr;
  const RankInt* kfr1 = &SORLCM.kfr1;
  const RankInt* kfr2 = &SORLCM.kfr2;
  const Sorlcm::RankBool* loq1 = &SORLCM.loq1;
  const Sorlcm::RankBool* loq2 = &SORLCM.loq2;
  const RankReal* re = &SORLCM.re;
  const Array2<int, 1, 2, 0, 1>* iqrkll = nullptr;  // current end codes of both sides
  bool loqr1r = false, loqr2r = false, loqr1l = false, loqr2l = false;
  const RankReal* rpx = &SORLCM.rpx;
  const RankReal* rpy = &SORLCM.rpy;
  const RankReal* rpz = &SORLCM.rpz;
  const Array<double, 0, 1>* rpxjll = nullptr;
  const Array<double, 0, 1>* rpyjll = nullptr;
  const Array<double, 0, 1>* rpzjll = nullptr;
  const Array<double, 0, 1>* rejtll = nullptr;  // current end energy of each side
  const RankInt* iv = &SORLCM.iv;
  double b1par = 0, b2par = 0, c1par = 0, c2par = 0, d12par = 0;  // slopes of the sampled mass and kinetic energy
  const Array<double, 0, 6>* qrkmss = nullptr;
  QuarkFactors* frdqms = nullptr;  // out: quark-mass reduction factors
  double dm0par = 0, bm0par = 0, em0par = 0;
  double ur0par = 1, dr0par = 1, sr0par = 1;
  int im0hlp = 0;
  double poppar = 0;
  int ipphlp = 0;
  bool lfrpop = false;  // out: the popcorn alternative was taken
  int i3par = 0, iopt = 3, iyy = 0;
  double eab = 0, am0 = 0, rxabbr = 0;  // out
  const Array<bool, 0, 1>* labfll = nullptr;
  double crsqrs = 0;
  bool lctsqs = false;
  int kmxjcm = KMXJCM;
};
void abbrch(AbbrchArgs& a);

// The momentum of a hadron of known energy and mass (impuls.cpp).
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
// Turns the transverse momenta of hadrons 1..it of the lists (pointers to
// their first elements) about the chain axis by one angle, fixed by the
// hadrons that hold chain-end quarks and the chain's transverse motion.
void stoqpt(int it, const double* hef, double* pxf, double* pyf, const double* pzf, const int* nref,
            const int* ibarf, const int* noqrk, int ioqrpt, int joqrpt, double etatx, double etaty, double etatz,
            double gammtr, double amchai);

}  // namespace zqora
