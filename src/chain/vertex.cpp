// Around the string breaking: the starting end of each chain side, the kind
// of each break vertex, and the weight of the hard-scattering transverse
// momentum of a two-chain event.
#include <cmath>

#include "chain/chain.h"
#include "records/inpdat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

// Three independent steps of chain breaking share this code. Two work per side, with ll 0 or 1:
// one hands out the starting codes by iopt, a 0 with a false flag standing for no second code, and
// the other walks a small state machine whose kinds accumulate in iv, so vertices of a side must
// be filled in rising it. The third keeps no state and turns the settings in HRSCCM into a hard
// share, weight over soft plus weight.
void qrkini(int iopt, int ll, int kfa1, int kfa2, int kfa3, int kfa4, bool lvlnq1, bool lvlnq2, bool lvlnq3,
            bool lvlnq4, int& kx1, int& kx2, bool& lvlkx1, bool& lvlkx2) {
  const auto set = [&](int k1, int k2, bool l1, bool l2) { kx1 = k1, kx2 = k2, lvlkx1 = l1, lvlkx2 = l2; };
  switch (iopt) {
    case 2: set(kfa1, kfa2, lvlnq1, lvlnq2); return;
    case 3: ll == 0 ? set(kfa1, 0, lvlnq1, false) : set(kfa2, 0, lvlnq2, false); return;
    case 4: {
      // The single code on side 0 when it is a quark, on side 1 when an antiquark.
      const bool single_here = (ll == 0) == (kfa1 <= 6);
      single_here ? set(kfa1, 0, lvlnq1, false) : set(kfa2, kfa3, lvlnq2, lvlnq3);
      return;
    }
    case 5: ll == 0 ? set(kfa3, kfa4, lvlnq3, lvlnq4) : set(kfa1, kfa2, lvlnq1, lvlnq2); return;
    default: set(kfa1, 0, lvlnq1, false);
  }
}

void vertex(int it, int lt, int ll, int kfa, RankInt& iv, double ame, double pophlp, double prpkx1, int iopt) {
  if (lt == 1) write_fmt(11, "(4I5,E12.4,I5,A)", {it, lt, ll, kfa, ame, iopt, " VERTEX IT,LT,LL,KFA,E0,AME"});
  int previous;
  if (it < 2) {
    if (iopt == 2 || iopt == 5) previous = 2;
    else if (iopt == 4) previous = (ll == 0) == (kfa > 6) ? 2 : 1;
    else previous = 1;
  } else {
    // Side 1 is stored shifted by 5, so a stored 9 there means kind 4; the shift must match the
    // one used when storing below.
    previous = iv(it - 1, ll) - (ll == 1 ? 5 : 0);
  }
  const double z = zqrndm();
  int kind;
  // One draw decides both tests. With pophlp 0.2 and prpkx1 0.5, z = 0.3 gives 4, 0.6 gives 5 and
  // 0.9 gives 3.
  if (previous == 2 || previous == 4 || previous == 5) kind = z < 1.0 - pophlp ? (z < prpkx1 ? 4 : 5) : 3;
  else kind = z >= ame ? 2 : 1;
  iv(it, ll) = kind + (ll == 1 ? 5 : 0);
  if (lt == 1) write_fmt(11, "('0IV(J,LL),IV(I,LL),LL=',3I5)", {iv(it - 1, ll), iv(it, ll), ll});
}

namespace {

// The hard weight H of the exponential soft spectrum.
double hard_weight(double bslope, double ptot) {
  const Hrsccm& h = HRSCCM;
  const double pj = h.pjhrsc, pa = h.pahrsc, q = pj * pj + pa * pa;
  return 2.0 * (bslope / pa) * (bslope / pa) * std::exp(-bslope * pj) * q * q / ((pa / ptot) * (pa / ptot) + 4.0);
}

double suppressed_share(int if3hrs, double ptot, double ampt, double amch1, double amch2, double sqrts) {
  switch (if3hrs) {
    case 0: return 1.0 - 2.0 * ptot / sqrts;
    case 1: return 2.0 * std::fmin(amch1, amch2) / sqrts;
    case 2: return (amch1 + amch2) / sqrts;
    case 3: return 2.0 * ptot / sqrts;
    // With r = ampt / sqrts this is 2r / (1 + r * r), which cannot exceed 1; r = 0.1 gives about
    // 0.198.
    case 4: return 2.0 * ampt / (((ampt / sqrts) * (ampt / sqrts) + 1.0) * sqrts);
    default: zqabrt("PRHRSC", "UNKNOWN OPTION");
  }
}

}  // namespace

double prhrsc(double bslope, double ptot, double ampt, double amch1, double amch2, double sqrts) {
  const Hrsccm& h = HRSCCM;
  // Without a soft slope there is no soft spectrum to weigh against.
  if (bslope <= 5e-16) return 0.0;
  const double bpt = bslope * ptot;
  // This also keeps a zero ptot out of the divisions by it below.
  if (bpt < 1e-6) return 0.0;
  const double expbpt = std::exp(-bpt);
  // Decimal digits select the options: ifhrsc = 2103 gives if2hrs 1 and if3hrs 2.
  const int if2hrs = h.ifhrsc / 100 % 10, if3hrs = h.ifhrsc / 1000 % 10;
  double s, hw;
  if (if2hrs < 1 || ampt <= 5e-16) {
    s = 1.0 - expbpt * (1.0 + bpt);
    hw = hard_weight(bslope, ptot);
  } else {
    const double pj = h.pjhrsc, pa = h.pahrsc, q = pj * pj + pa * pa;
    if (pj / ampt >= 1.0) hw = hard_weight(bslope, ptot);
    else hw = 16.0 * bslope / ampt * std::exp(-bslope * pj * pj / (2.0 * ampt)) / (pa * pa) * q * q /
              ((pa / ptot) * (pa / ptot) + 4.0);
    if (ptot < ampt) {
      s = 1.0 - std::exp(-bslope * ptot * ptot / (2.0 * ampt));
    } else {
      const double prexsq = 1.0 - std::exp(-bslope * ampt / 2.0);
      const double prexan = 1.0 - std::exp(-bslope * ampt) * (1.0 + bslope * ampt);
      // The exponential part beyond ampt is added to the Gaussian part below it; dividing by their
      // total makes s approach 1 at large ptot.
      s = (prexsq + 1.0 - expbpt * (1.0 + bpt) - prexan) / (1.0 + prexsq - prexan);
    }
  }
  // A zero exponent means no suppression, so the if3hrs digit is not examined.
  if (h.xehrsc <= 5e-16) return hw / (s + hw);
  const double x = suppressed_share(if3hrs, ptot, ampt, amch1, amch2, sqrts);
  const double hs = hw * std::pow(1.0 - x, h.xehrsc);
  return hs / (s + hs);
}

}  // namespace zqora
