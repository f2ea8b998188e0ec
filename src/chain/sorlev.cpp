// The fragmentation of one colour chain: the per-chain parameters, the outer
// attempts (rearrangement and mirror of the ends, energy sharing, kinematic
// test of the ends), the inner attempts with their breaking loop (stop test,
// vertex, flavour, hadron choice, energy and transverse momentum of each
// hadron), the order of the sides and the joining of the last two ends.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "chain/energi.h"
#include "chain/fragment.h"
#include "records/finpar.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "records/sorlcm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr int kMaxPasses = 100;          // passes of one breaking loop
constexpr int kMaxOuter = 1000;          // outer attempts before the chain is given up
constexpr long kMaxBudget = 10000;       // inner attempts of one outer attempt
constexpr int kMaxResamples = 100;       // energy resamplings of one hadron
constexpr int kMaxEntry = MXFINP - 2;    // highest FINPAR entry of the breaking loop

// Codes above 5 fold onto 1 to 5, so 7 is tested as 2 and 6 as 1.
int base_kind(int iv) { return iv > 5 ? iv - 5 : iv; }
bool meson_vertex(int iv) { const int b = base_kind(iv); return b == 1 || b == 4 || b == 5; }
bool popcorn_vertex(int iv) { const int b = base_kind(iv); return b == 4 || b == 5; }
bool diquark_vertex(int iv) { return base_kind(iv) == 2; }

// The INPDAT members a chain may change.
struct Saved {
  double a1bsrl, a1msrl, b1sorl, b2sorl, b3sorl, popsrl, popsvx, amesrz, betmch, betbch;
};
// The values are listed in the member order of Saved; a new member must go in at the same place
// here and be put back in restore_inpdat.
Saved save_inpdat() {
  const Inpdat& d = INPDAT;
  return {d.a1bsrl, d.a1msrl, d.b1sorl, d.b2sorl, d.b3sorl, d.popsrl, d.popsvx, d.amesrz, d.betmch, d.betbch};
}
void restore_inpdat(const Saved& s) {
  Inpdat& d = INPDAT;
  d.a1bsrl = s.a1bsrl, d.a1msrl = s.a1msrl, d.b1sorl = s.b1sorl, d.b2sorl = s.b2sorl, d.b3sorl = s.b3sorl;
  d.popsrl = s.popsrl, d.popsvx = s.popsvx, d.amesrz = s.amesrz, d.betmch = s.betmch, d.betbch = s.betbch;
}

// Options of one chain.
struct Options {
  int islflg, ie3flg, icrrpt, ie0flg, ippflg, jppflg, kppflg, lppflg, nppflg, ipcflg;
  int im0flg, lm0flg, mm0flg, nm0flg, is0flg, ivlflg, iqqflg, ifr5ll, ifr6ll, ifr7ll;
  bool lctsqs, lswpll, lcrrpt, lnwhkl_word, lptbef_digit, chain_pt;
};
Options decode() {
  const Inpdat& d = INPDAT;
  Options o{};
  o.islflg = digit_of(d.iptsrl, 6), o.ie3flg = digit_of(d.iptsrl, 7), o.icrrpt = digit_of(d.i3sorl, 2);
  o.ie0flg = digit_of(d.ie0srl, 1);
  o.ippflg = digit_of(d.ippsrl, 1), o.jppflg = digit_of(d.ippsrl, 2), o.kppflg = digit_of(d.ippsrl, 3);
  o.lppflg = digit_of(d.ippsrl, 4), o.nppflg = digit_of(d.ippsrl, 6), o.ipcflg = digit_of(d.ippsrl, 7);
  o.im0flg = digit_of(d.im0srl, 1), o.lm0flg = digit_of(d.im0srl, 4), o.mm0flg = digit_of(d.im0srl, 5);
  o.nm0flg = digit_of(d.im0srl, 6), o.is0flg = digit_of(d.im0srl, 9);
  o.ivlflg = digit_of(d.ivlsrl, 1), o.iqqflg = digit_of(d.iqqsrl, 1);
  o.ifr5ll = digit_of(d.ifrsrl, 6), o.ifr6ll = digit_of(d.ifrsrl, 7), o.ifr7ll = digit_of(d.ifrsrl, 8);
  o.lctsqs = o.ifr6ll >= 1;
  o.lswpll = o.ifr5ll >= 2;
  o.lcrrpt = (o.ifr7ll == 3 || o.ifr7ll == 4) && d.r3sorl >= kTiny;
  o.lnwhkl_word = d.ifrsrl % 100 > 0;
  o.lptbef_digit = digit_of(d.ifrsrl, 4) == 2;
  // True when the hundreds or thousands digit is not 0: 250 counts, 10050 does not. The chain's
  // own transverse momentum then enters echain_.
  o.chain_pt = std::abs(d.i3sorl) % 10000 >= 100;
  return o;
}

// With d3 = 10 the slope falls with energy, to b / 2 at e = 30, where log10(1 + 9) = 1. A negative
// d3 adds |d3| ln e, which needs e > 0, and d3 = 0 leaves b alone.
double rescaled_slope(double b, double e) {
  const double d3 = INPDAT.d3sorl;
  if (d3 > kTiny) return b * std::log10(d3) / (std::log10(1.0 + (e / d3) * (e / d3)) + std::log10(d3));
  if (d3 < -kTiny) return b - d3 * std::log(e);
  return b;
}

// Splitting parameters of one break: a meson and a baryon set.
struct Splitting {
  double a1m = 0, anm = 0, bzm = 0, a1b = 0, anb = 0, bzb = 0;
};
struct Set3 {
  double a1, an, bz;
};

// Shared by all chains: itmx tells the next attempt how many SORLCM rows clear_rows() has to wipe,
// outer_attempts restarts with each chain, and the other fields used here accumulate.
SorlevCounts counts;

// The fragmentation of one chain.
class Chain {
 public:
  // One object serves one chain. ihad stays a reference to the caller's counter, so hadrons are
  // counted there as they are made; the rest is copied. The working rows live in the global
  // SORLCM, FINPAR and CRQRKS, so two chains cannot be worked on at the same time.
  Chain(int& ihad, double ae0, int iopt, double pxsrlt, double pysrlt) :
      ihad_(ihad), ae0_(ae0), iopt_(iopt), pxsrlt_(pxsrlt), pysrlt_(pysrlt) {}
  // Must come before run(). Code and valence flag share an index, so order_ends() has to swap
  // both.
  void set_ends(int k1, int k2, int k3, int k4, bool l1, bool l2, bool l3, bool l4) {
    kfa_ = {k1, k2, k3, k4};
    lvl_ = {l1, l2, l3, l4};
  }
  void run();

 private:
  // Next means that a hadron was accepted, SideStop that the current side makes no more, Abandon
  // that the whole inner attempt is dropped.
  enum class Pass { Next, SideStop, Abandon };
  // How the hadron of one vertex ended.
  enum class Fit { accepted, new_vertex, stop_side, abandon };
  // Per-chain set-up.
  void chain_parameters();
  void order_ends();
  // Outer attempt.
  bool outer_attempt();  // true when the ends are fixed for the inner attempts
  void valence_diquark_popcorn();
  void popcorn_probabilities();
  bool rearrange_ends();  // true: start the outer attempt again
  void exchange_single_end(double p_third);
  bool kinematic_test();  // true: start the outer attempt again
  // Inner attempt.
  bool inner_attempt();  // true when the chain is complete
  void clear_rows();
  void start_sides();
  Pass pass();
  bool side_stops(int j, double crsqrs);  // true when the side stops
  Fit break_at_vertex(int j, double crsqrs, int& resamples);
  int flavours_and_limits(int j, double crsqrs, double b8help);
  bool candidate_hadron(const Splitting& sp, const SelectWeights& w, ChainEnds& ends, EnergiArgs& e, bool lnwhkl,
                        int noqvtx);  // false when the side stops
  Fit fit_hadron(const Splitting& sp, const SelectWeights& w, ChainEnds& ends, EnergiArgs& e, bool lnwhkl,
                 int noqvtx, double crsqrs, int& resamples);
  void transverse_momentum(EnergiArgs& e, bool lptbef);
  bool side_stop();  // true when the breaking goes on at another side
  void break_popcorn(int j);
  void vertex_probabilities(int j, double& amehlp, double& pophlp, double& prpk1);
  Splitting splitting(int j);
  void accept(int j, const EnergiArgs& e);
  void alternate_sides();
  void partition();
  bool join();
  void finish();

