// The de-excitation driver: the excited residual of RESNUC (GeV) goes to
// the evaporation (MeV), every fragment it leaves in HIGFIS is followed
// until it is stable, the light products go to GENSTK and the heavy ones to
// FHEAVY, the final nuclei are de-excited by photons, and the energy found
// afterwards is checked against the energy brought in.
#include <cmath>

#include "deexcite/deexcite.h"
#include "deexcite/evaporation.h"
#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/evaflg.h"
#include "records/evaprd.h"
#include "records/fheavy.h"
#include "records/frbkcm.h"
#include "records/genstk.h"
#include "records/higfis.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kAmuNuclear = 931.238906936212;  // MeV
constexpr double kAmuAtomic = 931.49432;          // MeV
constexpr int kMaxFragments = 100;                // entries of FHEAVY

// The working values of one call.
struct Driver {
  double wee = 0.0;
  double eotest = 0.0, etevap = 0.0;  // energy brought in and found (GeV)
  double amresd = 0.0;                // mass of the nucleus being treated
  int khffst = 0;                     // heavy kinds 7.. already used
  int npemi0 = 0, iacmp0 = 0, izcmp0 = 0, kproj0 = 0, lproj0 = -1;
  double tvchlp = 0.0;
  int idehlp = 0;
};

// Mass of FHEAVY kind k in the convention in force.
double kind_mass(int k) { return FRBKCM.lncmss ? FHEAVY.amnhea[k] : FHEAVY.amheav[k]; }

// Both ground-state masses of the residual from its mass in the convention
// in force.
void set_both_masses(double amresd) {
  Resnuc& r = RESNUC;
  if (FRBKCM.lncmss) {
    r.amnres = amresd;
    r.ammres = amnama(amresd, r.ibres, r.icres);
  } else {
    r.ammres = amresd;
    r.amnres = amaamn(amresd, r.ibres, r.icres);
  }
}

// The residual's energies, momentum, angular momentum and hyperon data
// scaled by f (1000 to MeV, 0.001 back to GeV); the recoil energy is
// carried in ekres meanwhile.
void scale_residual(Driver& d, double f) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  g.tvcms *= f;
  d.amresd *= f;
  r.ptres *= f, r.pxres *= f, r.pyres *= f, r.pzres *= f;
  r.angres *= f, r.anxres *= f, r.anyres *= f, r.anzres *= f;
  for (int i = 1; i <= std::min(r.ihyres, 4); ++i) r.bhyres[i] *= f;
}

void to_mev(Driver& d) {
  scale_residual(d, 1000.0);
  RESNUC.ekres = 1000.0 * GENSTK.tvrecl;
}

void to_gev(Driver& d) {
  scale_residual(d, 0.001);
  RESNUC.ekres *= 0.001;
  GENSTK.tvrecl = RESNUC.ekres;
}

// The target level that the break-up may not leave behind as the second
// of two fragments: only for a light target and before the event put
// anything on GENSTK.
void breakup_target_level() {
  const Resnuc& r = RESNUC;
  Frbkcm& f = FRBKCM;
  const int n = r.ibtar - r.ichtar, z = r.ichtar;
  f.ifbfrb = -1;
  if (n < 0 || z < 0 || n > 12 || z > 10 || GENSTK.np != GENSTK.np0) return;
  f.ifbfrb = f.ipsind(n, z, 1);
  if (f.ifbfrb > 0 && f.ifbkst[f.ifbfrb] != 0) f.ifbfrb = 0;
}

// Mass convention, the energy to conserve, MeV units, the heavy
// kinds in use and the products of the event so far.
void start(Driver& d) {
  const Resnuc& r = RESNUC;
  const Genstk& g = GENSTK;
  const Fheavy& h = FHEAVY;
  EVAPRD.amumev = FRBKCM.lncmss ? kAmuNuclear : kAmuAtomic;
  d.amresd = FRBKCM.lncmss ? r.amnres : r.ammres;
  d.eotest = d.amresd + g.tvcms + g.tvrecl;
  d.etevap = 0.0;
  to_mev(d);
  d.khffst = 0;
  for (int i = 1; i <= h.npheav; ++i)
    if (h.kheavy[i] > 6) d.khffst = std::max(d.khffst, h.kheavy[i] - 6);
  d.npemi0 = g.np - g.np0;
}

