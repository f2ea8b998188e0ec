// Electromagnetic initialisation at START, when the shower is on: the media
// constants and tables, the region cuts and biasing in MeV, the fluorescence
// and multiple-scattering options and the step tables of each medium, then
// the media summary, the shell data, the release of the temporary work area
// and the region table.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dedx/dedx.h"
#include "emf/emfini_steps.h"
#include "emf/emfset.h"
#include "records/blnkcm.h"
#include "records/emfbcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/enlssf.h"
#include "records/fluoxr.h"
#include "records/mgddcm.h"
#include "records/usplc.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kZero = 5e-16;
constexpr double kElectronMass = 0.00051099906;  // GeV
constexpr int kFluoBit = 1 << 30;                // fluorescence part of mulflg

// State kept between the steps of one initialisation.
struct State {
  int ktmsav = 0;      // lower edge of the temporary area at the start
  bool lcut = false;   // some region has a user cut or leading-particle biasing
  bool lxflfi = true;  // the fluorescence data still have to be read
  bool lcmdpi = true;  // the Compton profiles still have to be read
  std::vector<double> fraction = std::vector<double>(MXXMDE + 1, 0.0);
};

void prepare(State& st) {
  st.ktmsav = ADDRCM.ktmbgn;
  Zqgsco& g = ZQGSCO;
  if (g.lbnflx || g.ltrflx || MGDDCM.lddraw || EMFSWT.lemfph || EMFSWT.lemfeh) g.lfluxe = true;
  EMFMAT.ilvlem = ENLSSF.ilvlhl;
  EMFMAT.neremf = ENLSSF.nerhlp;
  EMFMAT.nkdgem = ENLSSF.nkdghl;
  CMPEMF.lpmffe = CMPEMF.lpmffg = CMPEMF.lpemf = false;
}

// The user hook sees the region's shower cuts and leading-particle settings
// (GeV) and may change them; the other settings it receives are neutral.
void user_region_settings(int r, double& elecut, double& gamcut, int& lpemf, double& elpemf, double& plpemf) {
  double rrhadr = 1.0, pnonan = 0.0, fdowsc = 1.0, wwlow = 0.0, wwhig = 0.0, wwmul = 1.0, exptr = 0.0;
  int imphad = 10000, implow = 10000, impemf = 10000, igcuto = 0, ignona = 0, igdwsc = 0, jwshpp = 0;
  ubsset(r, rrhadr, imphad, implow, impemf, igcuto, ignona, pnonan, igdwsc, fdowsc, jwshpp, wwlow, wwhig, wwmul, exptr,
         elecut, gamcut, lpemf, elpemf, plpemf);
}

// A cut in GeV to MeV, or the global default for a region with a medium.
void cut_to_mev(double& cut, double global, bool has_medium, bool& lcut) {
  if (cut > 0.0) {
    lcut = true;
    cut = emf_units(cut);
  } else if (has_medium) {
    cut = emf_units(global);
  }
}

void region_cuts(State& st) {
  Emfrgn& g = EMFRGN;
  Emfbcm& b = EMFBCM;
  for (int r = 1; r <= ZQXMAT.nregs; ++r) {
    double elecut = g.elethr[r], gamcut = g.phothr[r];
    user_region_settings(r, elecut, gamcut, b.lpbemf[r], b.ethlpb[r], b.pthlpb[r]);
    if (elecut < -kZero) elecut = kElectronMass - elecut;
    g.elethr[r] = elecut;
    g.phothr[r] = gamcut;
    const bool has_medium = g.medemf(r, 1) != 0;
    cut_to_mev(g.elethr[r], EMFSWT.emfeth, has_medium, st.lcut);
    cut_to_mev(g.phothr[r], EMFSWT.emfpth, has_medium, st.lcut);
    b.ethlpb[r] = emf_units(b.ethlpb[r]);
    b.pthlpb[r] = emf_units(b.pthlpb[r]);
    if (b.lpbemf[r] > 0) st.lcut = true;
  }
}

void single_scattering_options() {
  Usplc& u = USPLC;
  if (u.lesnsc) {
    u.atmne = 6.695178974395889;
    u.btmne = 3.0;
  }
  if (u.lesnth) u.atmxe = 1.0;
}

void cuts_at_least_the_limits() {
  Emfrgn& g = EMFRGN;
  for (int r = 1; r <= g.nrgemf; ++r) {
    const int md = g.medemf(r, 1);
    if (md >= 1 && md <= EMFMAT.nmdemf) {
      g.elethr[r] = std::max(g.elethr[r], EMFTHR.eepmin[md]);
      g.phothr[r] = std::max(g.phothr[r], EMFTHR.ephmin[md]);
    } else if (md == 0) {
      g.elethr[r] = g.phothr[r] = 0.0;
    }
  }
}

// The nearest integer below x + 1 of a grid index, held in the int range.
int grid_index(double x) {
  constexpr double big = std::numeric_limits<int>::max() - 1.0;
  if (!(x > -big)) return -std::numeric_limits<int>::max();
  if (x > big) return std::numeric_limits<int>::max();
  return static_cast<int>(x) + 1;
}

// The largest K edge (MeV) of the elements of medium j, 0 when none is positive.
double highest_k_edge(int j) {
  double ek = 0.0;
  for (int s = EMFCMP.ic0emf[j] + 1; s <= EMFCMP.ic0emf[j] + EMFCMP.iclemf[j]; ++s) {
    const int z = static_cast<int>(std::lround(EMFCMP.zetemf[s]));
    if (z < 1 || z > 100) continue;
    ek = std::max(ek, FLUOXR.eiedge[FLUOXR.nflndx(2, z - 1) + 1]);
  }
  return ek;
}

