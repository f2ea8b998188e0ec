// Set-up steps at START that complete what the input left open: transport
// thresholds of every particle, the derived data of every material
// (atomic weights, densities, radiation lengths, interaction lengths of
// the beam), the per-material tables and the step limits of every region,
// and the natural atomic weight of an element.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "geometry/geoinput.h"
#include "nuclear/nuclear.h"
#include "records/atffac.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/cmemfl.h"
#include "records/emfswt.h"
#include "records/global.h"
#include "records/isotop.h"
#include "records/paprop.h"
#include "records/phnccm.h"
#include "records/stepsz.h"
#include "records/thrscm.h"
#include "records/usplc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "run/outside.h"
#include "run/pending_services.h"
#include "run/run.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "optical/optical.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.93149432;          // atomic mass unit, GeV
constexpr double kAvogadro = 6.0221367e23;   // 1/mol
constexpr double kMe = 0.00051099906;        // electron mass, GeV
constexpr double kInfinite = 1e30;           // an infinite length
constexpr double kStepCosine = 0.99985196;   // sin(1.5535891151662602)

int nint(double x) { return static_cast<int>(std::lround(x)); }

bool single_element(int m) { return ZQXMAT.icomp[m] < 1; }

// Atomic mass (GeV) of (A, Z) from the mass service.
double atomic_mass(int ia, int iz) {
  int slot = 0;
  return ia * kAmu + 0.001 * exmsaz(ia, iz, false, slot);
}

// Lengths and densities of an empty material.
void make_empty(int m) {
  Zqxmat& zm = ZQXMAT;
  zm.ainlng[m] = zm.aellng[m] = zm.x0rad[m] = zm.ainnth[m] = kInfinite;
  zm.aocmbm[m] = zm.eocmbm[m] = 0.0;
}

// Atom, electron and conduction-electron densities of a single element.
void element_densities(int m) {
  Zqxmat& zm = ZQXMAT;
  const int z = nint(zm.ztar[m]);
  const int nc = z >= 1 && z <= 100 ? ISOTOP.izmetl[z] : 0;
  zm.cberho[m] = zm.imetal[m] > 0 ? zm.rho[m] * nc * kAvogadro / zm.amss[m] : 0.0;
  zm.aocmbm[m] = zm.rho[m] * kAvogadro * 1e-24 / zm.amss[m];
  zm.eocmbm[m] = zm.aocmbm[m] * zm.ztar[m];
}

// Inelastic, elastic and neutron interaction lengths (g/cm2) of element e.
struct Lengths {
  double inl, el, neu;
};

// Kinetic energy at momentum p of mass m, without overflow for any
// momentum and without cancellation at small ones.
double kinetic_energy(double p, double m) {
  const double e = std::hypot(p, m);
  return p < m ? p * p / (e + m) : e - m;
}

bool is_region_lattice_cell(int r) { return (GLOBAL.lflgeo ? iltcll(r) : iltcwr(r)) > 0; }

}  // namespace

void thrini() {
  Thrscm& th = THRSCM;
  Paprop& pp = PAPROP;
  const int jlow = static_cast<int>(std::clamp(-static_cast<long>(th.khvtrn), -6L, 65L));
  for (int j = jlow; j <= 64; ++j) {
    if (j < -2) pp.ijdisc[j] = pp.ijdisc[1];
    if (j >= -2 && j <= 0) continue;
    if (EMFSWT.lemfon && (j == 3 || j == 4 || j == 7)) continue;
    if (th.ethrij[j] <= 0.0) {
      if (j == 5 || j == 6 || j == 27 || j == 28 || j == 43 || j == 44) {
        th.ethrij[j] = th.pthrij[j] = 0.0;
      } else {
        th.ethrij[j] = th.glbthr;
        th.pthrij[j] = std::sqrt(th.ethrij[j] * (th.ethrij[j] + 2.0 * pp.am[j]));
      }
    }
  }
  for (int j = -6; j <= std::min(jlow - 1, -3); ++j) {
    th.pthrij[j] = th.pthrij[1] * pp.am[j] / pp.am[1];
    th.ethrij[j] = std::sqrt(th.pthrij[j] * th.pthrij[j] + pp.am[j] * pp.am[j]) - pp.am[j];
  }
  if (th.liontr && pp.am[-6] > 0.0) {
    th.pthrij[-2] = th.pthrij[-6] * pp.am[-2] / pp.am[-6];
    th.ethrij[-2] = std::sqrt(th.pthrij[-2] * th.pthrij[-2] + pp.am[-2] * pp.am[-2]) - pp.am[-2];
  }
  if (th.ethstr < 5e-16) th.ethstr = -1.0;
}

