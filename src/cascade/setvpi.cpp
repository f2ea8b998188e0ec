// The dispatch of the potential tables: the table builder of the
// particle's family, the family flags, the potential well and binding
// energies of the collision routines, the below-barrier test of an
// entering particle and the caller's barrier maximum.
#include <algorithm>

#include "cascade/medium.h"
#include "cascade/potentials.h"
#include "cascade/rhohar.h"
#include "cascade/setup.h"
#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucpwi.h"
#include "records/nucsft.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr int kPhoton = 7;

// The family flags with only `set` true (none for a null pointer).
void set_family(bool Pntflg::*set) {
  Pntflg& f = PNTFLG;
  for (bool Pntflg::*m : {&Pntflg::lnclns, &Pntflg::lancls, &Pntflg::lpions, &Pntflg::lkaons, &Pntflg::lkbars,
                          &Pntflg::lhyper, &Pntflg::lahype, &Pntflg::lchrmd, &Pntflg::lntrno, &Pntflg::lmsres,
                          &Pntflg::lbrres})
    f.*m = false;
  if (set) f.*set = true;
}

// The well reduction and, at the entry, the binding energies.
void set_binding(double wllred, double bind, bool lbimsl) {
  NUCGE2.wllred = wllred;
  if (lbimsl) NUCGE3.bndnuc = NUCGE3.bndpot = bind;
}

// The three comparisons of the below-barrier test.
bool below_barrier(double vbarmx) {
  const int ipt = CURRPT.iptcur;
  const Nucpot& p = NUCPOT;
  const double t = NUCGE2.ekecon - 0.0005;
  return vbarmx >= t || p.vptbpr[NCSFTA.mrsfbn[ipt]] > t ||
         p.vprnuc + p.bnddff + PART.ich[NUCGE3.kprin] * NUCSFT.v0ccou[ipt] > t;
}

// No potential at all: every bin 0, no barrier.
void zero_table() {
  const int ipt = CURRPT.iptcur;
  for (int i = 0; i <= NCSFTA.mcsfbn[ipt] + 1; ++i) NUCPOT.vptbpr[i] = 0.0;
  NUCSFT.vcoumx[ipt] = 0.0;
}

// The Coulomb energy of charge q alone, with the barrier maximum.
void coulomb_table(int q) {
  const int ipt = CURRPT.iptcur;
  const int nc = NCSFTA.mcsfbn[ipt];
  Nucpot& p = NUCPOT;
  NUCSFT.vcoumx[ipt] = 0.0;
  p.vptbpr[0] = q * vcoutb(1);
  for (int i = 1; i <= nc; ++i) {
    p.vptbpr[i] = q * vcoutb(i);
    NUCSFT.vcoumx[ipt] = std::max(NUCSFT.vcoumx[ipt], p.vptbpr[i]);
  }
  p.vptbpr[nc + 1] = 0.0;
}

// The unfolded densities and the nuclear radius as the effective ones.
void unfolded_densities() {
  const int ipt = CURRPT.iptcur;
  for (int i = 1; i <= NCSFTA.mrsfbn[ipt]; ++i) {
    NUCPOT.rhoeff(i, 1) = rhotpr(i);
    NUCPOT.rhoeff(i, 2) = rhotne(i);
  }
  NUCPOT.radeff = NUCGEO.radtot[ipt];
}

void no_edge_terms() { NUCPOT.vprnuc = NUCPOT.bnddff = NUCPOT.bndfco = 0.0; }

void lepton_or_photon(int kproj, bool lbimsl) {
  set_family(nullptr);
  set_binding(0.0, 0.0, lbimsl);
  if (PNTFLG.lneulp) {
    zero_table();
    no_edge_terms();
    PNTFLG.lntrno = kproj != kPhoton;
    if (lbimsl && !PNTFLG.lntrno) zqabrt("SETVPI", "STOP:Setvpi_photon/neutrino");
  } else {
    coulomb_table(PART.ich[kproj]);
    no_edge_terms();
  }
  unfolded_densities();
}

void decay_at_rest(bool lbimsl) {
  if (NUCGE2.ekecon >= 2e-6) zqabrt("SETVPI", "STOP:SETVPI-NUCDCY-EKECON");
  set_family(nullptr);
  set_binding(0.0, 0.0, lbimsl);
  zero_table();
  NUCPOT.radeff = NUCGEO.radtot[CURRPT.iptcur];
}

