/*
 * Turns a GLOBAL card into run-wide switches and a DEFAULTS card into a set of physics settings,
 * both written straight into the shared records. deflts looks the name up in a table whose rows
 * say what to set and what to keep, and apply carries out the chosen row block by block. Kept
 * settings stay as the records hold them, and the region limit stored by glbcrd bounds the regions
 * a set reaches, so the order of the cards counts.
 */
#include "input/globdef.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/cardtext.h"
#include "input/lookups.h"
#include "input/parser.h"
#include "records/blntmp.h"
#include "records/brprhv.h"
#include "records/cmphnu.h"
#include "records/dpdxcm.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/enlssf.h"
#include "records/frbkcm.h"
#include "records/fstring.h"
#include "records/genflg.h"
#include "records/global.h"
#include "records/lowneu.h"
#include "records/mulhd.h"
#include "records/nucflg.h"
#include "records/parevt.h"
#include "records/thrscm.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

namespace {

long nint(double x) { return cardtext::nint_what(x); }

constexpr int kFirstMat = 3, kLastMat = 710;

// Momentum of kinetic energy t for mass m.
double momentum(double m, double t) { return std::sqrt((2.0 * m + t) * t); }

// One named set: each setting is optional ("-" leaves it unchanged).
enum class Tri { Keep, On, Off };
// Where zero is a value of its own, a negative number means keep: thmspr 0.0 stores 0, -1 leaves
// the record alone. In iraylr and nbdpdx it is 0 that keeps, and -1 in iraylr is stored as such.
struct DefaultSet {
  const char* name;
  Tri emf;             // lemfon
  Tri fluo;            // fluorescence bit of mulflg
  int iraylr;          // 0 keep
  bool low_neutrons;   // block A
  Tri pointwise;       // block B
  double glbthr;       // < 0 keep
  int thresholds;      // block C: 0 keep, 1 yes, 2 mass-scaled, 3 e and photon only
  double thmspr;       // < 0 keep
  double thmssc;       // < 0 keep
  Tri ldelta;
  double t0dpdx;       // < 0 keep
  Tri landfl;
  Tri lanhlp;
  double estepf;       // < 0 keep
  int nbdpdx;          // 0 keep
  double p1dpdx;       // < 0 keep
  Tri pair_brems;      // block D
  double t0brem;       // threshold of block D "on"
  Tri lheavy;
  bool hadrons_off;    // block E
};

constexpr Tri K = Tri::Keep, ON = Tri::On, OFF = Tri::Off;

// Names are matched on 8 characters, so longer ones are cut here. ICARUS and PRECISIO hold equal
// values; a change meant for both has to be made twice.
constexpr DefaultSet sets[] = {
    // name        emf fluo ray lown pw   glbthr thr thmspr thmssc  ldel t0dpdx land lanh estepf nbd p1dpdx pair t0brem heavy hadoff
    {"ICARUS",   ON, ON, 2, true, ON, 1e-4, 1, 0.0, 0.0, ON, 1e-4, ON, ON, 0.05, 80, 1.04, ON, 3e-4, ON, false},
    {"CALORIME", ON, ON, 2, true, ON, 1e-4, 2, 0.0, 0.0, ON, 1e-4, ON, ON, 0.08, 80, -1, ON, 3e-4, ON, false},
    {"PRECISIO", ON, ON, 2, true, ON, 1e-4, 1, 0.0, 0.0, ON, 1e-4, ON, ON, 0.05, 80, 1.04, ON, 3e-4, ON, false},
    {"HADROTHE", ON, ON, 2, true, OFF, 1e-4, 1, 0.0, 0.0, ON, 1e-4, ON, ON, 0.02, 0, 1.03, K, 0, ON, false},
    {"NEW-DEFA", ON, K, -1, true, OFF, 0.01, 1, -1, 0.02, ON, 0.001, ON, ON, -1, 0, -1, ON, 0.001, ON, false},
    {"EM-CASCA", ON, ON, 2, false, K, -1, 3, -1, -1, OFF, -1, OFF, ON, -1, 0, -1, OFF, 0, OFF, true},
    {"SHIELDIN", K, K, 0, true, OFF, 0.01, 1, -1, 0.02, K, -1, K, K, -1, 0, -1, OFF, 0, ON, false},
    {"NEUTRONS", K, K, 0, true, ON, -1, 0, -1, -1, K, -1, K, K, -1, 0, -1, OFF, 0, ON, true},
    {"EET-TRAN", K, K, 0, true, OFF, 0.001, 1, 0.01, 0.02, OFF, -1, ON, ON, -1, 0, -1, OFF, 0, ON, false},
};

void set_per_material(Tri t, Array<bool, 1, 710>& a) {
  if (t == K) return;
  for (int m = kFirstMat; m <= kLastMat; ++m) a[m] = t == ON;
}

// The order matters: glbthr is stored before block C reads it, and block E overrides lheavy at the
// end.
void apply(const DefaultSet& s) {
  if (s.emf != K) EMFSWT.lemfon = s.emf == ON;
  if (s.fluo == ON)
    for (int m = kFirstMat; m <= kLastMat; ++m) set_material_fluorescence(m);
  if (s.iraylr != 0)
    for (int r = 1; r <= std::min(BLNTMP.nxxrgn, MXXRGN); ++r) EMFRGN.iraylr[r] = s.iraylr;

  const double amn = lookup_particle_mass(8);
  if (s.low_neutrons) {  // block A
    THRSCM.llownt = true;
    GENFLG.levpgn = true;
    GENFLG.laltgn = false;
    PAREVT.levprt = true;
    LOWNEU.nmgp = 260;
    LOWNEU.nmtg = 302;
    LOWNEU.kprlow = 0;
    THRSCM.ennmax = 0.02;
    THRSCM.pthneu = momentum(amn, 0.02);
    THRSCM.ethrij[8] = 1e-14;
    THRSCM.pthrij[8] = momentum(amn, 1e-14);
  }
  if (s.pointwise == ON) {  // block B
    LOWNEU.lpwxsc = true;
    LOWNEU.ngnaof = 1;
  } else if (s.pointwise == OFF) {
    LOWNEU.lpwxsc = false;
    // A group limit counted from the thermal groups: igrthn = 31 gives -30. lwncrd looks for
    // exactly this value when it moves the limit to a new igrthn.
    LOWNEU.ngnaof = 1 - LOWNEU.igrthn;
    LOWNEU.fnadef = 0.95;
  }
  if (s.glbthr >= 0) THRSCM.glbthr = s.glbthr;

  if (s.thresholds == 1 || s.thresholds == 2) {  // block C
    for (int j = -6; j <= 64; ++j) {
      // Code 8 is the neutron, whose 1e-14 from block A would otherwise be overwritten by the
      // general threshold.
      if (j == 8) continue;
      if (j == 5 || j == 6 || j == 27 || j == 28 || j == 43 || j == 44) {
        THRSCM.ethrij[j] = 0.0;
        THRSCM.pthrij[j] = 0.0;
        continue;
      }
      double am = lookup_particle_mass(j);
      double e = THRSCM.glbthr;
      // Scaled by mass from 0.001 GeV at 0.93827231, so twice that mass gives 0.002. Masses up to
      // 0.00102199812 take a fixed value, since scaling would bring an electron down to about
      // 5e-7.
      if (s.thresholds == 2) e = am <= 0.00102199812 ? 1.0219981e-4 : 0.001 * am / 0.93827231;
      // The photon gets a third: a threshold of 1e-4 becomes about 3.3e-5.
      if (j == 7) e /= 3.0;
      THRSCM.ethrij[j] = e;
      THRSCM.pthrij[j] = momentum(am, e);
    }
    // Replaces what the loop gave code 9. lpreeq is read as it stands now; changing it later does
    // not move this threshold.
    THRSCM.ethrij[9] = NUCFLG.lpreeq ? 1e-5 : 0.05;
    THRSCM.pthrij[9] = momentum(lookup_particle_mass(9), THRSCM.ethrij[9]);
  } else if (s.thresholds == 3) {  // electrons and photons only
    for (int j : {3, 4}) {
      THRSCM.ethrij[j] = 1e-4;
      THRSCM.pthrij[j] = momentum(lookup_particle_mass(j), 1e-4);
    }
    THRSCM.ethrij[7] = 1e-5;
    THRSCM.pthrij[7] = 1e-5;
  }

  if (s.thmspr >= 0) MULHD.thmspr = s.thmspr;
  if (s.thmssc >= 0) MULHD.thmssc = s.thmssc;
  set_per_material(s.ldelta, DPDXCM.ldelta);
  for (int m = kFirstMat; m <= kLastMat; ++m) {
    if (s.t0dpdx >= 0) DPDXCM.t0dpdx[m] = s.t0dpdx;
    if (s.estepf >= 0) MULHD.estepf[m] = s.estepf;
    if (s.nbdpdx > 0) DPDXCM.nbdpdx[m] = s.nbdpdx;
    if (s.p1dpdx >= 0) DPDXCM.p1dpdx(1, m) = s.p1dpdx;
  }
  set_per_material(s.landfl, ENLSSF.landfl);
  set_per_material(s.lanhlp, ENLSSF.lanhlp);
  if (s.pair_brems != K) {  // block D
    bool on = s.pair_brems == ON;
    for (int m = kFirstMat; m <= kLastMat; ++m) {
      BRPRHV.lhpair[m] = on;
      BRPRHV.lhbrem[m] = on;
      CMPHNU.jflphn[m] = on ? 1 : 0;
      BRPRHV.t0pair[m] = on ? 0.0 : -1.0;
      BRPRHV.t0brem[m] = on ? s.t0brem : 0.0;
    }
  }
  if (s.lheavy != K) PAREVT.lheavy = s.lheavy == ON;
  if (s.hadrons_off) {  // block E
    NUCFLG.lpreeq = false;
    FRBKCM.lfrmbk = false;
    THRSCM.ethrin = 1e30;
    THRSCM.ethrel = 1e30;
    // Settles lheavy again, whatever the row's own column says: of the two rows with hadrons_off,
    // only NEUTRONS has it on.
    PAREVT.lheavy = std::string_view(s.name) == "NEUTRONS";
  }
}

}  // namespace