  int& ihad_;
  double ae0_;
  int iopt_;
  double pxsrlt_, pysrlt_;
  std::array<int, 4> kfa_{};
  std::array<bool, 4> lvl_{};
  Options o_{};
  Saved saved_{};
  double echain_ = 0, e3ptsa_ = 0, pvcpr1_ = 0, pvcpr2_ = 0, em0hlp_ = 0;
  Set3 valence_b_{}, valence_m_{};
  // lzrflc_ asks finish() to reverse pz. lapppc_ records that the ends were already rearranged,
  // which blocks a second rearrangement until the budget of inner attempts runs out.
  bool lzrflc_ = false, lapppc_ = false;
  double epchlp_ = 0, ppvlvl_ = 1;
  bool lpop12_ = false, lpopqx_ = false;
  double prpkf1_ = 0, prpkf2_ = 0, prpkf3_ = 0;
  EndHadrons h_{};
  Array2<int, 1, 2, 0, 1> iqrkll_{};
  ValenceFlags lvlqll_{};
  Array<double, 0, 1> e0_{}, p0_{};
  // Saved end state of the inner attempts.
  Array2<int, 1, 2, 0, 1> iqrkll_s_{};
  ValenceFlags lvlqll_s_{};
  double popsrl_s_ = 0, popsvx_s_ = 0;
  // The three counters hold the failed inner attempts of the current outer attempt: a for failures
  // during the breaking, b and c for the results 3 and 2 of verein. Their sum is held against
  // budget_.
  long budget_ = 0, ngt63a_ = 0, ngt63b_ = 0, ngt63c_ = 0;
  // Indexed by side: labcll_ is set once a side has been tested, lactll_ once it has stopped, and
  // labnll_ survives only if the very first test stopped it. labfll_ marks the side forced by
  // start_sides().
  Array<bool, 0, 1> labnll_{}, labfll_{}, lactll_{}, labcll_{};
  // Breaking state.
  int it_ = 0, ll_ = 0, iar_ = 0, llar_ = -1, iyy_ = 0, la_ = 0, first_side_ = -1;
  Array<int, 0, 1> nhdrll_{};
  Array<double, 0, 1> rejtll_{}, rpxjll_{}, rpyjll_{}, rpzjll_{}, pgx_{}, pgy_{}, pgz_{};
  // Light-cone components E + pz and E - pz of what is left of the chain, with its px and py;
  // accept() takes each hadron off them.
  double cplght_ = 0, cmlght_ = 0, cxlght_ = 0, cylght_ = 0;
  bool loqr_[2][2]{};
  Array<int, 1, MXFINP> illf_{};
  QuarkFactors frdqms_{};
  double eabbrc_ = 0, am0abb_ = 0, rxabbr_ = 0, rxmnm_ = 0, rxhdsl_ = 0;
  bool lfrpop_ = false;
  bool abandoned_ = false;
};

// Invariant mass of the remainder: E = 5 and pz = 3 give sqrt(8 * 2) = 4. A square that comes out
// negative yields 0.
double crsqrs_of(double cp, double cm, double cx, double cy) { return std::sqrt(std::max(0.0, cp * cm - cx * cx - cy * cy)); }

// Values are changed in INPDAT itself, because the later steps read them there; run() puts the
// saved ones back.
void Chain::chain_parameters() {
  Inpdat& d = INPDAT;
  if (d.ichsrl == 1) {
    d.betmch -= d.betpch * std::log10(ae0_);
    d.betbch -= d.betpch * std::log10(ae0_);
  }
  e3ptsa_ = o_.ie3flg == 1 ? 0.0 : d.e3sorl;
  if (o_.islflg == 0) d.b3sorl = rescaled_slope(saved_.b3sorl, ae0_);
  if (d.pvcsrl > 1.000000000000001) {
    // Above 1 the word packs two probabilities: 30000.25 gives h = 3000, hence pvcpr1_ = 0.3 and
    // pvcpr2_ = 0.25. If they add up to more than 1 they are scaled to a sum of 1.
    const double h = std::nearbyint(d.pvcsrl / 10.0);
    pvcpr2_ = std::max(d.pvcsrl - 10.0 * h, 0.0), pvcpr1_ = std::max(h * 1e-4, 0.0);
    if (pvcpr1_ + pvcpr2_ > 1.0) {
      const double s = pvcpr1_ + pvcpr2_;
      pvcpr1_ /= s, pvcpr2_ /= s;
    }
  } else {
    pvcpr1_ = 0.0, pvcpr2_ = std::max(d.pvcsrl, 0.0);
  }
  order_ends();
  if (iopt_ >= 4) valence_b_ = {d.a1obvx, d.aobsrl, d.bobsrl}, valence_m_ = {d.a1omvx, d.aomsrl, d.bomsrl};
  else valence_b_ = {d.a1vbvx, d.avbsrl, d.bvbsrl}, valence_m_ = {d.a1vmvx, d.avmsrl, d.bvmsrl};
  echain_ = o_.chain_pt ? std::sqrt(pxsrlt_ * pxsrlt_ + ae0_ * ae0_ + pysrlt_ * pysrlt_) : ae0_;
  if (o_.is0flg == 1) {
    const auto dep = [&](double b, double scale, double slope) {
      // y counts the decades above the scale and is 0 below it. At y = 1 a slope of 0.2 gives b +
      // 0.2 and one of -0.25 gives b / 1.25, so a negative slope cannot drive b through 0.
      const double y = scale > 0.0 ? std::max(std::log10(echain_ / scale), 0.0) : 0.0;
      if (slope > kTiny) return b + slope * y * y;
      if (slope < -kTiny) return b / (1.0 - slope * y * y);
      return b;
    };
    d.b1sorl = dep(saved_.b1sorl, d.b1ssrl, d.b1dsrl);
    d.b2sorl = dep(saved_.b2sorl, d.b2ssrl, d.b2dsrl);
  }
  // A working copy, since kinematic_test() shrinks it after failures.
  em0hlp_ = d.em0srl;
  lzrflc_ = lapppc_ = false;
}

void Chain::order_ends() {
  if (iopt_ == 4) {
    if (zqrndm() >= 0.5) std::swap(kfa_[1], kfa_[2]), std::swap(lvl_[1], lvl_[2]);
  } else if (iopt_ == 5) {
    // One uniform decides both swaps: u = 0.8 swaps the first pair, and the rest, 0.6, swaps the
    // second as well.
    const double u = zqrndm();
    double rest;
    if (u < 0.5) {
      rest = 2.0 * u;
    } else {
      std::swap(kfa_[0], kfa_[1]), std::swap(lvl_[0], lvl_[1]);
      rest = 2.0 * (u - 0.5);
    }
    if (rest >= 0.5) std::swap(kfa_[2], kfa_[3]), std::swap(lvl_[2], lvl_[3]);
  }
}

void Chain::valence_diquark_popcorn() {
  Inpdat& d = INPDAT;
  const bool valence = (iopt_ == 4 && lvl_[1] && lvl_[2]) || (iopt_ == 5 && ((lvl_[0] && lvl_[1]) || (lvl_[2] && lvl_[3])));
  if (valence && o_.ipcflg >= 1) {
    // A diquark of two valence quarks is freed from the exponential popcorn damping. With ipcflg 2
    // or 4 its popcorn chance is multiplied by ppvlvl_ instead: a factor 2 turns popsrl = 0.9 into
    // 0.8. break_popcorn() takes the factor out again for other pairs.
    epchlp_ = 0.0;
    if (o_.ipcflg == 2 || o_.ipcflg == 4) {
      ppvlvl_ = std::exp(PART.am[13] * d.epcsrl);
      d.popsrl = 1.0 - ppvlvl_ * (1.0 - d.popsrl);
    } else {
      ppvlvl_ = 1.0;
    }
  } else {
    ppvlvl_ = 1.0, epchlp_ = d.epcsrl;
  }
  lpop12_ = epchlp_ > kTiny && (o_.nppflg == 2 || o_.nppflg == 3);
  lpopqx_ = epchlp_ > kTiny && (o_.nppflg == 1 || o_.nppflg == 3);
}

// The lighter pseudoscalar meson of flavour q with a u or d antiquark.
double light_pseudoscalar(int q) {
  const Inpdat& d = INPDAT;
  return std::min(PART.am[d.imps(q, 1)], PART.am[d.imps(q, 2)]);
}

