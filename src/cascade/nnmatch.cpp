// Potential matching of the two nucleons leaving an elastic collision in
// the nucleus: their energies relative to the Fermi level made consistent
// with the energy-dependent potential at their end points, directly (plain
// and energy-dependent modes) or by iterating the two-body kinematics
// (iterative modes 1-9), and the share of an energy amount between them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/collision.h"
#include "cascade/medium.h"
#include "cascade/nucnuc_pair.h"
#include "cascade/rhohar.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucpot.h"
#include "runtime/abort.h"

namespace zqora {

double vexfnn(bool ltargt, int nitedv, double efabnn, double efabpi, double efabti, double vexfrm, double vexmns) {
  const double span = efabpi - efabti;
  if (nitedv == 1) return span == 0 ? 0.5 * vexfrm : vexfrm * (efabpi - efabnn) / span;
  if (nitedv != 0) return ltargt ? vexfrm : 0.0;
  const double efabav = 0.5 * (efabpi + efabti);
  // Here a is the position between the two start energies, -0.5 at efabti and 0.5 at efabpi. Equal
  // start energies give 0, the middle, and avoid the division.
  const double a = span == 0 ? 0.0 : (efabnn - efabav) / span;
  if (std::abs(a) >= 0.5) return a > 0 ? 0.0 : vexfrm;
  // This width has to stay equal to the one in set_up, where vexmns is the same Gaussian taken at
  // efabpi. The sine ramp subtracts none of it at efabti and all of it at efabpi, so the share
  // meets the constant values beyond both ends without a jump.
  const double sigvex = std::max(efabav / 5.0, 0.03);
  const double d = efabnn - efabti;
  return vexfrm * std::exp(-d * d / (2 * sigvex * sigvex)) - vexmns * (1 + std::sin(std::numbers::pi * a)) / 2;
}

namespace incoll {

// Bins count from 1, so a bin below 1 yields zero without a table lookup, as does the lpnncl flag.
// nn_well follows the same rule.
double nn_coulomb(int bin) { return NUCFLG.lpnncl[CURRPT.iptcur] || bin < 1 ? 0.0 : vcoutb(bin); }

double nn_well(int kind, double efab, double ekf, int bin) {
  if (NUCFLG.lpnncl[CURRPT.iptcur] || bin < 1) return 0.0;
  return vponuc(kind, efab, ekf, vcoutb(bin), rtmdtb(bin, kind));
}

// The vector v serves as the polar axis only. The result has the length set by sinth and costh,
// not that of v, so new_frame multiplies it by the momentum.
V3 rotate_about(V3 v, double sinth, double costh, double cosphi, double sinphi) {
  const double p = std::max(norm(v), 1e-30);
  const V3 w{v.x / p, v.y / p, v.z / p};
  const double st2 = 1.0 - w.z * w.z;
  // Along the z axis the azimuth of v is undefined and the general formula would divide by almost
  // zero. The angles are then applied in the fixed axes, with the sign of w.z deciding which way
  // is forward.
  if (st2 < 2.5e-31) return {sinth * cosphi, sinth * sinphi, costh * w.z};
  const double a = std::sqrt(st2);
  const double sx = sinth * cosphi, sy = sinth * sinphi;
  return {(sx * w.x * w.z - sy * w.y) / a + costh * w.x, (sx * w.y * w.z + sy * w.x) / a + costh * w.y,
          -sx * a + costh * w.z};
}

// Each energy is the kinetic energy less the potential plus the binding term: 0.080 with a
// potential of 0.045 and a binding of 0.008 gives 0.043. With lsacou on, the potential is put
// together from a nuclear and a Coulomb part.
void match_plain(NnPair& s) {
  const bool coul = INCPOT.lsacou;
  const double vp = coul ? s.vprncl + s.vcprjo : s.vprwll;
  const double vt = coul ? s.vtrncl + s.vctrgo : s.vtrwll;
  s.efabpr = s.e1 - s.m1 - vp + s.bndnuc;
  s.efabtr = s.e2 - s.m2 - vt + s.bnenrt;
}

void match_energy_dependent(NnPair& s) {
  double t1 = s.e1 - s.m1, t2 = s.e2 - s.m2;
  // Both kinetic energies shrink by the same factor, so that their sum drops by potinc: 0.12 and
  // 0.08 with potinc = 0.05 give h = 0.25, hence 0.09 and 0.06. The Coulomb parts come off after
  // the scaling, so they do not enter h.
  const double h = NUCGE2.potinc / (t1 + t2);
  t1 *= 1 - h, t2 *= 1 - h;
  if (INCPOT.lsacou) t2 -= s.vctrgo, t1 -= s.vcprjo;
  s.efabpr = s.bndnuc + t1;
  s.efabtr = t2 + s.bnenrt;
}

namespace {

// The values the iteration keeps from pass to pass.
struct Iteration {
  // The cur pair holds the potentials implied by the present energies, the hlp pair those wanted
  // at the end points. The iteration has converged when the two pairs agree.
  double vprcur = 0, vtrcur = 0, vprhlp = 0, vtrhlp = 0;
  double eresfr = 0, vexfrm = 0, vexmns = 0, vexfpr = 0, vexftr = 0;
  double qsqcst = 0, pcmst = 0, p0 = 0;
  V3 ptcms;
  double rlvdff = 0, eabdff = 0;
  double amprin = 0, amtrgt = 0, amprld = 0, amtrld = 0;
  double eresnw = 0, umonw = 0;
  // Mode 8 keeps two trial momentum factors, a and b, with the signed mismatch found at each.
  double pfacta = 1, pfactb = 1, eabdfa = -1e30, eabdfb = 1e30, pfactx = 1;
  double p = 0;  // centre-of-mass momentum of this pass
  double e1shell = 0, e2shell = 0;  // on-shell energies of this pass
  int iitedv = 1;
};

double share(const NnPair& s, const Iteration& it, bool target, double efab) {
  return vexfnn(target, s.nitedv, efab, s.efabpi, s.efabti, it.vexfrm, it.vexmns);
}

// The set-up of the iteration.
void set_up(NnPair& s, Iteration& it) {
  // The starting potentials follow the same choice by lsacou as match_plain, whereas eresfr takes
  // the well values off in both cases.
  if (INCPOT.lsacou) it.vprcur = s.vprncl + s.vcprjo, it.vtrcur = s.vtrncl + s.vctrgo;
  else it.vprcur = s.vprwll, it.vtrcur = s.vtrwll;
  it.eresfr = s.eres - s.vtrwll - s.vprwll;
  it.vexfrm = s.ekfexj;
  const double sigvex = std::max((s.efabpi + s.efabti) / 10.0, 0.03);
  const double d = s.efabpi - s.efabti;
  it.vexmns = std::exp(-d * d / (2 * sigvex * sigvex)) * it.vexfrm;
  const double p = norm(s.pcms);
  // Twice p squared times (1 - cos) is the squared momentum transfer of the collision; new_frame
  // holds it fixed when mitedv is 1.
  it.qsqcst = 2 * p * p * s.omcost;
  const double etacm = std::max(s.etacm, 1e-30);
  const double etapcm = dot(s.eta, s.pcms0) / etacm;
  // Removes the part of the start momentum along the boost eta. The transverse remainder is later
  // scaled with the length of the momentum.
  it.ptcms = s.pcms0 - (etapcm / etacm) * s.eta;
  it.pcmst = norm(it.ptcms);
  it.p0 = norm(s.pcms0);
  // pass_energies expects energies with the potential already taken off. These modes do that once
  // here, mode 9 after adding its shares, and modes 2, 4 and 8 at the top of each pass in
  // match_iterative.
  switch (s.kitedv) {
    case 1: case 3: case 5: case 6: case 7:
      s.e1 -= it.vprcur, s.e2 -= it.vtrcur;
      break;
    case 8:
      it.pfacta = it.pfactb = 1, it.eabdfa = -1e30, it.eabdfb = 1e30;
      break;
    case 9:
      if (it.vexfrm > 1e-30) {
        s.efabpr = s.e1 - it.vprcur - s.m1 + s.bndnuc;
        s.efabtr = s.e2 - it.vtrcur - s.m2 + s.bnenrt;
        it.vexfpr = share(s, it, false, s.efabpr);
        it.vexftr = share(s, it, true, s.efabtr);
        // The ratio makes the two shares add up to vexfrm. As vexfrm is then taken off the target
        // side, the sum of both potentials stays as it was and only its split changes.
        const double eratio = it.vexfrm / (it.vexfpr + it.vexftr);
        it.vprcur += it.vexfpr * eratio;
        it.vtrcur += it.vexftr * eratio - it.vexfrm;
      }
      s.e1 -= it.vprcur, s.e2 -= it.vtrcur;
      break;
    default: break;
  }
  it.iitedv = 1, it.pfactx = 1;
}

double mismatch(double x, double y) { return 2 * (x - y) / (std::abs(x) + std::abs(y) + 0.005); }

// The mode-8 root search on the momentum factor.
void root_search(Iteration& it) {
  const double x = it.pfactx, d = it.eabdff;
  // The first pass only records its point and leaves the factor at 1, since a line needs two
  // points.
  if (it.iitedv == 1) {
    it.pfacta = x, it.eabdfa = d;
    return;
  }
  if (it.iitedv == 2) {
    const double xa = it.pfacta, da = it.eabdfa;
    // Puts the two points in order, with the smaller mismatch at a.
    if (da <= d) it.pfactb = x, it.eabdfb = d;
    else it.pfactb = xa, it.eabdfb = da, it.pfacta = x, it.eabdfa = d;
  } else if (it.eabdfa * it.eabdfb < 0) {
    // While the mismatches at a and b differ in sign, the new point replaces the end of its own
    // sign, which keeps the root enclosed.
    if (it.eabdfa * d > 0) it.pfacta = x, it.eabdfa = d;
    else it.pfactb = x, it.eabdfb = d;
  } else {
    // Without a change of sign, the end with the larger absolute mismatch is dropped and the order
    // restored by the swap below.
    if (std::abs(it.eabdfb) > std::abs(it.eabdfa)) it.pfactb = x, it.eabdfb = d;
    else it.pfacta = x, it.eabdfa = d;
    if (it.eabdfa > it.eabdfb) std::swap(it.pfacta, it.pfactb), std::swap(it.eabdfa, it.eabdfb);
  }
  // The next factor is where the line through both points crosses zero: 1.0 with -0.2 and 1.1 with
  // 0.3 give 0.52 / 0.5 = 1.04. When the mismatches nearly coincide the line is flat, and the
  // geometric mean is used instead.
  const double den = it.eabdfb - it.eabdfa;
  it.pfactx = std::abs(den) > 2e-15 ? (it.eabdfb * it.pfacta - it.pfactb * it.eabdfa) / den
                                    : std::sqrt(it.pfacta * it.pfactb);
}

// Effective masses and the new pair energy; false on a rejection.
bool masses(NnPair& s, Iteration& it, double p1, double p2) {
  // Each mode decides here which masses and which total energy the next frame gets. The potentials
  // used are the wanted ones of pass_energies, which must have run in this pass.
  const double m1 = s.m1, m2 = s.m2;
  auto reset_energies = [&] {
    s.e1 = it.vprhlp + s.efabpr - s.bndnuc + m1;
    s.e2 = it.vtrhlp + s.efabtr - s.bnenrt + m2;
  };
  switch (s.kitedv) {
    case 1: case 7: {
      // Scales both well energies by one factor so that their sum is eresfr, which then stays the
      // pair energy. A momentum larger than its scaled energy has no real mass and rejects the
      // collision.
      const double r = it.eresfr / (s.e1 - it.vprhlp + s.e2 - it.vtrhlp);
      const double a = r * (s.e1 - it.vprhlp), b = r * (s.e2 - it.vtrhlp);
      const double sa = a * a - p1 * p1, sb = b * b - p2 * p2;
      if (sa < 0 || sb < 0) return false;
      it.amprin = std::sqrt(sa), it.amtrgt = std::sqrt(sb);
      it.eresnw = it.eresfr;
      return true;
    }
    case 3: case 6: {
      // The on-shell energies of this pass less the target potentials: the
      // well energies are set anew from the end-point potentials on every
      // pass (taken from the energies of the pass before, the iteration
      // would stand still at the start potentials).
      s.e1 = it.e1shell, s.e2 = it.e2shell;
      const double a = s.e1 - it.vprhlp, b = s.e2 - it.vtrhlp;
      // Unlike modes 1 and 7, a negative square is set to zero here and the iteration goes on.
      it.amprin = std::sqrt(std::max(a * a - p1 * p1, 0.0));
      it.amtrgt = std::sqrt(std::max(b * b - p2 * p2, 0.0));
      it.eresnw = s.e1 + s.e2 - it.vprhlp - it.vtrhlp;
      return true;
    }
    case 9: {
      reset_energies();
      // For an on-shell energy E and a potential V this equals (E - V) squared less the squared
      // momentum, written without the momentum.
      const double sa = m1 * m1 - it.vprhlp * (2 * s.e1 - it.vprhlp);
      const double sb = m2 * m2 - it.vtrhlp * (2 * s.e2 - it.vtrhlp);
      if (sa <= 0 || sb <= 0) return false;
      it.amprin = std::sqrt(sa), it.amtrgt = std::sqrt(sb);
      it.eresnw = s.e1 + s.e2 - it.vprhlp - it.vtrhlp;
      return true;
    }
    // The free masses are kept, and the pair energy instead takes up the wanted potentials, which
    // match_iterative removes again at the start of the next pass.
    case 2: case 4:
      it.amprin = m1, it.amtrgt = m2;
      it.eresnw = it.vprhlp + it.eresfr + it.vtrhlp;
      return true;
    case 5:
      // The masses of this mode were already set in pass_energies, so just the pair energy is left
      // to fix.
      it.eresnw = it.eresfr;
      return true;
    case 8:
      it.amprin = m1, it.amtrgt = m2;
      root_search(it);
      it.p = it.pfactx * it.p0;
      s.ecmspr = std::sqrt(it.amprin * it.amprin + it.p * it.p);
      s.ecmsnu = std::sqrt(it.p * it.p + it.amtrgt * it.amtrgt);
      it.eresnw = s.eres;
      return true;
    default:
      zqabrt("NUCNUC", "UNKNOWN KITEDV");
  }
}

// The effective masses brought below the new invariant mass.
void repair_masses(Iteration& it) {
  // The masses must sum to less than the invariant mass, here by 0.002, or the pair would have no
  // momentum left in its own frame.
  const double limit = it.umonw - 0.002;
  if (it.amprin + it.amtrgt < limit) return;
  // Pass 15 gives up on the masses reached so far and restarts from two equal ones: an invariant
  // mass of 1.90 gives 0.92 each.
  if (it.iitedv == 15) {
    it.amprin = it.amtrgt = it.umonw / 2 - 0.03;
    return;
  }
  if (it.umonw - 0.003 > it.amprld + it.amtrld) {
    // If the masses of the previous pass still fit, the new ones are moved down in small steps:
    // with an old mass of 0.90, 0.95 becomes 0.945 and 0.85 becomes 0.845. The loop ends as soon
    // as the sum fits.
    auto step = [](double x, double old) { return x > old ? old + 0.9 * (x - old) : old + 1.1 * (x - old); };
    for (int pass = 0; pass < 1000 && it.amprin + it.amtrgt >= limit; ++pass)
      it.amprin = step(it.amprin, it.amprld), it.amtrgt = step(it.amtrgt, it.amtrld);
    if (it.amprin + it.amtrgt < limit) return;
  }
  // The last resort scales both masses so that their sum equals the limit.
  const double f = limit / (it.amprin + it.amtrgt);
  it.amprin *= f, it.amtrgt *= f;
}

// The new centre-of-mass state; false on a rejection.
bool new_frame(NnPair& s, Iteration& it) {
  const int k = s.kitedv;
  // Mode 4 boosts the projectile of NUCGE2, with its energy adjusted for the well, into the new
  // frame. The target energy is what remains of the invariant mass.
  if (k == 4) {
    const Nucge2& g = NUCGE2;
    const V3 p{g.pxproj, g.pyproj, g.pzproj};
    const double e = s.m1 + g.ekewll + NUCPOT.vprnuc - s.vprwll;
    s.pcms = p - (e - dot(s.eta, p) / (s.gamcm + 1)) * s.eta;
    const double pl = dot(s.eta, p) / std::max(s.etacm, 1e-30);
    s.ecmspr = e * s.gamcm - pl * s.etacm;
    const double t = pl * s.gamcm - e * s.etacm;
    it.p = std::sqrt(std::max(t * t + dot(p, p) - pl * pl, 0.0));
    s.ecmsnu = it.umonw - s.ecmspr;
  } else if (k != 8) {
    // Two-body kinematics: the invariant mass and both masses fix the energies and the common
    // momentum.
    s.ecmspr = (it.umonw * it.umonw + it.amprin * it.amprin - it.amtrgt * it.amtrgt) / (2 * it.umonw);
    s.ecmsnu = it.umonw - s.ecmspr;
    it.p = std::sqrt(std::max(s.ecmspr * s.ecmspr - it.amprin * it.amprin, 0.0));
    if (k == 9) {
      const double p0 = it.p0, c = p0 * dot(s.eta, s.dir), v = it.vprcur;
      // Solves for the factor kk that gives p0 * kk * dir - v * eta the length it.p, with dir as a
      // unit vector. No positive discriminant means no such vector, hence a rejection. This branch
      // returns before the scattering rotation below, as dir already is the final direction.
      const double delta = (p0 * it.p) * (p0 * it.p) - (c + p0 * s.etacm) * v * v * (p0 * s.etacm - c);
      if (delta <= 0) return false;
      const double kk = (v * c + std::sqrt(delta)) / (p0 * p0);
      s.pcms = (p0 * kk) * s.dir - v * s.eta;
      return true;
    }
    // The transverse part is scaled with the momentum and the rest of the length goes along eta,
    // so the vector again has length it.p.
    const double f = it.p / std::max(it.p0, 1e-30);
    const double pl = std::sqrt(std::max(it.p * it.p - f * it.pcmst * (f * it.pcmst), 0.0));
    s.pcms = f * it.ptcms + (pl / std::max(s.etacm, 1e-30)) * s.eta;
  }
  if (s.mitedv == 0) {
    s.pcms = it.p * s.dir;
    return true;
  }
  if (s.mitedv == 1) {
    // A longer momentum needs a smaller angle for the same transfer: 10 percent more turns 1 - cos
    // = 0.5 into 0.41. The clamp covers a momentum too short for the transfer, which then scatters
    // straight back. Other nonzero values of mitedv keep the angle itself.
    s.omcost = std::clamp(it.qsqcst / (2 * it.p * it.p), 0.0, 2.0);
    s.costhe = 1 - s.omcost;
    s.sinthe = std::sqrt(s.omcost * (2 - s.omcost));
  }
  s.pcms = it.p * rotate_about(s.pcms, s.sinthe, s.costhe, s.cosphi, s.sinphi);
  return true;
}

// The two nucleons on their mass shells and the mismatch of their
// potentials with the end-point ones.
void pass_energies(NnPair& s, Iteration& it, V3& p1, V3& p2) {
  // On entry s.e1 and s.e2 are energies inside the well, on exit the free on-shell ones. The
  // energies relative to the Fermi level must therefore be taken before each of them is
  // overwritten.
  p1 = s.phelpp * s.eta + s.pcms;
  const double e1 = std::sqrt(s.m1 * s.m1 + dot(p1, p1));
  it.vprcur = e1 - s.e1;
  s.efabpr = s.e1 + s.bndnuc - s.m1;
  s.e1 = it.e1shell = e1;
  it.vexfpr = share(s, it, false, s.efabpr);
  p2 = s.phelpt * s.eta - s.pcms;
  if (s.kitedv == 5) {
    it.amprin = std::sqrt(std::max(s.e1 * s.e1 - dot(p1, p1), 0.0));
    it.amtrgt = std::sqrt(std::max(s.e2 * s.e2 - dot(p2, p2), 0.0));
  }
  const double e2 = std::sqrt(s.m2 * s.m2 + dot(p2, p2));
  it.vtrcur = e2 - s.e2;
  s.efabtr = s.e2 + s.bnenrt - s.m2;
  s.e2 = it.e2shell = e2;
  it.vexftr = share(s, it, true, s.efabtr);
  const double sum = it.vexftr + it.vexfpr;
  // Rescales the shares to add up to vexfrm; when both are zero they stay zero.
  const double eratio = sum != 0 ? it.vexfrm / sum : 1.0;
  it.vexfpr *= eratio, it.vexftr *= eratio;
  it.vprhlp = it.vexfpr - nn_well(s.kindp, s.efabpr, s.ekfprj, s.isfprj);
  it.vtrhlp = it.vexftr - nn_well(s.kindt, s.efabtr, s.ekftrg, s.isftrg);
  const double a = mismatch(it.vprcur, it.vprhlp), b = mismatch(it.vtrcur, it.vtrhlp);
  // The sum of absolute values decides convergence. The signed sum can cancel between the
  // nucleons, but its sign is what the root search of mode 8 works with.
  it.rlvdff = std::abs(a) + std::abs(b);
  it.eabdff = a + b;
}

// One pass after the masses: new frame and energies; false
// on a rejection.
bool advance(NnPair& s, Iteration& it) {
  // The invariant mass follows from the new pair energy and the fixed total momentum. It must
  // exist before repair_masses can test the masses, and both before the frame is built.
  it.umonw = std::sqrt(std::max(it.eresnw * it.eresnw - s.ptres * s.ptres, 0.0));
  repair_masses(it);
  s.gamcm = it.eresnw / it.umonw;
  s.eta = (1.0 / it.umonw) * s.pres;
  s.etacm = s.ptres / it.umonw;
  if (!new_frame(s, it)) return false;
  const double ep = dot(s.eta, s.pcms);
  s.phelpp = s.ecmspr + ep / (s.gamcm + 1);
  s.e1 = s.gamcm * s.ecmspr + ep;
  s.phelpt = s.ecmsnu - ep / (s.gamcm + 1);
  s.e2 = s.gamcm * s.ecmsnu - ep;
  ++it.iitedv;
  // Keeps the accepted masses as the fallback that repair_masses steps towards in the next pass.
  it.amprld = it.amprin, it.amtrld = it.amtrgt;
  return true;
}

}  // namespace

// Repeats potentials, masses and frame until the potentials fit. The results are left in s, with
// e1 and e2 on shell on a normal end; lpauli reports a collision that failed on the way.
void match_iterative(NnPair& s) {
  Iteration it;
  set_up(s, it);
  for (;;) {
    if (s.kitedv == 2 || s.kitedv == 4 || s.kitedv == 8) s.e1 -= it.vprcur, s.e2 -= it.vtrcur;
    V3 p1, p2;
    pass_energies(s, it, p1, p2);
    if (it.iitedv == 1) {
      // Taking the implied potential off the on-shell energy gives back the well energy. Its
      // effective mass seeds the fallback for the first mass repair, and a momentum above the
      // energy rejects the pair.
      const double a = s.e1 - it.vprcur, b = s.e2 - it.vtrcur;
      const double sa = a * a - dot(p1, p1), sb = b * b - dot(p2, p2);
      if (sa < 0 || sb < 0) {
        s.lpauli = true;
        return;
      }
      it.amprld = std::sqrt(sa), it.amtrld = std::sqrt(sb);
    }
    // The earliest normal end is the third pass. Beyond pass 50 the search stops and the pair is
    // rejected, while an lpauli set earlier is kept.
    if ((it.iitedv > 2 && it.rlvdff <= 0.003) || it.iitedv > 50) {
      s.lpauli = s.lpauli || it.iitedv > 50;
      return;
    }
    if (s.kitedv == 6 || s.kitedv == 7) {
      // Damps the correction where the mismatch is large: rlvdff = 0.25 applies 0.8 of it and 1
      // applies half.
      const double g = 1.0 / (1.0 + it.rlvdff);
      s.e1 -= g * (it.vprcur - it.vprhlp);
      s.e2 -= g * (it.vtrcur - it.vtrhlp);
    }
    it.vprcur = it.vprhlp, it.vtrcur = it.vtrhlp;
    if (!masses(s, it, norm(p1), norm(p2)) || !advance(s, it)) {
      s.lpauli = true;
      return;
    }
  }
}

}  // namespace incoll

}  // namespace zqora
