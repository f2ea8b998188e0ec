// The Fermi break-up tables: the level list of the nuclear data file is
// completed (spins, parities, masses, index by nucleus and by mass number),
// then every break-up channel of every compound of mass number 1 to 17 is
// built once with everything of its weight that does not depend on the
// excitation energy: its fragments as a chain of lighter channels, its
// threshold (summed fragment mass excess), its coupled spins, its parity,
// its phase-space factor and its Coulomb energy.
//
// The channels of A <= 3 are fixed. From A = 4 on, a compound's candidates
// are a first fragment (a level of the lighter part) with either one level
// or one channel of the rest; candidates that repeat a fragment set are
// dropped, and the channels of each compound are stored in increasing order
// of threshold, which lets the break-up event stop its scan at the first
// closed channel.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "deexcite/evaporation.h"
#include "nuclear/nuclear.h"
#include "records/frbkcm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

constexpr double kNuclearUnit = 931.238906936212;  // one twelfth of the 12C nuclear mass (MeV)
constexpr double kAtomicUnit = 931.49432;          // atomic mass unit (MeV)
constexpr double kPhaseCell = 1905897300.1248171;  // (2 pi hbar c)^3, MeV^3 fm^3
constexpr double kE2 = 1.4399651731164018;         // e^2, MeV fm
constexpr double kVolumeE2 = 0.863979103869841;    // (3/5) e^2
constexpr double kTiny = 5e-16;
constexpr int kMaxCandidates = 6000;  // candidates of one compound
constexpr int kListPlaces = 16384;    // places of the list index, a power of 2 above twice that
constexpr int kMaxFragments = 8;      // fragments of one channel

// x rounded to the nearest integer, halves away from zero, as lround rounds
// it: below 2^52 in size the truncation and the fraction it leaves are
// exact, and larger values are lround's own.
long nearest_long(double x) {
  if (!(std::fabs(x) < 0x1p52)) return std::lround(x);
  const long i = static_cast<long>(x);
  const double f = x - static_cast<double>(i);
  return f >= 0.5 ? i + 1 : f <= -0.5 ? i - 1 : i;
}
constexpr int kMaxTotals = 10;        // coupled 2J values of one channel
constexpr int kMaxTotal = 20;         // largest coupled 2J
constexpr int kBase = 73;             // base of the packed multiplicities
constexpr int kMaxNfrag = 12, kMaxZfrag = 10;  // largest N and Z of a fragment

[[noreturn]] void fail(const char* reason) { zqabrt("FRBKIN", reason); }

// A line naming the exhausted list and the compound, then the abort.
[[noreturn]] void capacity(const char* list, int a, int z) {
  for (int u : {11, 15}) write_free(u, {" *** Frbkin: capacity of the ", list, " exceeded for A:", a, " Z:", z});
  fail("CAPACITY EXCEEDED");
}

bool has_levels(const Frbkcm& f, int n, int z) {
  return n >= 0 && z >= 0 && n <= MXFBNZ && z <= MXFBZZ && f.ipsind(n, z, 1) > 0;
}

// The fragments of a candidate or channel (level indices) with their count.
struct Fragments {
  int level[kMaxFragments] = {};
  int n = 0;
};

// One candidate channel of the compound being built.
struct Candidate {
  int first = 0, rest = 0, n = 0;
  double excess = 0.0;
};

// Scratch of one compound's enumeration and ordering (no allocation).
struct Scratch {
  Candidate cand[kMaxCandidates];
  // Candidate excesses by fragment count, kept sorted for the duplicate test.
  double sorted[kMaxFragments + 1][kMaxCandidates];
  int nsorted[kMaxFragments + 1] = {};
  // Sorted fragment lists of the evaluated candidates, for the identity test,
  // and the first of each different list by a hash of its levels (open
  // addressing: list index + 1, 0 for a free place; the places taken are
  // freed again at the next compound).
  Fragments lists[kMaxCandidates];
  int nlists = 0;
  int first_of[kListPlaces] = {};
  int taken[kMaxCandidates];
  int ntaken = 0;
  // Ordering of the stored channels.
  int order[kMaxCandidates];
  double keys[kMaxCandidates];
  int words[kMaxCandidates][9];
  double exf[kMaxCandidates], cou[kMaxCandidates], sdm[kMaxCandidates];
};
Scratch scratch;

