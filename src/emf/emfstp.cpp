// Constants of every electromagnetic medium before its tables are built:
// production and energy limits, the copies of the material set-up, the
// element composition ordered for target sampling, the screening sums; then
// the data library is read and the tables of every medium are built.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "emf/emfini_steps.h"
#include "emf/emfloss.h"
#include "emf/emfset.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/dpdxcm.h"
#include "records/emfbrm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/enlssf.h"
#include "records/fstring.h"
#include "records/mulhd.h"
#include "records/thrscm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/chemsym.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kZero = 5e-16;               // a GeV value above this is set
constexpr double kTolerance = 2e-15;
constexpr double kLowestCut = 1e-6;           // lowest e+/e- production limit (GeV)
constexpr double kElectronMass = 0.00051099906;  // GeV
constexpr double kAvogadro = 0.60221367;      // 6.0221367e23 x 1e-24

// One element of the medium being set up.
struct Element {
  int mat = 0;         // element material
  double z = 0, a = 0;
  double aocmb = 0;    // atom density, per barn-cm
  double eocmb = 0;    // electron density, per barn-cm
  double rho = 0;      // partial density
  double pz = 0;       // atom fraction
  FString<2> sym;
};

// The lowest region cuts (GeV) of each medium, from the prompt medium of
// every region: e+/e- cuts above the electron mass as kinetic energies, and
// photon cuts that are set. Infinity where no region gives one.
struct RegionCuts {
  std::vector<double> ele, pho;
  RegionCuts() : ele(MXXMDE + 1, kNone), pho(MXXMDE + 1, kNone) {
    for (int r = 1; r <= ZQXMAT.nregs; ++r) {
      const int i = EMFRGN.medemf(r, 1);
      if (i < 1 || i > EMFMAT.nmdemf) continue;
      if (EMFRGN.elethr[r] > kElectronMass) ele[i] = std::min(ele[i], EMFRGN.elethr[r] - kElectronMass);
      if (EMFRGN.phothr[r] > kZero) pho[i] = std::min(pho[i], EMFRGN.phothr[r]);
    }
  }
  static constexpr double kNone = std::numeric_limits<double>::infinity();
};

void set_switches() {
  Cmpemf& c = CMPEMF;
  c.lpemf = false;
  c.lbrslf = c.lpored = c.lmigd1 = c.lmigd2 = c.lmigdp = true;
}

// The medium k whose alternate medium is i (the first in medium order), 0
// for an ordinary medium; a master numbered after its alternate is refused.
int master_of(int i) {
  for (int k = 1; k <= EMFMAT.nmdemf; ++k) {
    if (k == i || EMFMAT.malemf[k] != i) continue;
    if (k >= i) zqabrt("EMFSTP", "IMSTR>=I");
    return k;
  }
  return 0;
}

void copy_from_material(int i, int j) {
  EMFMAT.d0demf[i] = EMFSWT.gv2emf * DPDXCM.d0dpdx[j];
  EMFMAT.aipemf[i] = DPDXCM.avionp[j];
  EMFMAT.rhoemf[i] = ZQXMAT.rho[j];
  EMFMAT.rlcemf[i] = EMFMAT.rldemf[i] = MULHD.rldzqo[j];
  MULTS.fudemf[i] = MULHD.elmcsf(j, 2);
  MULTS.ztldem[i] = MULHD.ztilde(j, 2);
  MULTS.alztle[i] = MULHD.alpztl(j, 2);
  MULTS.alzt2e[i] = MULHD.alpzt2(j, 2);
}

void copy_limits_of_master(int i, int j, int k) {
  const int jk = EMFCMP.metozq[k];
  EMFSWT.t0emfp[j] = EMFSWT.t0emfp[jk];
  EMFSWT.p0emfp[j] = EMFSWT.p0emfp[jk];
  DPDXCM.tedpdx[j] = DPDXCM.tedpdx[jk];
  Emfthr& t = EMFTHR;
  t.eepmin[i] = t.eepmin[k];
  t.eepmax[i] = t.eepmax[k];
  t.thmoll[i] = t.thmoll[k];
  t.ephmin[i] = t.ephmin[k];
  t.ephmax[i] = t.ephmax[k];
  EMFBRM.thbrem[i] = EMFBRM.thbrem[k];
  EMFBRM.althbr[i] = EMFBRM.althbr[k];
  EMFMAT.lemfla[i] = EMFMAT.lemfla[k];
}

