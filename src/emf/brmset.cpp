// The bremsstrahlung sampling tables of a medium: its scaled cross section
// summed over the elements on the data file's grids, the triangular bin
// tables on the grid of table energies at which the photon cut falls on a
// node of the reduced photon-energy grid (bin integrals, block totals,
// point values and power-law exponents), and their move into the work area
// per centimetre.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "emf/brems.h"
#include "emf/emfint.h"
#include "emf/emfset.h"
#include "input/optcards_util.h"
#include "records/blnkcm.h"
#include "records/emfbrm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/rslbrm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kUnfilled = -1.23456e30;
constexpr double kEmptyEta = -10.0;

// brmmem's state for the run: whether the shared grid is set, and the
// medium moved last.
bool moved_before = false;
int previous_medium = 0;

// Lines etacal has written.
long etacal_lines = 0;

double table_energy(int n) {
  const int m = CMPEMF.mdpmf;
  return (EMFBRM.thbrem[m] - EMFSWT.ameemf) / EMFBRM.aktild[n] + EMFSWT.ameemf;
}

void set_offsets() {
  Emfbrm& b = EMFBRM;
  b.indsum[0] = 0;
  b.indsum[1] = 1;
  for (int n = 2; n <= NBRBIN + 1; ++n) b.indsum[n] = b.indsum[n - 1] + n;
}

// The shared reduced photon-energy grid: the file's grid from the top down
// to node 14, then geometric with the ratio of the medium.
void set_photon_grid(int m) {
  Emfbrm& b = EMFBRM;
  for (int n = 0; n <= 14; ++n) b.aktild[n] = RSLBRM.bktild[NKTLBR - n];
  b.ebrmrt[m] = std::pow(10.0, 1.0 / 8.0);
  for (int n = 15; n <= NBRBIN; ++n) b.aktild[n] = b.aktild[n - 1] / b.ebrmrt[m];
  for (int n = 0; n <= NBRBIN; ++n) b.alktld[n] = std::log(b.aktild[n]);
  b.ebrm0[m] = (b.thbrem[m] - EMFSWT.ameemf) / b.aktild[14];
  b.albrm0[m] = std::log(b.ebrm0[m]);
  b.abrmrt[m] = std::log(b.ebrmrt[m]);
}

// Bins of block n at its energy, their sum in the block total.
void block_bins(int i0, int n, double e, double t) {
  Brmrsl& s = BRMRSL;
  const auto& a = EMFBRM.aktild;
  double sum = 0.0;
  for (int ik = 1; ik <= n; ++ik) {
    s.brrbrm[i0 + 1 + ik] = bremrm(e, t * a[ik], t * a[ik - 1]);
    sum += s.brrbrm[i0 + 1 + ik];
  }
  s.brrbrm[i0 + 1] = sum;
}

// Point values and exponents of block n; a solved exponent may replace the
// bin integral, and the block total follows it.
void block_points(int i0, int j0, int n, double e, double t) {
  Brmrsl& s = BRMRSL;
  const auto& a = EMFBRM.aktild;
  s.sigbrm[j0 + 1] = bremdt(e, t * a[0]);
  for (int jk = 1; jk <= n + 1; ++jk) {
    const int j = j0 + 1 + jk;
    s.sigbrm[j] = bremft(t * a[jk]);
    double sigtot = s.brrbrm[i0 + 1], sigpar = 0.0;
    if (jk == n + 1) {
      sigpar = bremrm(e, t * a[n + 1], t * a[n]);
      sigtot += sigpar;
    } else {
      sigpar = s.brrbrm[i0 + 1 + jk];
    }
    const double sigpa0 = sigpar, siga = s.sigbrm[j], sigb = s.sigbrm[j - 1];
    double eta = kEmptyEta;
    if (sigpar <= 1e-30 * sigtot || siga + sigb <= 0.0) {
      sigpar = 0.0;
    } else {
      etacal(t, jk, jk - 1, siga, sigb, sigtot, sigpar, eta);
    }
    if (jk <= n) {
      s.brrbrm[i0 + 1] += sigpar - sigpa0;
      s.brrbrm[i0 + 1 + jk] = sigpar;
    }
    s.expbrm[i0 + jk] = eta;
  }
}