// The evaporation of the residual as it stands (MeV); false when the event
// is to be generated again.
bool evaporate(Driver& d, int jfiss) {
  Resnuc& r = RESNUC;
  if (EVAFLG.loldev) {
    HIGFIS.lfrgmn = false;
    erup();
  }
  Array<int, 1, 5> khy{};
  Array<double, 1, 5> bhy{};
  for (int i = 1; i <= 4; ++i) khy[i] = r.khyres[i], bhy[i] = r.bhyres[i];
  evprtn(r.ibres, r.icres, d.amresd, GENSTK.tvcms, r.ekres, r.ptres, r.pxres, r.pyres, r.pzres, r.angres, r.anxres,
         r.anyres, r.anzres, r.istres, r.ismres, r.ihyres, khy, bhy, jfiss, d.iacmp0, d.izcmp0, d.kproj0, d.npemi0,
         d.lproj0);
  for (int i = 1; i <= 4; ++i) r.khyres[i] = khy[i], r.bhyres[i] = bhy[i];
  return !CMBLNC.lresmp;
}

// The compound data and the evaporation of the residual.
bool first_evaporation(Driver& d) {
  if (!PAREVT.levprt) return true;
  const Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  const int k = b.kpprct >= KPLOW && b.kpprct <= KPHIGH ? b.kpprct : 0;
  d.iacmp0 = r.ibtar + PART.ibar[k];
  d.izcmp0 = r.ichtar + PART.ich[k];
  d.kproj0 = b.kpprct;
  d.lproj0 = b.llprct;
  return evaporate(d, 0);
}

// The residual becomes fragment j of HIGFIS (MeV).
void fragment_as_residual(Driver& d, int j) {
  Resnuc& r = RESNUC;
  const Higfis& h = HIGFIS;
  r.ibres = static_cast<int>(std::lround(h.afiss[j]));
  r.icres = static_cast<int>(std::lround(h.zfiss[j]));
  d.amresd = h.amfis[j];
  GENSTK.tvcms = std::max(h.ufiss[j], 5e-16);
  r.ekres = h.ekfis[j];
  r.ptres = h.ppfis[j];
  r.pxres = h.ppfis[j] * h.coslff(1, j), r.pyres = h.ppfis[j] * h.coslff(2, j), r.pzres = h.ppfis[j] * h.coslff(3, j);
  r.angres = r.anxres = r.anyres = r.anzres = 0.0;
  r.istres = h.istfis[j], r.ismres = h.ismfis[j], r.ihyres = h.ihyfis[j];
  for (int i = 1; i <= std::min(h.ihyfis[j], 4); ++i) r.khyres[i] = h.khyfis(i, j), r.bhyres[i] = h.bhyfis(i, j);
}

// A fragment that is excited, 8Be or on a level that is not
// particle-stable.
bool unstable_fragment() {
  const Resnuc& r = RESNUC;
  if (r.istres < 0 || (r.ibres == 8 && r.icres == 4)) return true;
  return r.istres > 0 && r.istres <= MXFBLV && FRBKCM.ifbkst[r.istres] != 0;
}

// Slot j records the final nucleus the fragment became.
void record_final_nucleus(Driver& d, int j) {
  const Resnuc& r = RESNUC;
  Higfis& h = HIGFIS;
  const double u = GENSTK.tvcms;
  h.amtfis[j] = d.amresd;
  h.utfis[j] = u >= 1e-15 ? u : 0.0;
  h.recfis[j] = r.ekres;
  h.atfis[j] = r.ibres, h.ztfis[j] = r.icres;
  h.pptfis[j] = r.ptres;
  h.istfis[j] = r.istres, h.ismfis[j] = r.ismres, h.ihyfis[j] = r.ihyres;
  for (int i = 1; i <= std::min(r.ihyres, 4); ++i) h.khyfis(i, j) = r.khyres[i], h.bhyfis(i, j) = r.bhyres[i];
  if (r.ptres > 5e-16) {
    h.coslff(1, j) = r.pxres / r.ptres, h.coslff(2, j) = r.pyres / r.ptres, h.coslff(3, j) = r.pzres / r.ptres;
  } else {
    h.coslff(1, j) = 0.0, h.coslff(2, j) = 0.0, h.coslff(3, j) = 1.0;
  }
  d.etevap += (h.recfis[j] + h.amtfis[j] + h.utfis[j]) * 0.001;
}

