// The enumeration of the low-mass chain break-ups: groups of two hadrons
// made by fixed rules, three hadrons by adding a hadron to a two-hadron
// break-up, four to six hadrons by adding a pion or eta to a break-up of one
// hadron less below a mass cut; each with its flavour content, threshold
// and non-relativistic phase-space weight factor.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "chain/lowmass.h"
#include "records/chncmm.h"
#include "records/cphspc.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr double kFourPiThird = 4.1887902047863905;
constexpr double kPhaseCell = 1.9058973001248178;  // (2 pi hbar c)^3 in GeV^3 fm^3
constexpr double kDuplicate = 2.0000000000000003e-14;
constexpr int kMaxHadrons = 8;

double fattor[9];      // 0! .. 8!
double fgamma[24];     // fgamma[k] = Gamma(k / 2), k = 1..23
double volume[7];      // volume factor F of n hadrons
double phase[7];       // (2 pi)^(3 (n - 1) / 2) of n hadrons
int nbreak = 0;        // break-ups made so far

struct NamedGroup {
  const char* name;
  BreakupRange r;
};
NamedGroup groups[26];
int ngroups = 0;

void constants() {
  fattor[0] = 1.0;
  for (int k = 1; k <= 8; ++k) fattor[k] = k * fattor[k - 1];
  fgamma[1] = std::sqrt(std::numbers::pi);
  fgamma[2] = 1.0;
  fgamma[3] = std::sqrt(std::numbers::pi) / 2.0;
  for (int k = 4; k <= 23; ++k) fgamma[k] = (k - 2) / 2.0 * fgamma[k - 2];
  // The radius digit of the option word widens the volume of every break-up.
  const int d = (CHNCMM.ilwmjv % 100) / 10;
  for (int n = 2; n <= 6; ++n) {
    const double r = (1.0 + d / 10.0) * std::cbrt(n - 1.0);
    const double v = kFourPiThird * std::pow(0.8 * r, 3);
    volume[n] = std::pow(v / kPhaseCell, n - 1);
    phase[n] = std::pow(2.0 * std::numbers::pi, 1.5 * (n - 1));
  }
}

// A set of species slots: a slot range, single-mass or resonant, and for
// the kaons the strange quark (-1: antiquark sbar, +1: quark s, 0 any).
struct SlotSet {
  int lo, hi;
  bool resonant;
  int kaon = 0;
  bool has(int j) const {
    const Cphspc& c = CPHSPC;
    if ((c.lmphsp[j] > 1) != resonant) return false;
    if (kaon < 0) return c.iqphsp(2, 1, j) == -3;
    if (kaon > 0) return c.iqphsp(1, 1, j) == 3;
    return true;
  }
};
constexpr SlotSet N{1, 8, false}, Nr{1, 8, true}, M{9, 17, false}, Mr{9, 17, true}, Y{18, 24, false},
    Yr{18, 24, true}, X{25, 26, false}, K{28, 35, false, -1}, Kb{28, 35, false, 1}, Kr{28, 35, true, -1},
    Kbr{28, 35, true, 1};

int code_of(int slot, int point) { return CPHSPC.lmphsp[slot] > 1 ? slot + 10000 * point : slot; }

// Net quark counts of slot j added to f (component 1 of its content).
void add_flavour(int j, int* f) {
  for (int i = 1; i <= 3; ++i) {
    const int q = CPHSPC.iqphsp(i, 1, j);
    if (q > 0) ++f[q - 1];
    else if (q < 0) --f[-q - 1];
  }
}

// A new break-up record; its weights follow.
int new_breakup(const int* f, int f5, int f6, int n, int nres) {
  if (nbreak == MXPHBU) zqabrt("LMCHIN", "TOO MANY BREAK-UPS");
  Cphspc& c = CPHSPC;
  const int ic = ++nbreak;
  for (int i = 1; i <= 4; ++i) c.ifphsp(i, ic) = f[i - 1];
  c.ifphsp(5, ic) = f5, c.ifphsp(6, ic) = f6, c.ifphsp(7, ic) = n, c.ifphsp(8, ic) = nres;
  return ic;
}