void fluorescence_option(int j, int n, State& st) {
  Emfmat& e = EMFMAT;
  if (ZQXMAT.mulflg[n] < kFluoBit) {
    e.lxfluo[j] = false;
    e.iekedg[j] = 0;
    return;
  }
  if (st.lxflfi) {
    fluoin();
    st.lxflfi = false;
  }
  e.lxfluo[j] = true;
  const double ek = highest_k_edge(j);
  const double ge0 = PHOINP.ge0[j], ge1 = PHOINP.ge1[j];
  e.iekedg[j] = 0;
  if (ek > 0.0 && std::exp((1.0 - ge0) / ge1) < ek) e.iekedg[j] = grid_index(ge1 * std::log(1.02 * ek) + ge0);
  e.avekdg[j] = ek;
  write_free(11, {" **** Fluorescence X-ray production", " requested for Emf medium #", j, " ****"});
  write_free(11, {" **** Maximum K-edge energy", ek, " MeV ****"});
  write_free(11, {" **** Lowest energy bin", " above it #", e.iekedg[j], " ****"});
}

// The e+/e- multiple-scattering option of the material (MULSOPT); returns
// whether the second-Born spin-relativistic correction is wanted.
bool scattering_option(int j, int n) {
  const int q = (ZQXMAT.mulflg[n] % kFluoBit) / 32768;
  int k = -7;
  if (q >= 2) {
    int hb = 0;
    while ((q >> (hb + 1)) != 0) ++hb;
    k = -7 + hb;
  }
  const int a = k >= -2 ? std::abs(k) : 0;
  bool first = false, second = false, nuclear = false;
  EMFTHR.ecutme[j] = a >= 3 ? 1e30 : 0.0;
  if (a == 2) {
    first = second = true;
  } else {
    if (a == 1) first = true;
    MULTS.ztldem[j] = MULTS.alztle[j] = MULTS.alzt2e[j] = 0.0;
  }
  if (a < 3) nuclear = k < 0;
  MULTS.lnscre[j] = nuclear;
  MULTS.lsrcre[j] = first;
  return second;
}

void step_tables(int j, int n, State& st) {
  Emfmat& e = EMFMAT;
  int request = 0;
  for (int i = 1; i <= MXEMFX && n != 0; ++i)
    if (e.istpe[i] == n) {
      request = i;
      break;
    }
  if (request == 0) {
    double frac = 0.0;
    fixtmx(frac, j, false);
    st.fraction[j] = frac;
    return;
  }
  e.istpe[request] = 0;
  if (e.estepe[request] < 0.0) {
    e.estepe[request] = -e.estepe[request];
    e.ltmin[j] = false;
  }
  fixtmx(e.estepe[request], j, e.lpemdt[request]);
  st.fraction[j] = e.estepe[request];
  write_fmt(11, "(/,1X,A,A,I3,A,A8,A,/,1X,A,A,F5.3,A)",
            {"**** FIXTMX successfully called for EMF medium", " n.", j, " (", CHZQXM.matnam[n].view(), ")",
             "**** Maximum energy loss per step", " set to ", st.fraction[j], " of the total energy"});
}

void option_lines(int j, bool second_born) {
  auto line = [](const char* t) { unit_write(11, std::string(" ") + t); };
  if (second_born) line("**** 2nd Born approx. for the spin-relativistic correction requested ****");
  else if (MULTS.lsrcre[j]) line("**** 1st Born approx. for the spin-relativistic correction requested ****");
  if (MULTS.lnscre[j]) {
    if (EMFTHR.ethnsz[j] < 1e29) {
      line("**** Nuclear finite size effects requested and implemented ****");
    } else {
      line("**** Nuclear finite size effects requested but not implemented ****");
      MULTS.lnscre[j] = false;
    }
  } else {
    EMFTHR.ethnsz[j] = 1e30;
  }
  if (EMFTHR.ecutme[j] > 9.99999999999999e29) line("**** Multiple scattering not performed for this medium ****");
}

void medium_options(State& st) {
  for (int j = 1; j <= EMFMAT.nmdemf; ++j) {
    const int n = EMFCMP.metozq[j];
    unit_write(11, "");
    EMFMAT.lemfla[j] = ENLSSF.lanhlp[n];
    fluorescence_option(j, n, st);
    const bool second_born = scattering_option(j, n);
    step_tables(j, n, st);
    option_lines(j, second_born);
  }
}

// The temporary tables of the set-up are given back, their words cleared.
void release_temporary_area(const State& st) {
  const std::int64_t first = ADDRCM.ktmbgn, end = st.ktmsav;
  if (first < 1 || first >= end) return;
  std::fill(BLNKCM.word_ptr(first), BLNKCM.word_ptr(end - 1) + 1, 0);
  ADDRCM.ktmbgn = st.ktmsav;
}

}  // namespace

void emfini() {
  State st;
  prepare(st);
  emfstp();
  region_cuts(st);
  single_scattering_options();
  cuts_at_least_the_limits();
  st.lxflfi = FLUOXR.flyldk[100] <= kZero;
  st.lcmdpi = true;
  medium_options(st);
  emfini_media_summary(st.fraction);
  hosuem(st.lxflfi);
  release_temporary_area(st);
  emfini_region_table(st.lcut, st.lxflfi, st.lcmdpi);
}

void emfret() {
  for (int unit : {11, 15}) {
    unit_write(unit, "");
    write_free(unit, {" *** PEMF file data reading no longer supported *** "});
  }
  zqstop_error(" STOP: Emfret");
}

}  // namespace zqora