// The emission counts and heavy-ejectile energy at the end of stage j.
void stage_counts(int j) {
  Higfis& h = HIGFIS;
  for (int k = 0; k <= 6; ++k) h.npartf(k, j) = EVAPRD.nprtev[k];
  h.hevfis[j] = EVAPRD.hevsum;
}

// Every fragment of HIGFIS is followed (the list may grow); false when
// the event is to be generated again.
bool follow_fragments(Driver& d) {
  Higfis& h = HIGFIS;
  Resnuc& r = RESNUC;
  if (!h.lhefss && !h.lfrgmn) return true;
  r.lrnfss = h.lhefss, r.lfragm = h.lfrgmn;
  d.npemi0 = GENSTK.np - GENSTK.np0 + h.nfiss;
  for (int k = 0; k <= 6; ++k) d.npemi0 += EVAPRD.nprtev[k];
  stage_counts(0);
  for (int j = 1; j <= h.nfiss; ++j) {
    h.lhefss = h.lfrgmn = false;
    fragment_as_residual(d, j);
    if (unstable_fragment() && !evaporate(d, j)) return false;
    r.anow = r.ibres, r.znow = r.icres;
    if (h.lhefss || h.lfrgmn || r.ibres < 1) {
      r.lrnfss = r.lrnfss || h.lhefss, r.lfragm = r.lfragm || h.lfrgmn;
      h.lhefss = h.lfrgmn = false;
      h.atfis[j] = h.ztfis[j] = 0.0;
    } else {
      record_final_nucleus(d, j);
    }
    stage_counts(j);
    to_gev(d);
  }
  h.lhefss = h.lfrgmn = false;
  return true;
}

// The emission counters of RESNUC.
void count_emissions() {
  Resnuc& r = RESNUC;
  const auto& n = EVAPRD.nprtev;
  r.ievpho = n[0], r.ievneu = n[1], r.ievpro = n[2];
  r.ievdeu = n[3], r.ievtri = n[4], r.ievhe3 = n[5], r.ievalp = n[6];
  r.ievapl = n[1] + n[2];
  r.ievaph = n[3] + n[4] + n[5] + n[6];
}

// Photons, neutrons and protons to GENSTK, in that order.
void light_products(Driver& d) {
  static constexpr int kCode[3] = {7, 8, 1};
  Genstk& g = GENSTK;
  const Evaprd& e = EVAPRD;
  for (int k = 0; k <= 2; ++k) {
    const double m = k == 0 ? 0.0 : PART.am[kCode[k]];
    const double mb = k == 0 ? 0.0 : kind_mass(k);
    for (int i = 1; i <= e.nprtev[k]; ++i) {
      if (g.np >= MXP) {
        for (int unit : {11, 15}) write_free(unit, {" Evevap: GENSTK stack exceeded, entries:", g.np});
        zqabrt("EVEVAP", "GENSTK STACK EXCEEDED");
      }
      const int n = ++g.np;
      const double t = e.eprtev(i, k) * 0.001;
      g.kpart[n] = kCode[k];
      g.tki[n] = t;
      g.plr[n] = k == 0 ? t : std::sqrt(t * (t + 2.0 * m));
      g.wei[n] = d.wee;
      g.cxr[n] = e.cosevp(1, i, k), g.cyr[n] = e.cosevp(2, i, k), g.czr[n] = e.cosevp(3, i, k);
      g.cxrpol[n] = -2.0, g.cyrpol[n] = g.czrpol[n] = 0.0;
      g.agesec[n] = 0.0;
      d.etevap += t + mb;
    }
  }
}

// The next FHEAVY entry; a full record stops the run.
int next_fragment_entry() {
  if (FHEAVY.npheav + 1 > kMaxFragments) zqabrt("EVEVAP", " MXHEAV TOO SMALL!!");
  return ++FHEAVY.npheav;
}