void Chain::popcorn_probabilities() {
  Inpdat& d = INPDAT;
  if (iopt_ < 4 || lapppc_) return;
  // The fraction of the energy left after popevx for each diquark end, of which iopt 5 has two. E
  // = 10, popevx = 2 and iopt 5 give f = 0.6; at f = 0 only polwvx remains.
  const double f = std::max(ae0_ - d.popevx * (iopt_ - 3), 0.0) / ae0_;
  d.popsvx = d.polwvx + (d.popsvx - d.polwvx) * f;
  const double p = d.polwvx + (d.popsrl - d.polwvx) * f;
  prpkf2_ = prpkf3_ = (1.0 - p) / 2.0;
  d.popsrl = p;
  if (iopt_ != 4 || !lpop12_) return;
  const int a = flavour_of(kfa_[1]), b = flavour_of(kfa_[2]);
  const double h = (1.0 - p) / 2.0;
  if (a > 2 && b > 2) {
    prpkf2_ = h * std::exp(-epchlp_ * (light_pseudoscalar(a) - PART.am[d.imps(1, 1)]));
    prpkf3_ = h * std::exp(-epchlp_ * (light_pseudoscalar(b) - PART.am[d.imps(1, 1)]));
  } else if (a > 2) {
    prpkf3_ = h * std::exp(-epchlp_ * (light_pseudoscalar(a) - PART.am[d.imps(b, b)]));
  } else if (b > 2) {
    prpkf3_ = h * std::exp(-epchlp_ * (light_pseudoscalar(b) - PART.am[d.imps(a, a)]));
  }
  // What the damping took goes to the case without popcorn: two shares of 0.1, one of them damped
  // to 0.05, leave popsrl = 0.85, so the three still add up to 1.
  d.popsrl = 1.0 - prpkf2_ - prpkf3_;
}

// The single end code of a quark-diquark chain trades places with a diquark code.
void Chain::exchange_single_end(double p_third) {
  // The flags and the old code are read before the swap, which overwrites them.
  const bool diquark_valence = lvl_[1] && lvl_[2], single_valence = lvl_[0];
  const int old_single = flavour_of(kfa_[0]);
  const bool third = zqrndm() < p_third;
  const int moved = third ? 2 : 1, stays = third ? 1 : 2;
  std::swap(kfa_[0], kfa_[moved]);
  std::swap(lvl_[0], lvl_[moved]);
  // Flags of {false, true, true} would leave the swap with a valence single end and a mixed pair;
  // this puts the original pattern back.
  if (diquark_valence && !single_valence) lvl_ = {false, true, true, lvl_[3]};
  // Chance that the chain is also mirrored: certain unless lppflg is 1, an even draw, or 2, where
  // the mass of the old single quark is weighed against that of the quark that stayed.
  double pmirror = 1.0;
  if (o_.lppflg == 2) {
    const Inpdat& d = INPDAT;
    const double ma = d.qrkmss[old_single], mb = d.qrkmss[flavour_of(kfa_[stays])];
    pmirror = ma + mb > 0.0 ? ma / (ma + mb) : 0.5;
  } else if (o_.lppflg == 1) {
    pmirror = 0.5;
  }
  if (pmirror >= 1.0 || zqrndm() < pmirror) lzrflc_ = !lzrflc_;
  // No further popcorn for these ends. lapppc_ keeps outer_attempt() from restoring popsrl, so the
  // 1 lasts through the restart.
  INPDAT.popsrl = 1.0;
  lapppc_ = true;
}

bool Chain::rearrange_ends() {
  if (o_.ippflg <= 0 || lapppc_) return false;
  Inpdat& d = INPDAT;
  // ippflg holds two choices: 6 gives h = 2 and k = 3. h selects where the two masses come from, k
  // which chains without a popcorn value take q = 0.5.
  const int h = (o_.ippflg - 1) % 2 + 1, k = (o_.ippflg - 1) / 2 + 1;
  double q = 1.0;
  if (iopt_ == 3 && (k == 2 || k == 4)) q = 0.5;
  else if (iopt_ == 4) q = d.popsrl;
  else if (iopt_ == 5 && k >= 3) q = 0.5;
  if (!(q < 0.999999999999999)) return false;
  double m0 = h_.amhdll[h_.ie00], m1 = h_.amhdll[h_.ie01];
  if (h == 2) {
    const auto& am = PART.am;
    if (iopt_ == 3) {
      const int a = flavour_of(kfa_[0]), b = flavour_of(kfa_[1]);
      m0 = std::min(am[d.imve(a, 1)], am[d.imve(a, 2)]);
      m1 = std::min(am[d.imve(1, b)], am[d.imve(2, b)]);
    } else if (iopt_ == 4) {
      m0 = am[d.imve(flavour_of(kfa_[0]), std::max(h_.iude, 1))], m1 = am[h_.jh10];
    } else {
      m0 = am[h_.jh10], m1 = am[h_.ja10];
    }
  }
  const double t = d.tm0srl > kTiny ? 2.0 * d.tm0srl : 2.0 * PART.am[13];
  // The chance falls with the energy above the two masses, counted in units of t: q = 0.5 with 3 t
  // to spare gives 0.125. At one t or less it is 1 - q itself, so the curve has no jump.
  const double p = ae0_ - t > m0 + m1 ? std::pow(1.0 - q, (ae0_ - m0 - m1) / t) : 1.0 - q;
  if (!(zqrndm() < p)) {
    // The share p has had its draw here, so it is taken from the popcorn left for the breaking: q
    // = 0.9 and p = 0.01 give popsrl = 0.91.
    if (iopt_ == 4) d.popsrl = q + p;
    return false;
  }
  if (iopt_ == 4) {
    // New ends put the contents of h_ and the popcorn shares out of date, so the outer attempt
    // starts over; the mirror below needs no restart.
    exchange_single_end(prpkf2_ + prpkf3_ > 0.0 ? prpkf3_ / (prpkf2_ + prpkf3_) : 0.5);
    return true;
  }
  lzrflc_ = !lzrflc_;
  lapppc_ = true;
  return false;
}

// The ends pass with a probability set by the energy each keeps above its lightest hadron.
bool Chain::kinematic_test() {
  double F = 1.0;
  if (iopt_ >= 3 && (o_.ie0flg >= 1 || !o_.lctsqs)) {
    Array<double, 0, 1> w{};
    for (int k = 0; k <= 1; ++k) {
      const double dd = e0_[k] - h_.amhdll[k];
      // A sine ramp from 0 at dd = 0 through 0.5 at em0hlp_ to 1 at twice that. Testing the upper
      // bound first keeps em0hlp_ = 0 away from the division.
      if (dd >= 2.0 * em0hlp_) w[k] = 1.0;
      else if (dd < 0.0) w[k] = 0.0;
      else w[k] = 0.5 + 0.5 * std::sin((dd - em0hlp_) * std::numbers::pi / (2.0 * em0hlp_));
    }
    F = w[0] * w[1];
    if (iopt_ == 3) F = 1.0;
    else if (!(zqrndm() < F)) {
      if (iopt_ == 4) {
        exchange_single_end(0.5);
        // The shorter ramp makes the next try easier; kMaxOuter bounds the number of restarts.
        em0hlp_ *= 0.9;
        return true;
      }
      // Two diquark ends are not restarted: a failed test lowers popsrl and so raises the popcorn
      // chance instead.
      INPDAT.popsrl *= F;
    }
  }
  budget_ = inner_budget(F);
  return false;
}

bool Chain::outer_attempt() {
  Inpdat& d = INPDAT;
  // popsrl is modified on the way, so each attempt begins with the saved value, except after a
  // rearrangement, whose own setting must last.
  if (!lapppc_) d.popsrl = saved_.popsrl;
  valence_diquark_popcorn();
  // h_ must be filled first, since rearrange_ends() and kinematic_test() read its masses; qrkini
  // and eshrjt run only when no restart was asked for.
  hdllst(kfa_[0], kfa_[1], kfa_[2], kfa_[3], iopt_, h_);
  popcorn_probabilities();
  if (rearrange_ends()) return false;
  for (int side = 0; side <= 1; ++side)
    qrkini(iopt_, side, kfa_[0], kfa_[1], kfa_[2], kfa_[3], lvl_[0], lvl_[1], lvl_[2], lvl_[3], iqrkll_(1, side),
           iqrkll_(2, side), lvlqll_(1, side), lvlqll_(2, side));
  eshrjt(echain_, iqrkll_, iopt_, d.ie0srl, d.tm0srl, h_, e0_, p0_);
  if (kinematic_test()) return false;
  // Inner attempts alter these values, so start_sides() copies them back each time.
  iqrkll_s_ = iqrkll_, lvlqll_s_ = lvlqll_;
  popsrl_s_ = d.popsrl, popsvx_s_ = d.popsvx;
  ngt63a_ = ngt63b_ = ngt63c_ = 0;
  labnll_ = {}, labfll_ = {};
  return true;
}