// Whether each electron block wrote no line, with the suppression switches
// it was made with: a positron block at an energy where the two charges'
// data agree (at high energies) takes the electron block's values, which it
// would compute again one by one.
struct ElectronBlock {
  bool kept = false;
  bool migd1 = false, migd2 = false;
};

long lines_written() { return bremdt_lines() + etacal_lines; }

// Copies electron block n (bins after i1, points after j1) to the positron
// block after i0, j0.
void copy_block(int i1, int j1, int i0, int j0, int n) {
  Brmrsl& s = BRMRSL;
  for (int k = 1; k <= n + 1; ++k) s.brrbrm[i0 + k] = s.brrbrm[i1 + k];
  for (int k = 1; k <= n + 2; ++k) s.sigbrm[j0 + k] = s.sigbrm[j1 + k];
  for (int k = 1; k <= n + 1; ++k) s.expbrm[i0 + k] = s.expbrm[i1 + k];
}

bool as_electron_block(const std::vector<ElectronBlock>& electron, int n, double e) {
  if (n >= static_cast<int>(electron.size())) return false;
  const ElectronBlock& k = electron[static_cast<std::size_t>(n)];
  return k.kept && k.migd1 == CMPEMF.lmigd1 && k.migd2 == CMPEMF.lmigd2 && bremdt_charges_agree(e);
}

// The blocks of particle l, up to the first table energy above the highest
// energy of the medium.
void particle_blocks(int l, std::vector<ElectronBlock>& electron) {
  const int m = CMPEMF.mdpmf;
  Emfbrm& b = EMFBRM;
  Brmrsl& s = BRMRSL;
  CMPEMF.lposit = l == 2;
  b.ind0br(l, m) = l == 1 ? 0 : b.ind1br(1, m);
  b.jnd0br(l, m) = l == 1 ? -1 : b.jnd1br(1, m) - 1;
  b.ind1br(l, m) = b.ind0br(l, m);
  b.jnd1br(l, m) = b.jnd0br(l, m);
  for (int n = 0;; ++n) {
    if (n >= 1 && table_energy(n - 1) > EMFTHR.eepmax[m]) break;
    const int ib = b.ind0br(l, m), jb = b.jnd0br(l, m);
    const double e = table_energy(n), t = e - EMFSWT.ameemf;
    const int i0 = ib + b.indsum[n], j0 = jb + b.jndsum(n);
    if (l == 2 && as_electron_block(electron, n, e)) {
      copy_block(b.ind0br(1, m) + b.indsum[n], b.jnd0br(1, m) + b.jndsum(n), i0, j0, n);
    } else {
      const long lines = lines_written();
      block_bins(i0, n, e, t);
      block_points(i0, j0, n, e, t);
      if (l == 1) electron.push_back({bremdt_kept(e) && lines_written() == lines, CMPEMF.lmigd1, CMPEMF.lmigd2});
    }
    b.ind1br(l, m) = ib + b.indsum[n + 1];
    b.jnd1br(l, m) = jb + b.jndsum(n + 1);
    if (n >= 1) s.ibrmls = std::max(s.ibrmls, n);
  }
}

// --- The exponent of one bin -------------------------------------------------

// The search for the root of fetabr: the best point so far and the signs met.
struct EtaSearch {
  double eta_m = 0.0, f_m = 0.0, f0 = 0.0;
  bool any_positive = false, any_nonpositive = false;
  double factor = 1.5;
  double eval(double eta) {
    const double f = fetabr(eta);
    if (std::fabs(f) < std::fabs(f_m)) {
      eta_m = eta;
      f_m = f;
    }
    (f > 0.0 ? any_positive : any_nonpositive) = true;
    return f;
  }
};

struct Bracket {
  double a = 0.0, b = 0.0;
  bool found = false;
};

bool differs(double f, double g) { return (f > 0.0) != (g > 0.0); }

// One outward search stage from eta0 by factor up to limit, within the caps.
Bracket outward(EtaSearch& s, double eta0, double factor, double limit, double upper, double lower,
                double& last_positive) {
  s.factor = factor;
  for (bool first = true;; first = false) {
    eta0 *= factor;
    const double eb = std::min(eta0, upper);
    last_positive = eb;
    if (differs(s.eval(eb), s.f0)) return {first ? 0.0 : eb / factor, eb, true};
    const double ea = std::max(-eta0, lower);
    if (differs(s.eval(ea), s.f0)) return {ea, first ? 0.0 : ea / factor, true};
    if (eta0 > limit) return {};
  }
}