class TableBuilder {
 public:
  TableBuilder(bool lnchlp, bool lprint) : f_(FRBKCM), print_(lprint) { start(lnchlp); }

  void run() {
    if (print_) {
      write_free(11, {"  ***   Level List  ***  "});
      write_free(11, {"    #    Z    A  #lev  2J    P   E_ex    Stab."});
    }
    for (int i = 1; i <= f_.iposst; ++i) level(i);
    fixed_channels();
    for (int a = 4; a <= MXFBAC; ++a) {
      for (int z = std::max(0, a - MXFBNZ); z <= std::min(a, MXFBZZ); ++z) compound(a - z, z);
      f_.jfbind[a] = f_.iposfb;
    }
    for (int i = 1; i <= f_.iposst; ++i) final_level(i);
    if (print_) summary();
  }

 private:
  // Conventions, indices and the tables of cube roots and of Gamma
  // at half-integers (the factorials of identical fragments are formed as
  // their runs are counted).
  void start(bool lnchlp) {
    f_.lncmss = lnchlp;
    f_.amufbk = lnchlp ? kNuclearUnit : kAtomicUnit;
    f_.ifbchn = f_.ifbfrb = -1;
    f_.ipsind = Frbkcm::none();
    f_.ifbind = Frbkcm::none();
    f_.jpsind.fill(0);
    f_.jfbind.fill(0);
    f_.iposfb = 0;
    for (int a = 1; a <= MXFBAC; ++a) a13_[a] = std::cbrt(static_cast<double>(a));
    gamma_half_[1] = std::sqrt(std::numbers::pi);
    gamma_half_[2] = 1.0;
    for (int k = 3; k <= 23; ++k) gamma_half_[k] = (0.5 * k - 1.0) * gamma_half_[k - 2];
  }

  double excess(int a, int z) const {
    int izz0 = 0;
    return exmsaz(a, z, f_.lncmss, izz0);
  }

  // One level of the list normalised, indexed and given its mass.
  void level(int i) {
    const int n = f_.ifrbkn[i], z = f_.ifrbkz[i], a = n + z;
    const int jj_read = f_.ifbksp[i], par_read = f_.ifbkpr[i];
    const double e_star = f_.eexfbk[i];
    if (f_.ifbksp[i] < 0) f_.ifbksp[i] = -(a % 2);
    if (std::fabs(e_star) < kTiny && f_.ifbkpr[i] == 0 && n % 2 == 0 && z % 2 == 0) f_.ifbkpr[i] = 1;
    if (a < 1 || a > 25 || n < 0 || z < 0 || (f_.jpsind[a] != 0 && f_.jpsind[a] != i - 1)) fail("STOP:JPOSST-IA");
    f_.jpsind[a] = i;
    int position = 0;
    if (n <= MXFBNZ && z <= MXFBZZ) {
      if (f_.ipsind(n, z, 1) <= 0) {
        f_.ipsind(n, z, 1) = i;
      } else if (f_.ipsind(n, z, 2) != i - 1) {
        fail("STOP:JPOSST");
      }
      f_.ipsind(n, z, 2) = i;
      position = i - f_.ipsind(n, z, 1);
    }
    if (print_)
      write_fmt(11, "(1X,I5,2X,I3,2X,I3,2X,I3,2X,I3,2X,I3,2X,F8.5,1X,I5)",
                {i, z, a, position, jj_read, par_read, e_star, f_.ifbkst[i]});
    const double delta = excess(a, z);
    f_.amfrbk[i] = a * f_.amufbk + e_star + delta;
    f_.eexfbk[i] = delta + e_star;
    if (std::fabs(f_.amfrbk[i] - a * f_.amufbk - f_.eexfbk[i]) > 2e-15 * f_.amfrbk[i])
      fail("STOP:FRBKIN-INVALID-EXCESS-MASS");
  }