void Chain::clear_rows() {
  Sorlcm& r = SORLCM;
  // Only rows up to the highest one used are wiped, so code that writes a further row must raise
  // counts.itmx.
  for (int j = 0; j <= std::min(counts.itmx, KMXJCM); ++j)
    for (int s = 0; s <= 1; ++s) {
      r.isk12(j, s) = r.kfr1(j, s) = r.kfr2(j, s) = r.iv(j, s) = 0;
      r.loq1(j, s) = r.loq2(j, s) = false;
    }
  counts.itmx = 0;
}

// Through base_kind() a single end counts as kind 1 and a pair as kind 2, on whichever side of 6
// the first code lies.
int rank0_vertex(int k1, int k2) {
  if (k2 == 0) return k1 <= 6 ? 1 : 6;
  return k1 <= 6 ? 7 : 2;
}

int spin_class0(int k1, int k2) {
  const int a = flavour_of(k1), b = flavour_of(k2);
  if (k2 == 0) return a <= 2 ? 1 : 0;
  // Two different light flavours give 2 with chance 1/3 and otherwise 0; no other case uses up a
  // random number.
  if (a <= 2 && b <= 2) return a == b ? 2 : (zqrndm() < 1.0 / 3.0 ? 2 : 0);
  return (a <= 2) != (b <= 2) ? 1 : 0;
}

void Chain::start_sides() {
  Sorlcm& r = SORLCM;
  Finpar& f = FINPAR;
  iqrkll_ = iqrkll_s_, lvlqll_ = lvlqll_s_;
  INPDAT.popsrl = popsrl_s_, INPDAT.popsvx = popsvx_s_;
  clear_rows();
  // Read before labnll_ is set again below: if both sides stopped at their first test last time,
  // or a side was already forced, nm0flg = 1 now forces one side picked at random.
  const bool forced_before = (labnll_[0] && labnll_[1]) || labfll_[0] || labfll_[1];
  if (o_.nm0flg == 1 && forced_before) {
    const int s = zqrndm() < 0.5 ? 0 : 1;
    labfll_[s] = true, labfll_[1 - s] = false;
  } else {
    labfll_ = {};
  }
  iyy_ = 0, lactll_ = {}, labcll_ = {}, ihad_ = 0, it_ = 0;
  labnll_ = {true, true};
  f.pxf[1] = f.pyf[1] = f.pzf[1] = f.hef[1] = 0.0, f.ipzf[1] = 0;
  iar_ = 0, llar_ = -1, first_side_ = -1;
  if (o_.ifr5ll >= 1) ll_ = zqrndm() < 0.5 ? 1 : 0;
  else ll_ = iopt_ == 4 && kfa_[0] > 6 ? 1 : 0;
  // Row 0 holds the ends before any break, so the first hadron on a side is taken off row j in the
  // same way as the later ones.
  for (int s = 0; s <= 1; ++s) {
    const int k1 = iqrkll_(1, s), k2 = iqrkll_(2, s);
    r.kfr1(0, s) = k1, r.kfr2(0, s) = k2;
    r.loq1(0, s) = k1 != 0, r.loq2(0, s) = k2 != 0;
    r.iv(0, s) = rank0_vertex(k1, k2), r.isk12(0, s) = spin_class0(k1, k2);
    r.re(0, s) = e0_[s], r.rpz(0, s) = p0_[s], r.rpx(0, s) = r.rpy(0, s) = 0.0;
    rejtll_[s] = e0_[s], rpzjll_[s] = p0_[s], rpxjll_[s] = rpyjll_[s] = 0.0;
    pgx_[s] = pgy_[s] = pgz_[s] = 0.0, nhdrll_[s] = 0;
    loqr_[s][0] = k1 > 0, loqr_[s][1] = k2 > 0;
  }
  cplght_ = (rejtll_[0] + rejtll_[1]) + (rpzjll_[0] + rpzjll_[1]);
  cmlght_ = (rejtll_[0] + rejtll_[1]) - (rpzjll_[0] + rpzjll_[1]);
  cxlght_ = cylght_ = 0.0;
  rxmnm_ = 0.0;
}

// Popcorn probabilities of this break.
void Chain::break_popcorn(int j) {
  Inpdat& d = INPDAT;
  const Sorlcm& r = SORLCM;
  const int k1 = r.kfr1(j, ll_), k2 = r.kfr2(j, ll_);
  const bool pair = k1 * k2 > 0, full_valence = pair && lvlqll_(1, ll_) && lvlqll_(2, ll_);
  d.popsvx = popsvx_s_;
  // Each break starts from the saved value; the adjustments below must not carry over to the next
  // one.
  double p = popsrl_s_;
  if (ppvlvl_ > 1.000000000000001) {
    // Takes the valence factor out for a pair that is not full valence: 0.8 with a factor 2
    // becomes 0.9 again.
    if (pair && !full_valence && p < 0.999999999999999) p = 1.0 - (1.0 - p) / ppvlvl_;
  } else if ((o_.ipcflg == 2 || o_.ipcflg == 4) && full_valence) {
    p = 1.0 - std::exp(PART.am[13] * d.epcsrl) * (1.0 - p);
  }
  prpkf1_ = prpkf2_ = (1.0 - p) / 2.0;
  d.popsrl = p;
  const int a = flavour_of(k1), b = flavour_of(k2);
  if (!(pair && lpop12_ && a > 2)) return;
  const double h = (1.0 - p) / 2.0;
  if (b <= 2) {
    prpkf2_ = h * std::exp(-epchlp_ * (light_pseudoscalar(a) - PART.am[d.imps(b, b)]));
  } else {
    prpkf1_ = h * std::exp(-epchlp_ * (light_pseudoscalar(a) - PART.am[d.imps(1, 1)]));
    prpkf2_ = h * std::exp(-epchlp_ * (light_pseudoscalar(b) - PART.am[d.imps(1, 1)]));
  }
  d.popsrl = 1.0 - prpkf1_ - prpkf2_;
}

void Chain::vertex_probabilities(int j, double& amehlp, double& pophlp, double& prpk1) {
  const Inpdat& d = INPDAT;
  const Sorlcm& r = SORLCM;
  const bool pair = r.kfr1(j, ll_) * r.kfr2(j, ll_) > 0;
  const int o = 1 - ll_, c = flavour_of(iqrkll_(1, o)), dd = flavour_of(iqrkll_(2, o));
  const bool other_single = iqrkll_(1, o) * iqrkll_(2, o) < 1;
  const auto light_mass = [&]() {
    // Each call uses up a random number, so reordering the conditions that call it changes the
    // whole sequence that follows.
    const int x = zqrndm() < 0.5 ? 1 : 2;
    return o_.im0flg < 4 ? d.qrkmss[x] : frdqms_[x] * d.qrkmss[x];
  };
  amehlp = d.amesrz;
  if (pair && o_.kppflg == 2) zqstop_error(" STOP:SORLEV-KPPFLG=2-NOT-YET-IMPLEMENTED");
  if (lfrpop_) {
    // With popcorn required, pophlp drops to 0 and the two shares are scaled to a sum of 1: 0.05
    // and 0.15 become 0.25 and 0.75.
    pophlp = 0.0;
    const double s = prpkf1_ + prpkf2_;
    prpkf1_ = s > 0.0 ? prpkf1_ / s : 0.5, prpkf2_ = 1.0 - prpkf1_;
  } else if (pair && o_.kppflg == 1) {
    double R = rxabbr_;
    if (o_.lm0flg == 3) R += rejtll_[o] + frdqms_[c] * d.qrkmss[c] + frdqms_[dd] * d.qrkmss[dd];
    else if (o_.lm0flg == 2) R += rejtll_[o] + d.qrkmss[c] + d.qrkmss[dd];
    // When the energy does not exceed the stop energy by two light quark masses, popcorn is
    // switched off for this pair.
    if ((R <= eabbrc_ && other_single) || eabbrc_ + 2.0 * light_mass() >= R) {
      pophlp = 1.0, prpkf1_ = prpkf2_ = 0.0;
    } else {
      pophlp = d.popsrl;
    }
  } else {
    pophlp = d.popsrl;
    if (!pair) {
      const bool after_baryon = nhdrll_[ll_] > 0 && !meson_vertex(r.iv(j, ll_));
      // Only single ends come here. Depending on mm0flg, amehlp = 1 replaces amesrz right after a
      // baryon or when the energy is short.
      if ((o_.mm0flg == 2 || o_.mm0flg == 3) && after_baryon) amehlp = 1.0;
      else if (o_.mm0flg == 1 || o_.mm0flg == 3)
        amehlp = rxabbr_ <= eabbrc_ || 2.0 * light_mass() + d.dm0srl + eabbrc_ >= rxabbr_ ? 1.0 : d.amesrz;
    }
  }
  prpk1 = prpkf1_;
}