// Zero leaves the matching switches alone in WHAT(1), (2), (4) and (5), but not in WHAT(3), where
// it stores kfldnr = 0.
void glbcrd(const Array<double, 1, 6>& what, std::string_view sdum, bool& lfanal) {
  long n1 = nint(what[1]), n2 = nint(what[2]), n3 = nint(what[3]), n4 = nint(what[4]), n5 = nint(what[5]);
  if (n1 > 0) BLNTMP.nxxrgn = static_cast<int>(std::min<long>(n1, MXXRGN));
  // No branch turns on both lgbias and lgbana: 2 and more choose the first, 1 neither, and
  // negative values the second together with lfanal.
  if (n2 > 1) {
    GLOBAL.lgbias = true;
    GLOBAL.lgbana = false;
    lfanal = false;
  } else if (n2 == 1) {
    GLOBAL.lgbias = false;
    GLOBAL.lgbana = false;
    lfanal = false;
  } else if (n2 < 0) {
    GLOBAL.lgbias = false;
    GLOBAL.lgbana = true;
    lfanal = true;
  }
  GLOBAL.kfldnr = static_cast<int>(std::clamp<long>(n3, -2, 1));
  if (n4 == 1 || n4 < 0) {
    GLOBAL.lnminp = true;
    GLOBAL.lfrfmt = false;
  } else if (n4 == 2) {
    GLOBAL.lnminp = false;
    GLOBAL.lfrfmt = true;
  } else if (n4 == 3) {
    GLOBAL.lnminp = true;
    GLOBAL.lfrfmt = true;
  } else if (n4 >= 4) {
    GLOBAL.lnminp = false;
    GLOBAL.lfrfmt = false;
  }
  if (n5 > 0) GLOBAL.lnmgeo = true;
  else if (n5 < 0) GLOBAL.lnmgeo = false;
  FString<8> s(sdum.substr(0, std::min<std::size_t>(8, sdum.size())));
  if (s == "OLDMVBDY") {
    GLOBAL.lldmvn = true;
    GLOBAL.ldpbdy = true;
  } else {
    // lldmvn is only ever switched on here, while ldpbdy is rewritten by each card, so a second
    // GLOBAL card with a blank SDUM clears ldpbdy but not lldmvn.
    if (s == "OLDMOVAN") GLOBAL.lldmvn = true;
    GLOBAL.ldpbdy = s == "DEPRBODY";
  }
}

void deflts(const Array<double, 1, 6>&, std::string_view sdum) {
  FString<8> s(sdum.substr(0, std::min<std::size_t>(8, sdum.size())));
  // OLD-DEFA is accepted but applies nothing. A blank name matches no row and stops the run.
  if (s == "OLD-DEFA") return;
  if (s == "EET/TRAN") s = "EET-TRAN";
  for (const DefaultSet& set : sets) {
    if (s == set.name) {
      apply(set);
      return;
    }
  }
  for (int u : {11, 15}) {
    unit_write(u, "");
    unit_write(u, "");
    unit_write(u, " **** No/unknown default specified, run stopped ****");
  }
  zqstop_error(" NO/UNKNOWN DEFAULT");
}

}  // namespace zqora