  // The eleven channels of A <= 3.
  void fixed_channels() {
    struct Fixed {
      int n, z, w3, w4, nf, smin, smax, m1, m2;
      double sg;
      const char* coulomb;  // reason of the bracket check, or none
    };
    static constexpr Fixed kFixed[11] = {
        {1, 0, 1, 0, 1, -1, -1, 1, 0, 1.0, nullptr},
        {0, 1, 2, 0, 1, -1, -1, 1, 0, 1.0, nullptr},
        {2, 0, 1, 1, 2, 0, 2, 1, 1, 4.0 / 2.0, nullptr},
        {1, 1, 1, 2, 2, 0, 2, 1, 1, 4.0 / 1.0, nullptr},
        {0, 2, 2, 2, 2, 0, 2, 1, 1, 4.0 / 2.0, "STOP:FRBKIN-FCCOUL-P-P"},
        {3, 0, 1, -3, 3, 1, 3, 2, 1, 8.0 / 6.0, nullptr},
        {2, 1, 1, 3, 2, 1, 3, 1, 1, 6.0 / 1.0, nullptr},
        {2, 1, 1, -4, 3, 1, 3, 2, 1, 8.0 / 2.0, nullptr},
        {1, 2, 2, 3, 2, 1, 3, 1, 1, 6.0 / 1.0, "STOP:FRBKIN-FCCOUL-P-D"},
        {1, 2, 1, -5, 3, 1, 3, 2, 1, 8.0 / 2.0, "STOP:FRBKIN-FCCOUL-N-P-P"},
        {0, 3, 2, -5, 3, 1, 3, 2, 1, 8.0 / 6.0, "STOP:FRBKIN-FCCOUL-P-P-P"},
    };
    for (const Fixed& c : kFixed) {
      const int k = ++f_.iposfb;
      Fragments fr;
      if (c.nf == 1) fr.level[fr.n++] = c.w3;
      else chain(c.w3, c.w4, fr);
      double ex = 0.0, prod = 1.0, sum = 0.0;
      int parity = 1;
      for (int j = 0; j < fr.n; ++j) {
        const int l = fr.level[j];
        ex += f_.eexfbk[l];
        prod *= f_.amfrbk[l];
        sum += f_.amfrbk[l];
        parity *= f_.ifbkpr[l];
      }
      int smin = c.smin, smax = c.smax;
      if (c.nf == 1) smin = smax = std::abs(f_.ifbksp[c.w3]);
      const int a = c.n + c.z;
      store_words(k, c.n, c.z, c.w3, c.w4, c.nf, 1000 * smax + smin, c.m1 + kBase * c.m2, 0, parity);
      f_.exfrbk[k] = ex;
      f_.sdmfbk[k] = c.nf == 1 ? 1.0 : c.sg * phase_space(a, c.nf, prod, sum);
      f_.coufbk[k] = 0.0;
      if (c.coulomb) {
        const double bracket = charge_bracket(a, c.z, fr);
        if (bracket < 0.0) fail(c.coulomb);
        f_.coufbk[k] = volume_factor(c.z) * bracket;
      }
      if (f_.ifbind(c.n, c.z, 1) <= 0) f_.ifbind(c.n, c.z, 1) = k;
      f_.ifbind(c.n, c.z, 2) = k;
    }
    f_.jfbind[1] = 2;
    f_.jfbind[2] = 5;
    f_.jfbind[3] = 11;
    if (f_.iposfb != 11) fail("STOP:FRBKIN-IPOSFB-A=3");
  }

  void store_words(int k, int n, int z, int w3, int w4, int nf, int w6, int w7, int w8, int w9) {
    const int w[9] = {n, z, w3, w4, nf, w6, w7, w8, w9};
    for (int j = 0; j < 9; ++j) f_.ifbcha(j + 1, k) = w[j];
  }

