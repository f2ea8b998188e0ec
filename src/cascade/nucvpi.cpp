// The nucleon potential of the current nucleus: the energy- and
// density-dependence factors and their coefficient selectors, the point
// potential vponuc with its second entry ekfrnc, and the radial table
// builder nucvpi.
#include <algorithm>
#include <cmath>

#include "cascade/medium.h"
#include "cascade/potframe.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "runtime/numerics/kept_value.h"

namespace zqora {

namespace {

// The frame of the nucleon tables keeps its scratch values between calls.
TableFrame frame;

// exp(x) of the exponential energy dependence: the table bins of one
// nucleus and the levels booked again and again ask it at one argument.
KeptValue kept_exp;

double exp_kept(double x) {
  return kept_exp(x, [](double v) { return std::exp(v); });
}

// Share of the second potential slot in the energy-dependent reduction.
double reduction_share(int inc, int ipt, double eabfer) {
  const double e = NUCPOT.etmrad(inc, ipt);
  if (e < 5e-16 && eabfer <= 0) return 0.0;
  return eabfer * eabfer / (eabfer * eabfer + e * e);
}

}  // namespace

double vcsfnc(int inc, double eabfer, double, double) {
  const int ipt = CURRPT.iptcur;
  return eabfer > 0 ? NUCPOT.vqmxrd(inc, ipt) : NUCPOT.vpsqmx(inc, ipt);
}
double vqmxnc(int inc, double eabfer, double ekfloc, double vcoloc) { return vcsfnc(inc, eabfer, ekfloc, vcoloc); }
double veexnc(int inc, double eabfer, double, double) {
  const int ipt = CURRPT.iptcur;
  return eabfer > 0 ? NUCPOT.vpmxrd(inc, ipt) : NUCPOT.vpemax(inc, ipt);
}
double vemxnc(int inc, double eabfer, double ekfloc, double vcoloc) { return veexnc(inc, eabfer, ekfloc, vcoloc); }

namespace {
// The body of vecdrd, inline in fednuc: every bin of a table and every
// smeared level energy asks it.
[[gnu::always_inline]] inline double density_dependence(int inc, double eabfer, double ekfloc, double vcoloc) {
  const int ipt = CURRPT.iptcur;
  const bool above = eabfer > 0;
  const int n = above ? INCPOT.keptrd[inc] : INCPOT.ieptrd[inc];
  if (n < 1 || n > 4) return 1.0;
  const double c = inc == 1 ? 1.0 : 0.0;
  const double d = -ekfloc - c * vcoloc - NUCSFT.bnvpsf(inc, ipt);
  const double v0 = NUCSFT.v0cesf(inc, ipt);
  // Forms 1 and 2 are V0/d and d/V0 everywhere; 3 and 4 take one above
  // the Fermi level and the other at or below it.
  const bool ratio_v0_over_d = n == 1 || (n == 3 && above) || (n == 4 && !above);
  return ratio_v0_over_d ? v0 / d : d / v0;
}
}  // namespace

double vecdrd(int inc, double eabfer, double ekfloc, double vcoloc) {
  return density_dependence(inc, eabfer, ekfloc, vcoloc);
}

namespace {
// The body of fednuc, inline in the table builder and the point potential.
[[gnu::always_inline]] inline double energy_dependence(int inc, double eabfer, double ekfloc, double vcoloc) {
  const int ipt = CURRPT.iptcur;
  const double frddep = density_dependence(inc, eabfer, ekfloc, vcoloc);
  const Incpot& p = INCPOT;
  const bool above = eabfer > 0;
  const bool expo = above ? p.lexpkf(inc, ipt) || p.lexpln(inc, ipt) : p.lexpif(inc, ipt);
  if (expo) {
    const double u = vcsfnc(inc, eabfer, ekfloc, vcoloc);
    const double s = veexnc(inc, eabfer, ekfloc, vcoloc) * frddep;
    return u + (1 - u) * exp_kept(-eabfer / s);
  }
  if (!above && p.lexpln(inc, ipt)) {
    // The tangent of the exponential form at the Fermi surface.
    const double u = vcsfnc(inc, eabfer, ekfloc, vcoloc);
    return 1 - (1 - u) * eabfer / (veexnc(inc, eabfer, ekfloc, vcoloc) * frddep);
  }
  // Rational form, clamped at 0.
  const double a = vemxnc(inc, eabfer, ekfloc, vcoloc) * frddep;
  const double b = vqmxnc(inc, eabfer, ekfloc, vcoloc) * frddep * frddep;
  const double h = a / b;
  const auto q = [a, h](double y) { return a - y + h * y * y; };
  const double bh = NUCSFT.bnvpsf(inc, ipt) + (inc == 1 ? vcoloc : 0.0);
  const double x = std::min(eabfer - bh, 0.5 / h);
  return std::max(0.0, q(x) / q(-bh));
}
}  // namespace

double fednuc(int inc, double eabfer, double ekfloc, double vcoloc) {
  return energy_dependence(inc, eabfer, ekfloc, vcoloc);
}

namespace {

// vponuc and ekfrnc: V the potential without the final binding shift,
// inside tells which of the two is to be added.
struct PointPotential {
  double v;
  bool inside;
};

PointPotential point_potential(int inc, double eabfer, double ekfloc, double vcoulc, double rtmloc, double bs) {
  const int ipt = CURRPT.iptcur;
  const Nucsft& f = NUCSFT;
  const double vpedge = NUCPOT.vpedge(inc, ipt);
  double vcoloc = 0, vc = 0, ve = 0;
  if (inc == 1) {
    vcoloc = vcoulc;
    vc = eabfer <= 0 ? vcoulc * f.zbourd[ipt] : vcoulc;
    ve = f.v0ccou[ipt];
  }
  const double bn = f.bnvpsf(inc, ipt);
  const double depth = ekfloc + bn + vc;
  const double rtmhlp = reduction_share(inc, ipt, eabfer);
  const double rtmact = 1 - rtmhlp + rtmhlp * rtmloc;
  const double ekfedg = -vpedge - bn - ve;
  if (ekfloc >= ekfedg) {
    const double fk = energy_dependence(inc, eabfer, std::max(ekfloc, 0.0), vcoloc);
    return {vc - rtmact * fk * depth, true};
  }
  // Beyond the edge the edge value, binding shift included, is scaled by
  // the depth; a zero edge potential leaves the Coulomb term alone.
  if (vpedge == 0) return {vc, false};
  const double fk = energy_dependence(inc, eabfer, std::max(ekfedg, 0.0), ve);
  const double ratio = -(rtmact * depth / vpedge);
  return {ratio * (vpedge * fk + bs) + vc, false};
}

}  // namespace

double vponuc(int inc, double eabfer, double ekfloc, double vcoulc, double rtmloc) {
  const int ipt = CURRPT.iptcur;
  if (NUCFLG.lpnncl[ipt]) return 0.0;
  const double bs = NUCSFT.bnvpsf(inc, ipt) - NUCGEO.bnenrg(inc, ipt);
  const PointPotential p = point_potential(inc, eabfer, ekfloc, vcoulc, rtmloc, bs);
  return p.inside ? p.v + bs : p.v;
}

double ekfrnc(int inc, double eabfer, double ekfloc, double vcoulc, double rtmloc) {
  const int ipt = CURRPT.iptcur;
  if (NUCFLG.lpnncl[ipt]) return 0.0;
  return -point_potential(inc, eabfer, ekfloc, vcoulc, rtmloc, 0.0).v - NUCSFT.bnvpsf(inc, ipt);
}

void nucvpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft, const double* vposft,
            const double* vpesft, const double* rhosft, const double* radsft, const Array<double, 1, 2>& sgrhfl) {
  frame.bind(mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft, radsft, sgrhfl);
  const int kprin = NUCGE3.kprin;
  if (kprin != 1 && kprin != 8) {
    frame.normalise();
    frame.finish();
    return;
  }
  const int inc = kprin == 1 ? 1 : 2;
  const double charge = inc == 1 ? 1.0 : 0.0;
  const int ipt = CURRPT.iptcur;
  Nucpot& p = NUCPOT;
  const double bn = NUCSFT.bnvpsf(inc, ipt);
  frame.setup(bn);
  const double eabfer = bn + p.ekcopo;
  const double rtmhlp = reduction_share(inc, ipt, eabfer);
  const auto vpos = [&](int i) { return vposft[(i - 1) + (inc - 1) * mvsfbn]; };
  const auto rtmact = [&](int i) { return 1 - rtmhlp + rtmhlp * vpesft[(i - 1) + (inc - 1) * mvsfbn]; };
  // Density region.
  for (int i = 1; i <= mrsfbn; ++i) {
    const double vcoloc = charge * frame.vcosft(i);
    const double ekfloc = -vpos(i) - bn - vcoloc;
    const double fk = energy_dependence(inc, eabfer, std::max(ekfloc, 0.0), vcoloc);
    p.vptbpr[i] = rtmact(i) * fk * vpos(i) + p.bnddff + vcoloc;
    frame.bin(i);
  }
  // The edge, then the potential region scaled from it.
  const double vpedge = p.vpedge(inc, ipt);
  p.vprnuc = vpedge;
  const double vcoedg = charge * NUCSFT.v0ccou[ipt];
  const double fe = energy_dependence(inc, eabfer, std::max(-vpedge - bn - vcoedg, 0.0), vcoedg);
  frame.start_potential_region();
  const bool folding = frame.folding();
  for (int i = mrsfbn + 1; i <= mvsfbn; ++i) {
    const double vcoloc = charge * frame.vcosft(i);
    p.vptbpr[i] = vcoloc;
    if (vpedge != 0) p.vptbpr[i] += rtmact(i) * vpos(i) / vpedge * (vpedge * fe + p.bnddff);
    frame.bin(i);
    frame.matter_edge(i);
    if (!folding && inc == 1) frame.update_barrier(i);
  }
  if (folding) {
    frame.folded_edge(charge);
  } else {
    frame.unfolded_edge(vpedge * fe * (1 - rtmhlp + rtmhlp * p.tmedge(inc, ipt)));
  }
  frame.coulomb_region(charge);
  frame.normalise();
  frame.finish();
}

}  // namespace zqora