// The fine scan near zero after the first stage.
Bracket fine_scan(EtaSearch& s, double eta_b) {
  const double fb = fetabr(eta_b);
  for (int k = 1; k <= 20; ++k) {
    for (double sign : {1.0, -1.0}) {
      const double x = sign * 0.16 / std::pow(2.0, k);
      if (differs(s.eval(x), fb)) return {std::min(x, eta_b), std::max(x, eta_b), true};
    }
  }
  return {};
}

// The search through all its stages; an empty bracket when it gives up.
Bracket search(EtaSearch& s) {
  double last_positive = 0.0;
  Bracket br = outward(s, 1.0 / 15.0, 1.5, 60.0, 90.0, -90.0, last_positive);
  if (br.found) return br;
  br = fine_scan(s, last_positive);
  if (br.found) return br;
  for (int r = 2; r <= 7; ++r) {
    if (r <= 3) {
      const double f = std::pow(1.5, 1.0 / r), limit = 60.0 / r;
      br = outward(s, 0.1 / f, f, limit, f * limit, -f * limit, last_positive);
    } else {
      if (!s.any_nonpositive && std::fabs(s.eta_m) <= 60.0) return {};
      const double f = 1.5 + 0.2 * (r - 4), limit = (r - 3) * (25.0 * r + 20.0);
      const double upper = s.eta_m > 0.0 ? f * limit : 120.0, lower = s.eta_m > 0.0 ? -120.0 : -f * limit;
      br = outward(s, 0.2 / f, f, limit, upper, lower, last_positive);
    }
    if (br.found) return br;
  }
  return {};
}

// Regula falsi on the bracket; the residual of the result in f.
double regula_falsi(EtaSearch& s, Bracket br, double tol, double& f) {
  double fa = s.eval(br.a), fb = s.eval(br.b), eta = br.a;
  for (int step = 0; step <= 50; ++step) {
    eta = fb != fa ? br.a - fa * (br.b - br.a) / (fb - fa) : br.a;
    f = s.eval(eta);
    if (std::fabs(f) < tol) return eta;
    if (differs(f, fa)) {
      br.b = eta;
      fb = f;
    } else {
      br.a = eta;
      fa = f;
    }
  }
  return eta;
}

// The search gave up: the best point, refined, or one secant step.
void give_up(EtaSearch& s, double tol, double rprob2, double sigtot, double& sigpar, double& eta) {
  if (std::fabs(s.f_m) < tol) {
    eta = s.eta_m;
    return;
  }
  const double centre = s.eta_m, d = s.eta_m * (s.factor - 1.0);
  for (int q = 1; q <= 20; ++q) (void)s.eval(centre + d * (q - 10.5) / 18.0);
  if (std::fabs(s.f_m) < tol) {
    eta = s.eta_m;
    return;
  }
  if (std::fabs(s.f_m) < 0.1 * rprob2) {
    eta = s.eta_m;
    sigpar += s.f_m * sigtot / 2.0;
    return;
  }
  const double x0 = s.eta_m, x1 = s.eta_m == 0.0 ? 0.1 : 0.0;
  const double f0 = s.eval(x0 == 0.0 ? 0.0 : x0), f1 = s.eval(x1);
  eta = f1 != f0 ? x0 - f0 * (x1 - x0) / (f1 - f0) : x0;
  sigpar += fetabr(eta) * sigtot / 2.0;
}

}  // namespace

double fetabr(double eta) {
  Etaloc& l = ETALOC;
  const double rhoeta = std::pow(l.rhohlp, eta);
  l.rhoeta = rhoeta;
  const double g = std::fabs(eta) < 1e-4 ? l.alrho * (1.0 + eta * l.alrho / 2.0 + eta * eta * l.alrhsq / 6.0)
                                         : (rhoeta - 1.0) / eta;
  return l.aktlde * g * (l.rhohlp * l.prob1 / rhoeta + l.prob) - l.rprob2;
}