  // The fragment levels of first + rest, the rest a level or minus a channel.
  bool chain(int first, int rest, Fragments& fr) const {
    fr.n = 0;
    fr.level[fr.n++] = first;
    while (rest < 0) {
      const int c = -rest;
      if (fr.n >= kMaxFragments) return false;
      const int l = f_.ifbcha(3, c);
      if (l <= 0) fail("STOP:FRBKIN-IDHELP-1");
      fr.level[fr.n++] = l;
      rest = f_.ifbcha(4, c);
    }
    if (rest == 0) fail("STOP:FRBKIN-IDHELP-2");
    if (fr.n >= kMaxFragments) return false;
    fr.level[fr.n++] = rest;
    return true;
  }

  // W^(n-1) (Pi m / Sum m)^(3/2) (2 pi)^(3(n-1)/2) / Gamma(3(n-1)/2).
  // The powers of the volume and of 2 pi depend on the mass number, the
  // number of fragments and the radius only: each is taken once.
  double phase_space(int a, int n, double prod, double sum) {
    const int k = 3 * (n - 1);
    return volume_power(a, n) * std::pow(prod / sum, 1.5) * two_pi_power(k) / gamma_half_[k];
  }

  double volume_power(int a, int n) {
    if (a < 1 || a > MXFBAC || n < 1 || n > kMaxFragments) return volume_power_of(a, n);
    PowerMemo& m = volume_powers_[a][n];
    const std::uint64_t r0 = std::bit_cast<std::uint64_t>(f_.r0frbk);
    if (!m.set || m.r0_bits != r0) m = {volume_power_of(a, n), r0, true};
    return m.value;
  }

  double volume_power_of(int a, int n) const {
    const double volume = 4.0 * std::numbers::pi / 3.0 * f_.r0frbk * f_.r0frbk * f_.r0frbk * a;
    const double w = volume / kPhaseCell;
    return std::pow(w, n - 1);
  }

  double two_pi_power(int k) {
    if (k < 0 || k >= kHalfPowers) return std::pow(2.0 * std::numbers::pi, 0.5 * k);
    if (!two_pi_set_[k]) {
      two_pi_powers_[k] = std::pow(2.0 * std::numbers::pi, 0.5 * k);
      two_pi_set_[k] = true;
    }
    return two_pi_powers_[k];
  }

  double coulomb_radius(double x) const { return f_.r0cfbk * (1.0 + f_.c1cfbk * x) / (1.0 + f_.c2cfbk * x); }

  // (3/5) e^2 / r_c(Z - 1) (1 + V/V0)^(-1/3) of the compound.
  double volume_factor(int z) {
    const std::uint64_t r0 = std::bit_cast<std::uint64_t>(f_.r0frbk);
    if (!volume_root_.set || volume_root_.r0_bits != r0) {
      const double r3 = f_.r0frbk * f_.r0frbk * f_.r0frbk;
      const double ratio = r3 / (1.18 * 1.18 * 1.18);
      volume_root_ = {std::cbrt(1.0 + ratio), r0, true};
    }
    return kVolumeE2 / coulomb_radius(z - 1) / volume_root_.value;
  }

  // Z^2/A^(1/3) of the compound less that of its fragments.
  double charge_bracket(int a, int z, const Fragments& fr) const {
    double b = static_cast<double>(z) * z / a13_[a];
    for (int j = 0; j < fr.n; ++j) {
      const int l = fr.level[j], zf = f_.ifrbkz[l];
      b -= static_cast<double>(zf) * zf / a13_[f_.ifrbkn[l] + zf];
    }
    return b;
  }

  // Level selection by ifbstf mod 100 and the level's stability class.
  bool selected(int l) const {
    const int m = f_.ifbstf % 100, s = f_.ifbkst[l];
    return !((m <= 2 && s < -900) || (m <= 1 && s < 0) || (m <= 0 && s > 0));
  }

  // Fragment-count rule of a first fragment j with a chained rest.
  bool count_allowed(int nf, int n, int z, int n1, int z1, int j) const {
    if (nf <= 6) return true;
    if (nf > kMaxFragments) return false;
    if (n == 0 || z == 0) return false;
    if (n == 1 || z == 1) return true;
    return n1 == 2 && z1 == 2 && j == f_.ipsind(2, 2, 1);
  }