void charmed(int kproj, bool lbimsl) {
  set_family(&Pntflg::lchrmd);
  set_binding(0.0, 0.0, lbimsl);
  if (PART.ich[kproj] != 0) {
    coulomb_table(PART.ich[kproj]);
    no_edge_terms();
  } else {
    zero_table();
    no_edge_terms();
    if (lbimsl) zqabrt("SETVPI", "STOP:Setvpi_neutral_charmed");
  }
  unfolded_densities();
}

void nucleon(int kproj, const Array<double, 1, 2>& sgrhfl, bool lbimsl) {
  set_family(&Pntflg::lnclns);
  const int ipt = CURRPT.iptcur;
  NUCGE3.ipwell = kproj / 8 + 1;
  set_binding(1.0, NUCGEO.bnenrg(std::clamp(NUCGE3.ipwell, 1, 2), ipt), lbimsl);
  const BuilderTables t = builder_tables();
  nucvpi(t.mrsfbn, t.mvsfbn, t.mcsfbn, t.nsfrht, t.vcosft, t.vposft, t.vpesft, t.rhosft, t.radsft, sgrhfl);
}

enum class Built { none, tables, tables_with_barrier_test };

// The hadron families with a builder of their own; the pions and
// antikaons take the below-barrier test after it.
Built hadron(int kproj, const Array<double, 1, 2>& sgrhfl, int jptype, bool lbimsl) {
  const BuilderTables t = builder_tables();
  const auto start = [&](bool Pntflg::*flag) {
    set_family(flag);
    set_binding(1.0, NUCGEO.bnenrg(3, CURRPT.iptcur), lbimsl);
  };
  bool barrier_test = false;
  if (std::abs(jptype) == 2) {
    start(&Pntflg::lancls);
    ancvpi(t, sgrhfl);
  } else if (jptype == 3) {
    start(&Pntflg::lpions);
    piovpi(t.mrsfbn, t.mvsfbn, t.mcsfbn, t.nsfrht, t.vcosft, t.vposft, t.rhosft, t.radsft, t.rlpsft, sgrhfl);
    barrier_test = true;
  } else if (std::abs(jptype) == 4) {
    start(&Pntflg::lkaons);
    kaovpi(t, sgrhfl);
  } else if (std::abs(jptype) == 5) {
    start(&Pntflg::lkbars);
    kbavpi(t, sgrhfl);
    barrier_test = true;
  } else if (jptype >= -8 && jptype <= 8) {
    start(&Pntflg::lhyper);
    hypvpi(t, sgrhfl);
  } else if (jptype >= -11 && jptype <= 11) {
    start(&Pntflg::lahype);
    ahyvpi(t, sgrhfl);
  } else if (jptype == 1000 && PART.ibar[kproj] == 0) {
    start(&Pntflg::lmsres);
    mrsvpi(kproj, t, sgrhfl);
  } else if (jptype == 1000) {
    start(&Pntflg::lbrres);
    brsvpi(kproj, t, sgrhfl);
  } else {
    return Built::none;
  }
  return barrier_test ? Built::tables_with_barrier_test : Built::tables;
}

}  // namespace

void setvpi(int kproj, double& vbarmx, const Array<double, 1, 2>& sgrhfl, bool& lblwbr, bool& lbrblw, int jptype,
            bool lbimsl) {
  const int ipt = CURRPT.iptcur;
  if (jptype == 1) {
    nucleon(kproj, sgrhfl, lbimsl);
    if (lbimsl && below_barrier(vbarmx)) {
      lblwbr = true;
      NUCPWI.lllact = 0;
      NUCGE2.opacty = 2.0;
      NUCGE3.opnopa = 2.0;
      return;
    }
    vbarmx = std::max(vbarmx, NUCSFT.vcoumx[ipt]);
    return;
  }
  NUCGE3.ipwell = NUCGEO.itncmx[ipt];
  if (PNTFLG.llepph) {
    lepton_or_photon(kproj, lbimsl);
  } else if (jptype == -1) {
    decay_at_rest(lbimsl);
  } else if (jptype >= 12 && jptype <= 22) {
    charmed(kproj, lbimsl);
  } else {
    const Built b = hadron(kproj, sgrhfl, jptype, lbimsl);
    if (b == Built::none) zqabrt("SETVPI", "INVALID JPTYPE");
    if (b == Built::tables_with_barrier_test && lbimsl && below_barrier(vbarmx)) lbrblw = true;
  }
  vbarmx = std::max(vbarmx, NUCSFT.vcoumx[ipt]);
}

}  // namespace zqora