void etacal(double t, int jk, int jkm1, double siga, double sigb, double sigtot, double& sigpar, double& eta) {
  const auto& a = EMFBRM.aktild;
  for (int attempt = 1;; ++attempt) {
    if (sigtot <= 1e-16 || sigpar < 1e-30 * sigtot) {
      write_free(11, {" ** ETACAL: SIGTOT,SIGPAR,I9000,IP,IPP1", static_cast<float>(sigtot),
                      static_cast<float>(sigpar), attempt, jk, jkm1});
      ++etacal_lines;
      eta = kEmptyEta;
      sigpar = 0.0;
      return;
    }
    Etaloc& l = ETALOC;
    l.rhohlp = a[jkm1] / a[jk];
    l.alrho = std::log(l.rhohlp);
    l.alrhsq = l.alrho * l.alrho;
    l.aktlde = a[jk];
    l.prob = t * siga / sigtot;
    l.prob1 = t * sigb / sigtot;
    l.rprob2 = 2.0 * sigpar / sigtot;
    const double tol = 1e-6 * l.rprob2;
    EtaSearch s;
    s.f_m = s.f0 = fetabr(0.0);
    (s.f0 > 0.0 ? s.any_positive : s.any_nonpositive) = true;
    const Bracket br = search(s);
    if (br.found) {
      double f = 0.0;
      eta = regula_falsi(s, br, tol, f);
      sigpar += f * sigtot / 2.0;
      return;
    }
    const double d = s.f_m;
    if (attempt <= 2 && (std::fabs(d) < 0.01 * l.rprob2 || std::fabs(d) < 0.005)) {
      sigpar += 0.55 * d * sigtot;
      continue;
    }
    give_up(s, tol, l.rprob2, sigtot, sigpar, eta);
    return;
  }
}

void brmset() {
  const int m = CMPEMF.mdpmf;
  EMFBRM.lnwbrm[m] = true;
  const Emfmat& mt = EMFMAT;
  const Emfcmp& c = EMFCMP;
  const int s0 = c.ic0emf[m] + 1, s1 = c.ic0emf[m] + c.iclemf[m];
  // Mean atomic weight per atom: the multiple-scattering set-up's value,
  // or the same sum over the medium's elements where it has not run.
  double weight = mt.amsemf[m];
  if (!(weight > 0.0)) {
    weight = 0.0;
    for (int s = s0; s <= s1; ++s) weight += c.pzemf[s] * c.atwemf[s];
  }
  for (int s = s0; s <= s1; ++s) {
    const long z = std::lround(c.zetemf[s]);
    if (z < 1 || z > 100) zqabrt("BRMSET", "ELEMENT OUTSIDE Z = 1..100");
  }
  if (!(mt.rlcemf[m] > 0.0)) zqabrt("BRMSET", "NO RADIATION LENGTH");
  const double cstchi = mt.rlcemf[m] * 6.0221367e23 * mt.rhoemf[m] * 1e-27 / weight;
  Rslbrm& r = RSLBRM;
  for (int s = s0; s <= s1; ++s) bersel_element(static_cast<int>(std::lround(c.zetemf[s])));
  bremdt_forget();
  int above = 0;
  for (int j = 1; j <= NEBNBR; ++j) {
    const double t = r.emrb0 * std::pow(r.emrbrt, j - 1), e = EMFSWT.ameemf + t;
    if (e > 3.3 * EMFTHR.eepmax[m] && ++above == 6) break;
    for (int i = 1; i <= NKTLBR; ++i) {
      const double k = t * r.bktild[i];
      const double f = fcmig(e, k);
      for (int l = 1; l <= 2; ++l) {
        double sum = 0.0;
        for (int s = s0; s <= s1; ++s) {
          const int z = static_cast<int>(std::lround(c.zetemf[s]));
          sum += c.zetemf[s] * c.zetemf[s] * c.pzemf[s] * r.chitab(i, j, l, z);
        }
        r.chiusu(i, j, l) = cstchi * sum;
        r.chilpm(i, j, l) = cstchi * f * sum;
      }
    }
  }
  brmfin();
}

