// Boundary-crossing scoring: one crossing added to every USRBDX estimator
// of that pair of regions, as a current (the weight) or a fluence (the
// weight over |cos theta| to the boundary normal), in the cell of its
// energy and of its angle variable u = 1 - cos theta (the solid angle over
// 2 pi; 1 to 2 for the reverse crossings of a two-way estimator). The
// division by area, bin widths and primary weight is the writer's.
#include "scoring/usrscx.h"

#include <algorithm>
#include <cmath>

#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrbx.h"
#include "records/zqgsco.h"
#include "run/user.h"
#include "runtime/fortfmt.h"
#include "scoring/deq99c.h"
#include "scoring/estbins.h"
#include "scoring/filters.h"
#include "scoring/fluence_select.h"

namespace zqora {
namespace {

// What one crossing carries, the same for every estimator.
struct Crossing {
  int ij;
  double xa, ya, za, txx, tyy, tzz;
  int mreg, nreg;  // region left, region entered
  double rull;
  int icall, llo;
  double econtr;
  int ktruck;  // neutron group, 0 for any other particle
};

// The boundary normal, computed at most once per crossing.
struct Normal {
  bool lnrmal = false;
  double costhe = 0.5;  // cosine to the normal of the last estimator that used it
};

double user_weight(const Crossing& c) {
  SCOHLP.lsczer = false;
  double pla = -c.econtr;  // the function sees minus the kinetic energy
  return zquscw(c.ij, pla, c.txx, c.tyy, c.tzz, c.rull, c.xa, c.ya, c.za, c.nreg, c.mreg, c.llo, c.icall);
}

// The direction of the crossing for estimator n: +1 forward (from nr1usx
// into nr2usx), -1 reverse (two-way estimators only), 0 not counted.
int direction(int n, const Crossing& c) {
  if (c.mreg == USRBX.nr1usx[n] && c.nreg == USRBX.nr2usx[n]) return 1;
  if (USRBX.lwusbx[n] && c.mreg == USRBX.nr2usx[n] && c.nreg == USRBX.nr1usx[n]) return -1;
  return 0;
}

// Selection and weighting up to the value to add; false when estimator n
// does not count the crossing.
bool weighted(int n, const Crossing& c, ResponseCache& responses, double& rulll) {
  rulll = c.rull;
  if (ZQGSCO.lufzqo) {
    rulll = c.rull * user_weight(c);
    if (SCOHLP.lsczer) return false;
  }
  const int id = USRBX.idusbx[n];
  if (!fluence_particle(c.ij, id, c.llo, c.econtr, c.ktruck, responses, rulll)) return false;
  return true;
}

bool after_selection(int n, const Crossing& c, DoseCache& dose, double& rulll) {
  const int id = USRBX.idusbx[n];
  if (!ldcyok(USRBX.kdcyux[n], rulll)) return false;
  if (USRBX.jdusbx[n] != 0 && !lauxid(c.ij, c.llo, USRBX.jdusbx[n])) return false;
  if (ZQGSCO.lufflo) {
    rulll *= user_weight(c);
    if (SCOHLP.lsczer) return false;
  }
  if (id == 240) {
    rulll *= dose.get(c.ij, -c.econtr, c.llo, USXCH.dequsx[n]);
    if (SCOHLP.lsczer || rulll < 1e-60) return false;
  }
  if (id == 208 || id == 211) rulll *= c.econtr;
  return true;
}

// The energy variable of estimator n, in range; false when outside.
bool energy_variable(int n, const Crossing& c, double& x) {
  if (USRBX.nebxbn[n] < 1 || !(USRBX.debxbn[n] > 0.0)) return false;
  x = USRBX.itusbx[n] > 0 ? c.econtr : std::log10(std::max(c.econtr, 1e-30));
  return x >= USRBX.ebxlow[n] && x <= USRBX.ebxhgh[n];
}

// Whether estimator n needs the normal: a fluence, several angle bins, or
// an angle range that does not cover the whole extent of u for direction d.
bool needs_normal(int n, int d) {
  const double albou = d < 0 ? 1.000000000000001 : 1e-30;
  const double ahbou = d < 0 ? 1.999999999999998 : 0.999999999999999;
  return USRBX.lfusbx[n] || USRBX.nabxbn[n] > 1 || USRBX.abxlow[n] > albou || ahbou > USRBX.abxhgh[n];
}

// The cosine to the normal for estimator n, signed by the direction;
// false when the geometry gives a normal that the direction does not cross
// (the message is written and the whole crossing is abandoned).
bool cosine(int n, int d, const Crossing& c, Normal& nm, double& costhe) {
  if (!nm.lnrmal) {
    nm.costhe = 0.5;
    if (needs_normal(n, d)) {
      nm.lnrmal = true;
      double unor = 0.0, vnor = 0.0, wnor = 0.0;
      geonor(c.xa, c.ya, c.za, c.txx, c.tyy, c.tzz, c.nreg, c.mreg, 0, unor, vnor, wnor);
      nm.costhe = unor * c.txx + vnor * c.tyy + wnor * c.tzz;
      if (nm.costhe >= 0.0) {
        write_free(15, {" **** Usrsco:costhe,mreg,nreg,txx,tyy,tzz,xa,ya,za", nm.costhe, c.mreg, c.nreg, c.txx, c.tyy,
                        c.tzz, c.xa, c.ya, c.za});
        return false;
      }
    }
  }
  costhe = d < 0 ? -std::fabs(nm.costhe) : std::fabs(nm.costhe);
  return true;
}

// The angle bin of u for estimator n; false when u is outside its range.
bool angle_bin(int n, double u, int& a) {
  if (!(USRBX.dabxbn[n] > 0.0)) return false;
  double v = u;
  int offset = 0;
  if (std::abs(USRBX.itusbx[n]) < 2) {
    if (v < USRBX.abxlow[n] || v > USRBX.abxhgh[n]) return false;
  } else {
    v = std::log10(std::max(u, 1e-30));
    if (v > USRBX.abxhgh[n]) return false;
    offset = 1;
  }
  a = v >= USRBX.abxlow[n] ? bin_index((v - USRBX.abxlow[n]) / USRBX.dabxbn[n]) + offset : 0;
  a = std::min(a, USRBX.nabxbn[n] - 1);
  return true;
}

}  // namespace

void usrscx(int ij, double xb, double yb, double zb, double txi, double tyi, double tzi, int kreg, int jreg,
            double rul0, int icall, int llo, double ekcont) {
  const Crossing c{ij, xb, yb, zb, txi, tyi, tzi, kreg, jreg, rul0, icall, llo, ekcont, TRACKR.ktrack};
  Normal nm;
  DoseCache dose;
  ResponseCache responses;
  for (int n = 1; n <= USRBX.nusrbx; ++n) {
    SCOHLP.iscrng = 1;
    SCOHLP.jscrng = n;
    double rulll = 0.0;
    if (!weighted(n, c, responses, rulll)) continue;
    const int d = direction(n, c);
    if (d == 0) continue;
    if (!after_selection(n, c, dose, rulll)) continue;
    double x = 0.0;
    if (c.ktruck > 0) {
      if (!(USRBX.llnusx[n] && USRBX.igmusx[n] >= c.ktruck)) continue;
    } else if (!energy_variable(n, c, x)) {
      continue;
    }
    double costhe = 0.0;
    if (!cosine(n, d, c, nm, costhe)) break;
    // A crossing along the normal can give |cos theta| a rounding above 1:
    // u is kept inside the extent 0 to 2 of the two directions, so that a
    // reverse crossing along the normal stays in the last angle bin.
    int a = 0;
    if (!angle_bin(n, std::clamp(1.0 - costhe, 0.0, 2.0), a)) continue;
    if (USRBX.lfusbx[n]) {
      const double ac = std::fabs(costhe);
      rulll /= ac <= 2e-6 ? 1e-6 : ac;
    }
    const long na = USRBX.nabxbn[n], ne = USRBX.nebxbn[n];
    long index;
    if (c.ktruck > 0) {
      index = USRBX.kbusbx[n] + ne * na + (c.ktruck - 1) + static_cast<long>(USRBX.igmusx[n]) * a;
    } else {
      const int e = std::min(bin_index((x - USRBX.ebxlow[n]) / USRBX.debxbn[n]), USRBX.nebxbn[n] - 1);
      index = USRBX.kbusbx[n] + e + ne * a;
    }
    BLNKCM.gmstor(index) += rulll;
  }
  SCOHLP.iscrng = 0;
  SCOHLP.jscrng = 0;
}

}  // namespace zqora
