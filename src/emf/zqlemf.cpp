// The per-medium tables of the shower: a kinetic-energy grid for electrons
// and positrons and a photon-energy grid, equally spaced in ln E, and on
// them the restricted stopping powers, the non-ionising losses and the
// macroscopic cross sections of every interaction the transport samples.
#include <algorithm>
#include <array>
#include <cmath>

#include "dedx/dedx.h"
#include "emf/emfset.h"
#include "input/optcards_util.h"
#include "records/blnkcm.h"
#include "records/dpdxcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "records/phnccm.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr int kUnneeded = -1000000000;  // pointer of a non-ionising table the run does not need
constexpr double kElectronMassGev = 0.00051099906;
constexpr double kAproj = 0.0005485798990164535;  // electron mass, atomic mass units

// The medium being tabulated and its constants.
struct Medium {
  int m = 0;      // medium (mdpmf)
  int mip = 0;    // medium whose density converts the stopping power
  int mat = 0;    // its material
  double t0dlta = 0.0;  // delta-ray threshold of the material (GeV)
};

// Grid sizes of the first reservation of each medium's tables: a repeated
// build refills the same space and may not lay a larger grid.
std::array<int, MXXMDE + 1> reserved_ek{}, reserved_ge{};

Medium preamble() {
  Medium md;
  md.m = CMPEMF.mdpmf;
  md.mip = EMFMAT.malemf[md.m] >= 1 ? EMFMAT.malemf[md.m] : md.m;
  md.mat = EMFCMP.metozq[md.m];
  md.t0dlta = DPDXCM.tedpdx[md.mat];
  Cmpemf& c = CMPEMF;
  const Emfcmp& e = EMFCMP;
  c.nelpmf = e.iclemf[md.m];
  for (int k = 1; k <= c.nelpmf; ++k) {
    const int j = e.ic0emf[md.m] + k;
    c.zpemf[k] = e.zetemf[j];
    c.pzpemf[k] = e.pzemf[j];
    c.rhzpmf[k] = e.rhozef[j];
    c.wapemf[k] = e.atwemf[j];
  }
  c.fdpemf = MULTS.fudemf[md.m];
  return md;
}

void fluorescence_data() {
  if (FLUOXR.flyldk[100] <= 5e-16) fluoin();
}

// The grids are worked out in logarithms, so that no limit of any size
// overflows on the way.

// Kinetic-energy grid: at least two 3 % steps below the lowest energy,
// points spaced exactly from twice the lowest energy to the highest.
void electron_grid(int m) {
  const double lmin = std::log(EMFTHR.eepmin[m] - EMFSWT.ameemf), lmax = std::log(EMFTHR.eepmax[m] - EMFSWT.ameemf);
  const double l103 = std::log(1.03);
  const int iextra = std::max(opt::nint(-std::log(0.85) / l103) + 1, 5);
  int& mx = EMFMAT.mxtbek[m];
  mx = std::max(opt::clamped_sum(opt::nint((lmax - lmin) / l103), iextra + 1), 300);
  double lcur = (lmax - (lmin - iextra * l103)) / mx;  // ln of the point ratio
  const double lanchor = std::log(2.0) + lmin;        // twice the lowest energy
  const int nphelp = lcur != 0.0 ? opt::nint((lmax - lanchor) / lcur) : 0;
  if (nphelp == 0) zqabrt("ZQLEMF", "INVALID ELECTRON GRID");
  lcur = (lmax - lanchor) / nphelp;
  const double letbmin = lanchor - (static_cast<double>(mx) - nphelp) * lcur;
  if (letbmin > lmin - std::log(1.0609)) zqabrt("ZQLEMF", "INVALID ELECTRON GRID");
  if (letbmin > lmin + std::log(0.92)) zqabrt("ZQLEMF", "2:INVALID ELECTRON GRID");
  ELEINP.eke1[m] = 1.0 / lcur;
  ELEINP.eke0[m] = -letbmin * ELEINP.eke1[m];
}

// Photon-energy grid: 2 % steps from three steps below the photon cut.
void photon_grid(int m) {
  const double lmin = std::log(EMFTHR.ephmin[m]), lmax = std::log(EMFTHR.ephmax[m]);
  int& mx = EMFMAT.mxtbge[m];
  mx = std::max(opt::clamped_sum(opt::nint((lmax - lmin) / std::log(1.02)), 4), 300);
  const double letbmin = lmin - std::log(1.061208);
  PHOINP.ge1[m] = mx / (lmax - letbmin);
  PHOINP.ge0[m] = -letbmin * PHOINP.ge1[m];
}