// Deuterons, tritons, helium-3 and alphas to FHEAVY when heavy
// fragments are transported; otherwise only their energy is counted.
void heavy_ejectiles(Driver& d) {
  const Evaprd& e = EVAPRD;
  Fheavy& f = FHEAVY;
  if (!PAREVT.lheavy) {
    d.etevap += e.hevsum * 0.001;
    for (int k = 3; k <= 6; ++k) d.etevap += e.nprtev[k] * kind_mass(k);
    return;
  }
  for (int k = 3; k <= 6; ++k) {
    for (int i = 1; i <= e.nprtev[k]; ++i) {
      const int n = next_fragment_entry();
      const double t = e.eprtev(i, k) * 0.001;
      f.kheavy[n] = k;
      f.tkheav[n] = t;
      f.wheavy[n] = d.wee;
      f.agheav[n] = 0.0;
      f.cxheav[n] = e.cosevp(1, i, k), f.cyheav[n] = e.cosevp(2, i, k), f.czheav[n] = e.cosevp(3, i, k);
      f.pheavy[n] = std::sqrt(t * (t + 2.0 * f.amnhea[k]));
      d.etevap += t + kind_mass(k);
    }
  }
}

// The residual set from the final nucleus of slot j (GeV).
void slot_as_residual(Driver& d, int j) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  const Higfis& h = HIGFIS;
  r.anow = h.atfis[j], r.znow = h.ztfis[j];
  r.ibres = static_cast<int>(std::lround(h.atfis[j]));
  r.icres = static_cast<int>(std::lround(h.ztfis[j]));
  r.istres = h.istfis[j], r.ismres = h.ismfis[j], r.ihyres = h.ihyfis[j];
  r.angres = r.anxres = r.anyres = r.anzres = 0.0;
  if (r.ibres == 0) {
    d.amresd = 0.0;
    r.amnres = r.ammres = 0.0;
    g.tvcms = g.tvrecl = r.ekres = 0.0;
    r.ptres = r.pxres = r.pyres = r.pzres = r.ptres2 = r.eres = 0.0;
    return;
  }
  d.amresd = h.amtfis[j] * 0.001;
  set_both_masses(d.amresd);
  g.tvcms = h.utfis[j] * 0.001;
  g.tvrecl = r.ekres = h.recfis[j] * 0.001;
  r.ptres = h.pptfis[j] * 0.001;
  r.ptres2 = r.ptres * r.ptres;
  r.pxres = r.ptres * h.coslff(1, j), r.pyres = r.ptres * h.coslff(2, j), r.pzres = r.ptres * h.coslff(3, j);
  for (int i = 1; i <= std::min(r.ihyres, 4); ++i) r.khyres[i] = h.khyfis(i, j), r.bhyres[i] = h.bhyfis(i, j) * 0.001;
  r.eres = r.ekres + g.tvcms + d.amresd;
}

// The final nucleus of slot j becomes a fragment of a new kind.
void store_fragment(Driver& d, int j) {
  const Resnuc& r = RESNUC;
  Fheavy& f = FHEAVY;
  const int n = next_fragment_entry();
  const int k = d.khffst + 7;
  ++d.khffst;
  if (k > MXHEAV) zqabrt("EVEVAP", " KXHEAV TOO SMALL ");
  f.amheav[k] = r.ammres, f.amnhea[k] = r.amnres;
  f.ibheav[k] = r.ibres, f.icheav[k] = r.icres, f.imheav[k] = r.ismres, f.ihheav[k] = r.ihyres;
  for (int i = 1; i <= 4; ++i) f.khheav(k, i) = r.khyres[i], f.bhheav(k, i) = r.bhyres[i];
  f.kheavy[n] = k;
  f.tkheav[n] = r.ekres;
  f.pheavy[n] = FRBKCM.lncmss ? r.ptres : std::sqrt(r.ekres * (r.ekres + 2.0 * r.amnres));
  if (r.ptres > 5e-16) {
    f.cxheav[n] = r.pxres / r.ptres, f.cyheav[n] = r.pyres / r.ptres, f.czheav[n] = r.pzres / r.ptres;
  } else {
    const Higfis& h = HIGFIS;
    f.cxheav[n] = h.coslff(1, j), f.cyheav[n] = h.coslff(2, j), f.czheav[n] = h.coslff(3, j);
  }
  f.wheavy[n] = d.wee;
  f.agheav[n] = 0.0;
}

// RESNUC without a residual.
void no_residual() {
  Resnuc& r = RESNUC;
  r.anow = r.znow = 0.0;
  r.ibres = r.icres = r.ismres = r.ihyres = 0;
  r.amnres = r.ammres = 0.0;
  r.ptres = r.pxres = r.pyres = r.pzres = r.ptres2 = 0.0;
  r.eres = r.ekres = 0.0;
  r.angres = r.anxres = r.anyres = r.anzres = 0.0;
}

