// The pion optical potential: an s-wave and a p-wave term, the p-wave
// strength from the Delta(1232) propagating in the medium (Pauli-blocked
// and Fermi-broadened width with medium widths, mass shifted by the Delta
// potential and charge), a short-range correlation correction, and the
// real potential energy that gives the pion its real local momentum; and
// the pion member of the radial potential-table builders.
#include <cmath>
#include <complex>

#include "cascade/medium.h"
#include "cascade/potframe.h"
#include "cascade/setup.h"
#include "records/cmpisg.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/paprop.h"
#include "records/part.h"

namespace zqora {

namespace {

using Complex = std::complex<double>;

// GeV fm, so dividing a momentum in GeV/c by it gives a wave number in fm^-1, and its square turns
// the density terms below into GeV^2.
constexpr double kHbarc = 0.197327053;
constexpr double kFourPi = 12.566370614359172;
constexpr double kTiny = 5e-16;

constexpr double kParc0 = 1.1;  // strength factor of the p-wave resonance term
// The last entry is below -999, so cfiti takes its polynomial branch with these numbers. At 100
// MeV that gives about -0.00066 + 0.00278 + 0.00859 = 0.0107.
constexpr double kParb0i[4] = {-6.571056e-4, 2.779918e-5, 8.591045e-7, -9990};

// Centre-of-mass momentum of masses m1, m2 at invariant mass w.
double cm_momentum(double w, double m1, double m2) {
  // The factored form vanishes exactly at threshold, w = m1 + m2. Just below it the product turns
  // negative and is cut to 0, so the root gives zero momentum there, not NaN.
  const double l = (w - m1 - m2) * (w + m1 + m2) * (w - m1 + m2) * (w + m1 - m2);
  return std::sqrt(std::fmax(l, 0.0)) / (2.0 * w);
}

}  // namespace

// Splits the local density into the parts the p-wave terms need: rhopwv is linear in density,
// rhspwv quadratic. The sum rp + rn must not be zero, because deltrh divides by it; vpopio returns
// before the call when there is no matter.
PionDensities pion_densities(int jsp, int q, double rp, double rn) {
  const Cmpisg& c = CMPISG;
  PionDensities s;
  s.brhhlp = rp * c.brrein[c.ipirea(1, 1, jsp)];
  s.brhhln = rn * c.brrein[c.ipirea(1, 2, jsp)];
  s.rhopwv = 1.5 * (s.brhhlp + s.brhhln);
  // The second index of brdeou is the charge of the pion plus the first nucleon, q + 1 on a proton
  // and q on a neutron. The first index runs over the second nucleon, weighted with its own
  // density.
  s.rhspwv = 1.5 * 8.0 / 3.0 *
             (s.brhhlp * (rp * c.brdeou(1, q + 1) + rn * c.brdeou(2, q + 1)) +
              s.brhhln * (rp * c.brdeou(1, q) + rn * c.brdeou(2, q)));
  s.deltrh = (rn - rp) / (rp + rn);
  return s;
}

// Takes k in fm^-1, x as kinetic energy over pion mass and rhorel as a squared density ratio. The
// widths returned are reduced ones: the caller multiplies gam1ss by k^3 to get a width in GeV.
PionMediumWidths pion_medium_widths(double k, double x, double rhorel) {
  PionMediumWidths m;
  // The constant is 0.7^5. It keeps the quotient finite, so the factor goes to 0 at k = 0.
  const double caicrr = k * k / (k * k * k * k * k + 0.16806999999999994);
  const double caim1 = caicrr * std::fmax(-5.19 * x * x + 15.35 * x + 2.06, 0.0);
  // The parabola has its minimum at x = 6.64 / 2.12 = 3.132, where it equals 11.8615. Beyond that
  // point the minimum is held, so the fit does not rise again. Changing a coefficient means
  // recomputing both constants.
  m.caim2 = x < 3.132075471698113 ? caicrr * std::fmax(1.06 * x * x - 6.64 * x + 22.26, 0.0)
                                  : caicrr * 11.861509433962269;
  const double caim3 = caicrr * std::fmax(-13.46 * x * x + 46.17 * x - 20.34, 0.0);
  m.betim1 = std::fmin(std::fmax(0.382 * x * x - 1.322 * x + 1.466, 0.0), 1.0);
  m.betim2 = x < 2.6 ? std::fmax(0.204 * x - 0.038 * x * x + 0.613, 0.0) : std::fmin(0.0064 * x + 0.88652, 1.0);
  // The exponent is halved because rhorel is already quadratic in density. The square of rhohlp
  // used for the caim3 part is therefore rhorel^betim2.
  const double rhohlp = std::pow(rhorel, m.betim2 / 2.0);
  m.gam1qe = 0.002 * caim1 * std::pow(rhorel, m.betim1 / 2.0);
  m.gam1ss = m.gam1qe + 0.002 * (m.caim2 * rhohlp + caim3 * rhohlp * rhohlp);
  return m;
}

// par[3] selects the form: above -999 a resonance shape centred at par[2] with a momentum-cubed,
// Pauli-reduced width, otherwise a quadratic in en. placm and paulfa have no effect in the
// quadratic.
double cfiti(double en, const double par[4], double placm, double paulfa) {
  if (par[3] > -999.0) {
    const double g = par[1] * std::pow(100.0 * placm, 3) * paulfa;
    return par[0] * g / ((en - par[2]) * (en - par[2]) + g * g);
  }
  return par[0] + par[1] * en + par[2] * en * en;
}

// Returns the real potential energy in GeV, Coulomb part included. Imaginary parts are carried
// along because they change the real part through the complex division and square root, but they
// are not returned.
double vpopio(int jsp, double ekefre, double rhplcl, double rhnlcl, double vcolcl, double rlploc, double rlsloc) {
  if (NUCFLG.lpntrg()) return 0.0;
  const int ipt = CURRPT.iptcur;
  const Nucgeo& geo = NUCGEO;
  const double rhoref = std::fmax(geo.rhocen[ipt], 0.17);
  const int kp = CMPISG.jstokp[jsp];
  const int q = PAPROP.ichrge[kp];
  const double m = PAPROP.am[kp];
  const double rho = rhplcl + rhnlcl;
  const double vcoloc = q * vcolcl;
  // Without matter just the Coulomb energy is left. The return also protects the later divisions
  // by rho and by the p-wave density.
  if (rho < kTiny) return vcoloc;
  const PionDensities s = pion_densities(jsp, q, rhplcl, rhnlcl);

  // Kinematics, local Fermi gas, Pauli factor.
  const double bm = (PAPROP.am[1] + PAPROP.am[8]) / 2.0, md = PART.am[53];
  // A negative kinetic energy is treated as a pion at rest. The empirical fits below take MeV, all
  // else here is in GeV.
  const double t = std::fmax(ekefre, 0.0), tmev = 1000.0 * t;
  const double omega = m + t, p2lab = (omega - m) * (omega + m);
  // The factor is 3 pi^2 / 2, for equal numbers of protons and neutrons at total density rho. For
  // rho = 0.17 fm^-3 the Fermi momentum is 0.197 * 1.360 = 0.268 GeV/c.
  const double pfer = kHbarc * std::cbrt(14.804406601634037 * rho);
  // Mean squared momentum in a filled Fermi sphere, three fifths of the squared surface value.
  const double pfermq = 0.6 * pfer * pfer;
  const double enfer = std::sqrt(bm * bm + pfer * pfer);
  const double p1 = 1.0 + omega / bm, p2 = 1.0 + omega / (2.0 * bm);
  const double e0 = bm + omega + pfermq / (2.0 * bm);
  const double q0 = cm_momentum(std::sqrt(e0 * e0 - p2lab - pfermq), bm, m);
  // For a pion at rest both stay 0, which removes the quasi-free width and the absorptive s-wave
  // term b0ei.
  double paulfa = 0.0, qf = 0.0;
  if (p2lab > kTiny) {
    const double end0f = bm + omega + pfer * pfer / (2.0 * bm);
    const double ssqf = std::sqrt(end0f * end0f - p2lab - pfer * pfer);
    qf = cm_momentum(ssqf, bm, m);
    const double enuccm = std::sqrt(bm * bm + qf * qf);
    double mu = (end0f * enuccm - ssqf * enfer) / (qf * std::sqrt(p2lab + pfer * pfer));
    // The cosine can leave -1..1 when scattering is wholly blocked or wholly allowed. After the
    // clamp the factor runs from 0 at mu = -1 through 0.5 at mu = 0 to 1 at mu = 1.
    if (std::fabs(mu) > 1.0) mu = mu > 0 ? 1.0 : -1.0;
    paulfa = (mu * mu * mu + mu + 2.0) / 4.0;
  }

  // Delta charge and potential, in-medium invariant mass.
  const double chfact = 1.5 * ((q + 1) * s.brhhlp + q * s.brhhln) / rho;
  const double vdelt0 = 0.04 * std::exp(-q0 / 0.2) + chfact * geo.vcoucn[ipt];
  // The central density divides; a table set without one uses rhoref.
  const double rhodiv = geo.rhocen[ipt] > 0.0 ? geo.rhocen[ipt] : rhoref;
  const double dvdlta = enfer - 0.9312389069362119 - vdelt0 * s.rhopwv / rhodiv + chfact * vcolcl;
  const double end0 = bm + omega + pfermq / (2.0 * bm) - dvdlta;
  const double shftex = omega * pfermq / bm;
  const double w = std::sqrt(std::fmax(end0 * end0 - p2lab - pfermq - shftex, 0.0));
  const double placm = cm_momentum(w, bm, m);

  // Fermi broadening, free width, reduced widths.
  const double wq = w * placm / bm;
  // ga2fer is a squared width, so it is added in quadrature to the others.
  double ga2fer = 1.6 / (md * md) * wq * wq * pfer * pfer * paulfa * paulfa;
  // Below qf the squared width falls as the sixth power of momentum, the p-wave threshold
  // behaviour. This also keeps the later division by k^6 from blowing up as k goes to 0.
  if (ga2fer > 0.0 && placm < qf) ga2fer *= std::pow(placm / qf, 6);
  // Mass shift by charge: 0 for chfact = 2, rising to 0.005 GeV for chfact = -1.
  const double omd = (2.0 - chfact) / 3.0 * 0.005;
  const double mdp = md + omd;
  const double g0w = fgamgn(placm);
  if (g0w > kTiny) {
    const double x = (w * w - mdp * mdp) / (g0w + ga2fer) / md;
    const double x2 = x * x;
    // Damps the broadening away from the resonance: the factor is 1 at x = 0, 0.74 at x = 1 and
    // 0.09 at x = 2, and does not exceed 1.
    ga2fer *= (1.0 + x2) * std::exp(-x2);
  } else {
    ga2fer = 0.0;
  }
  const double k = placm / kHbarc;
  const double g0 = 0.1597666083656001 / (1.0 + std::pow(0.83 * k, 2) + std::pow(0.62 * k, 4));
  const double gf = k > kTiny ? ga2fer / std::pow(k, 6) : 0.0;
  const double gam1 = std::sqrt(g0 * g0 + gf);
  const double gam1pf = std::sqrt(paulfa * g0 * paulfa * g0 + gf);
  const double gam = std::sqrt(paulfa * g0w * paulfa * g0w + ga2fer);

  // Medium widths.
  const double ekeabs = std::sqrt(wq * wq + m * m) - m;
  const PionMediumWidths mw = pion_medium_widths(k, ekeabs / m, s.rhspwv / (rhoref * rhoref));
  const double gamass = k * k * k * mw.gam1ss;
  const double gamt = std::sqrt((gamass + gam) * (gamass + gam) + ga2fer);

  // P-wave and s-wave coefficients.
  const double g = w * w - mdp * mdp;
  const double den = g * g + gamt * gamt * mdp * mdp;
  // The real part changes sign with g. Below the resonance g is negative and c0e positive, which
  // attracts; above it the term repels.
  const double c0e = -(gam1 * kParc0 * g * mdp / den) / p1, c1e = 0.1 * c0e;
  const double c0ei = (gam1pf * kParc0 * mdp * mdp * gamt / den) / p1, c1ei = 0.1 * c0ei;
  const double c0et = -(gam1 + mw.gam1ss) * kParc0 * g * mdp / den;
  const double c0eit = (gam1pf + mw.gam1ss) * kParc0 * mdp * mdp * gamt / den;
  const double cc0ei = (c0et * c0et + c0eit * c0eit) / p2;
  const double cc0e = 0.43 * std::exp(-tmev / 100.0) / p2;
  const double b0e = -0.04 * p1, b1e = -0.3 * p1, bb0e = 0.0;
  const double b0ei = paulfa * std::fmin(cfiti(tmev, kParb0i, placm, paulfa) * p1, 0.08 * p1);
  const double b1ei = 0.0, bb0ei = 0.17 * p2;

  // P-wave strength with the correlation correction.
  const double ratio = s.rhspwv / s.rhopwv;
  // Multiplying by the ratio inside the bracket turns rhopwv into rhspwv for the cc0 terms, making
  // them quadratic in density. The deltrh term carries the pion charge, so a neutron excess acts
  // oppositely on the two charged pions and not on a neutral one.
  const Complex alpha0(kFourPi * s.rhopwv * (c0e - q * c1e * s.deltrh + cc0e * ratio),
                       kFourPi * s.rhopwv * (c0ei - q * c1ei * s.deltrh + cc0ei * ratio));
  const Complex zeta = alpha0 / 3.0;
  const double csi = 2.0943951023931953 * 0.512 * s.rhopwv;
  const Complex a = csi + zeta - 2.0 * csi * zeta, b = csi * (1.0 + zeta), c = csi * zeta;
  // Smaller root of a y^2 - b y + c = 0, written without the difference b - sqrt, which would lose
  // digits. In thin matter y tends to zeta, so alpha returns to alpha0.
  const Complex y = 2.0 * c / (b + std::sqrt(b * b - 4.0 * a * c));
  const Complex alpha = 3.0 * y / (1.0 + 0.7 * 3.0 * y);

  // S-wave and gradient terms, local momentum, optical term.
  const double hc2 = kHbarc * kHbarc;
  const Complex beta(kFourPi * rho * hc2 * (b0e - q * b1e * s.deltrh + bb0e * rho),
                     kFourPi * rho * hc2 * (b0ei - q * b1ei * s.deltrh + bb0ei * rho));
  const double grad = kFourPi * (p2 - 1.0) * hc2;
  const Complex qd(grad * ((c0e - q * c1e * s.deltrh) * rlploc + cc0e * rlsloc),
                   grad * ((c0ei - q * c1ei * s.deltrh) * rlploc + cc0ei * rlsloc));
  const double oc = omega - vcoloc;
  // The p-wave part of the optical term itself depends on the local momentum. Inserting u = -(beta
  // + qd + alpha k2) into k2 = oc^2 - m^2 - u and solving for k2 gives this quotient, so no
  // iteration is needed.
  Complex k2 = (oc * oc - m * m + beta + qd) / (1.0 - alpha);
  if (k2.real() < 0.0) k2.real(0.0);
  const Complex u = -(beta + qd + alpha * k2);
  const double h = oc * oc;
  // Repulsion beyond the available energy would make the root below imaginary; the total pion
  // energy is returned as the potential instead.
  if (u.real() > h) return omega;
  // Turns the squared-energy term into an energy shift, from (oc - uopt)^2 = oc^2 - Re u. With oc
  // = 0.3 and Re u = -0.0325 the root is 0.35 and uopt = -0.05 GeV, an attraction.
  const double uopt = oc - std::sqrt(h - u.real());
  return vcoloc + uopt;
}

namespace {
// One frame serves all calls and is bound anew at the start of each, so piovpi must not run
// concurrently with itself.
TableFrame pion_frame;
}  // namespace

void piovpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft, const double*,
            const double* rhosft, const double* radsft, const double* rlpsft, const Array<double, 1, 2>& sgrhfl) {
  TableFrame& f = pion_frame;
  f.bind(mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft, radsft, sgrhfl);
  const int ipt = CURRPT.iptcur;
  const int kprin = NUCGE3.kprin;
  const int jsp = kprin >= 1 && kprin <= 23 ? CMPISG.kptojs[kprin] : 0;
  // Code 23 is neutral and 13 positive; any other code is treated as negative, so the caller must
  // pass a pion.
  const double charge = kprin == 23 ? 0.0 : (kprin == 13 ? 1.0 : -1.0);
  f.setup(NUCGEO.bnenrg(3, ipt));
  Nucpot& p = NUCPOT;
  const bool binding = std::fabs(p.bnddff) > kTiny;
  const int irp = INCPOT.lrhfl3[ipt] ? nsfrht : 1;
  const auto potential = [&](int i) {
    // rlpsft is a flat array of two columns of mvsfbn values, while bins count from 1: hence i - 1
    // for the first column and a further mvsfbn for the second.
    const double v = vpopio(jsp, p.ekcopo, f.rhosft(i, irp, 1), f.rhosft(i, irp, 2), f.vcosft(i),
                            rlpsft[i - 1], rlpsft[i - 1 + mvsfbn]);
    // Blends the reference binding in smoothly: nothing is added at v = 0, half of bnddff at v =
    // bnddff, nearly all of it when v is much larger.
    return binding ? v + p.bnddff * v * v / (v * v + p.bnddff * p.bnddff) : v;
  };
  // The local kinetic energy of every bin is taken against the pion's own
  // reference binding (bnddff), as the potential itself is.
  for (int i = 1; i <= mrsfbn; ++i) {
    p.vptbpr[i] = potential(i);
    f.bin(i, p.bnddff);
  }
  p.vprnuc = 0.0;
  f.start_potential_region();
  const bool folding = f.folding();
  for (int i = mrsfbn + 1; i <= mvsfbn; ++i) {
    p.vptbpr[i] = potential(i);
    f.bin(i, p.bnddff);
    f.matter_edge(i);
    if (!folding) f.update_barrier(i);
  }
  // The edge potential stays 0; only the edge bin and radius are kept.
  if (!folding) INCPOT.mesfbn = mrsfbn;
  // Has to follow the assignment of mesfbn, which picks the bin whose radius becomes the effective
  // one.
  p.radeff = f.radsft(INCPOT.mesfbn);
  f.coulomb_region(charge);
  NUCGE3.ipwell = kprin == 23 ? 2 : 1;
  f.normalise();
  f.finish();
}

}  // namespace zqora