// The running mass product and sum, spin and weight products of hadrons
// taken one after the other.
struct Products {
  double prod = 1.0, sum = 0.0, spins = 1.0, weights = 1.0;
  void add(int code) {
    const Cphspc& c = CPHSPC;
    const int j = code_slot(code), k = code_point(code);
    prod *= c.amphsp(k, j);
    sum += c.amphsp(k, j);
    spins *= c.jsphsp[j] + 1;
    weights *= c.wephsp(k, j);
  }
};

// x^1.5 of the mass factors, kept by value: break-ups of the same hadrons
// in another order or from another parent repeat them.
class ThreeHalvesPower {
 public:
  double operator()(double x) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const std::size_t i = static_cast<std::size_t>((bits * 0x9e3779b97f4a7c15ull) >> (64 - kBits));
    if (!held_[i] || key_[i] != bits) {
      held_[i] = true;
      key_[i] = bits;
      value_[i] = std::pow(x, 1.5);
    }
    return value_[i];
  }

 private:
  static constexpr int kBits = 10;
  bool held_[1 << kBits] = {};
  std::uint64_t key_[1 << kBits] = {};
  double value_[1 << kBits] = {};
};
ThreeHalvesPower three_halves;

// Threshold, mass factor and weight factor of break-up ic of n hadrons
// with products p.
void store_products(int ic, const Products& p, int n, double deg) {
  Cphspc& c = CPHSPC;
  const double prod = p.prod, sum = p.sum, spins = p.spins, weights = p.weights;
  c.afphsp[ic] = sum;
  c.bfphsp[ic] = three_halves(prod / sum);
  c.sdphsp[ic] = spins * volume[n] * c.bfphsp[ic] * phase[n] / fgamma[3 * n - 3] * weights * deg;
}

// Threshold, mass factor and weight factor of break-up ic of hadrons codes[0..n-1].
void store_weights(int ic, const int* codes, int n, double deg) {
  Products p;
  for (int i = 0; i < n; ++i) p.add(codes[i]);
  store_products(ic, p, n, deg);
}

BreakupRange& open_group(const char* name) {
  groups[ngroups] = {name, {nbreak + 1, nbreak}};
  return groups[ngroups++].r;
}

// Two hadrons: first hadron from a (outer), second from b; the mass points
// innermost, the first hadron's outside the second's.
void two_hadrons(const char* name, const SlotSet& a, const SlotSet& b, bool half_if_equal = false) {
  BreakupRange& g = open_group(name);
  const Cphspc& c = CPHSPC;
  for (int ja = a.lo; ja <= a.hi; ++ja) {
    if (!a.has(ja)) continue;
    for (int jb = b.lo; jb <= b.hi; ++jb) {
      if (!b.has(jb)) continue;
      int f[4] = {0, 0, 0, 0};
      add_flavour(ja, f);
      add_flavour(jb, f);
      const int nres = (c.lmphsp[ja] > 1) + (c.lmphsp[jb] > 1);
      const double deg = half_if_equal && ja == jb ? 0.5 : 1.0;
      for (int ka = 1; ka <= c.lmphsp[ja]; ++ka)
        for (int kb = 1; kb <= c.lmphsp[jb]; ++kb) {
          const int codes[2] = {code_of(ja, ka), code_of(jb, kb)};
          store_weights(new_breakup(f, codes[0], codes[1], 2, nres), codes, 2, deg);
        }
    }
  }
  g.last = nbreak;
}

enum class ThirdRule { None, SecondEqual, BothEqual };