Splitting Chain::splitting(int j) {
  const Inpdat& d = INPDAT;
  const Sorlcm& r = SORLCM;
  // The vertex of this row must already be chosen, since its kind selects the flag that applies:
  // jppflg for popcorn, iqqflg for a diquark.
  const int ivx = r.iv(it_, ll_);
  const int sel = popcorn_vertex(ivx) ? o_.jppflg : diquark_vertex(ivx) ? o_.iqqflg : 0;
  bool lqqpp1 = sel == 1, lqqpp2 = sel == 2;
  // Values 3 and 4 apply the choices 1 and 2 in half of the cases.
  if (sel == 3) lqqpp1 = zqrndm() < 0.5;
  if (sel == 4) lqqpp2 = zqrndm() < 0.5;
  const Set3 plain_m{d.a1msrl, d.anmsrl, d.bzmsrl}, plain_b{d.a1bsrl, d.anbsrl, d.bzbsrl};
  Set3 m = plain_m, b = plain_b;
  const bool pair = r.kfr1(j, ll_) * r.kfr2(j, ll_) > 0, first = nhdrll_[ll_] == 0;
  const bool dq = diquark_vertex(ivx), pop = popcorn_vertex(ivx);
  if (first && !pair) {
    // ivlflg = 1 keeps the valence sets for ends made wholly of valence quarks; other first ends
    // then use the plain sets.
    const bool sea = o_.ivlflg == 1 && !(lvlqll_(1, ll_) && (r.kfr2(j, ll_) == 0 || lvlqll_(2, ll_)));
    if (sea) {
      b = dq && lqqpp1 ? plain_m : plain_b;
    } else {
      m = valence_m_;
      b = dq && lqqpp1 ? valence_m_ : dq && lqqpp2 ? valence_b_ : plain_b;
    }
  } else if (first && pair) {
    if (o_.ivlflg != 1 || (lvlqll_(1, ll_) && lvlqll_(2, ll_))) {
      b = valence_b_;
      m = pop && lqqpp1 ? valence_b_ : pop && lqqpp2 ? valence_m_ : plain_m;
    } else {
      m = pop && lqqpp1 ? plain_b : plain_m;
    }
  } else {
    // After the first hadron of a side only the plain sets are in use; lqqpp1 lends the meson set
    // to a diquark vertex and the baryon set to a popcorn vertex.
    b = dq && lqqpp1 ? plain_m : plain_b;
    m = pop && lqqpp1 ? plain_b : plain_m;
  }
  return {m.a1, m.an, m.bz, b.a1, b.an, b.bz};
}

// Items 3 to 6 of a pass: the popcorn probabilities of this break and the
// stop test of the side (abbrch). True when the side stops.
bool Chain::side_stops(int j, double crsqrs) {
  Inpdat& d = INPDAT;
  Sorlcm& r = SORLCM;
  break_popcorn(j);
  if (la_ == 0) labcll_[ll_] = true;
  // With islflg = 1 the slope follows the energy still left. It is worked out from the saved
  // value, so the changes do not pile up, and 0.5 is the lowest energy used.
  if (o_.islflg == 1) d.b3sorl = rescaled_slope(saved_.b3sorl, std::max(o_.lctsqs ? crsqrs : rejtll_[0] + rejtll_[1], 0.5));
  AbbrchArgs ab;
  ab.it = it_, ab.ll = ll_, ab.la = la_, ab.e0 = &e0_, ab.p0 = &p0_, ab.pgx = &pgx_, ab.pgy = &pgy_, ab.pgz = &pgz_;
  ab.iqrkll = &iqrkll_, ab.loqr1r = loqr_[0][0], ab.loqr2r = loqr_[0][1], ab.loqr1l = loqr_[1][0];
  ab.loqr2l = loqr_[1][1], ab.rpxjll = &rpxjll_, ab.rpyjll = &rpyjll_, ab.rpzjll = &rpzjll_, ab.rejtll = &rejtll_;
  ab.b1par = d.b1sorl, ab.b2par = d.b2sorl, ab.c1par = d.c1sorl, ab.c2par = d.c2sorl, ab.d12par = d.d12srl;
  ab.qrkmss = &d.qrkmss, ab.frdqms = &frdqms_, ab.dm0par = d.dm0srl, ab.bm0par = d.bm0srl, ab.em0par = d.em0srl;
  ab.ur0par = d.ur0srl, ab.dr0par = d.dr0srl, ab.sr0par = d.sr0srl, ab.im0hlp = d.im0srl, ab.poppar = d.popsrl;
  ab.ipphlp = d.ippsrl, ab.i3par = d.i3sorl, ab.iopt = iopt_, ab.iyy = iyy_, ab.labfll = &labfll_;
  ab.crsqrs = crsqrs, ab.lctsqs = o_.lctsqs;
  abbrch(ab);
  la_ = ab.la, lfrpop_ = ab.lfrpop, eabbrc_ = ab.eab, am0abb_ = ab.am0, rxabbr_ = ab.rxabbr;
  lactll_[ll_] = lactll_[ll_] || la_ == 1;
  labnll_[ll_] = labnll_[ll_] && la_ == 1;
  const int o = 1 - ll_;
  // The side not being broken is carried over unchanged, so row it_ describes both ends; accept()
  // does the same for its momentum and energy.
  r.kfr1(it_, o) = r.kfr1(j, o), r.kfr2(it_, o) = r.kfr2(j, o), r.iv(it_, o) = r.iv(j, o);
  r.isk12(it_, o) = r.isk12(j, o), r.loq1(it_, o) = r.loq1(j, o), r.loq2(it_, o) = r.loq2(j, o);
  counts.itmx = std::max(counts.itmx, it_);
  return la_ == 1;
}

// Items 10 to 12: the flavour energy limits, the flavours of the new pair
// (fflavr) and the energy that must stay with the rest of the chain.
// Returns the number of the old end's valence codes the hadron takes.
int Chain::flavours_and_limits(int j, double crsqrs, double b8help) {
  const Inpdat& d = INPDAT;
  const Sorlcm& r = SORLCM;
  const int o = 1 - ll_;
  LimitState ls;
  ls.it = it_, ls.ll = ll_, ls.frdqms = &frdqms_, ls.c = flavour_of(iqrkll_(1, o)), ls.d = flavour_of(iqrkll_(2, o));
  ls.rxhdsl = o_.lctsqs ? crsqrs : r.re(j, ll_), ls.eother = r.re(j, o), ls.lctsqs = o_.lctsqs;
  FlavourLimits rxfla{};
  DiquarkLimits dxfla{};
  bool lokfth = false;
  rxfla_dxfla(ls, rxfla, dxfla, lokfth);
  FlavourChoice fc;
  fc.it = it_, fc.ll = ll_, fc.rxfla = &rxfla, fc.dxfla = &dxfla, fc.lokfth = lokfth, fc.lpopqx = lpopqx_;
  // ipcflg above 2, with nppflg 1 or 3, passes the full epcsrl to fflavr even where epchlp_ was
  // set to 0 for a valence diquark.
  fc.etapop = o_.ipcflg > 2 && (o_.nppflg == 1 || o_.nppflg == 3) ? d.epcsrl : epchlp_;
  fc.b8help = b8help;
  int noqvtx = 0;
  fflavr(fc, lvlqll_, noqvtx);
  MinimumState ms;
  ms.it = it_, ms.ll = ll_, ms.frdqms = &frdqms_, ms.c = ls.c, ms.d = ls.d, ms.x = r.re(j, ll_);
  ms.eother = rejtll_[o], ms.crsqrs = crsqrs, ms.lctsqs = o_.lctsqs;
  ms.both_entered = labcll_[0] && labcll_[1], ms.lfrpop = lfrpop_, ms.rxabbr = rxabbr_;
  rxmnm_rxhdsl(ms, eabbrc_, am0abb_, rxmnm_, rxhdsl_);
  return noqvtx;
}