double dfatwg(int m) {
  if (m < 3) return 0.0;
  if (ZQXMAT.icomp[m] > 0) zqabrt("DFATWG", "COMPOUND IN DFATWG");
  const int z = nint(ZQXMAT.ztar[m]);
  if (ZQXMAT.mssnum[m] > 0) return atomic_mass(ZQXMAT.mssnum[m], z) / kAmu;
  // The natural mixture: the abundance-weighted atomic masses of the
  // element's natural isotopes. An element without natural isotopes has no
  // natural atomic weight (0 would divide every density by zero).
  if (z < 1 || z > 100) zqabrt("DFATWG", "NO NATURAL ATOMIC WEIGHT FOR THE Z OF MATERIAL " + std::to_string(m));
  const Isotop& t = ISOTOP;
  if (t.isondx(1, z) < 1 || t.isondx(2, z) < t.isondx(1, z))
    zqabrt("DFATWG", "NO NATURAL ISOTOPES FOR THE Z OF MATERIAL " + std::to_string(m));
  double sum = 0.0;
  for (int k = t.isondx(1, z); k <= t.isondx(2, z); ++k) sum += t.abuiso[k] * atomic_mass(t.isomnm[k], z);
  return sum / kAmu;
}

void mtprin() {
  Zqxmat& zm = ZQXMAT;
  Zqxcmp& zc = ZQXCMP;
  const Paprop& pp = PAPROP;
  Thrscm& th = THRSCM;

  // Reference projectile and the neutron at the low-energy limit.
  int ijr = BEAMCM.ijbeam;
  double pr = BEAMCM.pbeam;
  if (BEAMCM.lrdbea) {
    ijr = 7;
    pr = kMe;
  }
  const double tr = kinetic_energy(pr, pp.am[ijr]);
  const double en = std::max(th.ethrij[8], th.ennmax);
  th.pthneu = std::sqrt(en * (en + 2.0 * pp.am[8]));
  const bool no_interactions = ijr == -1 || ijr == 0;
  // The radiation lengths need the per-element screening constants: their
  // start-up values until the electromagnetic set-up fills them.
  if (ATFFAC.alradz[1] <= 0.0) atffac_screening_startup();

  // Atomic weights of the elements.
  for (int m = 3; m <= zm.nmat; ++m) {
    if (!single_element(m) || zm.ztar[m] < 1.0) continue;
    const double a = dfatwg(m);
    if (zm.amss[m] < 5e-16) {
      zm.amss[m] = a;
    } else if (std::fabs(zm.amss[m] - a) > 0.01 * a) {
      write_fmt(11, "(/,' *** Material ',A8,'(# ',I6,') input atomic weight ',F7.2,' differs from computed ',F7.2,' ***')",
                {CHZQXM.matnam[m].view(), m, zm.amss[m], a});
    }
  }

  const auto lengths = [&](int e) {
    Lengths l{kInfinite, kInfinite, kInfinite};
    double sine = 0.0, si = 0.0;
    if (!no_interactions) {
      siginm(ijr, e, tr, pr, sine, l.inl);
      sigelm(ijr, e, tr, pr, si, l.el);
    }
    siginm(8, e, en, th.pthneu, sine, l.neu);
    return l;
  };
  const bool photon = ijr == 7;

  for (int m = 3; m <= zm.nmat; ++m) {
    if (zm.rho[m] <= 1e-10 || (single_element(m) && zm.ztar[m] < 1.0)) {
      make_empty(m);
      continue;
    }
    if (single_element(m)) {
      const Lengths l = lengths(m);
      if (no_interactions) {
        zm.ainlng[m] = zm.aellng[m] = kInfinite;
      } else {
        if (photon && PHNCCM.ifphnc[m] > 0) {
          double sig = 0.0;
          pphcho(tr, m, sig, false);
          zm.ainlng[m] = sig <= 5e-16 ? kInfinite : 1.0 / sig;
        } else {
          zm.ainlng[m] = l.inl / zm.rho[m];
        }
        zm.aellng[m] = l.el / zm.rho[m];
      }
      zm.ainnth[m] = l.neu / zm.rho[m];
      if (zm.x0rad[m] < 1e-30) zm.x0rad[m] = zqrdln(m, false);
      element_densities(m);
      zm.ztarem[m] = zm.ztar[m];
      zm.amssem[m] = zm.amss[m];
      continue;
    }

    // Compound: sums over the components.
    const int c0 = zm.icomp[m], c1 = c0 + zc.icompl[m] - 1;
    const double tiny = std::nextafter(1e-30, 0.0);
    double sinl = 0.0, sel = 0.0, sneu = 0.0, sc = 0.0, sca = 0.0, scaz = 0.0;
    for (int i = c0; i <= c1; ++i) {
      const int e = zc.matnum[i];
      const double c = zc.contnt[i];
      const Lengths l = lengths(e);
      if (!no_interactions) {
        sinl += c / l.inl;
        sel += c / l.el;
      }
      sneu += c / l.neu;
      sc += c;
      sca += c / zm.amss[e];
      scaz += c / zm.amss[e] * zm.ztar[e];
    }
    if (no_interactions) sinl = sel = tiny;
    if (photon && PHNCCM.ifphnc[m] > 0) {
      double sig = 0.0;
      pphcho(tr, m, sig, false);
      sinl = sig <= 5e-16 ? 1e-30 : sig;
    }
    zm.ainlng[m] = sinl > 0.0 ? 1.0 / sinl : kInfinite;
    zm.aellng[m] = sel > 0.0 ? 1.0 / sel : kInfinite;
    zm.ainnth[m] = sneu > 0.0 ? 1.0 / sneu : kInfinite;
    if (sca > 0.0) {
      zm.amss[m] = sc / sca;
      zm.ztar[m] = scaz / sca;
    }

    zm.aocmbm[m] = zm.eocmbm[m] = zm.cberho[m] = 0.0;
    const bool x0_given = zm.x0rad[m] >= 1e-30;
    double s = 0.0, r = 0.0;
    for (int i = c0; i <= c1; ++i) {
      const int e = zc.matnum[i];
      const double c = zc.contnt[i];
      if (zm.aocmbm[e] < 5e-16) element_densities(e);
      if (zc.aocmbc[i] > 0.0) {
        const double x0 = zqrdln(e, false) * zm.aocmbm[e] / zc.aocmbc[i];
        if (!x0_given) s += 1.0 / x0;
        r += 1.0 / (x0 * (zm.ztar[e] + 1.2));
      }
      zm.aocmbm[m] += zc.aocmbc[i];
      zm.eocmbm[m] += zc.eocmbc[i];
      const int ze = nint(zm.ztar[e]);
      const int nc = ze >= 1 && ze <= 100 ? ISOTOP.izmetl[ze] : 0;
      zm.cberho[m] += c * nc * kAvogadro / zm.amss[e];
    }
    if (!x0_given) zm.x0rad[m] = s > 0.0 ? 1.0 / s : kInfinite;
    zm.ztarem[m] = r > 0.0 ? 1.0 / (r * zm.x0rad[m]) - 1.2 : zm.ztar[m];
    const double x0unit = zqrdln(m, true);
    zm.amssem[m] = x0unit > 0.0 ? zm.x0rad[m] / x0unit : zm.amss[m];
  }
  for (int m = 1; m <= 2; ++m) make_empty(m);
}