// Three hadrons: every break-up of the parent range extended by one hadron of s.
void three_hadrons(const char* name, BreakupRange parents, const SlotSet& s, ThirdRule rule) {
  BreakupRange& g = open_group(name);
  const Cphspc& c = CPHSPC;
  for (int p = parents.first; p <= parents.last; ++p) {
    int codes[3];
    breakup_hadrons(p, codes, "LMCHIN");
    const int s1 = code_slot(codes[0]), s2 = code_slot(codes[1]);
    for (int j = s.lo; j <= s.hi; ++j) {
      if (!s.has(j)) continue;
      int f[4] = {c.ifphsp(1, p), c.ifphsp(2, p), c.ifphsp(3, p), c.ifphsp(4, p)};
      add_flavour(j, f);
      double deg = 1.0;
      if (rule == ThirdRule::SecondEqual && j == s2) deg = 0.5;
      if (rule == ThirdRule::BothEqual) deg = j == s1 && j == s2 ? 1.0 / 6.0 : (j == s1) != (j == s2) ? 0.5 : 1.0;
      const int nres = c.ifphsp(8, p) + (c.lmphsp[j] > 1);
      for (int k = 1; k <= c.lmphsp[j]; ++k) {
        codes[2] = code_of(j, k);
        store_weights(new_breakup(f, -p, codes[2], 3, nres), codes, 3, deg);
      }
    }
  }
  g.last = nbreak;
}

BreakupRange span(const BreakupRange& a, const BreakupRange& b) { return {a.first, b.last}; }

// Whether the hadrons of j other than its first pair off with those of c.
// A hadron has one code (code_of: the slot alone for a single-mass slot,
// slot + 10000 x point for a resonant one), so equal slots and points are
// equal codes.
bool same_hadrons(int j, const int* codes, int n) {
  const Cphspc& cp = CPHSPC;
  bool used[kMaxHadrons] = {};
  for (int rec = j;; rec = -cp.ifphsp(5, rec)) {
    const int v = cp.ifphsp(6, rec);
    int i = 0;
    while (i < n && (used[i] || codes[i] != v)) ++i;
    if (i == n) return false;
    used[i] = true;
    if (cp.ifphsp(5, rec) >= 0) return true;
  }
}

// The earlier break-ups of the group by threshold: a duplicate has the
// threshold of c within the tolerance, so only those near it are compared.
// The thresholds are kept in buckets of 1e-11 GeV, far wider than the
// tolerance window, so that a window meets one bucket or two neighbours.
class ByThreshold {
 public:
  explicit ByThreshold(int capacity) {
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(capacity)) size *= 2;
    heads_.assign(size, -1);
    entries_.reserve(static_cast<std::size_t>(capacity));
  }
  void add(double threshold, int ic) {
    const std::int64_t b = bucket(threshold);
    int& head = heads_[slot(b)];
    entries_.push_back({b, threshold, ic, head});
    head = static_cast<int>(entries_.size()) - 1;
  }
  // Calls f(j) for every break-up j kept with a threshold in [lo, hi];
  // true as soon as one call is.
  template <class F>
  bool any_within(double lo, double hi, F f) const {
    const std::int64_t last = bucket(hi);
    for (std::int64_t b = bucket(lo); b <= last; ++b)
      for (int e = heads_[slot(b)]; e >= 0; e = entries_[static_cast<std::size_t>(e)].next) {
        const Entry& x = entries_[static_cast<std::size_t>(e)];
        if (x.bucket == b && x.threshold >= lo && x.threshold <= hi && f(x.ic)) return true;
      }
    return false;
  }

 private:
  struct Entry {
    std::int64_t bucket;
    double threshold;
    int ic, next;
  };
  // Any non-decreasing map of the threshold serves: the thresholds (sums
  // of masses) are positive, where truncation is the floor without a call.
  static std::int64_t bucket(double threshold) { return static_cast<std::int64_t>(threshold * 1e11); }
  std::size_t slot(std::int64_t b) const {
    return static_cast<std::size_t>(static_cast<std::uint64_t>(b) * 0x9e3779b97f4a7c15ull >> 32) & (heads_.size() - 1);
  }
  std::vector<int> heads_;
  std::vector<Entry> entries_;
};