  // An earlier candidate of the same count with the same summed
  // excess (the same fragments in another order) drops the new one.
  bool repeats_excess(int nf, double ex) {
    double* s = scratch.sorted[nf];
    int& ns = scratch.nsorted[nf];
    const int at = static_cast<int>(std::lower_bound(s, s + ns, ex) - s);
    const double tol = 2e-15 * std::fabs(ex);
    if ((at < ns && std::fabs(s[at] - ex) <= tol) || (at > 0 && std::fabs(s[at - 1] - ex) <= tol)) return true;
    std::copy_backward(s + at, s + ns, s + ns + 1);
    s[at] = ex;
    ++ns;
    return false;
  }

  void add_candidate(int n, int z, int first, int rest, int nf, double ex) {
    if (repeats_excess(nf, ex)) return;
    if (ncand_ >= kMaxCandidates) capacity("candidate list", n + z, z);
    scratch.cand[ncand_++] = {first, rest, nf, ex};
  }

  // The candidates of compound (n, z).
  void enumerate(int n, int z) {
    const int a = n + z;
    ncand_ = 0;
    std::fill(std::begin(scratch.nsorted), std::end(scratch.nsorted), 0);
    for (int a1 = 1; a1 <= a / 2; ++a1) {
      for (int z1 = std::max(0, a1 - n); z1 <= std::min({a1, z, kMaxZfrag}); ++z1) {
        const int n1 = a1 - z1;
        if (n1 > kMaxNfrag || !has_levels(f_, n1, z1)) continue;
        const int a2 = a - a1, n2 = n - n1, z2 = z - z1;
        if (a2 < 2) fail("STOP:FRBKIN-KA=1");
        const bool rest_levels = n2 <= kMaxNfrag && z2 <= kMaxZfrag && has_levels(f_, n2, z2);
        for (int j = f_.ipsind(n1, z1, 1); j <= f_.ipsind(n1, z1, 2); ++j) {
          if (!selected(j)) continue;
          if (rest_levels)
            for (int k = f_.ipsind(n2, z2, 1); k <= f_.ipsind(n2, z2, 2); ++k)
              if (selected(k)) add_candidate(n, z, j, k, 2, f_.eexfbk[j] + f_.eexfbk[k]);
          for (int c = f_.ifbind(n2, z2, 1); c <= f_.ifbind(n2, z2, 2); ++c) {
            const int nf = f_.ifbcha(5, c) + 1;
            if (count_allowed(nf, n, z, n1, z1, j)) add_candidate(n, z, j, -c, nf, f_.exfrbk[c] + f_.eexfbk[j]);
          }
        }
      }
    }
  }

  // An earlier evaluated candidate with the same fragments (the
  // first such, found through the list index; a new list enters it).
  static unsigned list_hash(const Fragments& fr) {
    unsigned h = 2166136261u ^ static_cast<unsigned>(fr.n);
    for (int j = 0; j < fr.n; ++j) h = (h ^ static_cast<unsigned>(fr.level[j])) * 16777619u;
    return h;
  }
  bool repeats_list(const Candidate& c, const Fragments& fr) {
    for (unsigned p = list_hash(fr) & (kListPlaces - 1);; p = (p + 1) & (kListPlaces - 1)) {
      const int entry = scratch.first_of[p];
      if (entry == 0) {
        scratch.first_of[p] = scratch.nlists + 1;
        scratch.taken[scratch.ntaken++] = static_cast<int>(p);
        return false;
      }
      const int b = entry - 1;
      const Fragments& o = scratch.lists[b];
      if (o.n != fr.n || !std::equal(o.level, o.level + o.n, fr.level)) continue;
      if (std::fabs(scratch.cand[b].excess - c.excess) > 1e-12 * std::fabs(c.excess)) fail("STOP:FRBKIN-QBRHLP-IB-LB");
      return true;
    }
  }

  // Coupling of the fragment spins; the multiplicities of the
  // totals tmin, tmin + 2, ..., tmax.
  struct Coupling {
    int ways[kMaxTotal + 1] = {};
    int tmin = 0, tmax = 0;
  };

  static long states(const Coupling& c) {
    long s = 0;
    for (int t = c.tmin; t <= c.tmax; t += 2) s += static_cast<long>(t + 1) * c.ways[t];
    return s;
  }