namespace {

// The blocks of one particle (table energies 0 .. N - 1, the last one the
// first above the highest energy of the medium) must fit the grid and,
// for both particles, the scratch tables: checked before any is built.
// Block n holds n + 1 bins and n + 2 points; the electron blocks take the
// bins 1 .. indsum(N) and the points 1 .. jndsum(N) - 1, and the positron
// blocks follow, up to bin 2 indsum(N) and point 2 jndsum(N) - 2.
bool blocks_fit(int blocks) {
  const Emfbrm& b = EMFBRM;
  return 2 * b.jndsum(blocks) - 2 <= MXBRSC && 2 * b.indsum[blocks] <= MXBRSC;
}

// The table energies are fixed ratios of the photon production cut, so the
// blocks span a fixed ratio of energies: before the stop, tell the user the
// smallest cut with which the medium's tables fit up to its highest energy.
[[noreturn]] void too_many_blocks(int m, int blocks) {
  int fit = blocks;
  while (fit > 1 && !blocks_fit(fit)) --fit;
  const double gev = EMFSWT.emf2gv;
  const double cut = (EMFBRM.thbrem[m] - EMFSWT.ameemf) * gev;
  const double top = (EMFTHR.eepmax[m] - EMFSWT.ameemf) * gev;
  const double needed = top * EMFBRM.aktild[fit - 1];
  const std::string line = " *** The bremsstrahlung tables of EMF medium n. " + std::to_string(m) + " need " +
                           std::to_string(blocks) + " table energies from its photon production cut of " +
                           opt::number_text(cut) + " GeV up to its highest e+/e- kinetic energy of " +
                           opt::number_text(top) + " GeV, more than the " + std::to_string(fit) +
                           " that fit: a photon production cut above " + opt::number_text(needed) +
                           " GeV (EMFCUT with SDUM PROD-CUT) or a lower beam energy is needed ***";
  opt::write_main_and_log({"", line});
  zqabrt("BRMFIN", "TOO MANY BREMSS. ENTRIES");
}

void check_room(int m) {
  if (table_energy(NBRBIN) <= EMFTHR.eepmax[m]) zqabrt("BRMFIN", "MAX. BREMSS ENERGY EXCEEDED");
  int blocks = 1;
  while (table_energy(blocks - 1) <= EMFTHR.eepmax[m]) ++blocks;
  if (!blocks_fit(blocks)) too_many_blocks(m, blocks);
}

}  // namespace

void brmfin() {
  set_offsets();
  Brmrsl& s = BRMRSL;
  s.ibrmls = 0;
  s.sigbrm.fill(kUnfilled);
  s.brrbrm.fill(kUnfilled);
  s.expbrm.fill(kUnfilled);
  set_photon_grid(CMPEMF.mdpmf);
  check_room(CMPEMF.mdpmf);
  // All the electron blocks come before the positron blocks: no integral
  // meets the other charge's over the same limits right before it.
  struct PointsOff {
    PointsOff() { bremdt_points(false); }
    ~PointsOff() { bremdt_points(true); }
    PointsOff(const PointsOff&) = delete;
    PointsOff& operator=(const PointsOff&) = delete;
  } off;
  std::vector<ElectronBlock> electron;
  particle_blocks(1, electron);
  particle_blocks(2, electron);
}