void print_electron_grid(const Medium& md) {
  const double s = EMFSWT.emf2gv;
  write_fmt(11,
            "(1X,'Electron Xsecs for EMF medium # ',I5,'(',A8,')',' tabulated in ',I6,' intervals',/,1X,"
            "'Min kin. energy ',1P,G10.3,' (GeV)','Max kin. energy ',1P,G10.3,' (GeV)')",
            {md.m, CHZQXM.matnam[md.mat].view(), EMFMAT.mxtbek[md.m], (EMFTHR.eepmin[md.m] - EMFSWT.ameemf) * s,
             (EMFTHR.eepmax[md.m] - EMFSWT.ameemf) * s});
}

// A table of n + 1 values unless the pointer holds one already.
void reserve(int& p, int n) {
  if (p <= 0) p = maletb(n);
}

// The size check of a repeated build, and the size of a first one.
void check_grid_size(int pointer, std::array<int, MXXMDE + 1>& reserved, int m, int n) {
  if (pointer > 0 && n > reserved[m]) zqabrt("ZQLEMF", "GRID LARGER THAN RESERVED");
  if (pointer <= 0) reserved[m] = n;
}

void reserve_electron_tables(int m) {
  Eleinp& e = ELEINP;
  const int n = EMFMAT.mxtbek[m];
  check_grid_size(e.ieddxt[m], reserved_ek, m, n);
  reserve(e.ieddxt[m], n);
  reserve(e.ipddxt[m], n);
  const Zqgsco& g = ZQGSCO;
  struct Pair {
    bool on;
    EmMedInt *ele, *pos;
  };
  for (const Pair& q : {Pair{g.luniel, &e.iednxt, &e.ipdnxt}, Pair{g.lrniel, &e.iedrxt, &e.ipdrxt},
                        Pair{g.lredpa, &e.iedpxt, &e.ipdpxt}}) {
    if (q.on) {
      reserve((*q.ele)[m], n);
      reserve((*q.pos)[m], n);
    } else {
      (*q.ele)[m] = (*q.pos)[m] = kUnneeded;
    }
  }
  for (EmMedInt* t : {&e.iesigt, &e.ipsigt, &e.iebrst, &e.ipbrst, &e.ieinst, &e.ipinst, &e.ieimpt, &e.ipimpt,
                      &e.ielast, &e.iplast, &e.ipannt})
    reserve((*t)[m], n);
}

double& at(int p, int i) { return BLNKCM.gmstor(p + i); }

// Non-ionising losses of point i (per cm at no density factor), for the
// tables the run needs.
void non_ionising_point(const Medium& md, int i, double ekin) {
  const Zqgsco& g = ZQGSCO;
  if (!g.lniels) return;
  const Eleinp& e = ELEINP;
  const double s = EMFSWT.gv2emf;
  double snniel = 0.0, srniel = 0.0, srenuc = 0.0;
  const double nucl = dedxnu(kAproj, -1, md.mat, ekin, true, snniel, srniel, srenuc) * s;
  if (g.luniel) at(e.iednxt[md.m], i) = nucl;
  if (g.lrniel) at(e.iedrxt[md.m], i) = srniel * s;
  if (g.lredpa) at(e.iedpxt[md.m], i) = srenuc * s;
  (void)dedxnu(kAproj, 1, md.mat, ekin, true, snniel, srniel, srenuc);
  if (g.luniel) at(e.ipdnxt[md.m], i) = snniel * s;
  if (g.lrniel) at(e.ipdrxt[md.m], i) = srniel * s;
  if (g.lredpa) at(e.ipdpxt[md.m], i) = srenuc * s;
}

void electron_point(const Medium& md, int i) {
  const Eleinp& e = ELEINP;
  const Emfswt& w = EMFSWT;
  const int m = md.m;
  const double eke = std::exp((i - e.eke0[m]) / e.eke1[m]);
  const double ekin = std::max({eke * w.emf2gv, w.tmnemf * w.emf2gv, 1e-6});
  const double pla = std::sqrt(ekin * (ekin + 0.00102199812));
  const double etot = eke + w.ameemf, rho_loss = w.gv2emf * EMFMAT.rhoemf[md.mip];
  at(e.ieddxt[m], i) = brdedx(-1, etot) - dpdxre(3, ekin, md.t0dlta, md.mat, true) * rho_loss;
  at(e.ipddxt[m], i) = brdedx(1, etot) - dpdxre(4, ekin, md.t0dlta, md.mat, true) * rho_loss;
  non_ionising_point(md, i, ekin);
  const double brem = bremsg(-1, etot), prem = bremsg(1, etot);
  const double moller = deltas(3, ekin, pla, md.mat), bhabha = deltas(4, ekin, pla, md.mat);
  const double eimp = xsimpi(-1, eke), eela = xselst(-1, eke);
  const double pimp = xsimpi(1, eke), pela = xselst(1, eke);
  double sig = 0.0, mfp = 0.0;
  xsifan(ekin, md.mat, sig, mfp);
  const double ann = EMFMAT.rhoemf[m] / mfp;
  at(e.iesigt[m], i) = brem + moller + eimp + eela;
  at(e.ipsigt[m], i) = prem + bhabha + pimp + pela + ann;
  at(e.iebrst[m], i) = brem;
  at(e.ipbrst[m], i) = prem;
  at(e.ieinst[m], i) = moller;
  at(e.ipinst[m], i) = bhabha;
  at(e.ieimpt[m], i) = eimp;
  at(e.ipimpt[m], i) = pimp;
  at(e.ielast[m], i) = eela;
  at(e.iplast[m], i) = pela;
  at(e.ipannt[m], i) = ann;
}

