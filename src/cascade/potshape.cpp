// The nucleon potential of one kind at a radius for the two potential
// slots, by the model family of the slot's option, and the integrands that
// wrap them for the quadratures.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "cascade/density.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncdnvp.h"
#include "records/nucdat.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucsft.h"

namespace zqora {

namespace {

// Evaluates the potential of nucleon kind i at radius r. fvposf (slot 1) and fvpesf (slot 2)
// gather the slot's parameters, and potential chooses the formula from the option's range. Several
// formulas depend on the selectors in NCDNVP, so a Selection object sets kind and slot before an
// evaluation and restores them afterwards. The integrands at the end multiply these values by a
// radial weight, while WeightedPotential collects the constants of options 400 to 499 once for
// repeated use.
constexpr double kTiny = 5e-16;
// 4 pi times 1e5; weight uses the same 1e5 without the 4 pi r^2 when lexphl is set.
constexpr double kFourPi5 = 1256637.0614359172;

// What distinguishes the two slots.
struct Slot {
  int j;        // slot number
  int option;   // |option| of the kind
  double v0, a, e;  // symmetrised Fermi depth, diffuseness, exp(-c/a)
  double rout;  // outer radius of the taper
  double pmax;  // central Fermi momentum of model 400
};

Slot slot1(int i) {
  const int t = CURRPT.iptcur;
  return {1, std::abs(INCPOT.iflgnp[i]), NUCSFT.vparvp[i], NUCSFT.aparvp(i, t), NUCSFT.expvca[i],
          NUCSFT.ravpsf(i, t), NUCSFT.pvsfmx(i, t)};
}

Slot slot2(int i) {
  const int t = CURRPT.iptcur;
  const double a = NUCPOT.eaprad(i, t);
  // Slot 1 reads its exp(-c/a) from a table, but here it is computed from the radius and
  // diffuseness, so a must not be 0.
  return {2, std::abs(INCPOT.kflgnp[i]), NUCPOT.veprad[i], a, std::exp(-NUCPOT.ecprad(i, t) / a),
          NUCPOT.ravprd[i], NUCPOT.pvrdmx(i, t)};
}

// Equals v0 sinh(c/a) / (cosh(r/a) + cosh(c/a)), which is flat at the centre. With e = 0.01 it
// gives 0.980 v0 at r = 0 and almost exactly half of v0 at r = c.
double sym_fermi(const Slot& s, int i, double r) {
  const double x = std::exp(r / s.a);
  // Only slot 1 leaves its exponential in the shared record, so a slot 2 evaluation does not
  // overwrite it.
  if (s.j == 1) NUCSFT.expvra[i] = x;
  return s.v0 * (1.0 - s.e * s.e) / ((1.0 + s.e * x) * (1.0 + s.e / x));
}

double coulomb_term(int i, double r) { return i == 1 ? fvcoul(r) : 0.0; }

// The inner form of the tapered models 400 and 500.
double tapered_inner(const Slot& s, int i, double r) {
  const int t = CURRPT.iptcur;
  if (s.option >= 500) return sym_fermi(s, i, r) - NUCSFT.bnvpsf(i, t) - coulomb_term(i, r);
  // The local Fermi momentum goes with the cube root of the density: at one eighth of the central
  // density 0.25 GeV/c becomes 0.125, and the Fermi energy falls from about 33 to 8 MeV.
  const double pf = s.pmax * cube_root(frhopn(r, i) / frhopn_centre(i));
  const double ef = std::sqrt(pf * pf + NUCDAT.amnusq[i]) - NUCDAT.amnucl[i];
  return -ef - NUCSFT.bnvpsf(i, t) - coulomb_term(i, r);
}

double tapered(const Slot& s, int i, double r) {
  const double rcut = NUCGEO.rdttnc(i, CURRPT.iptcur);
  const bool inside = s.option >= 500 ? r <= rcut : r < rcut;
  if (inside) return tapered_inner(s, i, r);
  if (r >= s.rout) return 0.0;
  // Linear descent from the value at rcut to 0 at rout: with rcut = 6 and rout = 8, r = 7 gives
  // half. The two tests above leave only rcut <= r < rout, so the divisor is positive.
  return tapered_inner(s, i, rcut) * (s.rout - r) / (s.rout - rcut);
}

// Model 600-699: the shape-consistent potential of slot j.
double shape_consistent(int j, int i, double r) {
  Ncdnvp& n = NCDNVP;
  // The other nucleon kind: 1 gives 2 and 2 gives 1.
  const int k = 3 - i;
  const double rho[3] = {0.0, frhopn(r, 1), frhopn(r, 2)};
  const double f[3] = {0.0, fscsws(r, 1), fscsws(r, 2)};
  if (std::fabs(n.rcvpsf(1, j)) <= kTiny && std::fabs(n.rcvpsf(2, j)) <= kTiny) return -f[i];
  const int save = n.jrhodn;
  // rho was read under the caller's density definition; rf needs the slot's own one, j + 6, and
  // the selector goes back before anything else uses it.
  n.jrhodn = j + 6;
  const double rf[3] = {0.0, frhopn(r, 1), frhopn(r, 2)};
  n.jrhodn = save;
  const double tt = n.rreqsf(i, j + 6) < 0.0 ? std::pow(rf[1] + rf[2], n.pcvpsf[j]) : 1.0;
  // The division by f cancels in the sum below, where f[i] * g[i] is vbarnn * tt * rf[i]; the
  // correction therefore follows the density, but f itself must not be 0.
  const double g[3] = {0.0, n.vbarnn[j] * tt * rf[1] / f[1], n.vbarnn[j] * tt * rf[2] / f[2]};
  return -(n.akvppp * f[i] * (1.0 - g[i] * n.rcvpsf(1, j)) + n.akvppn * f[k] * (1.0 - g[k] * n.rcvpsf(2, j)) +
           (rho[k] - rho[i]) * n.vpexsf[j]);
}

// Model 700 and up: the folded density-dependent potential of slot j.
double folded(int j, int i, double r) {
  Ncdnvp& n = NCDNVP;
  const int k = 3 - i, save = n.jrhodn;
  n.jrhodn = n.jrhdnf[j];
  const double rho[3] = {0.0, frhopn(r, 1), frhopn(r, 2)};
  n.jrhodn = j + 6;
  const double fo[3] = {0.0, frhopn(r, 1), frhopn(r, 2)};
  n.jrhodn = save;
  const double p = n.pcvpsf[j];
  // fsatpn falls from 1 towards 0 as its argument grows, so each folded term is weakened at high
  // density.
  const double same = n.akvppp * fo[i] * fsatpn(std::pow(n.rcvpsf(1, j) * fo[i], p));
  const double other = n.akvppn * fo[k] * fsatpn(std::pow(n.rcvpsf(2, j) * fo[k], p));
  return -(n.vbarnn[j] * (same + other) + n.vpexsf[j] * (n.bkvppp * rho[i] + n.bkvppn * rho[k]));
}

double potential(const Slot& s, int i, double r) {
  if (s.option < 400) return sym_fermi(s, i, r);
  if (s.option < 600) return tapered(s, i, r);
  if (s.option < 700) return shape_consistent(s.j, i, r);
  return folded(s.j, i, r);
}

// Saves and restores the selection members around one potential value.
class Selection {
 public:
  // jrhodn is saved though not set here, because fvpesf may switch it while the object lives and
  // relies on the destructor to bring it back.
  Selection(int i, int j) : jn_(NCDNVP.jnrhvp), jb_(NCDNVP.jbouvp), jd_(NCDNVP.jrhodn) {
    NCDNVP.jnrhvp = i;
    NCDNVP.jbouvp = j;
  }
  ~Selection() {
    NCDNVP.jnrhvp = jn_;
    NCDNVP.jbouvp = jb_;
    NCDNVP.jrhodn = jd_;
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  int jn_, jb_, jd_;
};

double weight(double r) { return CMWS.lexphl ? 1e5 : kFourPi5 * r * r; }

}  // namespace

double fsatpn(double x) {
  // The series 1 - x/2 + x^2/6 - x^3/24 replaces the quotient near 0, where 1 - exp(-x) would lose
  // digits and x = 0 would divide by zero.
  if (std::fabs(x) < 0.001) return 1.0 - (x / 2.0) * (1.0 - (x / 3.0) * (1.0 - x / 4.0));
  return (1.0 - std::exp(-x)) / x;
}

double fscsws(double r, int i) {
  const Ncdnvp& n = NCDNVP;
  const int j = n.jbouvp;
  const double a = n.vpapsf(i, j), g = n.vpcpsf(i, j) / a;
  // The same shape as sym_fermi in hyperbolic form, with parameters taken from the slot that
  // jbouvp selects.
  return n.vp0psf(i, j) * zsinh(g) / (zcosh(r / a) + zcosh(g));
}

bool slots_agree(int i) {
  // Slot 2 moves to density definition 5 under lnptun; the families from
  // 600 read members of their own slot.
  if (INCPOT.lnptun) return false;
  const Slot s1 = slot1(i), s2 = slot2(i);
  // Compares bits, so even a last-digit difference counts: agreement means identical parameters,
  // not close ones.
  const auto same = [](double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); };
  return s1.option == s2.option && s1.option < 600 && same(s1.v0, s2.v0) && same(s1.a, s2.a) && same(s1.e, s2.e) &&
         same(s1.rout, s2.rout) && same(s1.pmax, s2.pmax);
}

double fvposf(double r, int i) {
  const Selection keep(i, 1);
  return potential(slot1(i), i, r);
}

double fvpesf(double r, int i) {
  const Selection keep(i, 2);
  const int t = CURRPT.iptcur;
  const double rdttnc = NUCGEO.rdttnc(i, t);
  if (INCPOT.lnptun) {
    NCDNVP.jrhodn = 5;
    // tapered reads its cut radius from this shared table, so the entry is swapped for the
    // evaluation. Selection does not cover it; the line after the evaluation restores it, and a
    // return in between would leave the wrong radius behind.
    NUCGEO.rdttnc(i, t) = NCDNVP.rhrdsf(i, 5);
  }
  const double v = potential(slot2(i), i, r);
  NUCGEO.rdttnc(i, t) = rdttnc;
  return v;
}

double ftmrad(double r, int ip) {
  const int t = CURRPT.iptcur;
  if (!INCPOT.laprad[ip]) return 1.0;
  // Stays inside slot 1's outer radius, where a tapered potential reaches 0 and the ratio would
  // lose its meaning.
  const double rr = std::fmin(r, 0.98 * NUCSFT.ravpsf(ip, t));
  const double e = fvpesf(rr, ip), p = fvposf(rr, ip);
  // The floor of 0.001 |e| limits the ratio to 1000 in size, and the sign of p is applied
  // separately: e = -0.05 and p = -0.04 give 1.25.
  const double d = std::fmax(std::fabs(p), std::fabs(0.001 * e));
  return p >= 0.0 ? e / d : e / -d;
}

WeightedPotential::WeightedPotential(int slot, int i) : slot_(slot), i_(i), rho_(i, NCDNVP.jrhodn) {
  const Slot s = slot == 1 ? slot1(i) : slot2(i);
  // Slot 2 under lnptun reads density definition 5 and its own radius.
  if (s.option < 400 || s.option >= 500 || (slot == 2 && INCPOT.lnptun)) return;
  const int t = CURRPT.iptcur;
  // Reached only for options 400 to 499; the constants below belong to the table set current at
  // construction and must not be used after it changes.
  prepared_ = true;
  pmax_ = s.pmax;
  rout_ = s.rout;
  centre_ = frhopn_centre(i);
  b_ = NUCSFT.bnvpsf(i, t);
  mass_ = NUCDAT.amnucl[i];
  mass_sq_ = NUCDAT.amnusq[i];
  rcut_ = NUCGEO.rdttnc(i, t);
  per_length_ = CMWS.lexphl;
  if (i == 1) coulomb_.emplace();
}

double WeightedPotential::through_integrand(double r) const {
  return weight(r) * (slot_ == 1 ? fvposf(r, i_) : fvpesf(r, i_));
}

double fttmrd(double r) { return weight(r) * ftmrad(r, NUCGE3.ipwell); }
double fvvpsf(double r) { return weight(r) * fvposf(r, NUCGE3.ipwell); }
double fvvesf(double r) { return weight(r) * fvpesf(r, NUCGE3.ipwell); }
// The r^4 weight ignores lexphl, so dividing this integral by that of fvvpsf gives a mean square
// radius only while lexphl is off.
double fvqpsf(double r) { return kFourPi5 * r * r * r * r * fvposf(r, NUCGE3.ipwell); }
double fvqesf(double r) { return kFourPi5 * r * r * r * r * fvpesf(r, NUCGE3.ipwell); }

}  // namespace zqora
