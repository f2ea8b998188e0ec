// Coalescence candidates: their registration with its capacity rule, the
// random displacement of a registered position, and the emission-cycle
// entries of released nucleons.
#include <cmath>
#include <numbers>

#include "deexcite/deexcite.h"
#include "records/clsccm.h"
#include "records/cmcycl.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/parnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// Once per run for each list: the candidates and the emission cycles.
bool candidates_full = false, cycles_full = false;

void report_full(bool& reported) {
  if (reported) return;
  reported = true;
  write_free(15, {" *** Clscst: coalescence lists full"});
}

// -ln(u1 u2 u3) with u = 1 - zqrndm: a gamma-distributed number of order 3.
double three_exponentials() {
  const double u1 = 1.0 - zqrndm(), u2 = 1.0 - zqrndm(), u3 = 1.0 - zqrndm();
  return -std::log(u1 * u2 * u3);
}

}  // namespace

int register_candidate(const ClsCandidate& n) {
  Clsccm& c = CLSCCM;
  if (c.npclsc >= MXCLSC) {
    report_full(candidates_full);
    if (n.kpp > 0) c.aclstk[n.kpp] = c.astkcl, c.kp2cls[n.kpp] = 0;
    return 0;
  }
  const int k = ++c.npclsc;
  c.kclscn[k] = n.kpp;
  c.kpclsc[k] = n.code;
  c.iclscn[k] = n.slot;
  c.jclscn[k] = n.origin;
  c.pxclsc[k] = n.px, c.pyclsc[k] = n.py, c.pzclsc[k] = n.pz, c.eclscn[k] = n.e;
  c.xclscn[k] = n.x, c.yclscn[k] = n.y, c.zclscn[k] = n.z;
  c.aclscn[k] = n.age;
  c.bclscn[k] = c.wclscn[k] = 0.0;
  clscsm(k);
  if (n.kpp > 0) c.kp2cls[n.kpp] = k, c.aclstk[n.kpp] = c.aclscn[k];
  return k;
}

void set_emission_cycle(int i, int col, int value) {
  if (i < 1) return;
  if (i > 450) {
    report_full(cycles_full);
    return;
  }
  CMCYCL.npcycl(i, col) = value;
}

void clscsm(int mpclsc) {
  Clsccm& c = CLSCCM;
  const int k = mpclsc;
  const int s = c.iclscn[k];
  if (s <= 0) return;
  const int d = NUCFLG.lcascd ? c.iclflg % 10 : c.iclflg / 10 % 10;
  if (d == 0) return;
  const bool folded = INCPOT.lrhfl1[CURRPT.iptcur];
  const double rho0 = folded ? 0.0 : 0.2525907427704613 * three_exponentials();
  // The cross section of the last collision is in fm^2.
  double rho = std::sqrt(rho0 * rho0 + 2.0 * PARNUC.slcnuc[s] / std::numbers::pi);
  if (folded && INCPOT.irhfl1 != 0 && d % 2 == 0) rho = 0.0;
  if (d >= 3) {
    const double x = 0.394654106 * three_exponentials();
    const double p2 = c.pxclsc[k] * c.pxclsc[k] + c.pyclsc[k] * c.pyclsc[k] + c.pzclsc[k] * c.pzclsc[k];
    rho = std::sqrt(rho * rho + x * x / std::max(p2, 0.002));
  }
  if (rho <= 1e-30) return;
  double ux = 0, uy = 0, uz = 0;
  raco(ux, uy, uz);
  c.xclscn[k] += rho * ux, c.yclscn[k] += rho * uy, c.zclscn[k] += rho * uz;
}

}  // namespace zqora