bool duplicate(int c, const ByThreshold& earlier, const int* codes, int n) {
  const Cphspc& cp = CPHSPC;
  const double a = cp.afphsp[c];
  return earlier.any_within(a * (1.0 - 2.0 * kDuplicate), a * (1.0 + 2.0 * kDuplicate), [&](int j) {
    if (cp.ifphsp(8, j) != cp.ifphsp(8, c)) return false;
    if (cp.ifphsp(1, j) != cp.ifphsp(1, c) || cp.ifphsp(2, j) != cp.ifphsp(2, c) ||
        cp.ifphsp(3, j) != cp.ifphsp(3, c) || cp.ifphsp(4, j) != cp.ifphsp(4, c))
      return false;
    if (!(std::fabs(cp.afphsp[j] - cp.afphsp[c]) < kDuplicate * cp.afphsp[j])) return false;
    if (!(std::fabs(cp.sdphsp[j] - cp.sdphsp[c]) < kDuplicate * cp.sdphsp[j])) return false;
    return same_hadrons(j, codes, n);
  });
}

// The slots of a parent's hadrons in the order they first appear, with
// their counts: the degeneracy of the parent extended by one hadron.
struct SlotCounts {
  int slot[kMaxHadrons], count[kMaxHadrons];
  int distinct = 0;
  explicit SlotCounts(const int* codes, int n) {
    for (int i = 0; i < n; ++i) {
      const int s = code_slot(codes[i]);
      int d = 0;
      while (d < distinct && slot[d] != s) ++d;
      if (d == distinct) {
        slot[distinct] = s;
        count[distinct++] = 0;
      }
      ++count[d];
    }
  }
  // The product of 1/(count)! over the slots with hadron slot k added
  // last, divided in the order of the slots' first hadrons.
  double degeneracy_with(int k) const {
    double d = 1.0;
    bool found = false;
    for (int i = 0; i < distinct; ++i) {
      const bool same = slot[i] == k;
      found = found || same;
      d /= fattor[count[i] + (same ? 1 : 0)];
    }
    if (!found) d /= fattor[1];
    return d;
  }
};

// n hadrons: the break-ups of n - 1 hadrons of the parent range extended by
// a pion or eta while their masses stay below the cuts lo and lo + 0.3 GeV.
BreakupRange more_hadrons(int n, BreakupRange parents, double lo) {
  Cphspc& c = CPHSPC;
  const double hi = lo + 0.3;
  const int first = nbreak + 1;
  ByThreshold earlier(std::max(parents.size(), 0));
  for (int p = parents.first; p <= parents.last; ++p) {
    int codes[kMaxHadrons];
    if (breakup_hadrons(p, codes, "LMCHIN") != n - 1) zqabrt("LMCHIN", "MBDY!=1");
    const int nres = c.ifphsp(8, p);
    // What the parent's hadrons contribute, in the order the sums take them.
    Products parent;
    double parent_lowest = 0.0;
    for (int i = 0; i < n - 1; ++i) {
      parent.add(codes[i]);
      parent_lowest += c.amphsp(1, code_slot(codes[i]));
    }
    const SlotCounts slots(codes, n - 1);
    for (int k = 9; k <= 17; ++k) {
      if (c.lmphsp[k] != 1) continue;
      const double s = c.afphsp[p] + c.amphsp(1, k);
      if ((s > lo && nres <= 0) || s > hi) continue;
      int f[4] = {c.ifphsp(1, p), c.ifphsp(2, p), c.ifphsp(3, p), c.ifphsp(4, p)};
      add_flavour(k, f);
      const int ic = new_breakup(f, -p, k, n, nres);
      codes[n - 1] = k;
      const double lowest = parent_lowest + c.amphsp(1, k);
      if (lowest > lo) {
        --nbreak;
        continue;
      }
      Products all = parent;
      all.add(k);
      store_products(ic, all, n, slots.degeneracy_with(k));
      if (duplicate(ic, earlier, codes, n)) --nbreak;
      else earlier.add(c.afphsp[ic], ic);
    }
  }
  return {first, nbreak};
}

}  // namespace

