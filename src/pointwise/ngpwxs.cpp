// Gamma cascades of the residual nucleus of a point-wise collision: from
// the capture state of the data set (ngpwxs) or from a given level of a
// level table (xxgmma), photon by photon down the branchings of each level
// to the ground state; the nucleus then goes to FHEAVY with its recoil.
#include <cmath>

#include "pointwise/pointwise.h"
#include "pointwise/pw_kin.h"
#include "records/blnkcm.h"
#include "records/isotop.h"
#include "records/lwnpwx.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

using namespace pwkin;

namespace {

// The last level whose own branching was at least 1e-6 in the last scan;
// the ground state until a scan sets it.
int ilvlst = 1;

// Row of level i of the table counted at word k: its first word.
std::int64_t row(int k, int i) { return k + ISOTOP.nsum1n[i - 1] + 1; }

// Final level of a photon from level i (i >= 2).
int final_level(int k, int i) {
  const double xi = zqrndm();
  const std::int64_t r = row(k, i);
  if (BLNKCM.siggtt(r + 1) < -5e-16) return ilvlst;
  double prev = 0.0;
  for (int j = 1; j <= i - 1; ++j) {
    const double cj = BLNKCM.siggtt(r + j);
    if (xi < cj) return j;
    if (cj - prev >= 1e-6) ilvlst = j;
    prev = cj;
  }
  return ilvlst;
}

// One photon of the nucleus of RESNUC (invariant mass big) leaving it of
// mass mf; returns the new invariant mass.
double emit_photon(double big, double mf, double wgout, int* igsec) {
  Resnuc& r = RESNUC;
  genstk_room(1, "Ngpwxs", " during gamma generation !!! ****");
  const Frame fr(r.eres, {r.pxres, r.pyres, r.pzres}, big);
  const double ps = (big - mf) * (big + mf) / (2.0 * big);
  const double er = big - ps;
  Vec d;
  raco(d[0], d[1], d[2]);
  const Vec pstar{ps * d[0], ps * d[1], ps * d[2]};
  const Vec pl = fr.lab(pstar, ps);
  const double e = norm(pl);
  put_secondary(7, e, e, unit(pl), wgout, igsec);
  r.eres = fr.partner_energy(pstar, er);
  const Vec pr = fr.partner(pstar, er);
  r.pxres = pr[0], r.pyres = pr[1], r.pzres = pr[2];
  r.ptres2 = dot(pr, pr);
  r.ptres = std::sqrt(r.ptres2);
  return std::sqrt(std::max(0.0, (r.eres - r.ptres) * (r.eres + r.ptres)));
}

// The cascade from level start of the table at word k.
void cascade(double wgout, int* igsec, int start, int k) {
  Resnuc& r = RESNUC;
  double big = std::sqrt(std::max(0.0, (r.eres - r.ptres) * (r.eres + r.ptres)));
  if (start <= 0) {
    big = emit_photon(big, r.amnres, wgout, igsec);
  } else {
    int level = start;
    while (level > 1) {
      int next = final_level(k, level);
      // A fallback kept from a higher level's scan would lead upwards.
      if (next >= level) next = 1;
      const double ef = BLNKCM.siggtt(row(k, next));
      big = emit_photon(big, r.amnres + ef, wgout, igsec);
      level = next;
    }
  }
  const double tk = std::max(0.0, r.eres - r.amnres);
  const Vec dir = unit({r.pxres, r.pyres, r.pzres});
  set_kind7(r.ibres, r.icres, r.amnres, r.ammres);
  put_heavy(7, tk, std::sqrt(tk * (tk + 2.0 * r.amnres)), dir, wgout, "Ngpwxs");
  GENSTK.tv = GENSTK.tvheav = 0.0;
  r.ibres = r.icres = 0;
  r.ekres = 0.0;
  r.pxres = r.pyres = r.pzres = r.ptres = 0.0;
}

}  // namespace

void ngpwxs(double wgout, int* igsec, int kpwxs) {
  cascade(wgout, igsec, LWNPWX.nnglev[kpwxs], LWNPWX.kngpwx[kpwxs]);
}

void xxgmma(double wgout, int* igsec, int jcurlv, int jstart) { cascade(wgout, igsec, jcurlv, jstart); }

}  // namespace zqora