void fuflin() {
  Usplc& us = USPLC;
  Zqxmat& zm = ZQXMAT;
  if (!us.lhsnsc && !us.lhsnth) us.nhsnsc = 1;
  if (!us.lesnsc && !us.lesnth) us.nesnsc = 1;
  for (int m = 1; m <= 2; ++m) us.mhsnsc[m] = us.mesnsc[m] = PHNCCM.ifphnc[m] = 0;
  for (int m = 3; m <= MXXMDF; ++m) {
    if (us.mhsnsc[m] < 0) us.mhsnsc[m] = us.nhsnsc;
    if (us.mesnsc[m] < 0) us.mesnsc[m] = us.nesnsc;
  }
  for (int m = 3; m <= zm.nmat; ++m) {
    if (EMFSWT.lemfon && PHNCCM.ifphnc[m] >= 1) EMFSWT.lemfph = false;
    else PHNCCM.ifphnc[m] = 0;
  }

  dpdx();
  sigtab();
  stopph();

  // Step limits of every region.
  if (ADDRCM.ksmbgn <= 0 || ADDRCM.ksxbgn <= 0) return;
  for (int r = 1; r <= zm.nregs; ++r) {
    double& stepmn = BLNKCM.gmstor(STEPSZ.ismbgn + r);
    double& stepmx = BLNKCM.gmstor(STEPSZ.isxbgn + r);
    const double amn = std::fabs(stepmn);
    // A region with a field, magnetic or electric: 10 cm unless asked otherwise.
    if (CMEMFL.lmgfon(r, 1) || CMEMFL.lmgfon(r, 2) || CMEMFL.lelfon(r, 1) || CMEMFL.lelfon(r, 2)) {
      if (stepmx <= 0.0) stepmx = std::max(2.0 * amn, 10.0);
      else if (stepmx < amn) stepmx = 1.5 * amn;
      stepmx *= kStepCosine;
    } else if (is_region_lattice_cell(r)) {
      continue;
    } else {
      if (stepmx <= 0.0) stepmx = std::max(2.0 * stepmn, 100000.0);
      else if (stepmx < amn) stepmx = 1.5 * amn;
      stepmx *= kStepCosine;
    }
  }
}

}  // namespace zqora