  void couple(const Fragments& fr, int a, int z, Coupling& c) const {
    c = Coupling{};
    c.ways[0] = 1;
    double spin_factor = 1.0;
    for (int j = 0; j < fr.n; ++j) {
      const int s = std::abs(f_.ifbksp[fr.level[j]]);
      spin_factor *= (s + 1) * f_.weifbk[fr.level[j]];
      if (c.tmax + s > kMaxTotal) capacity("spin coupling table", a, z);
      Coupling next;
      next.tmin = kMaxTotal + 1;
      next.tmax = c.tmax + s;
      for (int t = c.tmin; t <= c.tmax; t += 2) {
        if (c.ways[t] < 1) fail("STOP:FRBKIN-JJHELP(JJO,JJOLD)=0");
        for (int u = std::abs(t - s); u <= t + s; u += 2) next.ways[u] += c.ways[t];
        next.tmin = std::min(next.tmin, std::abs(t - s));
      }
      c = next;
      if ((c.tmax - c.tmin) % 2 != 0) fail("STOP:FRBKIN-JJSPMN-JJSPMX");
      if ((c.tmax - c.tmin) / 2 + 1 > kMaxTotals) fail("STOP:FRBKIN-JPW>JPWFBX");
      for (int t = c.tmin; t <= c.tmax; t += 2)
        if (c.ways[t] < 1 || c.ways[t] > kBase - 1) fail("STOP:FRBKIN-JJHELP(JJ,JJNEW)=0.OR.>IBFRBK-1");
      if (states(c) != nearest_long(spin_factor)) fail(" STOP:FRBKIN-JSPCHK-FCSPIN");
    }
  }

  // Words 7 and 8 from the multiplicities, and the count of states they hold.
  static void pack(const Coupling& c, int& w7, int& w8) {
    long word[2] = {0, 0}, power = 1;
    for (int t = c.tmin, k = 0; t <= c.tmax; t += 2, ++k) {
      if (k == 5) power = 1;
      word[k / 5] += c.ways[t] * power;
      power *= kBase;
    }
    w7 = static_cast<int>(word[0]);
    w8 = static_cast<int>(word[1]);
  }

  static long unpacked_states(int tmin, int tmax, int w7, int w8) {
    long s = 0;
    int word[2] = {w7, w8};
    for (int t = tmin, k = 0; t <= tmax; t += 2, ++k) {
      s += static_cast<long>(t + 1) * (word[k / 5] % kBase);
      word[k / 5] /= kBase;
    }
    return s;
  }

  // The Coulomb energy of the break-up configuration.
  double coulomb(int a, int z, const Fragments& fr) {
    int charged = 0;
    for (int j = 0; j < fr.n; ++j) charged += f_.ifrbkz[fr.level[j]] > 0;
    if (charged < 2) return 0.0;
    const double vf = volume_factor(z);
    double e;
    if (fr.n == 2) {
      const int l1 = fr.level[0], l2 = fr.level[1];
      const int z1 = f_.ifrbkz[l1], z2 = f_.ifrbkz[l2];
      const int a1 = z1 + f_.ifrbkn[l1], a2 = z2 + f_.ifrbkn[l2];
      e = kE2 * z1 * z2 / (coulomb_radius(z1 * z2) * (a13_[a1] + a13_[a2]));
    } else {
      e = vf * charge_bracket(a, z, fr);
    }
    if (e < 0.0) fail("STOP:FRBKIN-FCCOUL<0");
    if (e / vf < kTiny) fail("STOP:FRBKIN-FCCOUL=0");
    return e;
  }