// Item 13: the hadron of this break, from the candidate lists (hdstin) or
// the plain hadron choice (hklass). False when the side stops.
bool Chain::candidate_hadron(const Splitting& sp, const SelectWeights& w, ChainEnds& ends, EnergiArgs& e,
                             bool lnwhkl, int noqvtx) {
  Sorlcm& r = SORLCM;
  e.rnptbf = -1.0, e.b3ptbf = -1.0, e.q3ptbf = 0.0;
  // The plain choice never stops the side. The list search can, and it also hands back the reserve
  // rxmnm_ that fit_hadron() subtracts.
  if (!lnwhkl) {
    bool lmnmss = false;
    hklass(it_, 0, 0, ll_, r.kfr1, r.kfr2, ends, r.iv, w, lmnmss, noqvtx);
    return true;
  }
  HdstinArgs hs = hdstin_arguments();
  hs.it = &it_, hs.lt = 0, hs.la = 0, hs.ll = ll_, hs.ie00 = h_.ie00, hs.ends = &ends, hs.w = w;
  hs.e3ptfl = e3ptsa_, hs.iopt = iopt_, hs.rx = rxhdsl_, hs.rxmnm = rxmnm_;
  hs.cplght = cplght_, hs.cmlght = cmlght_, hs.cxlght = cxlght_, hs.cylght = cylght_;
  hs.anb = sp.anb, hs.anm = sp.anm, hs.bzb = sp.bzb, hs.bzm = sp.bzm, hs.epcpop = epchlp_;
  hs.noqvtx = noqvtx, hs.lctsqs = o_.lctsqs;
  hdstin(hs);
  rxmnm_ = hs.rxmnm;
  e.rnptbf = hs.rnptbf, e.b3ptbf = hs.b3ptbf, e.q3ptbf = hs.q3ptbf, e.rmxpop = hs.rmxpop;
  return hs.la <= 0;
}

// Items 14 and 15: the hadron fits when its energy stays below what the
// rest of the chain needs; it then gets its energy share (energi), which
// may ask for another candidate. A hadron that does not fit asks for a
// new vertex, abandons the attempt or stops the side.
Chain::Fit Chain::fit_hadron(const Splitting& sp, const SelectWeights& w, ChainEnds& ends, EnergiArgs& e,
                             bool lnwhkl, int noqvtx, double crsqrs, int& resamples) {
  Inpdat& d = INPDAT;
  Sorlcm& r = SORLCM;
  Finpar& f = FINPAR;
  for (;;) {
    // The energy the hadron may have: what is available less what the rest must keep.
    const double x = rxhdsl_ - rxmnm_;
    counts.itmx = std::max(counts.itmx, it_);
    if (f.hef[it_] * 1.000000000000002 >= x - 1e-5) {
      const double u = zqrndm();
      if (d.ikmsrl < 20 || o_.lctsqs) {
        // With pvcpr1_ = 0.3 and pvcpr2_ = 0.25, u = 0.2 asks for a new vertex, 0.4 goes on to the
        // test below, which stops the side, and 0.7 drops the attempt.
        if (u < pvcpr1_) return Fit::new_vertex;
        if (u >= pvcpr1_ + pvcpr2_) {
          ++ngt63a_;
          return Fit::abandon;
        }
      } else {
        // This route gives the break one more hadron choice, with lmnmss set, and drops the
        // attempt if the new hef still reaches x.
        bool lmnmss = true;
        SelectWeights w8 = w;
        w8.b8 = d.b8sorl;
        hklass(it_, 0, 0, ll_, r.kfr1, r.kfr2, ends, r.iv, w8, lmnmss, noqvtx);
        if (f.hef[it_] * 1.000000000000001 >= x) {
          ++ngt63a_;
          return Fit::abandon;
        }
      }
    }
    if (!(x - 1e-5 > f.hef[it_])) return Fit::stop_side;
    if (x - f.hef[it_] < 0.01 && !o_.lctsqs && rxmnm_ > 0.0) {
      // Close to the limit the reserve is eased smoothly: with rxmnm_ above 0.02, a slack of 0.005
      // lowers it by 0.005 and a slack near 0 by almost 0.01.
      const double wd = std::min(rxmnm_ / 2.0, 0.01);
      rxmnm_ -= wd * (0.5 - 0.5 * std::sin(std::numbers::pi * (x - f.hef[it_] - wd / 2.0) / wd));
    }
    // Energy share of the hadron.
    e.it = it_, e.ll = ll_, e.ie00 = h_.ie00, e.lt = 0, e.iv = &r.iv, e.re = &r.re, e.rxmnm = rxmnm_;
    e.a1b = sp.a1b, e.a1m = sp.a1m, e.anb = sp.anb, e.anm = sp.anm, e.bzb = sp.bzb, e.bzm = sp.bzm;
    e.epc = epchlp_, e.crsqrs = crsqrs;
    e.cplght = cplght_, e.cmlght = cmlght_, e.cxlght = cxlght_, e.cylght = cylght_;
    e.ifrflg = d.ifrsrl, e.lctsqs = o_.lctsqs;
    energi(e);
    if (e.lvrsmp) zqstop_error(" SORLEV: ENERGI-LVRSMP-NOT-YET-IMPLEMENTED");
    if (!e.lirsmp) return Fit::accepted;
    if (!lnwhkl) zqstop_error(" SORLEV: ENERGI-LIRSMP-NOT-LNWHKL");
    // resamples belongs to pass(), so the limit covers all vertices tried for this hadron, not
    // just one.
    if (++resamples > kMaxResamples) {
      ++ngt63a_;
      return Fit::abandon;
    }
    bool lmnmss = false;
    // Another candidate may have another energy, so the loop repeats the fit test before energi is
    // called again.
    hdsmpl(it_, 0, 1, lmnmss);
  }
}

// Item 16: the transverse momentum of the accepted hadron (impuls), with
// its slope raised for baryons and charm.
void Chain::transverse_momentum(EnergiArgs& e, bool lptbef) {
  const Inpdat& d = INPDAT;
  const Sorlcm& r = SORLCM;
  const Finpar& f = FINPAR;
  ImpulsArgs m;
  m.he = e.he, m.hma = e.hma, m.hps = e.hps, m.hpx = e.hpx, m.hpy = e.hpy, m.hpz = e.hpz, m.ll = ll_;
  m.b3 = d.b3sorl;
  if (f.ibarf[it_] != 0) m.b3 *= d.f3sorl;
  const Crqrks& q = CRQRKS;
  // k % 6 == 4 finds codes 4 and 10; the break applies the factor once, however many such quarks
  // there are.
  for (int k : {q.iqurk1[1], q.iqurk2[1], q.iqurk3[1]})
    if (k != 0 && k % 6 == 4) {
      m.b3 *= d.ch3srl;
      break;
    }
  m.e3 = e3ptsa_, m.q3 = d.q3sorl, m.t3 = d.t3sorl, m.p3 = popcorn_vertex(r.iv(it_, ll_)) ? d.p3sorl : 0.0;
  m.lctsqs = o_.lctsqs || o_.lcrrpt;
  // The sign and the added 10000 carry lptbef along in the same word: 21 becomes -10021.
  m.iptsrl = lptbef ? -d.iptsrl - 10000 : d.iptsrl;
  m.icrrpt = o_.icrrpt, m.icrjet = o_.lswpll ? it_ : it_ - iar_, m.lswpll = o_.lswpll;
  impuls(m);
  e.hpx = m.hpx, e.hpy = m.hpy, e.hpz = m.hpz, e.hps = m.hps;
}