namespace {

[[noreturn]] void storage_exhausted(int m, int needed) {
  unit_write(11, "");
  unit_write(11, "***** Insufficient residual storage in blank common for Brems. tabulations  *****");
  write_fmt(11, "('***** Zqora stopped in Emfret for medium n. : ',I3,' *****')", {m});
  write_fmt(11, "('*****',I8,' I*4 locations available',I8,' locations needed  *****')", {ADDRCM.ktmbgn, needed});
  zqstop_error();
}

// The shared grid and offsets, and the start of the tables, at the first move.
void first_move() {
  Emfbrm& b = EMFBRM;
  const int m = CMPEMF.mdpmf;
  b.aktild[0] = 1.0;
  for (int n = 0; n <= 14; ++n) b.alktld[n] = std::log(b.aktild[n]);
  for (int n = 15; n <= NBRBIN; ++n) {
    b.aktild[n] = b.aktild[n - 1] / b.ebrmrt[m];
    b.alktld[n] = std::log(b.aktild[n]);
  }
  set_offsets();
  Addrcm& a = ADDRCM;
  a.kblnkl += a.kblnkl % 2 == 0 ? 2 : 3;
  if (a.kbrbgn < 1) a.kbrbgn = a.kblnkl + 1;
}

// The first block kept: blocks below the electron cut are dropped, except
// the two below the first one at or above it.
void dropped_offsets(int m, int& ioff, int& joff) {
  const Emfbrm& b = EMFBRM;
  const int top = BRMRSL.ibrmls;
  ioff = joff = 0;
  if (top == 0) return;
  for (int n = 1; n <= top; ++n) {
    if ((b.thbrem[m] - EMFSWT.ameemf) / b.aktild[n] >= EMFTHR.eepmin[m] - EMFSWT.ameemf) {
      if (n >= 2) {
        ioff = b.indsum[n - 2];
        joff = b.jndsum(n - 2);
      }
      return;
    }
  }
  ioff = b.indsum[top - 1];
  joff = b.jndsum(top - 1);
}

// New bases of particle l from the double index o before its tables.
void rebase(int l, int m, int o, int ioff, int joff, const int old[4]) {
  Emfbrm& b = EMFBRM;
  b.ind0br(l, m) = o - ioff;
  b.ind1br(l, m) = old[1] - old[0] + o - ioff;
  b.lnd0br(l, m) = b.ind1br(l, m) - ioff;
  b.lnd1br(l, m) = 2 * b.ind1br(l, m) - b.ind0br(l, m) - ioff;
  b.jnd0br(l, m) = b.lnd1br(l, m) - joff - 1;
  b.jnd1br(l, m) = old[3] - old[2] + b.lnd1br(l, m) - joff - 1;
}

void copy_tables(int l, int m, int ioff, int joff, const int old[4], double untfct) {
  const Emfbrm& b = EMFBRM;
  const Brmrsl& s = BRMRSL;
  for (int x = ioff + 1; x <= old[1] - old[0]; ++x) {
    BLNKCM.gmstor(b.ind0br(l, m) + x) = untfct * s.brrbrm[old[0] + x];
    BLNKCM.gmstor(b.lnd0br(l, m) + x) = s.expbrm[old[0] + x];
  }
  for (int y = joff + 2; y <= old[3] - old[2]; ++y)
    BLNKCM.gmstor(b.jnd0br(l, m) + y) = untfct * s.sigbrm[old[2] + y];
}

}  // namespace

void brmmem() {
  flush_all_units();
  Emfbrm& b = EMFBRM;
  const int m = CMPEMF.mdpmf;
  int old[2][4];
  for (int l = 1; l <= 2; ++l) {
    old[l - 1][0] = b.ind0br(l, m);
    old[l - 1][1] = b.ind1br(l, m);
    old[l - 1][2] = b.jnd0br(l, m);
    old[l - 1][3] = b.jnd1br(l, m);
  }
  if (!moved_before) {
    first_move();
    moved_before = true;
  } else if (std::fabs(b.ebrmrt[m] - b.ebrmrt[previous_medium]) > 2e-15 * b.ebrmrt[m]) {
    zqabrt("BRMMEM", "EBRMRT DIFFER");
  }
  int ioff = 0, joff = 0;
  dropped_offsets(m, ioff, joff);
  const double untfct = 1.0 / EMFMAT.rlcemf[m];
  if (BRMRSL.ibrmls > NBRBIN) zqabrt("BRMMEM", "IBRMLS!=NBRBIN");
  flush_all_units();
  b.albrm0[m] = std::log(b.ebrm0[m]);
  b.abrmrt[m] = std::log(b.ebrmrt[m]);
  const int o = (ADDRCM.kblnkl + 1) / 2;
  rebase(1, m, o, ioff, joff, old[0]);
  rebase(2, m, b.jnd1br(1, m), ioff, joff, old[1]);
  const long needed = 2L * b.jnd1br(2, m);
  if (needed >= ADDRCM.ktmbgn) storage_exhausted(m, static_cast<int>(std::min<long>(needed, 2147483647L)));
  ADDRCM.kblnkl = static_cast<int>(needed);
  copy_tables(1, m, ioff, joff, old[0], untfct);
  copy_tables(2, m, ioff, joff, old[1], untfct);
  previous_medium = m;
}

void brmmem_reset() {
  moved_before = false;
  previous_medium = 0;
}

}  // namespace zqora