void electron_limits(int i, int j, const RegionCuts& cuts) {
  const Emfswt& s = EMFSWT;
  double t0 = s.t0emfp[j];
  if (!(t0 > kZero)) {
    t0 = THRSCM.ethrij[3] > kZero ? THRSCM.ethrij[3] : 0.0005;
    if (DPDXCM.t0dpdx[j] > kZero) t0 = std::min(t0, DPDXCM.t0dpdx[j]);
    t0 = std::min(t0, cuts.ele[i]);
  }
  t0 = std::max({t0, s.tmnemf * s.emf2gv, kLowestCut});
  EMFSWT.t0emfp[j] = t0;
  Emfthr& t = EMFTHR;
  t.eepmin[i] = opt::capped_sum(emf_units(t0), s.ameemf);
  t.eepmax[i] = opt::capped_sum(emf_units(BEAMCM.pbmmax), s.ameemf);
  DPDXCM.tedpdx[j] = t0;
  t.thmoll[i] = opt::capped_sum(opt::capped_product(2.0, t.eepmin[i] - s.ameemf), s.ameemf);
}

void photon_limits(int i, int j, const RegionCuts& cuts) {
  const Emfswt& s = EMFSWT;
  double p0 = s.p0emfp[j];
  if (!(p0 > kZero)) {
    p0 = THRSCM.ethrij[7] > kZero ? THRSCM.ethrij[7] : 0.0001;
    if (DPDXCM.t0dpdx[j] > kZero) p0 = std::min(p0, DPDXCM.t0dpdx[j] / 3.0);
    p0 = std::min(p0, cuts.pho[i]);
  }
  p0 = std::max(p0, s.pmnemf * s.emf2gv);
  EMFSWT.p0emfp[j] = p0;
  Emfthr& t = EMFTHR;
  t.ephmin[i] = emf_units(p0);
  t.ephmax[i] = emf_units(BEAMCM.pbmmax);
  EMFBRM.thbrem[i] = opt::capped_sum(s.ameemf, t.ephmin[i]);
  EMFBRM.althbr[i] = std::log(EMFBRM.thbrem[i] - s.ameemf);
  EMFMAT.lemfla[i] = ENLSSF.lanhlp[j];
}

Element element_of_material(int m) {
  Element e;
  e.mat = m;
  e.z = ZQXMAT.ztar[m];
  e.a = ZQXMAT.amss[m];
  ichsyz(static_cast<int>(std::lround(e.z)), e.sym);
  return e;
}

// The elements of material j as the material set-up stored them.
std::vector<Element> composition(int j, int first_slot) {
  std::vector<Element> el;
  const bool compound = ZQXMAT.icomp[j] > 0;
  const int n = compound ? ZQXCMP.icompl[j] : 1;
  if (n > MXEMEL) zqabrt("EMFSTP", "TOO MANY ELEMENTS IN MEDIUM");
  if (first_slot + n - 1 > MXEMSL) zqabrt("EMFSTP", "TOO MANY ELEMENT SLOTS");
  if (!compound) {
    Element e = element_of_material(j);
    e.aocmb = ZQXMAT.aocmbm[j];
    e.eocmb = ZQXMAT.eocmbm[j];
    e.rho = ZQXMAT.rho[j];
    e.pz = 1.0;
    el.push_back(e);
    return el;
  }
  double rho_sum = 0.0, pz_sum = 0.0;
  for (int c = 0; c < n; ++c) {
    const int s = ZQXMAT.icomp[j] + c;
    Element e = element_of_material(ZQXCMP.matnum[s]);
    e.aocmb = ZQXCMP.aocmbc[s];
    e.eocmb = ZQXCMP.eocmbc[s];
    e.rho = ZQXCMP.contnt[s];
    e.pz = ZQXCMP.aocmbc[s] / ZQXMAT.aocmbm[j];
    rho_sum += e.rho;
    pz_sum += e.pz;
    el.push_back(e);
  }
  if (std::fabs(rho_sum - ZQXMAT.rho[j]) > kTolerance * ZQXMAT.rho[j]) zqabrt("EMFSTP", "INVALID PARTIAL DENSITIES");
  if (std::fabs(pz_sum - 1.0) > kTolerance) zqabrt("EMFSTP", "INVALID PARTIAL NUMBERS");
  return el;
}