// After fission or break-up: each final fragment de-excited by photons
// and stored; no residual is left.
void fragments_out(Driver& d, double wee) {
  Genstk& g = GENSTK;
  const Higfis& h = HIGFIS;
  g.tvheav = EVAPRD.hevsum * 0.001;
  if (std::fabs(d.etevap - d.eotest) / d.eotest > 1e-7) {
    for (int unit : {11, 15})
      write_free(unit, {" Evevap_fis: failure in energy conservation!!", d.etevap, d.eotest});
  }
  for (int j = 1; j <= h.nfiss; ++j) {
    slot_as_residual(d, j);
    if (PAREVT.ldeexg) {
      RESNUC.ideexg = 0;
      evdeex(wee);
      d.idehlp += RESNUC.ideexg;
    } else {
      d.tvchlp += g.tvcms;
    }
    if (PAREVT.lheavy && RESNUC.ibres > 0) store_fragment(d, j);
    g.tvheav += g.tvrecl;
  }
  g.tvcms = d.tvchlp;
  no_residual();
  g.tvrecl = 0.0;
  RESNUC.ideexg = d.idehlp;
}

// The four lines of a residual whose energy is not conserved.
void report_energy(const Driver& d) {
  const Resnuc& r = RESNUC;
  const auto& n = EVAPRD.nprtev;
  const int nfiss = HIGFIS.nfiss;
  for (int unit : {11, 15}) {
    write_free(unit, {" Evevap: failure in energy conservation!!", d.etevap, d.eotest});
    write_free(unit, {unit == 11 ? " Nfiss,Ibres,Icres,(Nprtev(i),i=0,Nevprd)" : " Nfiss,Ibres,Icres,(Nprtev(i),i=0,KEVPRD)",
                      nfiss, r.ibres, r.icres, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]});
  }
}

// Without fragments: the final residual, the energy test, then its
// photons.
void residual_out(Driver& d, double wee) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  r.anow = r.ibres, r.znow = r.icres;
  if (r.ibres != 0) {
    g.tvrecl = r.ekres;
    r.eres = r.ekres + d.amresd + g.tvcms;
    set_both_masses(d.amresd);
  } else {
    r.ismres = r.ihyres = 0;
    r.amnres = r.ammres = 0.0;
    g.tvcms = g.tvrecl = 0.0;
    r.ptres = r.pxres = r.pyres = r.pzres = r.ptres2 = 0.0;
    r.ekres = r.eres = 0.0;
    r.angres = r.anxres = r.anyres = r.anzres = 0.0;
  }
  d.etevap += r.eres;
  g.tvheav = EVAPRD.hevsum * 0.001;
  // A call without a nucleus and without energy has nothing to conserve.
  if (d.eotest > 0.0 && std::fabs(d.etevap - d.eotest) / d.eotest > 1e-10) report_energy(d);
  if (PAREVT.ldeexg) evdeex(wee);
}

// With atomic masses the residual's momentum follows from its nuclear
// mass; the direction is kept.
void final_momentum() {
  Resnuc& r = RESNUC;
  if (r.ibres <= 0 || FRBKCM.lncmss) return;
  const double u = GENSTK.tvcms;
  r.eres = r.amnres + u + r.ekres;
  r.ptres2 = r.ekres * (r.ekres + 2.0 * (r.amnres + u));
  const double p = std::sqrt(r.ptres2);
  if (r.ptres > 0.0) {
    const double f = p / r.ptres;
    r.pxres *= f, r.pyres *= f, r.pzres *= f;
  }
  r.ptres = p;
}

}  // namespace

void evevap(double wee) {
  Driver d;
  d.wee = wee;
  HIGFIS.nfiss = 0;
  RESNUC.istres = 0;
  staefl();
  breakup_target_level();
  start(d);
  if (!first_evaporation(d)) return;
  to_gev(d);
  if (!follow_fragments(d)) return;
  count_emissions();
  light_products(d);
  heavy_ejectiles(d);
  if (RESNUC.lrnfss || RESNUC.lfragm) fragments_out(d, wee);
  else residual_out(d, wee);
  final_momentum();
  Frbkcm& f = FRBKCM;
  f.ifbchn = f.ifbnc1 = f.ifbnc2 = -1;
}

}  // namespace zqora
