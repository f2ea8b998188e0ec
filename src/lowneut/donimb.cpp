// Importance biasing of low-energy neutrons at region boundaries:
// splitting into at most five copies when the importance grows, Russian
// roulette when it falls, with the per-region counters of the run summary.
#include <algorithm>

#include "lowneut/lowneut.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/ltclcm.h"
#include "records/rrcoun.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr int kStackRoomLimit = 69900;  // highest stack occupancy a split may reach
constexpr int kMaxCopies = 5;

int importance(int region) { return BLNKCM.nstor(static_cast<std::int64_t>(ADDRCM.kinbgn) + region); }

// Counter set k (0..5) of region r.
double& counter(int k, int r) {
  return BLNKCM.gmstor(static_cast<std::int64_t>(RRCOUN.icnbgn) + static_cast<std::int64_t>(k) * ZQXMAT.nregs + r);
}

}  // namespace

void donimb(double ekin, int mreg, int newreg, double xx, double yy, double zz, double txx, double tyy, double tzz,
            double& wee) {
  const Rrcoun& rr = RRCOUN;
  Trackr& tk = TRACKR;
  if (!LOWNEU.limprn) zqabrt("DONIMB", ".NOT.LIMPRN");
  if (!rr.limppr && tk.ltrack == 1) return;

  bool count = false, crossing = true;
  double f;
  if (rr.limpru) {
    crossing = newreg != mreg;
    if (importance(newreg) == 10000 && importance(mreg) == 10000) return;
    usimbs(mreg, newreg, f);
    f = std::min(f, 10.0);
  } else {
    if (newreg == mreg) return;
    count = rr.limpco;
    const int old = importance(mreg);
    // An importance of 0 has no ratio; the biasing set-up refuses it.
    if (old <= 0) zqabrt("DONIMB", "ZERO IMPORTANCE OF THE REGION LEFT");
    f = static_cast<double>(importance(newreg)) / old;
  }

  if (f > 1.0) {
    int n = static_cast<int>(f);
    if (f - n > zqrndm()) ++n;
    n = std::min(n, kMaxCopies);
    if (n <= 1) {
      if (count) {
        counter(3, newreg) += 1.0;
        counter(4, newreg) += wee;
        counter(5, newreg) += wee;
      }
      return;
    }
    if (ZQXSTK.npzqxa + n > kStackRoomLimit) {
      write_free(15, {"*** Donimb: importance splitting ", " not performed for missing room in Zqora stack ***"});
      return;
    }
    if (count) {
      counter(3, newreg) += 1.0;
      counter(4, newreg) += wee;
    }
    wee /= n;
    if (count) counter(5, newreg) += wee;
    tk.wtrack = tk.wscrng = wee;
    tk.cxtrck = txx;
    tk.cytrck = tyy;
    tk.cztrck = tzz;
    zqnwst(n - 1, newreg, LTCLCM.newlat, !crossing, ekin, 0.0, xx, yy, zz);
    return;
  }
  if (f > 0.9999) {
    if (count) {
      counter(0, newreg) += 1.0;
      counter(1, newreg) += wee;
    }
    return;
  }
  // Russian roulette.
  f = std::max(f, 0.2);
  const double xi = zqrndm();
  if (count) {
    counter(0, newreg) += 1.0;
    counter(1, newreg) += wee;
  }
  if (xi <= f) {
    wee /= f;
  } else {
    if (count) counter(2, newreg) += wee;
    wee = 0.0;
  }
  tk.wtrack = tk.wscrng = wee;
}

}  // namespace zqora
