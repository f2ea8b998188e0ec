// The decay of a bound nucleon: the request code, in base 50, names the
// decaying nucleon (5th digit) and up to five products. The products go to
// the start buffer NDNICM; generator code 30 becomes a placeholder that
// carries the net quantum numbers of the decay (quark flavour 7 holds the
// products' sums) until ncdcyr restores it; the target isotope is chosen
// in proportion to the number of nucleons of the decaying kind.
#include <cstdlib>

#include "cascade/encoded_entries.h"
#include "cascade/isotope_candidates.h"
#include "records/ncsfta.h"
#include "records/ndnicm.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr int kPlaceholder = 30;  // generator code run through the cascade
constexpr int kFlavour = 7;       // quark flavour of the placeholder
constexpr int kDigit5 = 312500000;  // 50^5
constexpr int kProton = 1, kNeutron = 8;
constexpr int kPionPlus = 13, kPionMinus = 14, kPionZero = 23;  // transport codes
constexpr int kKaonPlus = 15, kKaonMinus = 16, kKaonZero = 24, kAntiKaonZero = 25;

struct Saved {
  double am = 0, ga = 0;
  int ibar = 0, ich = 0;
  int mquark[3] = {0, 0, 0};
};
Saved saved;

// The seven quantum-number sums of the products (charge and baryon number
// in thirds, twice the isospin projection, strangeness, charm, bottom, top).
struct Sums {
  int e = 0, b = 0, i = 0, s = 0, c = 0, u = 0, t = 0;
  void add(int q) {
    const Qquark& k = QQUARK;
    e += k.iqechr[q], b += k.iqbchr[q], i += k.iqichr[q], s += k.iqschr[q];
    c += k.iqcchr[q], u += k.iquchr[q], t += k.iqtchr[q];
  }
};

void set_flavour(const Sums& s) {
  Qquark& k = QQUARK;
  k.iqechr[kFlavour] = s.e, k.iqbchr[kFlavour] = s.b, k.iqichr[kFlavour] = s.i, k.iqschr[kFlavour] = s.s;
  k.iqcchr[kFlavour] = s.c, k.iquchr[kFlavour] = s.u, k.iqtchr[kFlavour] = s.t;
}

// Transport code whose quark content stands for generator code d (31..49).
int representative(int d) {
  switch (d) {
    case 36: case 40: case 44: return kKaonPlus;
    case 37: case 41: case 45: return kKaonZero;
    case 38: case 42: case 46: return kKaonMinus;
    case 39: case 43: case 47: return kAntiKaonZero;
    default: break;
  }
  const int q = PART.ich[d];
  return q > 0 ? kPionPlus : q < 0 ? kPionMinus : kPionZero;
}

void save_placeholder() {
  saved.am = PART.am[kPlaceholder], saved.ga = PART.ga[kPlaceholder];
  saved.ibar = PART.iibar[kPlaceholder], saved.ich = PART.iich[kPlaceholder];
  for (int j = 1; j <= 3; ++j) saved.mquark[j - 1] = QQUARK.mquark(j, kPlaceholder);
}

// Product digit d appended, its numbers added to the placeholder's.
void add_product(int d, Sums& sums) {
  Ndnicm& n = NDNICM;
  const int kp = d <= 30 ? PART.iptokp[d] : d;
  if (kp == 0) zqabrt("NCDCYI", "STOP:NCDCYI-UNKNOWN-PRODUCT");
  if (d >= 31 && PART.iibar[d] != 0) zqabrt("NCDCYI", "STOP:NCDCYI-BARYON-RESONANCE");
  if (n.ncdcsc >= MXNDNI) zqabrt("NCDCYI", "STOP:NCDCYI-TOO-MANY-PRODUCTS");
  n.kncdcs[++n.ncdcsc] = kp;
  PART.iibar[kPlaceholder] += PART.iibar[kp];
  PART.iich[kPlaceholder] += PART.iich[kp];
  const int t = d <= 30 ? d : representative(d);
  for (int j = 1; j <= 3; ++j) sums.add(QQUARK.mquark(j, t));
}

// The target isotope, weighted by the nucleons of the decaying kind.
void choose_isotope(int& imat) {
  const int mmat = std::abs(imat);
  const bool proton = NDNICM.ndnitr == kProton;
  Array<double, 0, kMaxIsotopeCandidates> dcysig{};
  Array<int, 1, kMaxIsotopeCandidates> izsigm{}, insigm{}, isindx{};
  int count = 0;
  for_each_isotope(mmat, [&](const IsotopeCandidate& c) {
    if (count >= kMaxIsotopeCandidates) zqabrt("NCDCYI", "MORE THAN 270 ISOTOPES");
    const int k = ++count;
    izsigm[k] = c.z, insigm[k] = c.n, isindx[k] = c.index;
    dcysig[k] = dcysig[k - 1] + c.r * (proton ? c.z : c.n);
    if (ZQXMAT.icomp[mmat] > 0) imat = c.m;
  });
  const double xi = imat > 0 ? zqrndm() : 0.5;
  for (int k = 1; k <= count; ++k) {
    if (xi * dcysig[count] < dcysig[k]) {
      RESNUC.ichtar = izsigm[k];
      RESNUC.ibtar = izsigm[k] + insigm[k];
      NCSFTA.icriso[2] = isindx[k];
      return;
    }
  }
  zqabrt("NCDCYI", "NCDCYI_8000");
}

}  // namespace

void ncdcyi(int& ij, int ijij, int& imat) {
  ij = kPlaceholder;
  save_placeholder();
  if (ijij < kDigit5) {
    for (int unit : {11, 15}) write_free(unit, {" ???? Ncdcyi: unknown coding ! ????"});
    zqabrt("NCDCYI", "STOP:NCDCYI-UNKNOWN-CODING");
  }
  Ndnicm& n = NDNICM;
  const int lead = ijij / kDigit5;
  if (lead != 1 && lead != 2) zqabrt("NCDCYI", "NCDCYI-NDNITR");
  int rest = ijij - lead * kDigit5;
  n.ndnitr = lead == 1 ? kProton : kNeutron;
  n.kncdcs[0] = n.ndnitr;
  n.ncdcsc = 0;
  n.amndni[0] = PART.am[n.ndnitr];
  PART.iibar[kPlaceholder] = -PART.iibar[n.ndnitr];
  PART.iich[kPlaceholder] = -PART.iich[n.ndnitr];
  Sums sums;
  for (int place = kDigit5 / 50; place >= 1; place /= 50) {
    const int d = rest / place;
    rest -= d * place;
    if (d > 0) add_product(d, sums);
  }
  n.nuproj = 0;
  if (PART.iich[kPlaceholder] != 0) zqabrt("NCDCYI", "STOP:NCDCYI-ICH");
  PART.am[kPlaceholder] = 0.0;
  PART.ga[kPlaceholder] = 0.0;
  QQUARK.mquark(1, kPlaceholder) = kFlavour;
  QQUARK.mquark(2, kPlaceholder) = QQUARK.mquark(3, kPlaceholder) = 0;
  set_flavour(sums);
  choose_isotope(imat);
}

void ncdcyr() {
  PART.am[kPlaceholder] = saved.am, PART.ga[kPlaceholder] = saved.ga;
  PART.iibar[kPlaceholder] = saved.ibar, PART.iich[kPlaceholder] = saved.ich;
  for (int j = 1; j <= 3; ++j) QQUARK.mquark(j, kPlaceholder) = saved.mquark[j - 1];
  set_flavour(Sums{});
}

}  // namespace zqora