// The atomic numbers that composition() will give the media 1 .. nmdemf:
// the only elements whose form factors the Rayleigh sampler looks up. It
// reads the same records the same way but refuses nothing: a composition
// that composition() refuses stops the run before any look-up.
ElementSet media_elements() {
  ElementSet z;
  auto add = [&z](int m) {
    if (m < 1 || m > MXXMDF) return;
    const long iz = std::lround(ZQXMAT.ztar[m]);
    if (iz >= 1 && iz <= 100) z.set(static_cast<std::size_t>(iz));
  };
  for (int i = 1; i <= EMFMAT.nmdemf && i <= MXXMDE; ++i) {
    const int j = EMFCMP.metozq[i];
    if (j < 1 || j > MXXMDF) continue;
    if (ZQXMAT.icomp[j] <= 0) {
      add(j);
      continue;
    }
    for (int c = 0; c < ZQXCMP.icompl[j]; ++c) {
      const int s = ZQXMAT.icomp[j] + c;
      if (s <= MXCMSL) add(ZQXCMP.matnum[s]);
    }
  }
  return z;
}

// Decreasing pz Z^3.5, the first of equals first: the order in which the
// target element of an interaction is searched.
void order_for_sampling(std::vector<Element>& el) {
  for (std::size_t p = 0; p + 1 < el.size(); ++p) {
    std::size_t best = p;
    double wbest = el[p].pz * std::pow(el[p].z, 3.5);
    for (std::size_t q = p + 1; q < el.size(); ++q) {
      const double w = el[q].pz * std::pow(el[q].z, 3.5);
      if (w > wbest) {
        best = q;
        wbest = w;
      }
    }
    std::rotate(el.begin() + static_cast<long>(p), el.begin() + static_cast<long>(best),
                el.begin() + static_cast<long>(best) + 1);
  }
}

void store_elements(int i, const std::vector<Element>& el) {
  Emfcmp& c = EMFCMP;
  for (std::size_t k = 0; k < el.size(); ++k) {
    const Element& e = el[k];
    const int s = c.ic0emf[i] + static_cast<int>(k) + 1;
    c.memfmt[s] = e.mat;
    c.zetemf[s] = e.z;
    c.atwemf[s] = e.a;
    c.aocmbe[s] = e.aocmb;
    c.eocmbe[s] = e.eocmb;
    c.rhozef[s] = e.rho;
    c.pzemf[s] = e.pz;
    write_fmt(11, "('    Chem. sym. : ',A2,', Z = ',F3.0,', A = ',F9.3,', PZ = ',1P,E12.5,' , RHOZ = ',E12.5)",
              {e.sym.view(), e.z, e.a, e.pz, e.rho});
    const double aochck = e.rho * kAvogadro / e.a;
    if (std::fabs(aochck - e.aocmb) > kTolerance * e.aocmb + kTolerance) zqabrt("EMFSTP", "INVALID AOCHCK");
  }
}