  // Evaluation and storage of candidate b.
  void evaluate(int n, int z, int b) {
    const Candidate& c = scratch.cand[b];
    const int a = n + z;
    Fragments fr;
    if (!chain(c.first, c.rest, fr) || fr.n != c.n) fail("STOP:FRBKIN-MULHLP");
    int nsum = 0, zsum = 0;
    for (int j = 0; j < fr.n; ++j) nsum += f_.ifrbkn[fr.level[j]], zsum += f_.ifrbkz[fr.level[j]];
    if (nsum != n || zsum != z) fail("STOP:FRBKIN-INCK-IZCK");
    int positions[kMaxFragments];
    iordin(fr.level, positions, fr.n);
    const bool repeated = repeats_list(c, fr);
    scratch.lists[scratch.nlists++] = fr;
    if (repeated) return;
    if (ncand_ > f_.nbufbk && c.excess > f_.exmxfb) return;
    if (f_.iposfb + 1 > MXPPFB) {
      for (int u : {11, 15}) {
        write_free(u);
        write_free(u, {" *** Too many break-up combinations in Frbkin ***"});
        write_free(u);
      }
      fail("IPOSFB > MXPPFB");
    }
    const int k = ++f_.iposfb;
    if (f_.ifbind(n, z, 1) <= 0) f_.ifbind(n, z, 1) = k;
    f_.ifbind(n, z, 2) = k;
    // The factors over the sorted fragments.
    double spin = 1.0, g = 1.0, prod = 1.0, sum = 0.0, ex = 0.0;
    int parity = 1, run = 1, nchk = 0, zchk = 0;
    for (int j = 0; j < fr.n; ++j) {
      const int l = fr.level[j];
      spin *= (std::abs(f_.ifbksp[l]) + 1) * f_.weifbk[l];
      run = j > 0 && l == fr.level[j - 1] ? run + 1 : 1;
      g *= run;
      prod *= f_.amfrbk[l];
      sum += f_.amfrbk[l];
      ex += f_.eexfbk[l];
      parity *= f_.ifbkpr[l];
      nchk += f_.ifrbkn[l];
      zchk += f_.ifrbkz[l];
    }
    if (std::fabs(ex - c.excess) > 1e-12 * std::fabs(c.excess)) fail("STOP:FRBKIN-EEXCHK-QBRHLP");
    if (nchk != n || zchk != z) fail("STOP:FRBKIN-IZCHCK-INCHCK");
    Coupling cp;
    couple(fr, a, z, cp);
    int w7 = 0, w8 = 0;
    pack(cp, w7, w8);
    if (unpacked_states(cp.tmin, cp.tmax, w7, w8) != nearest_long(spin)) fail(" STOP:FRBKIN-JSPCHK-FCSPIN-2");
    store_words(k, n, z, c.first, c.rest, c.n, 1000 * cp.tmax + cp.tmin, w7, w8, parity);
    f_.sdmfbk[k] = spin / g * phase_space(a, c.n, prod, sum);
    f_.coufbk[k] = coulomb(a, z, fr);
    f_.exfrbk[k] = c.excess;
  }

  // The compound's channels in increasing threshold.
  void order(int first, int last) {
    const int m = last - first + 1;
    if (m < 2) return;
    Scratch& s = scratch;
    for (int i = 0; i < m; ++i) {
      s.order[i] = i;
      s.keys[i] = f_.exfrbk[first + i];
    }
    std::stable_sort(s.order, s.order + m, [&](int x, int y) { return s.keys[x] < s.keys[y]; });
    bool ties = false;
    for (int i = 1; i < m && !ties; ++i) ties = s.keys[s.order[i]] == s.keys[s.order[i - 1]];
    if (ties) {
      // Equal thresholds keep the order the exchange sort gives them.
      rordin(s.keys, s.order, m);
      for (int i = 0; i < m; ++i) --s.order[i];
    }
    for (int i = 0; i < m; ++i) {
      const int k = first + i;
      for (int w = 0; w < 9; ++w) s.words[i][w] = f_.ifbcha(w + 1, k);
      s.exf[i] = f_.exfrbk[k];
      s.cou[i] = f_.coufbk[k];
      s.sdm[i] = f_.sdmfbk[k];
    }
    for (int i = 0; i < m; ++i) {
      const int k = first + i, o = s.order[i];
      for (int w = 2; w < 9; ++w) f_.ifbcha(w + 1, k) = s.words[o][w];
      f_.exfrbk[k] = s.exf[o];
      f_.coufbk[k] = s.cou[o];
      f_.sdmfbk[k] = s.sdm[o];
    }
    for (int k = first + 1; k <= last; ++k)
      if (f_.exfrbk[k] < f_.exfrbk[k - 1]) fail("STOP:FRBKIN-QBRHLP-ORDER");
  }

