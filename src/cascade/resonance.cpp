// The potentials of resonances: a baryon resonance feels a small part of
// the nucleon potential of its charge class, a meson resonance only its
// Coulomb energy; and their table builders.
#include <algorithm>
#include <cmath>

#include "cascade/medium.h"
#include "cascade/potentials.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kReduction = 0.035;  // share of the nucleon well at the centre
constexpr int kMesonResonance = 30;   // the particle slot of a meson resonance

TableFrame baryon_frame, meson_frame;

// The potential of a bin on the resonance's binding reference.
double with_binding(double v) {
  const double b = NUCPOT.bnddff;
  if (std::fabs(b) <= kTiny) return v;
  return v * (1.0 + v * b / (v * v + b * b));
}

void check_meson_resonance(int kres) {
  if (kres != kMesonResonance) zqabrt("MRSVPI", "UNKNOWN RESONANCE");
  const int q1 = QQUARK.mquark(1, kMesonResonance), q2 = QQUARK.mquark(2, kMesonResonance);
  if (q1 <= 2) return;
  if (q1 != 3 || q2 != -3) zqabrt("MRSVPI", "??? RESONANCE");
  if (PART.ich[kres] != 0) zqabrt("MRSVPI", "IMPOSSIBLE PHI RESONANCE");
}

}  // namespace

double vpobrs(int kres, double ekefre, double ekfloc, double vcoulc, double rtmloc) {
  const int ipt = CURRPT.iptcur;
  if (NUCFLG.lpnncl[ipt]) return 0.0;
  const int q = PART.ich[kres];
  const int inc = q >= 1 ? 1 : 2;
  const Nucsft& s = NUCSFT;
  const Nucgeo& g = NUCGEO;
  const double bn = s.bnvpsf(inc, ipt);
  const double eabfer = ekefre + bn;
  double bndhlp = bn - g.bnenrg(3, ipt);
  const double vcoloc = q * vcoulc;
  const double vcolcl = ekefre <= 0 ? vcoloc * s.zbourd[ipt] : vcoloc;
  const double v0cedg = inc == 1 ? s.v0ccou[ipt] : 0.0;
  const double vpoloc = ekfloc + bn + vcolcl;
  const double etm = NUCPOT.etmrad(inc, ipt);
  const double rtmhlp = etm < kTiny && eabfer <= 0 ? 0.0 : eabfer * eabfer / (eabfer * eabfer + etm * etm);
  const double rtmact = 1.0 - rtmhlp + rtmhlp * rtmloc;
  const double vpedge = NUCPOT.vpedge(inc, ipt);
  const double ekfedg = -vpedge - bn - v0cedg;
  double vpohlp;
  if (ekfloc >= ekfedg) {
    vpohlp = vcolcl - rtmact * fednuc(inc, eabfer, std::max(ekfloc, 0.0), vcoloc) * vpoloc;
  } else {
    const double fekcop = fednuc(inc, eabfer, std::max(ekfedg, 0.0), v0cedg);
    const double fbndra = -rtmact * vpoloc / vpedge;
    vpohlp = vcolcl + fbndra * fekcop * vpedge;
    bndhlp *= fbndra;
  }
  const double reduct = kReduction * (ekfloc + g.bnenrg(inc, ipt)) / (g.bnenrg(inc, ipt) + g.ekfcen(inc, ipt));
  return vcolcl + reduct * (vpohlp - vcolcl) + bndhlp;
}

double vpomrs(int kres, double, double, double vcolcl, double) {
  if (NUCFLG.lpnncl[CURRPT.iptcur]) return 0.0;
  return PART.ich[kres] * vcolcl;
}

void brsvpi(int kres, const BuilderTables& t, const Array<double, 1, 2>& sgrhfl) {
  TableFrame& f = baryon_frame;
  f.bind(t.mrsfbn, t.mvsfbn, t.mcsfbn, t.nsfrht, t.vcosft, t.rhosft, t.radsft, sgrhfl);
  const int ipt = CURRPT.iptcur;
  const double q = PART.ich[kres];
  const int inc = q >= 1 ? 1 : 2;
  f.setup(NUCGEO.bnenrg(3, ipt));
  // The nucleon kind's local Fermi energy and reduction value of the bin,
  // formed from the stored nucleon potential as the nucleon tables form it.
  const auto potential = [&](int i) {
    const double vcoloc = q != 0 ? f.vcosft(i) : 0.0;
    const double vpos = t.vposft[(i - 1) + (inc - 1) * t.mvsfbn];
    const double ekfloc = std::max(0.0, -vpos - NUCSFT.bnvpsf(inc, ipt) - (inc == 1 ? f.vcosft(i) : 0.0));
    const double rtmloc = t.vpesft[(i - 1) + (inc - 1) * t.mvsfbn];
    return with_binding(vpobrs(kres, NUCPOT.ekcopo, ekfloc, vcoloc, rtmloc));
  };
  run_plain_frame(f, potential, q);
}

void mrsvpi(int kres, const BuilderTables& t, const Array<double, 1, 2>& sgrhfl) {
  check_meson_resonance(kres);
  TableFrame& f = meson_frame;
  f.bind(t.mrsfbn, t.mvsfbn, t.mcsfbn, t.nsfrht, t.vcosft, t.rhosft, t.radsft, sgrhfl);
  const double q = PART.ich[kres];
  f.setup(NUCGEO.bnenrg(3, CURRPT.iptcur));
  const auto potential = [&](int i) {
    const double vcoloc = q != 0 ? f.vcosft(i) : 0.0;
    return with_binding(vpomrs(kres, NUCPOT.ekcopo, 0.0, vcoloc, 1.0));
  };
  run_plain_frame(f, potential, q);
}

}  // namespace zqora