// Cumulative shares of pz Z (Z + xi) for the target sampling, the cube roots
// of the atomic weights, and that of the heaviest abundant element.
void screening_sums(int i) {
  Emfcmp& c = EMFCMP;
  const int s0 = c.ic0emf[i] + 1, s1 = c.ic0emf[i] + c.iclemf[i];
  double sum = 0.0, amax = 0.0;
  for (int s = s0; s <= s1; ++s) {
    sum += c.pzemf[s] * c.zetemf[s] * (c.zetemf[s] + MULTS.fudemf[i]);
    c.sumzme[s] = sum;
    c.cnea13[s] = std::cbrt(c.atwemf[s]);
    if (c.pzemf[s] >= 0.1 / c.iclemf[i]) amax = std::max(amax, c.atwemf[s]);
  }
  for (int s = s0; s <= s1; ++s) c.sumzme[s] /= sum;
  MULTS.ae1o3e[i] = std::cbrt(amax);
}

void set_up_medium(int i, const RegionCuts& cuts) {
  const int j = EMFCMP.metozq[i];
  const int k = master_of(i);
  copy_from_material(i, j);
  if (k > 0) {
    copy_limits_of_master(i, j, k);
  } else {
    electron_limits(i, j, cuts);
    photon_limits(i, j, cuts);
  }
  Emfcmp& c = EMFCMP;
  c.ic0emf[i] = i == 1 ? 0 : c.ic0emf[i - 1] + c.iclemf[i - 1];
  std::vector<Element> el = composition(j, c.ic0emf[i] + 1);
  c.iclemf[i] = static_cast<int>(el.size());
  order_for_sampling(el);
  store_elements(i, el);
  screening_sums(i);
  if (BREANG.gmolie[i] > 0.0) BREANG.algmol[i] = std::log(BREANG.gmolie[i]);
  if (!CMPEMF.lmigd1) BREANG.accrit[i] = 0.0;
  CMPEMF.mdpmf = i;
  CMPEMF.lpemf = false;
  paistp();
}

// An alternate medium shares the e+/e- tables of its master and has no
// photon tables.
void share_master_tables(int i, int k) {
  Eleinp& e = ELEINP;
  EMFMAT.mxtbek[i] = EMFMAT.mxtbek[k];
  e.eke0[i] = e.eke0[k];
  e.eke1[i] = e.eke1[k];
  for (EmMedInt* t : {&e.ieddxt, &e.ipddxt, &e.iesigt, &e.ipsigt, &e.iebrst, &e.ipbrst, &e.ieinst, &e.ipinst,
                      &e.ieimpt, &e.ipimpt, &e.ielast, &e.ipannt})
    (*t)[i] = (*t)[k];
  Phoinp& p = PHOINP;
  p.ge0[i] = p.ge1[i] = -1e30;
  constexpr int kNoTable = -2140000000;
  EMFMAT.mxtbge[i] = kNoTable;
  for (EmMedInt* t : {&p.igsigt, &p.igcmpt, &p.igprnt, &p.igpret, &p.igrayt, &p.igphet, &p.igprmt}) (*t)[i] = kNoTable;
}

void build_tables() {
  ADDRCM.kbrbgn = ADDRCM.kblnkl + 1;
  for (int i = 1; i <= EMFMAT.nmdemf; ++i) {
    const int k = master_of(i);
    if (k > 0) {
      share_master_tables(i, k);
      continue;
    }
    CMPEMF.lpemf = false;
    CMPEMF.mdpmf = i;
    zqlemf(-1);
  }
  ADDRCM.kbrlst = ADDRCM.kblnkl;
  sgdedx_node_tables();
  write_fmt(11, "(/,1X,A,A,I8,A,/,1X,A,I8,A)",
            {"***** EMF   tabulations in blank common start at ", " location", ADDRCM.kbrbgn, " *****",
             "***** end at location", ADDRCM.kbrlst, " (I*4 addresses) *****"});
}

}  // namespace

void emfstp() {
  set_switches();
  bersel();
  rdatff(media_elements());
  const RegionCuts cuts;
  for (int i = 1; i <= EMFMAT.nmdemf; ++i) set_up_medium(i, cuts);
  rdgmxs();
  build_tables();
}

void paistp() { (void)prsuex(0.003 * EMFSWT.gv2emf, 0.5, 82, 0.0); }

}  // namespace zqora