// Items 9 to 16 at the vertex just chosen: splitting parameters, flavours
// and limits, the hadron, its fit and energy share, its transverse
// momentum and its acceptance.
Chain::Fit Chain::break_at_vertex(int j, double crsqrs, int& resamples) {
  const Inpdat& d = INPDAT;
  const Splitting sp = splitting(j);
  const double b8help = d.b8sorl;
  const int noqvtx = flavours_and_limits(j, crsqrs, b8help);
  // A positive bz parameter takes the list route even when the digits of ifrsrl do not ask for it.
  const bool lnwhkl = o_.lnwhkl_word || sp.bzm > kTiny || sp.bzb > kTiny;
  const bool lptbef = lnwhkl && o_.lptbef_digit;
  const SelectWeights w{b8help, d.assorl, d.p1sorl, d.p2sorl, d.e2sorl, d.estsrl};
  ChainEnds ends{iqrkll_(1, 0), iqrkll_(2, 0), iqrkll_(1, 1), iqrkll_(2, 1),
                 loqr_[0][0], loqr_[0][1], loqr_[1][0], loqr_[1][1]};
  EnergiArgs e;
  if (!candidate_hadron(sp, w, ends, e, lnwhkl, noqvtx)) return Fit::stop_side;
  const Fit fit = fit_hadron(sp, w, ends, e, lnwhkl, noqvtx, crsqrs, resamples);
  if (fit != Fit::accepted) return fit;
  // The counters move only after the fit, so a rejected hadron is not counted; accept() needs
  // nhdrll_ already raised for the rank it stores.
  ++nhdrll_[ll_];
  ++ihad_;
  if (first_side_ < 0) first_side_ = ll_;
  // The momentum must be final before accept() subtracts it, and alternate_sides() comes last
  // because it may change ll_.
  transverse_momentum(e, lptbef);
  accept(j, e);
  alternate_sides();
  return Fit::accepted;
}

Chain::Pass Chain::pass() {
  Inpdat& d = INPDAT;
  Sorlcm& r = SORLCM;
  la_ = 0;
  const int j = it_;
  if (j + 1 > KMXJCM || ihad_ + 1 > kMaxEntry) return Pass::SideStop;  // the tables are full: end this side
  ++it_;
  r.isk12(it_, ll_) = r.kfr1(it_, ll_) = r.kfr2(it_, ll_) = r.iv(it_, ll_) = 0;
  r.loq1(it_, ll_) = r.loq2(it_, ll_) = false;
  const bool pair_end = r.kfr1(j, ll_) * r.kfr2(j, ll_) > 0;
  // A valence diquark at the first break of its side is exempt from the damping when ipcflg is
  // set; later breaks use epcsrl.
  epchlp_ = pair_end && nhdrll_[ll_] == 0 && lvlqll_(1, ll_) && lvlqll_(2, ll_) && o_.ipcflg > 0 ? 0.0 : d.epcsrl;
  lpop12_ = epchlp_ > kTiny && (o_.nppflg == 2 || o_.nppflg == 3);
  lpopqx_ = epchlp_ > kTiny && (o_.nppflg == 1 || o_.nppflg == 3);
  const double crsqrs = crsqrs_of(cplght_, cmlght_, cxlght_, cylght_);
  int resamples = 0;
  for (;;) {  // item 3: re-entry with la set ends the side
    if (side_stops(j, crsqrs)) return Pass::SideStop;
    double amehlp = 0, pophlp = 0, prpk1 = 0;
    vertex_probabilities(j, amehlp, pophlp, prpk1);
    // fflavr is given lvlqll_ to work on, so the flags are kept here and put back before each new
    // vertex.
    const bool v1 = lvlqll_(1, ll_), v2 = lvlqll_(2, ll_);
    for (;;) {  // item 8: re-entry with a new vertex
      lvlqll_(1, ll_) = v1, lvlqll_(2, ll_) = v2;
      const int kfa = ll_ == 0 ? iqrkll_(1, 0) : iqrkll_(1, 1);
      vertex(it_, 0, ll_, kfa, r.iv, amehlp, pophlp, prpk1, iopt_);
      const Fit fit = break_at_vertex(j, crsqrs, resamples);
      if (fit == Fit::accepted) return Pass::Next;
      if (fit == Fit::abandon) return Pass::Abandon;
      if (fit == Fit::stop_side) {
        la_ = 1;
        break;  // back to item 3: the side stops
      }
      // Wipes what the failed vertex left in this row before the next one is chosen.
      r.isk12(it_, ll_) = r.kfr1(it_, ll_) = r.kfr2(it_, ll_) = r.iv(it_, ll_) = 0;
      r.loq1(it_, ll_) = r.loq2(it_, ll_) = false;
    }
  }
}

void Chain::accept(int j, const EnergiArgs& e) {
  Sorlcm& r = SORLCM;
  Finpar& f = FINPAR;
  Crqrks& q = CRQRKS;
  double hpz = e.hpz;
  int ipz;
  // For these chains side 0 points along -z, so the sign of pz is turned. ipz is the direction of
  // the side, +1 or -1, and must agree with ie00 below.
  if (iopt_ == 5 || (iopt_ == 4 && kfa_[0] > 6)) hpz = -hpz, ipz = 2 * ll_ - 1;
  else ipz = 1 - 2 * ll_;
  if ((ipz == 1) != (ll_ == h_.ie00)) zqstop_error(" STOP:SORLEV-IHPZ>0.NEQV.LL=IE00");
  // Vertex code and rank in one number: code 7 for the second hadron of a side gives 207.
  f.ichnf(1, it_) = r.iv(it_, ll_) + 100 * nhdrll_[ll_];
  f.ichnf(2, it_) = f.noqrk[it_], f.ichnf(3, it_) = 0;
  iqrkll_(1, ll_) = r.kfr1(it_, ll_), iqrkll_(2, ll_) = r.kfr2(it_, ll_);
  loqr_[ll_][0] = r.loq1(it_, ll_), loqr_[ll_][1] = r.loq2(it_, ll_);
  // Slot 1 holds the hadron in work; 0 and -1 keep the quarks of the last hadron on each side.
  const int slot = ll_ == 0 ? 0 : -1;
  q.iqurk1[slot] = q.iqurk1[1], q.iqurk2[slot] = q.iqurk2[1], q.iqurk3[slot] = q.iqurk3[1];
  // The end keeps what the hadron did not take, so momentum is conserved from row to row. The
  // energy re of this row is only read below, not computed here.
  r.rpx(it_, ll_) = r.rpx(j, ll_) - e.hpx, r.rpy(it_, ll_) = r.rpy(j, ll_) - e.hpy;
  r.rpz(it_, ll_) = r.rpz(j, ll_) - hpz;
  rejtll_[ll_] = r.re(it_, ll_), rpxjll_[ll_] = r.rpx(it_, ll_), rpyjll_[ll_] = r.rpy(it_, ll_);
  rpzjll_[ll_] = r.rpz(it_, ll_);
  const int o = 1 - ll_;
  r.rpx(it_, o) = r.rpx(j, o), r.rpy(it_, o) = r.rpy(j, o), r.rpz(it_, o) = r.rpz(j, o), r.re(it_, o) = r.re(j, o);
  pgx_[ll_] += e.hpx, pgy_[ll_] += e.hpy, pgz_[ll_] += hpz;
  cplght_ -= e.he + hpz, cmlght_ -= e.he - hpz, cxlght_ -= e.hpx, cylght_ -= e.hpy;
  f.pxf[it_] = e.hpx, f.pyf[it_] = e.hpy, f.pzf[it_] = hpz;
  illf_[it_] = ll_;
  f.ipzf[it_] = ipz;
}

void Chain::alternate_sides() {
  if (!o_.lswpll) return;
  const Sorlcm& r = SORLCM;
  const int o = 1 - ll_;
  if (lactll_[o]) return;
  bool sw = false;
  const auto share = [&](bool momentum) {
    // The chance to switch is the other side's share of what both have left: 0.2 here and 0.6
    // there give 0.75. Negative remainders count as 0, and with nothing left the draw is even.
    const double r0 = std::max(momentum ? r.rpz(it_, ll_) / p0_[ll_] : r.re(it_, ll_) / e0_[ll_], 0.0);
    const double r1 = std::max(momentum ? r.rpz(it_, o) / p0_[o] : r.re(it_, o) / e0_[o], 0.0);
    return r0 + r1 <= kTiny ? 0.5 : r1 / (r0 + r1);
  };
  switch (o_.ifr5ll) {
    case 2: sw = true; break;
    case 3: sw = it_ % 2 == 1; break;
    case 4: sw = zqrndm() < 0.5; break;
    // Choices 7 and 8 go to the other side until it has its first hadron and act like 5 and 6 from
    // then on.
    case 5:
    case 7: sw = (o_.ifr5ll == 7 && nhdrll_[o] == 0) || zqrndm() < share(false); break;
    case 6:
    case 8: sw = (o_.ifr5ll == 8 && nhdrll_[o] == 0) || zqrndm() < share(true); break;
    default: break;
  }
  if (sw) ll_ = o;
}

