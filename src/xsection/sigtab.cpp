// The per-material tables of macroscopic cross sections (1/cm at the
// material's density) that transport reads at every step: for every
// material that fills a region and every transported particle the total,
// elastic, inelastic, bremsstrahlung and pair columns on one energy grid,
// with the delta-ray values the total look-up needs near the delta-ray
// threshold and maximum. Built once at START in the work area.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "dedx/dedxtab.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/brprhv.h"
#include "records/cmphnu.h"
#include "records/dpdxcm.h"
#include "records/paprop.h"
#include "records/phnccm.h"
#include "records/sgtbcm.h"
#include "records/thrscm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "transport/kaskad_services.h"
#include "xsection/photonuclear.h"

namespace zqora {

namespace {

constexpr double kTopAnchor = 11.67717041015625;       // first node of the top section (GeV)
constexpr double kRadiativeFloor = 0.6419592322744326;  // lowest brems and pair threshold (GeV)
constexpr double kClight = 2.99792458e10;               // cm/s
constexpr double kElectronMass = 0.00051099906;         // GeV
constexpr double kZero = 5e-16;                         // model values below it count as 0
constexpr int kRadiativeFirst = 55;                     // first node of the brems and pair tables

// Grid node ie (from 1): energy per nucleon and ratio to the next node, the
// energy computed afresh from its section's anchor.
struct Node {
  int ie;
  double e, r;
};
Node grid_node(int ie) {
  if (ie <= 40) return {ie, 0.0011047464076089997 * std::pow(1.1, ie - 1), 1.1};
  if (ie <= 54) return {ie, 0.05 * std::pow(1.2, ie - 41), 1.2};
  if (ie <= 67) return {ie, 0.641959232274432 * std::pow(1.25, ie - 55), 1.25};
  return {ie, kTopAnchor * std::pow(1.4, ie - 68), 1.4};
}

// State of the one tabulation pass.
struct Pass {
  double ekbeam = 0.0;  // beam energy the grid is sized on
  int nodes = 0;        // npsig3 + 67
  int dropped = 0;      // ion columns dropped from the end of every table
  int first_code = 1;   // first code of the particle loop
  std::int32_t j0 = 0;  // last word used
  PhotonuclearPoints* photonuclear = nullptr;  // the muon photonuclear points of the pass
};
Pass pass;

// Bremsstrahlung and pair production of a material.
struct Radiative {
  bool brems = false, pair = false;
};

// A particle at a grid node: kinetic energy and momentum of the whole particle.
struct Particle {
  int ij;
  double eke, pla;
};
Particle particle_at(int ij, double e) {
  const int a = std::abs(PAPROP.ibarch[ij]);
  const double eke = a < 2 ? e : a * e;
  return {ij, eke, std::sqrt(eke * (eke + 2.0 * PAPROP.am[ij]))};
}

// The value of the last model call at grid node ie, reused by the
// following particles of the same stopping-power slot at that node.
struct SlotMemory {
  int ie = 0, slot = INT_MIN;
  double value = 0.0;
};

float& word(std::int32_t pointer, int ie) { return BLNKCM.siggtt(pointer + ie); }

// --- Set-up steps -----------------------------------------------------------

// The grid reaches at least 1.4^1.5 times the beam energy.
void size_grid() {
  const Beamcm& b = BEAMCM;
  const Paprop& pp = PAPROP;
  double ekbeam = 0.0;
  if (b.ijbeam != 0) {
    const double amupmx = std::max(1, std::abs(pp.ibarch[b.ijbeam]));
    const double p = amupmx * b.pbmmax, m = pp.am[b.ijbeam];
    ekbeam = std::sqrt(p * p + m * m) - m + pp.amdisc[b.ijbeam];
    if (amupmx > 1.000000000000001) ekbeam = 2.0 * ekbeam / amupmx;
  } else {
    ekbeam = 1.2 * (std::sqrt(b.pbeam * b.pbeam + pp.am[0] * pp.am[0]) - pp.am[0]);
  }
  ekbeam = std::max(ekbeam, kTopAnchor);
  const long q = std::lround(std::log(ekbeam / kTopAnchor) / std::log(1.4));
  Sgtbcm& s = SGTBCM;
  s.npsig3 = static_cast<int>(q) + 3;
  s.eksig4 = kTopAnchor * std::pow(1.4, q + 2);
  pass.ekbeam = ekbeam;
  pass.nodes = s.npsig3 + 67;
}

// The area starts on the odd word after the last one in use.
void start_area() {
  Addrcm& ad = ADDRCM;
  const std::int32_t k = ad.kblnkl;
  pass.j0 = k % 2 == 0 ? k + 2 : k + 1;
  ad.ksgbgn = pass.j0 + 1;
  ad.kblnkl = pass.j0;
}

// The ion columns that are not transported leave every table; the
// requested heavy ion takes the generic heavy-ion slot.
void drop_ion_columns() {
  const Thrscm& t = THRSCM;
  const int iazmdp = DPDXCM.iazmdp;
  int npsgmh = 7, mpsgmh = 5;
  if (t.lhvtrn) {
    npsgmh = 6 - t.khvtrn;
    if (t.liontr && iazmdp >= 1) {
      mpsgmh = npsgmh;
      stiodp(iazmdp % 100000 / 100, iazmdp % 10000000 / 100000, iazmdp % 1000000000 / 10000000, 0);
    } else {
      mpsgmh = npsgmh + 1;
    }
  }
  Sgtbcm& s = SGTBCM;
  for (int p = 1; p <= mpsgmh; ++p)
    for (int ij = -6; ij <= 64; ++ij) {
      if (s.ijsigt[ij] == MXSGTT + 1 - p) s.ijsigt[ij] = 0;
      if (s.ijsige[ij] == MXSGTE + 1 - p) s.ijsige[ij] = 0;
      if (s.ijsigi[ij] == MXSGTI + 1 - p) s.ijsigi[ij] = 0;
      if (s.ijsigb[ij] == MXSGTB + 1 - p) s.ijsigb[ij] = 0;
    }
  pass.dropped = mpsgmh;
  pass.first_code = npsgmh - 6;
}

// The photonuclear switches; a compound's muon photonuclear request goes
// to its elements; the delta-ray values are not known yet.
void photonuclear_switches() {
  Cmphnu& c = CMPHNU;
  Zqxmat& zm = ZQXMAT;
  c.phnord = 1.0;
  c.phnexo = c.phnexo > kZero ? 1.0 : 0.0;
  if (c.phnstr > kZero) {
    c.phnstr = 1.0;
    c.phnexs = c.phnexo;
  } else {
    c.phnstr = c.phnexs = 0.0;
  }
  for (int r = 1; r <= zm.nregs; ++r) {
    const int m = zm.medzqx(r, 1);
    if (m < 1 || zm.icomp[m] < 1 || c.jflphn[m] < 1) continue;
    for (int k = zm.icomp[m]; k < zm.icomp[m] + ZQXCMP.icompl[m]; ++k) {
      const int e = ZQXCMP.matnum[k];
      c.jflphn[e] = std::max(c.jflphn[e], c.jflphn[m]);
    }
    c.jflphn[m] = -c.jflphn[m];
  }
  Sgtbcm& s = SGTBCM;
  for (int m = 1; m <= zm.nmat; ++m) {
    PHNCCM.rhphnc[m] = zm.rho[m];
    c.jflphn[m] = std::abs(c.jflphn[m]);
    for (int ib = 1; ib <= MXSGTB; ++ib) {
      s.eksdth(m, ib) = s.eksdmx(m, ib) = -1e30;
      s.sgdlmx(m, ib) = 0.0;
      s.sgdlix(m, ib) = s.sgdljx(m, ib) = s.sgdlke(m, ib) = s.sgdlie(m, ib) = s.sgdlje(m, ib) = s.sgdlme(m, ib) = 0.0f;
      s.kdltie(m, ib) = -1000000000;
      s.kdltix(m, ib) = 1000000000;
    }
  }
}

Radiative radiative_of(int m) {
  const Brprhv& b = BRPRHV;
  return {b.lhbrem[m] && pass.ekbeam > b.t0brem[m], b.lhpair[m] && pass.ekbeam > b.t0pair[m]};
}

// --- Storage of one material -----------------------------------------------------

template <class Pointers>
void allocate_kind(Pointers& k, int columns, int imat, int offset, int words) {
  for (int c = 1; c <= columns; ++c) {
    k(c, imat) = pass.j0 - offset;
    pass.j0 += words;
  }
}

void material_lines(int imat, std::int32_t first) {
  unit_write(11, "");
  unit_write(11, "");
  write_fmt(11, "(1X,'*****  Sigtab : material number ',I3,' \"',A8,'\"    *****')", {imat, CHZQXM.matnam[imat].view()});
  unit_write(11, "");
  const int j = CMPHNU.jflphn[imat];
  if (j < 0) zqstop("JFLPHN", 1);
  if (j == 0) write_fmt(11, "(1X,'*****  Muon photonuclear interac. not requested','   *****')");
  else if (j == 1) write_fmt(11, "(1X,'*****  Muon photonuclear interac. requested    ','   *****')");
  else write_fmt(11, "(1X,'*****  Muon photonuc. inter. without hadron prod.',' *****')");
  unit_write(11, "");
  write_fmt(11, "(1X,'*****  Xsec tabulations in blank common start at',' location ',I9,' *****')", {first});
  write_fmt(11, "(1X,'*****  end at location ',I9,' (I*4 addresses) for this medium *****')", {pass.j0});
}

// Columns of material imat in the layout order, the capacity test, the
// printed lines and the cleared words. The heavy ion keeps one pair column
// (never filled) where pair production is off but its column survives.
void allocate_material(int imat, const Radiative& f, bool heavy_pair, int region) {
  Sgtbcm& s = SGTBCM;
  const int n = pass.nodes, nr = s.npsig3 + 13, d = pass.dropped;
  const std::int32_t first = pass.j0;
  allocate_kind(s.ktsigt, MXSGTT - d, imat, 0, n);
  allocate_kind(s.kesigt, MXSGTE - d, imat, 0, n);
  allocate_kind(s.kisigt, MXSGTI - d, imat, 0, n);
  if (f.brems) allocate_kind(s.kbsigt, MXSGTB - d, imat, kRadiativeFirst - 1, nr);
  if (f.pair) {
    allocate_kind(s.kpsigt, MXSGTB - d, imat, kRadiativeFirst - 1, nr);
  } else if (heavy_pair && s.ijsigb[-2] != 0) {
    s.kpsigt(s.ijsigb[-2], imat) = pass.j0 - (kRadiativeFirst - 1);
    pass.j0 += nr;
  }
  ADDRCM.kblnkl = pass.j0;
  if (pass.j0 >= ADDRCM.mblnmx) {
    unit_write(11, "");
    write_fmt(11, "(1X,'***** Insufficient residual storage in blank',' common for Xsec tabulations *****')");
    write_fmt(11, "(1X,'***** ZQORA stopped in sigtab at material n. : ',I3,', region n. :',I5,' *****')",
              {imat, region});
    zqstop_error();
  }
  material_lines(imat, first + 1);
  for (std::int32_t w = first + 1; w <= pass.j0; ++w) BLNKCM.siggtt(w) = 0.0f;
}

// --- Values at one grid node ------------------------------------------------------

// Delta-ray bookkeeping of column ib in material mat: the maximum search at
// the first node, the nodes around the threshold and the maximum, and the
// delta-ray cross section at those nodes (the first particle of a shared
// column fixes each value).
void delta_rays(const Particle& p, int ib, const Node& nd, int mat) {
  Sgtbcm& s = SGTBCM;
  if (nd.ie == 1 && s.eksdth(mat, ib) < -5e29) {
    double tdelta = DPDXCM.t0dpdx[mat];
    mxsgdl(p.ij, tdelta, mat, s.eksdmx(mat, ib), s.sgdlmx(mat, ib), s.eksdth(mat, ib));
  }
  const double th = s.eksdth(mat, ib), mx = s.eksdmx(mat, ib);
  int& kie = s.kdltie(mat, ib);
  int& kix = s.kdltix(mat, ib);
  if (p.eke <= th && th < p.eke * nd.r && kie < 1) kie = nd.ie + 2;
  if (p.eke <= mx && mx < p.eke * nd.r && kix > 999999999) kix = nd.ie + 1;
  const auto fill = [&](float& v) {
    if (v < 1e-30f) v = real4(deltas(p.ij, p.eke, p.pla, mat));
  };
  if (kix == nd.ie + 1) fill(s.sgdljx(mat, ib));
  else if (kix == nd.ie) fill(s.sgdlix(mat, ib));
  if (kie == nd.ie + 1) fill(s.sgdlje(mat, ib));
  else if (kie == nd.ie) fill(s.sgdlie(mat, ib));
  else if (nd.ie == kie + 1) fill(s.sgdlke(mat, ib));
  else if (nd.ie == kie + 2) fill(s.sgdlme(mat, ib));
}

// rho / lambda of a model's interaction length, 0 where it has no cross section.
double macroscopic(double rho, double sigma, double lambda) { return sigma < kZero ? 0.0 : rho / lambda; }

// Whether element material e is a component of a compound that makes muon
// pairs: the compound's muon-pair column and the choice of its target
// element are built from the columns of its elements.
bool muon_pairs_through_compound(int e) {
  const Zqxmat& zm = ZQXMAT;
  const Zqxcmp& zc = ZQXCMP;
  for (int m = 3; m <= MXXMDF; ++m) {
    if (zm.icomp[m] < 1 || PHMPCM.ifphmp[m] < 1) continue;
    for (int k = zm.icomp[m]; k < zm.icomp[m] + zc.icompl[m]; ++k)
      if (zc.matnum[k] == e) return true;
  }
  return false;
}

// The photon's column is that of the muon pairs, where the material or a
// compound holding it asks for them; a region of the element alone reads
// it only when the element asks for them itself.
double element_elastic(const Particle& p, const Node& nd, int imat) {
  const int ip = SGTBCM.ijsige[p.ij];
  if (ip < 1 || p.ij == 12 || p.ij == 19 || THRSCM.ethrel >= nd.e * nd.r) return 0.0;
  double v = 0.0;
  if (p.ij == 7) {
    if (PHMPCM.ifphmp[imat] >= 1 || muon_pairs_through_compound(imat)) sgmupr(p.eke, imat, v);
    if (v < kZero) v = 0.0;
  } else {
    double sigma = 0.0, lambda = 0.0;
    sigelm(p.ij, imat, p.eke, p.pla, sigma, lambda);
    v = macroscopic(ZQXMAT.rho[imat], sigma, lambda);
  }
  word(SGTBCM.kesigt(ip, imat), nd.ie) = real4(v);
  return v;
}

// The photon's photonuclear value: 1.25 times the cross section (1.5625
// times at and below 12 MeV).
double photonuclear_value(double s, double eke) { return 1.25 * s * (eke <= 0.012 ? 1.25 : 1.0); }

// Division by the inelastic biasing of particle ij where material m asks for it.
double unbiased_share(int ij, int m) {
  const double b = std::fabs(PAPROP.biasin[ij]);
  return b > kZero && ZQXMAT.libsnm[m] ? b : 1.0;
}

// The photonuclear value of a muon at a node, kept for the other muon: it
// depends on the mass and the energy, not on the charge.
struct MuonMemory {
  int ie = 0;
  std::uint64_t eke_bits = 0, pla_bits = 0, mass_bits = 0;
  double value = 0.0;
};

double muon_photonuclear(const Particle& p, const Node& nd, int imat, MuonMemory& memory) {
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  const std::uint64_t e = bits(p.eke), q = bits(p.pla), m = bits(PAPROP.am[p.ij]);
  if (memory.ie == nd.ie && memory.eke_bits == e && memory.pla_bits == q && memory.mass_bits == m) return memory.value;
  double v = 0.0;
  phncvr(-p.ij, imat, p.eke, p.pla, v, pass.photonuclear);
  memory = {nd.ie, e, q, m, v};
  return v;
}

double element_inelastic(const Particle& p, const Node& nd, int imat, MuonMemory& muons) {
  const int ip = SGTBCM.ijsigi[p.ij];
  if (ip < 1 || p.ij == 12 || p.ij == 19 || THRSCM.ethrin >= nd.e * nd.r) return 0.0;
  double v = 0.0;
  if (p.ij == 7) {
    if (PHNCCM.ifphnc[imat] >= 1) {
      double s = 0.0;
      pphcho(p.eke, imat, s, false);
      if (nd.ie <= 40 && p.eke < 0.04)
        for (double f : {std::cbrt(1.1), std::cbrt(1.21)}) {
          double t = 0.0;
          pphcho(p.eke * f, imat, t, false);
          s = std::max(s, t);
        }
      v = photonuclear_value(s, p.eke);
    }
  } else if ((p.ij == 10 || p.ij == 11) && CMPHNU.jflphn[imat] > 0 && nd.e > 0.77) {
    v = muon_photonuclear(p, nd, imat, muons);
  } else {
    double sigma = 0.0, lambda = 0.0;
    siginm(p.ij, imat, p.eke, p.pla, sigma, lambda);
    v = macroscopic(ZQXMAT.rho[imat], sigma, lambda);
  }
  if (v < kZero) v = 0.0;
  v /= unbiased_share(p.ij, imat);
  word(SGTBCM.kisigt(ip, imat), nd.ie) = real4(v);
  return v;
}

// Bremsstrahlung or pair production from the model, once per stopping-power slot.
template <class Model>
double radiative_value(const Particle& p, int ie, SlotMemory& memory, Model model) {
  const int slot = DPDXCM.ijdpdx[p.ij];
  if (ie == memory.ie && slot == memory.slot) return memory.value;
  memory.ie = ie;
  memory.slot = slot;
  memory.value = model();
  return memory.value;
}

// The pair value of the last model call at a node, reused as the slot
// memory is and also by a particle of the same mass, squared charge and
// energy in another slot (the positive and negative muons, pions, kaons):
// the pair cross section of any code but the heavy ion's depends on the
// particle through those alone. A call that printed a diagnostic is not
// reused that way, so that the other particle's call prints it too.
struct PairMemory {
  SlotMemory slot;
  bool physical = false;
  std::uint64_t mass_bits = 0, eke_bits = 0;
  int charge2 = 0;
};

double pair_value(const Particle& p, int ie, PairMemory& memory, double rho, int imat) {
  const int slot = DPDXCM.ijdpdx[p.ij];
  const int charge2 = PAPROP.ichrge[p.ij] * PAPROP.ichrge[p.ij];
  const std::uint64_t mass_bits = std::bit_cast<std::uint64_t>(PAPROP.am[p.ij]);
  const std::uint64_t eke_bits = std::bit_cast<std::uint64_t>(p.eke);
  SlotMemory& m = memory.slot;
  if (ie == m.ie && slot == m.slot) return m.value;
  if (ie == m.ie && memory.physical && p.ij != -2 && mass_bits == memory.mass_bits && eke_bits == memory.eke_bits &&
      charge2 == memory.charge2) {
    m.slot = slot;
    return m.value;
  }
  const int shown = pair_diagnostics_shown();
  double sigma = 0.0;
  heapai(p.ij, imat, p.eke, sigma, BRPRHV.t0pair[imat], rho, 0);
  m = {ie, slot, sigma};
  memory.physical = p.ij != -2 && pair_diagnostics_shown() == shown;
  memory.mass_bits = mass_bits;
  memory.eke_bits = eke_bits;
  memory.charge2 = charge2;
  return sigma;
}

double radiative_threshold(const Particle& p, int imat) {
  return std::max(std::sqrt(2000.0 / ZQXMAT.ztar[imat]) * PAPROP.am[p.ij], kRadiativeFloor);
}

double element_brems(const Particle& p, int ib, const Node& nd, int imat, const Radiative& f, SlotMemory& memory) {
  if (ib < 1 || nd.ie < kRadiativeFirst || !f.brems) return 0.0;
  double v = 0.0;
  if (nd.e > radiative_threshold(p, imat)) {
    v = radiative_value(p, nd.ie, memory, [&] {
      double sigma = 0.0;
      heabre(p.ij >= 0 ? -p.ij : p.ij - 1000, imat, p.eke, sigma, BRPRHV.t0brem[imat]);
      return sigma;
    });
  }
  word(SGTBCM.kbsigt(ib, imat), nd.ie) = real4(v);
  return v;
}

double element_pair(const Particle& p, int ib, const Node& nd, int imat, const Radiative& f, PairMemory& memory) {
  const bool lhvipr = BRPRHV.lhvipr;
  if (ib < 1 || nd.ie < kRadiativeFirst || !f.pair || (p.ij == -2 && !lhvipr)) return 0.0;
  const double threshold = p.ij == -2 ? (lhvipr ? kRadiativeFloor : 1e30) : radiative_threshold(p, imat);
  double v = 0.0;
  if (nd.e > threshold) v = pair_value(p, nd.ie, memory, ZQXMAT.rho[imat], imat);
  word(SGTBCM.kpsigt(ib, imat), nd.ie) = real4(v);
  return v;
}

// The total column: the partial values, the delta rays above threshold and
// (where the tables hold decays) the inverse decay length.
void store_total(const Particle& p, const Node& nd, int mat, double partial) {
  const int ip = SGTBCM.ijsigt[p.ij];
  if (ip < 1) return;
  const Paprop& pp = PAPROP;
  const int ij = p.ij;
  double decay = 0.0;
  if (ij > 7 && ij != 24 && ij != 25 && !SGTBCM.lexdcy) {
    double l = pp.tmnlf[ij] * kClight * p.pla / pp.am[ij];
    const double b = std::fabs(pp.biasdc[ij]);
    if (pp.lbsdcy[ij]) l = std::min(l, b);
    else if (b > kZero) l *= b;
    decay = 1.0 / l;
  }
  const double delta = DPDXCM.ldelta[mat] && pp.ichrge[ij] != 0 ? deltas(ij, p.eke, p.pla, mat) : 0.0;
  word(SGTBCM.ktsigt(ip, mat), nd.ie) = real4(delta + decay + partial);
}

bool has_columns(int ij) {
  const Sgtbcm& s = SGTBCM;
  return s.ijsigt[ij] != 0 || s.ijsige[ij] != 0 || s.ijsigi[ij] != 0 || s.ijsigb[ij] != 0;
}

// --- Elements and compounds ------------------------------------------------------

// Every grid node and every particle of the loop with a column: the
// delta-ray bookkeeping of material mat, the partial values that
// partial(p, ib, nd) stores and returns summed, and the total.
template <class Partial>
void fill_material(int mat, Partial partial) {
  for (int ie = 1; ie <= pass.nodes; ++ie) {
    const Node nd = grid_node(ie);
    for (int ij = pass.first_code; ij <= 64; ++ij) {
      if (!has_columns(ij)) continue;
      const Particle p = particle_at(ij, nd.e);
      const int ib = SGTBCM.ijsigb[ij];
      if (ib != 0) delta_rays(p, ib, nd, mat);
      store_total(p, nd, mat, partial(p, ib, nd));
    }
  }
}

void fill_element(int imat, const Radiative& f) {
  SlotMemory brems;
  PairMemory pair;
  MuonMemory muons;
  fill_material(imat, [&](const Particle& p, int ib, const Node& nd) {
    double v = element_elastic(p, nd, imat);
    v += element_inelastic(p, nd, imat, muons);
    v += element_brems(p, ib, nd, imat, f, brems);
    return v + element_pair(p, ib, nd, imat, f, pair);
  });
}

void tabulate_element(int imat, const Radiative& f, bool component, int region) {
  allocate_material(imat, f, !component || BRPRHV.lhvipr, region);
  fill_element(imat, f);
}

// Sum over the components of compound m of contnt / rho of the element
// times value(element).
template <class Value>
double over_components(int m, Value value) {
  const Zqxmat& zm = ZQXMAT;
  const Zqxcmp& zc = ZQXCMP;
  double s = 0.0;
  for (int k = zm.icomp[m]; k < zm.icomp[m] + zc.icompl[m]; ++k) {
    const int e = zc.matnum[k];
    s += zc.contnt[k] / zm.rho[e] * value(e);
  }
  return s;
}

// The value of column pointer k of a component at node ie, 0 where the
// component has no such column.
double column_word(std::int32_t k, int ie) { return k == 0 ? 0.0 : word(k, ie); }

double compound_elastic(const Particle& p, const Node& nd, int m) {
  const int ip = SGTBCM.ijsige[p.ij];
  if (ip < 1) return 0.0;
  const double v = over_components(m, [&](int e) { return column_word(SGTBCM.kesigt(ip, e), nd.ie); });
  word(SGTBCM.kesigt(ip, m), nd.ie) = real4(v);
  return v;
}

double compound_inelastic(const Particle& p, const Node& nd, int m) {
  const int ip = SGTBCM.ijsigi[p.ij];
  if (ip < 1) return 0.0;
  double v = 0.0;
  if (p.ij == 7) {
    if (PHNCCM.ifphnc[m] >= 1) {
      double s = 0.0;
      pphcho(p.eke, m, s, false);
      v = photonuclear_value(s, p.eke);
    }
  } else {
    // Each element's value without its own biasing.
    v = over_components(m, [&](int e) { return unbiased_share(p.ij, e) * column_word(SGTBCM.kisigt(ip, e), nd.ie); });
  }
  v /= unbiased_share(p.ij, m);
  word(SGTBCM.kisigt(ip, m), nd.ie) = real4(v);
  return v;
}

double compound_brems(const Particle& p, int ib, const Node& nd, int m, const Radiative& f) {
  if (ib < 1 || nd.ie < kRadiativeFirst || !f.brems) return 0.0;
  double v = 0.0;
  if (nd.e > kRadiativeFloor) {
    const Brprhv& b = BRPRHV;
    const double ratio = b.t0brem[m] / p.eke;
    const double xm = b.vcr0br[m] * kElectronMass / PAPROP.am[p.ij];
    const double cm = std::log(1.0 + (xm / ratio) * (xm / ratio));
    const int slot = DPDXCM.ijdpdx[p.ij];
    v = over_components(m, [&](int e) {
      const double s = column_word(SGTBCM.kbsigt(ib, e), nd.ie);
      if (s <= kZero) return s;
      const double xe = b.vcr0br[e] * kElectronMass / PAPROP.am[p.ij];
      return s - 0.5 * b.pcbrem(slot, e) * (std::log(1.0 + (xe / ratio) * (xe / ratio)) - cm);
    });
  }
  word(SGTBCM.kbsigt(ib, m), nd.ie) = real4(v);
  return v;
}

double compound_pair(int ib, const Node& nd, int m, const Radiative& f) {
  if (ib < 1 || nd.ie < kRadiativeFirst || !f.pair) return 0.0;
  double v = 0.0;
  if (nd.e > kRadiativeFloor) v = over_components(m, [&](int e) { return column_word(SGTBCM.kpsigt(ib, e), nd.ie); });
  word(SGTBCM.kpsigt(ib, m), nd.ie) = real4(v);
  return v;
}

void tabulate_compound(int m, const Radiative& f, int region) {
  allocate_material(m, f, false, region);
  fill_material(m, [&](const Particle& p, int ib, const Node& nd) {
    double v = compound_elastic(p, nd, m);
    v += compound_inelastic(p, nd, m);
    v += compound_brems(p, ib, nd, m, f);
    return v + compound_pair(ib, nd, m, f);
  });
}

bool tabulated(int m) { return SGTBCM.ktsigt(1, m) >= 1; }

// Every material that fills a region, its elements first.
void region_pass() {
  const Zqxmat& zm = ZQXMAT;
  for (int region = 1; region <= zm.nregs; ++region) {
    const int m = zm.medzqx(region, 1);
    if (m <= 2 || tabulated(m)) continue;
    const Radiative f = radiative_of(m);
    if (zm.icomp[m] < 1) {
      tabulate_element(m, f, false, region);
      continue;
    }
    for (int k = zm.icomp[m]; k < zm.icomp[m] + ZQXCMP.icompl[m]; ++k) {
      const int e = ZQXCMP.matnum[k];
      if (e > 2 && !tabulated(e)) tabulate_element(e, f, true, region);
    }
    tabulate_compound(m, f, region);
  }
}

// The summary and the area.
void summary() {
  Addrcm& ad = ADDRCM;
  ad.ksglst = ad.kblnkl;
  unit_write(11, "");
  unit_write(11, "");
  write_fmt(11, "(1X,'***** Total,elastic,inelastic,pair,bremss.',' macroscopic cross',' sections tabulated in ',I6,"
                "' intervals *****')",
            {pass.nodes});
  unit_write(11, "");
  write_fmt(11, "(1X,'*****  Xsec tabulations in blank common start at',' location ',I9,' *****')", {ad.ksgbgn});
  write_fmt(11, "(1X,'*****  end at location ',I9,' (I*4 addresses) *****')", {ad.ksglst});
}

}  // namespace

double sigtab_node_energy(int ie) { return grid_node(ie).e; }

void sigtab() {
  Sgtbcm& s = SGTBCM;
  s.lkaosl = s.lkaon0 = s.lk0bar = s.lkshrt = false;
  pass = Pass{};
  PhotonuclearPoints points;
  pass.photonuclear = &points;
  size_grid();
  start_area();
  drop_ion_columns();
  photonuclear_switches();
  region_pass();
  pass.photonuclear = nullptr;
  summary();
  rsiodp();
}

}  // namespace zqora