  void compound(int n, int z) {
    enumerate(n, z);
    scratch.nlists = 0;
    for (int i = 0; i < scratch.ntaken; ++i) scratch.first_of[scratch.taken[i]] = 0;
    scratch.ntaken = 0;
    const int before = f_.iposfb;
    for (int b = 0; b < ncand_; ++b) evaluate(n, z, b);
    const int stored = f_.iposfb - before;
    if (stored != f_.ifbind(n, z, 2) - f_.ifbind(n, z, 1) + 1) fail("STOP:FRBKIN-NACTUA");
    if (stored > 0) order(f_.ifbind(n, z, 1), f_.ifbind(n, z, 2));
    if (print_) compound_lines(n, z, stored);
  }

  void compound_lines(int n, int z, int stored) {
    const int a = n + z;
    write_free(11, {"   ", stored, " Break-up combinations found for A:", a, " Z:", z});
    write_free(11, {"   ( Excess mass:", excess(a, z), " MeV )"});
    if (stored <= 0) return;
    FItems items{"   (Last Q values:"};
    for (int k = std::max(f_.ifbind(n, z, 1), f_.ifbind(n, z, 2) - 2); k <= f_.ifbind(n, z, 2); ++k)
      items.emplace_back(f_.exfrbk[k]);
    items.emplace_back(" MeV)");
    write_free(11, items);
  }

  // The excitation energies back from the level mass excesses.
  void final_level(int i) {
    const int n = f_.ifrbkn[i], z = f_.ifrbkz[i];
    double e = f_.eexfbk[i] - excess(n + z, z);
    const bool indexed = n <= MXFBNZ && z <= MXFBZZ;
    const bool first = indexed && f_.ipsind(n, z, 1) == i;
    if (std::fabs(e) < 5e-14) {
      e = 0.0;
      if (indexed && !first) fail("STOP:FRBKIN-GROUND-STATE-MISMATCH");
    } else {
      if (e < 0.0) fail("STOP:FRBKIN-NEGATIVE-EEX");
      if (first) fail("STOP:FRBKIN-GROUND-STATE-MISMATCH");
    }
    f_.eexfbk[i] = e;
  }

  void summary() {
    static constexpr const char* kSelection[4] = {
        "     Only particle stable levels used for break-up",
        "     Long lived levels with 1 part. decay mode used for break-up",
        "     All levels with 1 particle decay mode used for break-up",
        "     All tabulated particle unstable levels used for break-up"};
    const int m = f_.ifbstf % 100;
    write_free(11, {" Iposfb:", f_.iposfb});
    write_free(11, {kSelection[std::clamp(m, 0, 3)]});
    if (f_.ifbstf / 100 >= 1) write_free(11, {"     All tabulated levels recorded for spin/parity assignments"});
    write_free(11, {" Iposst:", f_.iposst, " Mxpsst:", MXFBLV, " Mxafbk:", 16});
    write_free(11, {" Mxnfbk:", kMaxNfrag, " Mxzfbk:", kMaxZfrag, " Ifbstf:", f_.ifbstf});
  }

  Frbkcm& f_;
  const bool print_;
  int ncand_ = 0;
  double a13_[MXFBAC + 1] = {};
  double gamma_half_[24] = {};
  // A value of the radius r0frbk kept with the radius's bits.
  struct PowerMemo {
    double value = 0.0;
    std::uint64_t r0_bits = 0;
    bool set = false;
  };
  static constexpr int kHalfPowers = 24;
  PowerMemo volume_powers_[MXFBAC + 1][kMaxFragments + 1] = {};
  PowerMemo volume_root_;  // (1 + V/V0)^(1/3)
  double two_pi_powers_[kHalfPowers] = {};
  bool two_pi_set_[kHalfPowers] = {};
};

}  // namespace

void frbkin(bool lnchlp, bool lprint) { TableBuilder(lnchlp, lprint).run(); }

}  // namespace zqora