void electron_tables(const Medium& md) {
  fluorescence_data();
  electron_grid(md.m);
  print_electron_grid(md);
  brmset();
  brmmem();
  reserve_electron_tables(md.m);
  for (int i = 0; i <= EMFMAT.mxtbek[md.m]; ++i) electron_point(md, i);
}

void photon_point(const Medium& md, int i) {
  const Phoinp& p = PHOINP;
  const int m = md.m;
  const double eke = std::exp((i - p.ge0[m]) / p.ge1[m]);
  const double ekin = eke * EMFSWT.emf2gv;
  const double nuc = xsprnc(eke), ele = xsprel(eke), ray = xsrayl(eke), pho = xsphel(eke), mu = xsprmu(eke);
  double sig = 0.0, mfp = 0.0;
  xscmpt(ekin, md.mat, sig, mfp);
  const double cmp = EMFMAT.rhoemf[m] / mfp;
  at(p.igsigt[m], i) = nuc + ele + cmp + ray + pho + mu;
  at(p.igcmpt[m], i) = cmp;
  at(p.igprnt[m], i) = nuc;
  at(p.igpret[m], i) = ele;
  at(p.igrayt[m], i) = ray;
  at(p.igphet[m], i) = pho;
  at(p.igprmt[m], i) = mu;
}

void photon_tables(const Medium& md) {
  fluorescence_data();
  photon_grid(md.m);
  Phoinp& p = PHOINP;
  const int m = md.m, n = EMFMAT.mxtbge[m];
  check_grid_size(p.igsigt[m], reserved_ge, m, n);
  for (EmMedInt* t : {&p.igsigt, &p.igcmpt, &p.igprnt, &p.igpret, &p.igphet, &p.igrayt, &p.igprmt}) reserve((*t)[m], n);
  for (int i = 0; i <= n; ++i) photon_point(md, i);
}

// The result of an analytic cross section per atom of material mmat (mb)
// and its mean free path (g/cm2), with the floor of a vanishing one.
void per_atom(double per_electron, int mmat, double& sigmmb, double& mfp) {
  sigmmb = per_electron * ZQXMAT.ztar[mmat];
  if (sigmmb <= 1e-30) {
    sigmmb = 1e-30;
    mfp = 1e30;
    return;
  }
  mfp = ZQXMAT.rho[mmat] / (ZQXMAT.aocmbm[mmat] * 0.001 * sigmmb);
}

}  // namespace

void zqlemf(int iflag) {
  const Medium md = preamble();
  if (iflag != 0) electron_tables(md);
  if (iflag > 0) return;
  photon_tables(md);
}

void xscmpt(double e, int mmat, double& sigmmb, double& cmpmfp) {
  const double k = e / kElectronMassGev, b = 1.0 + 2.0 * k, lb = std::log(b);
  const double per_electron =
      498.9346146061007 * (lb / (2.0 * k) + (1.0 + k) / (k * k * k) * (2.0 * k * (1.0 + k) / b - lb) -
                           (1.0 + 3.0 * k) / (b * b));
  per_atom(per_electron, mmat, sigmmb, cmpmfp);
}

void xsifan(double eke, int mmat, double& sigmmb, double& annmfp) {
  const double g = eke / kElectronMassGev + 1.0, s = std::sqrt((g + 1.0) * (g - 1.0));
  const double per_electron =
      249.46730730305035 / (g + 1.0) *
      ((g * g + 4.0 * g + 1.0) / ((g + 1.0) * (g - 1.0)) * std::log(g + s) - (g + 3.0) / s);
  per_atom(per_electron, mmat, sigmmb, annmfp);
}

double xselst(int iq, double) {
  CMPEMF.lposit = iq > 0;
  return 0.0;
}

double xsimpi(int iq, double) {
  CMPEMF.lposit = iq > 0;
  return 0.0;
}

double xsprmu(double egam) {
  const int mat = EMFCMP.metozq[CMPEMF.mdpmf];
  if (PHMPCM.ifphmp[mat] < 1) return 0.0;
  const double e = egam * EMFSWT.emf2gv;
  const double s = sgtels(7, e, std::log(e), mat, false);
  const double b = std::fabs(PHMPCM.biphmp[mat]);
  return b > 5e-16 ? s / b : s;
}

}  // namespace zqora
