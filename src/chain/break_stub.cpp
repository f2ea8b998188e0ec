// Stand-ins of the per-break routines of the chain fragmentation until the
// hadron choice with kinematics, the stop test of a chain side and the
// transverse momenta of chain hadrons are built: each says once on the main
// output what it leaves out.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "chain/fragment.h"
#include "records/finpar.h"
#include "records/inpdat.h"
#include "records/sorlcm.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;

// The flag belongs to the caller, one static per routine, so each routine's line appears once per
// run however often it is called.
void say_once(bool& said, std::string_view line) {
  if (said) return;
  said = true;
  unit_write(11, line);
}


// An empty list gives 1e30, which the energy test in hdstin then treats as a hadron too heavy to
// fit.
double lightest_candidate(int icrr) {
  const Hdslcm& h = HDSLCM;
  double m = 1e30;
  for (int id = 1; id <= h.nidsel[icrr]; ++id) m = std::min(m, h.aidsel(id, icrr));
  return m;
}

}  // namespace

void hdstin(HdstinArgs& a) {
  static bool said = false;
  say_once(said, " *** HDSTIN: stand-in, hadrons chosen without kinematics, at rest and without transverse momentum ***");
  Crqrks& q = CRQRKS;
  Hdslcm& h = HDSLCM;
  Sorlcm& r = SORLCM;
  // A reference into the caller's counter: the increment for a second hadron below is seen by the
  // caller.
  int& it = *a.it;
  const bool joining = a.la > 0;
  qrstvx(it, a.la, a.ll, r.kfr1, r.kfr2, *a.ends, r.iv, q.iqurk1, q.iqurk2, q.iqurk3, h.nqdsel, h.ibdsel, q.nprtst,
         a.noqvtx);
  a.rnptbf = -1.0, a.rnphbf = -1e30, a.b3ptbf = -1.0, a.q3ptbf = 0.0;
  for (int icrr = 1; icrr <= q.nprtst; ++icrr) {
    h.nidsel[icrr] = 0;
    hdslct(q.iqurk1[icrr], q.iqurk2[icrr], q.iqurk3[icrr], a.w, icrr);
  }
  const double lightest = lightest_candidate(1);
  a.rmxpop = a.popcorn && a.epcpop > kTiny ? std::exp(-a.epcpop * lightest) : 0.0;
  // Nothing fits into the remaining energy: the break turns into a joining through la = 1, and the
  // return comes before any hadron is sampled or the counter moves.
  if (!joining && lightest > a.rxhdsl - a.rxmnm) {
    a.la = 1;
    return;
  }
  // At an ordinary break only the candidates that fit into the energy may be taken.
  if (!joining)
    for (int id = 1; id <= h.nidsel[1]; ++id)
      if (h.aidsel(id, 1) > a.rxhdsl - a.rxmnm) h.pidsel(id, 1) = 0.0, h.aidsel(id, 1) = 1e30;
  // Excluded candidates keep their place in the list with zero weight, so indices do not shift;
  // the test above ensures that at least one still fits.
  for (int icrr = 1; icrr <= q.nprtst; ++icrr) {
    if (icrr == 2) ++it;
    hdsmpl(it, a.lt, icrr, a.lmnmss);
    h.midsel = icrr;
  }
}

void abbrch(AbbrchArgs& a) {
  static bool said = false;
  say_once(said, " *** ABBRCH: stand-in, stop test from the end mass and a sampled hadron energy only ***");
  QuarkFactors& fr = *a.frdqms;
  for (int f = 0; f <= 6; ++f) fr[f] = 1.0;
  a.lfrpop = false;
  // A stop already decided stands; rxabbr, am0 and eab are then left as they came in.
  if (a.la == 1) return;
  const Inpdat& d = INPDAT;
  a.rxabbr = SORLCM.re(a.it - 1, a.ll);
  a.am0 = d.qrkmss[flavour_of(a.kfr1)] + d.qrkmss[flavour_of(a.kfr2)] + std::min(d.qrkmss[1], d.qrkmss[2]);
  if (a.kfr1 * a.kfr2 > 0) a.am0 += d.dm0srl;
  double x = 0.0, y = 0.0;
  zqnrrn(x);
  zqnrrn(y);
  const double m = a.am0 + std::fabs(x) / d.b1sorl, t = std::fabs(y) / d.b2sorl;
  // With am0 = 1, m = 1.5 and t = 1 this gives sqrt(2.25 + 3), about 2.29.
  a.eab = std::sqrt(m * m + t * (t + 2.0 * a.am0));
  a.la = a.rxabbr <= a.eab && !(a.labfll && a.it < 2) ? 1 : 0;
}

void impuls(ImpulsArgs& a) {
  static bool said = false;
  say_once(said, " *** IMPULS: stand-in, transverse momenta without correlations between neighbouring hadrons ***");
  // Below -999 the caller's hpx and hpy are kept and only their magnitude is computed.
  if (a.iptsrl < -999) {
    a.hps = std::hypot(a.hpx, a.hpy);
  } else {
    double ptmin = 0.0, ptmax = -(a.he - a.hma), plong = 0.0;
    const double pt = ptintr(a.b3, a.e3, a.hma, a.he, ptmin, ptmax, plong, a.iptsrl);
    const double phi = 2.0 * std::numbers::pi * zqrndm();
    a.hps = pt, a.hpx = pt * std::cos(phi), a.hpy = pt * std::sin(phi);
  }
  // The product is he^2 - hma^2: he = 5, hma = 3, hps = 2 give sqrt(16 - 4), about 3.46. The bound
  // at 0 keeps rounding from making the root NaN.
  const double pz = std::sqrt(std::max(0.0, (a.he - a.hma) * (a.he + a.hma) - a.hps * a.hps));
  a.hpz = a.ll == 0 ? pz : -pz;
}

void stoqpt(int, int, int, double, double, double, double, double) {
  static bool said = false;
  say_once(said, " *** STOQPT: stand-in, the chain's transverse motion is not given to its hadrons ***");
}

}  // namespace zqora
