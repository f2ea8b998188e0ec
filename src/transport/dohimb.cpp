// Importance biasing of hadrons, muons and ions at region boundaries:
// Russian roulette into a region of lower importance, splitting into one of
// higher importance, with the per-region counters of the run summary; and
// the push of identical copies of the particle in transport onto the main
// stack.
#include <algorithm>

#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/ltclcm.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/rrcoun.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/kaskad_services.h"
#include "transport/track_copy.h"

namespace zqora {

namespace {

constexpr int kStackRoomLimit = 69900;  // highest stack occupancy a split may reach

// Private state of the last decision.
bool labdrx = false;  // the regions differ
bool lnbdrx = false;  // the ratio came from the table at a real crossing
double fimp = 1.0;
int ispltt = 0;

int importance(int region) { return BLNKCM.nstor(ADDRCM.kihbgn + region); }

// Counter j (1..6) of region r: block j - 1 of nregs doubles after the base.
double& counter(int j, int r) { return BLNKCM.gmstor(RRCOUN.ichbgn + (j - 1) * ZQXMAT.nregs + r); }

}  // namespace

void dohimb(int ij, double ekin, int mreg, int newreg, double xx, double yy, double zz, double txx, double tyy,
            double tzz, double& wee) {
  const Rrcoun& rr = RRCOUN;
  Trackr& tk = TRACKR;
  if (!rr.limprh) zqabrt("DOHIMB", ".NOT.LIMPRH");
  if (!rr.limppr && tk.ltrack == 1) return;
  labdrx = newreg != mreg;

  if (rr.limpru) {
    lnbdrx = false;
    if (importance(newreg) == 10000 && importance(mreg) == 10000) return;
    int m = mreg, n = newreg;
    usimbs(m, n, fimp);
    fimp = std::min(fimp, 10.0);
  } else {
    if (newreg == mreg) return;
    lnbdrx = true;
    const int old = importance(mreg);
    // An importance of 0 has no ratio; the biasing set-up refuses it.
    if (old <= 0) zqabrt("DOHIMB", "ZERO IMPORTANCE OF THE REGION LEFT");
    fimp = static_cast<double>(importance(newreg)) / old;
  }
  const bool count = rr.limpco && lnbdrx;
  const double e = rr.extimp[ij];

  if (fimp <= 1.0) {
    // Russian roulette.
    if (e < 1.0) fimp = 1.0 - e * (1.0 - fimp);
    else fimp /= e;
    if (fimp > 0.9999) {
      if (count && e > 5e-16) {
        counter(1, newreg) += 1.0;
        counter(2, newreg) += wee;
      }
      return;
    }
    fimp = std::max(fimp, 0.2);
    const double xi = zqrndm();
    if (count) {
      counter(1, newreg) += 1.0;
      counter(2, newreg) += wee;
    }
    if (xi <= fimp) {
      wee /= fimp;
    } else {
      if (count) counter(3, newreg) += wee;
      wee = 0.0;
    }
    tk.wtrack = tk.wscrng = wee;
    return;
  }

  // Splitting.
  fimp = e * (fimp - 1.0) + 1.0;
  const auto no_split = [&] {
    counter(4, newreg) += 1.0;
    counter(5, newreg) += wee;
    counter(6, newreg) += wee;
  };
  if (fimp < 1.0001) {
    if (count && e > 5e-16) no_split();
    return;
  }
  ispltt = static_cast<int>(fimp);
  if (zqrndm() < fimp - ispltt) ++ispltt;
  ispltt = std::min(ispltt, 5);
  if (ispltt <= 1) {
    if (count) no_split();
    return;
  }
  if (ZQXSTK.npzqxa + ispltt > kStackRoomLimit) {
    write_free(15, {"*** Dohimb: importance splitting ", " not performed for missing room in Zqora stack ***"});
    return;
  }
  if (count) {
    counter(4, newreg) += 1.0;
    counter(5, newreg) += wee;
  }
  wee /= ispltt;
  if (count) counter(6, newreg) += wee;
  tk.wtrack = tk.wscrng = wee;
  tk.cxtrck = txx;
  tk.cytrck = tyy;
  tk.cztrck = tzz;
  zqnwst(ispltt - 1, newreg, LTCLCM.newlat, !labdrx, ekin, 0.0, xx, yy, zz);
}

void zqnwst(int ispltt, int irclon, int ltclon, bool lrsign, double ekin, double dhnear, double xxx, double yyy,
            double zzz) {
  Trackr& tk = TRACKR;
  Zqxstk& s = ZQXSTK;
  if (tk.ihspnt > 0) geohsm(tk.ihspnt, ispltt, 0, 0);
  else geohsm(tk.ihspnt, ispltt, -11, ltclon);
  for (int k = 0; k < ispltt; ++k) {
    const int n = push_track_copy(xxx, yyy, zzz, dhnear, lrsign ? -irclon : irclon, ltclon);
    s.ilozqx[n] = tk.jtrack == -2 ? PAPROP.iparid[-2] : tk.jtrack;
    s.igroup[n] = tk.ktrack;
    s.pmozqx[n] = tk.ptrack;
    s.tkezqx[n] = ekin;
    s.aknshr[n] = tk.akshrt;
    s.wtzqx[n] = tk.wtrack;
  }
}

}  // namespace zqora