bool Chain::side_stop() {
  --it_;
  const int o = 1 - ll_;
  // In this mode one stopped side ends the breaking for both.
  if (o_.lctsqs) {
    llar_ = ll_, iar_ = it_;
    return false;
  }
  const auto move = [&]() {
    // Records which side went first and how many hadrons it made before turning to the other;
    // join() passes both on.
    llar_ = ll_, ll_ = o, iyy_ = 1, iar_ = it_;
    return true;
  };
  if (o_.lswpll) {
    // With alternation the breaking ends only once both sides have stopped.
    if (lactll_[o]) return false;
    ll_ = o;
    return true;
  }
  if (o_.ifr5ll == 1) return labcll_[o] ? false : move();
  // The same rule as in start_sides(); if the two differed, the loop could end with a side never
  // entered.
  const int first = iopt_ == 4 && kfa_[0] > 6 ? 1 : 0;
  return ll_ == first && !labcll_[o] ? move() : false;
}

void swap_entries(int a, int b, Array<int, 1, MXFINP>& illf) {
  // A further per-entry field must be swapped here too, or its values would end up with another
  // hadron.
  Finpar& f = FINPAR;
  std::swap(f.pxf[a], f.pxf[b]), std::swap(f.pyf[a], f.pyf[b]), std::swap(f.pzf[a], f.pzf[b]);
  std::swap(f.hef[a], f.hef[b]), std::swap(f.amf[a], f.amf[b]), std::swap(f.ichf[a], f.ichf[b]);
  std::swap(f.ibarf[a], f.ibarf[b]), std::swap(f.nref[a], f.nref[b]), std::swap(f.noqrk[a], f.noqrk[b]);
  std::swap(f.ipzf[a], f.ipzf[b]);
  for (int k = 1; k <= 3; ++k) std::swap(f.ichnf(k, a), f.ichnf(k, b));
  std::swap(CHFNPR.anf[a], CHFNPR.anf[b]);
  std::swap(illf[a], illf[b]);
}

// With side alternation the entries of the last side come first.
void Chain::partition() {
  if (!o_.lswpll || it_ <= 0) return;
  ll_ = illf_[it_];
  llar_ = 1 - ll_;
  // iar_ entries belong to the side llar_, and the swaps bring them to the front: sides 0, 1, 0, 1
  // become 0, 0, 1, 1. This is the layout left by breaking one side after the other, so join() can
  // treat both alike. The order within a side may change; ichnf(1) still holds the rank.
  iar_ = nhdrll_[llar_];
  int low = 1;
  for (int k = it_ - 1; k >= 1; --k) {
    if (illf_[k] != llar_) continue;
    while (low < k && illf_[low] != ll_) ++low;
    if (low >= k) break;
    swap_entries(k, low, illf_);
  }
}

bool Chain::join() {
  const Inpdat& d = INPDAT;
  VereinArgs v;
  // it_ and ihad_ go in as pointers, so both counts may differ after the call.
  v.it = &it_, v.la = la_, v.lt = 0, v.ihad = &ihad_, v.ll = ll_;
  v.rer = rejtll_[0], v.rel = rejtll_[1];
  v.rpxr = rpxjll_[0], v.rpyr = rpyjll_[0], v.rpzr = rpzjll_[0];
  v.rpxl = rpxjll_[1], v.rpyl = rpyjll_[1], v.rpzl = rpzjll_[1];
  v.kr1r = iqrkll_(1, 0), v.kr2r = iqrkll_(2, 0), v.kr1l = iqrkll_(1, 1), v.kr2l = iqrkll_(2, 1);
  v.loqr1r = loqr_[0][0], v.loqr2r = loqr_[0][1], v.loqr1l = loqr_[1][0], v.loqr2l = loqr_[1][1];
  v.w = {d.b8sorl, d.assorl, d.p1sorl, d.p2sorl, d.e2sorl, d.estsrl};
  v.iar = iar_, v.llar = llar_;
  v.kfa1 = kfa_[0], v.kfa2 = kfa_[1], v.kfa3 = kfa_[2], v.kfa4 = kfa_[3], v.iopt = iopt_;
  v.pxsrlt = pxsrlt_, v.pysrlt = pysrlt_, v.amchai = ae0_, v.etrnsv = echain_;
  v.illf = &illf_, v.lctsqs = o_.lctsqs, v.lswpll = o_.lswpll;
  verein(v);
  if (v.la == 3) ++ngt63b_;
  if (v.la == 2) ++ngt63c_;
  // 2 and 3 are failures, counted above; run() then checks the budget and tries again.
  return v.la != 2 && v.la != 3;
}

bool Chain::inner_attempt() {
  start_sides();
  int passes = 0;
  for (;;) {
    // Reaching this limit is not a failure: the loop ends, and the hadrons made so far go on to
    // join().
    if (++passes > kMaxPasses) {
      write_free(15, {" *** Sorlev: exiting from loop abnormally!!!! "});
      write_free(11, {" *** Sorlev: exiting from loop abnormally!!!! "});
      ++counts.loop_limits;
      break;
    }
    const Pass p = pass();
    // Whoever returns false from here must have raised one of the ngt63 counters, since run()
    // relies on them to end its loop.
    if (p == Pass::Abandon) return false;
    if (p == Pass::SideStop && !side_stop()) break;
  }
  counts.itmx = std::max(counts.itmx, it_);
  partition();
  return join();
}

void Chain::finish() {
  counts.itmx = std::max(counts.itmx, it_);
  if (lzrflc_) {
    // Done before the listing, so that it shows the mirrored momenta.
    for (int i = 1; i <= it_; ++i) FINPAR.pzf[i] = -FINPAR.pzf[i];
    ++counts.mirrors;
  }
  if (INPDAT.lesorl == 0) return;
  write_fmt(11, "(A)", {"  NF,NAME,MASS,IQ,IB,PX,PY,PZ,E"});
  const Finpar& f = FINPAR;
  for (int i = 1; i <= ihad_; ++i)
    write_fmt(11, "(2X,I3,A6,F6.3,2I4,4F8.4)",
              {f.nref[i], std::string(CHFNPR.anf[i].view().substr(0, 6)), f.amf[i], f.ichf[i], f.ibarf[i], f.pxf[i],
               f.pyf[i], f.pzf[i], f.hef[i]});
}

void Chain::run() {
  // The steps below work on INPDAT in place, so the copy comes first; the restore at the end is
  // reached with or without a result.
  saved_ = save_inpdat();
  o_ = decode();
  chain_parameters();
  counts.outer_attempts = 0;
  bool done = false;
  while (!done) {
    if (++counts.outer_attempts > kMaxOuter) {
      write_free(15, {" *** Sorlev: no fragmentation after 1000 attempts ***"});
      write_free(11, {" *** Sorlev: no fragmentation after 1000 attempts ***"});
      // A chain that is given up returns to the caller with ihad = 0.
      ihad_ = 0, it_ = 0;
      break;
    }
    if (!outer_attempt()) continue;
    for (;;) {
      // Checked before each attempt, so budget_ + 1 failures are possible. Clearing lapppc_ lets
      // the next outer attempt restore popsrl and rearrange the ends anew.
      if (ngt63a_ + ngt63b_ + ngt63c_ > budget_) {
        counts.ngt63u += ngt63a_ + ngt63b_ + ngt63c_;
        lapppc_ = false;
        break;
      }
      if (inner_attempt()) {
        done = true;
        break;
      }
    }
  }
  if (done) finish();
  restore_inpdat(saved_);
}

}  // namespace

const SorlevCounts& sorlev_counts() { return counts; }

long inner_budget(double f) {
  // f = 0 gives e rounded to 3, plus 1, so 4; f = 0.5 gives 8; f = 1 would give e^20 and is cut to
  // kMaxBudget.
  return std::min<long>(std::lround(std::exp(1.0 / std::max(1.0 - f, 0.05))) + 1, kMaxBudget);
}

void sorlev(int& ihad, int& kkfa1, int& kkfa2, int& kkfa3, int& kkfa4, bool& llvlq1, bool& llvlq2, bool& llvlq3,
            bool& llvlq4, double& ae0, int& iopt, double& pxsrlt, double& pysrlt) {
  ++counts.calls;
  // Ends and flags are copied into the object, so swaps inside the chain do not reach the caller's
  // arguments; ihad is the one written back.
  Chain c(ihad, ae0, iopt, pxsrlt, pysrlt);
  c.set_ends(kkfa1, kkfa2, kkfa3, kkfa4, llvlq1, llvlq2, llvlq3, llvlq4);
  c.run();
}

}  // namespace zqora