void enumerate_breakups(BreakupRanges& r) {
  constants();
  nbreak = 0;
  ngroups = 0;
  // Two hadrons, one of them a baryon.
  two_hadrons("numbcm", N, M);
  two_hadrons("numbrc", Nr, M);
  two_hadrons("numrbc", N, Mr);
  two_hadrons("numrbr", Nr, Mr);
  two_hadrons("nukhcm", Y, K);
  two_hadrons("nukhrc", Yr, K);
  const BreakupRange nu2bdy = {1, nbreak};
  two_hadrons("nakbcm", N, Kb);
  const BreakupRange nakbcm = groups[ngroups - 1].r;
  two_hadrons("nmh1cm", Y, M);
  two_hadrons("nkh2cm", X, K);
  two_hadrons("nmhr1c", Yr, M);
  two_hadrons("nmrh1c", Y, Mr);
  const BreakupRange n1s2bd = {nakbcm.first, nbreak};
  // Three hadrons, one of them a baryon.
  const BreakupRange numrbc = groups[2].r;
  three_hadrons("nuakkb", nakbcm, K, ThirdRule::None);
  three_hadrons("nmrmrb", numrbc, Mr, ThirdRule::SecondEqual);
  three_hadrons("nummbc", nu2bdy, M, ThirdRule::SecondEqual);
  const BreakupRange nu3bdy = span(groups[ngroups - 3].r, groups[ngroups - 1].r);
  three_hadrons("n1s3bd", n1s2bd, M, ThirdRule::SecondEqual);
  const BreakupRange n1s3bd = groups[ngroups - 1].r;
  // Two mesons.
  two_hadrons("nummcm", M, M, true);
  two_hadrons("nummrc", Mr, M);
  two_hadrons("numrmr", Mr, Mr, true);
  two_hadrons("nuakkc", K, Kb);
  two_hadrons("nuakrk", Kbr, K);
  two_hadrons("nuakkr", Kr, Kb);
  const BreakupRange mu2bdy = span(groups[ngroups - 6].r, groups[ngroups - 1].r);
  two_hadrons("nmkacm", K, M);
  two_hadrons("nmkarc", Kr, M);
  two_hadrons("nmrkac", K, Mr);
  const BreakupRange m1ps2b = span(groups[ngroups - 3].r, groups[ngroups - 1].r);
  // Three mesons.
  three_hadrons("mummmc", mu2bdy, M, ThirdRule::BothEqual);
  const BreakupRange mu3bdy = groups[ngroups - 1].r;
  three_hadrons("m1ps3b", m1ps2b, M, ThirdRule::SecondEqual);
  const BreakupRange m1ps3b = groups[ngroups - 1].r;

  r.nunbdy[2] = nu2bdy, r.n1snbd[2] = n1s2bd, r.ntnbdy[2] = span(nu2bdy, n1s2bd);
  r.nunbdy[3] = nu3bdy, r.n1snbd[3] = n1s3bd, r.ntnbdy[3] = span(nu3bdy, n1s3bd);
  r.munbdy[2] = mu2bdy, r.m1psnb[2] = m1ps2b, r.mtnbdy[2] = span(mu2bdy, m1ps2b);
  r.munbdy[3] = mu3bdy, r.m1psnb[3] = m1ps3b, r.mtnbdy[3] = span(mu3bdy, m1ps3b);
  // Four to six hadrons.
  for (int n = 4; n <= 6; ++n) {
    r.nunbdy[n] = more_hadrons(n, r.nunbdy[n - 1], 2.3);
    r.n1snbd[n] = more_hadrons(n, r.n1snbd[n - 1], 2.6);
    r.munbdy[n] = more_hadrons(n, r.munbdy[n - 1], 1.3);
    r.m1psnb[n] = more_hadrons(n, r.m1psnb[n - 1], 1.6);
    r.ntnbdy[n] = span(r.nunbdy[n], r.n1snbd[n]);
    r.mtnbdy[n] = span(r.munbdy[n], r.m1psnb[n]);
  }
}

BreakupRange lmchin_group(const char* name) {
  for (int i = 0; i < ngroups; ++i)
    if (std::strcmp(groups[i].name, name) == 0) return groups[i].r;
  return {};
}

}  // namespace zqora
