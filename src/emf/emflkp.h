// Look-ups of the shower tables during transport: the one interpolation of
// every per-medium table, the e+/e- stopping powers, the atomic form factor
// and the photoelectric cross section per shell.
#pragma once

#include <cmath>

#include "dedx/thniel.h"  // epdedx
#include "records/blnkcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfspc.h"
#include "records/emfswt.h"

namespace zqora {

// Value at ln E = aloge of the table ftabvl(0..mxtb) on the grid
// i = etab0 + etab1 ln E: linear in ln E between the two nodes around it,
// never below 0. Aborts above the last node (the last node itself, within
// rounding, takes the last interval), and more than one grid step
// below node 0 unless lblthr of EMFSPC is set (then the first interval is
// extrapolated). Inline: every step of a shower particle reads several.
[[noreturn]] void gtemff_abort(bool above);
inline double gtemff(double aloge, const double* ftabvl, double etab1, double etab0, int mxtb) {
  // Within a billionth of a grid step above the last node, a query is the
  // last node itself: the set-up asks for it at its own energy, whose
  // logarithm, taken back to the grid, can land a few rounding units above
  // it (the grid's offset is large and cancels).
  constexpr double kLastNodeRounding = 1e-9;
  const double g = aloge * etab1 + etab0;
  const double x = g * 0.999999999999999;
  int i = 1;
  if (!(x < mxtb)) {
    if (!(g < mxtb + kLastNodeRounding)) gtemff_abort(true);
    i = mxtb;
  } else if (x > -1.0) {
    // Truncation toward zero: every x in (-1, 1) falls into the first interval.
    i = static_cast<int>(x) + 1;
  } else if (!EMFSPC.lblthr) {
    gtemff_abort(false);
  }
  // Linear in ln E from node i - 1 (extrapolated below node 0).
  const double f0 = ftabvl[i - 1];
  const double v = f0 + (g - (i - 1)) * (ftabvl[i] - f0);
  return v > 0.0 ? v : 0.0;
}

// epdedx at an energy that is often the end energy of the step integrals,
// whose logarithm they took.
double epdedx_step_end(int iemf, int medcur, double enkemf, bool luniel, bool lrniel, bool lredpa, bool& lcutff,
                       double& dedxnc, double& dedxnr, double& dedxdp);

// Stopping power per g/cm2 (shower unit) of an electron (iemf <= 0) or
// positron in the medium of region mreg at kinetic energy enkemf.
double emdedx(int iemf, int mreg, double enkemf);

// The e+/e- table whose pointer is p of medium m at ln T = aloge.
inline double ele_table(int p, int m, double aloge) {
  return gtemff(aloge, BLNKCM.double_ptr(p), ELEINP.eke1[m], ELEINP.eke0[m], EMFMAT.mxtbek[m]);
}
// The photon table whose pointer is p of medium m at ln E = aloge.
inline double pho_table(int p, int m, double aloge) {
  return gtemff(aloge, BLNKCM.double_ptr(p), PHOINP.ge1[m], PHOINP.ge0[m], EMFMAT.mxtbge[m]);
}

// The e+/e- tables by name (SFELIN): restricted stopping powers, totals,
// Moller and Bhabha cross sections of medium m at ln T = aloge.
inline double ededxt(double aloge, int m) { return ele_table(ELEINP.ieddxt[m], m, aloge); }
inline double pdedxt(double aloge, int m) { return ele_table(ELEINP.ipddxt[m], m, aloge); }
inline double esigtb(double aloge, int m) { return ele_table(ELEINP.iesigt[m], m, aloge); }
inline double psigtb(double aloge, int m) { return ele_table(ELEINP.ipsigt[m], m, aloge); }
inline double einstb(double aloge, int m) { return ele_table(ELEINP.ieinst[m], m, aloge); }
inline double pinstb(double aloge, int m) { return ele_table(ELEINP.ipinst[m], m, aloge); }

// epdedx with the logarithm of the energy taken by lnf; inline for the
// energy-loss loop of a step, which asks several times per step.
template <class Log>
inline double stopping_powers(int iemf, int medcur, double enkemf, bool luniel, bool lrniel, bool lredpa,
                              bool& lcutff, double& dedxnc, double& dedxnr, double& dedxdp, Log lnf) {
  const Eleinp& e = ELEINP;
  const double r = e.ekrat[medcur];
  const double tlow = (EMFTHR.eepmin[medcur] - EMFSWT.ameemf) / (r * r);
  lcutff = !(enkemf > tlow);
  const double aloge = lcutff ? std::log(tlow) : lnf(enkemf);
  const bool pos = iemf > 0;
  dedxnc = luniel ? ele_table(pos ? e.ipdnxt[medcur] : e.iednxt[medcur], medcur, aloge) : 0.0;
  dedxnr = lrniel ? ele_table(pos ? e.ipdrxt[medcur] : e.iedrxt[medcur], medcur, aloge) : 0.0;
  dedxdp = lredpa ? ele_table(pos ? e.ipdpxt[medcur] : e.iedpxt[medcur], medcur, aloge) : 0.0;
  return ele_table(pos ? e.ipddxt[medcur] : e.ieddxt[medcur], medcur, aloge);
}

// Coherent form factor F(q, Z) (electrons) at momentum transfer qq (MeV/c).
double atelff(double qq, int iz);

// Photoelectric cross section (barn) of shell id (edge eio) of element iz,
// and of the whole atom (recording each shell's share in sgphpa and the
// lowest evaluated shell in idmin of FLUOXR), at photon energy energ (MeV).
double sphoto(double energ, double eio, int iz, int id);
double sigpho(double energ, int izeta);

}  // namespace zqora
