// The printouts of the electromagnetic initialisation: the per-medium
// summary (with the interaction-length biasing settings, converted to MeV
// on the way) and the region-to-medium table.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "dedx/dedx.h"
#include "emf/emfini_steps.h"
#include "emf/emfset.h"
#include "records/emfbcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/global.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/strings.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// A biasing factor counts only strictly between these two bounds: 0.5 is accepted, while 1.0 and 0
// both switch the biasing off.
constexpr double kZero = 5e-16;
constexpr double kOne = 0.999999999999999;

// The first `words` characters of a medium name (one per name word).
std::string medium_name(int j, int words) {
  std::string s;
  for (int w = 1; w <= words; ++w) s.push_back(EMFMCH.cmdemf(w, j)(1));
  return s;
}

// An index outside the material table yields eight blanks, which keeps the A8 column aligned and
// avoids an out-of-range read.
std::string_view material_name(int m) { return m >= 1 && m <= MXXMDF ? CHZQXM.matnam[m].view() : "        "; }

void limits(int j) {
  const Emfthr& t = EMFTHR;
  const Emfmat& e = EMFMAT;
  unit_write(11, "");
  unit_write(11, blank_led(medium_name(j, 24)));
  write_fmt(11, "(5X,A,1P,G15.6,A,G15.6,A)", {" Rho =", e.rhoemf[j], " g/cm**3     Rlc=", e.rlcemf[j], " cm"});
  // Ae and Ue are total energies, since emfstp adds the electron mass to the kinetic limits. The
  // photon limits Ap and Up carry no mass term.
  write_fmt(11, "(5X,A,1P,G15.6,A,G15.6,A)", {" Ae =", t.eepmin[j], " MeV    Ue =", t.eepmax[j], " MeV"});
  write_fmt(11, "(5X,A,1P,G15.6,A,G15.6,A)", {" Ap =", t.ephmin[j], " MeV    Up =", t.ephmax[j], " MeV"});
}

// The user thresholds of material n in MeV; those that matter for the
// medium's limits are printed.
void user_thresholds(int j, int n) {
  Emfthr& t = EMFTHR;
  struct Threshold {
    // A reference into EMFTHR, so the loop below changes the record itself and not a copy.
    double& value;
    const char* label;
    bool photon;
  };
  const Threshold list[] = {
      {t.upcmpt[n], " User Compton    threshold: ", true},
      {t.upphel[n], " User Photoel.   threshold: ", true},
      {t.uppair[n], " User Pair prod. threshold: ", true},
      {t.uprlgh[n], " User Rayleigh   threshold: ", true},
      {t.upphnc[n], " User Photonuc.  threshold: ", true},
      {t.uebrms[n], " User Bremmstrahlung (total) threshold: ", false},
      {t.uebhml[n], " User Bhabha/Moller  (total) threshold: ", false},
      {t.ueannh[n], " User Annihilation   (total) threshold: ", false},
      {t.uephnc[n], " User e+/e- Photonuc.(total) threshold: ", false},
  };
  for (const Threshold& u : list) {
    // The conversion overwrites the stored value whether or not it is printed, so a second pass
    // over the same material would scale it again.
    u.value = emf_units(u.value);
    // Electron thresholds are compared with 80 percent of the medium's lower total-energy limit.
    // With Ae = 1.5 MeV the floor is 1.2, so 1.3 is printed and 1.0 is not. Photon thresholds must
    // reach the full lower limit.
    const double floor = u.photon ? t.ephmin[j] : 0.8 * t.eepmin[j];
    if (u.value >= floor) write_fmt(11, "(5X,A,1P,G15.6,A)", {u.label, u.value, " MeV"});
  }
}

void fluctuations(int j) {
  const Emfmat& e = EMFMAT;
  if (!e.lemfla[j]) {
    write_fmt(11, "(5X,A,A)", {" dE/dx fluctuations not activated for this", " medium"});
    return;
  }
  // The level, the number of discrete levels and the K-edge count are single values shared by the
  // media; only the on/off flag belongs to medium j.
  write_fmt(11, "(5X,A,A,I3,/,5X,A,A,/,5X,A,I2,A,I3,A)",
            {" dE/dx fluctuations activated for this medium", ", level", e.ilvlem, " below the threshold for",
             " explicit secondary electron production", "(up to ", e.neremf, "I discrete levels, up to ", e.nkdgem,
             " K-edges)"});
}

// Interaction-length biasing of family k (1 e+/e-, 2 photons) of material
// n: switched off when the factor is out of range; printed when on.
void interaction_biasing(int n, int k) {
  Emfbcm& b = EMFBCM;
  const double f = b.rlbemf(n, k);
  if (f >= kOne || f <= kZero) b.ilbemf(n, k) = 0;
  // An option that is off also loses its generation limit, so no stale limit stays in the record.
  if (b.ilbemf(n, k) < 1) {
    b.nlbemf(n, k) = 0;
    return;
  }
  // One active setting is enough to clear this run-wide flag, and nothing here sets it again.
  GLOBAL.lgbana = false;
  const bool electrons = k == 1;
  const char* family = electrons ? " e+/e- " : " photon";
  // The units digit selects what is biased: 1 for bremsstrahlung or Compton alone, 2 for the whole
  // family. Values from 11 up add Russian Roulette, so 12 means the whole family with roulette and
  // 2 the same without it.
  switch (b.ilbemf(n, k) % 10) {
    case 1:
      write_fmt(11, "(5X,A,A,G15.7,/,5X,A,I7)",
                {electrons ? " Brem. mean free path biased with reduction" : " Comp. mean free path biased with reduction",
                 " factor", f, " for generations =< ", b.nlbemf(n, k)});
      break;
    case 2:
      write_fmt(11, "(5X,A7,A,A,G15.7,/,5X,A,I7)",
                {family, " mean free path biased with reduction", " factor", f, " for generations =< ", b.nlbemf(n, k)});
      break;
    default:
      write_free(11, {electrons ? " *** Unknown electron interaction biasing option ***"
                                : " *** Unknown photon interaction biasing option ***"});
      zqstop_error();
  }
  write_fmt(11, "(5X,A,A,A7)",
            {b.ilbemf(n, k) >= 11 ? " Russian Roulette    played for the primary" : " No Russian Roulette played for the primary",
             " and/or secondary ", family});
  if (!electrons) zqstop_error(" STOP:EMFIN-PHOTON-INT-BIASING-NOT-YET-IMPLEMENTED");
}

void region_line(int n, bool lcut, bool& lxflfi, bool& lcmdpi) {
  Emfrgn& g = EMFRGN;
  Emfbcm& b = EMFBCM;
  const int md = g.medemf(n, 1), m = ZQXMAT.medzqx(n, 1);
  if (md == 0) {
    write_fmt(11, "(1X,2I10,3X,'VACUUM',6X,I10,2X,A8)", {n, 0, m, material_name(m)});
    // Clearing both options in vacuum has to come before they are read below, so that the derived
    // flags are all false there.
    b.lpbemf[n] = 0;
    g.iraylr[n] = 0;
  } else {
    write_fmt(11, "(1X,2I10,3X,A10,2X,I10,2X,A8)", {n, md, medium_name(md, 10), m, material_name(m)});
  }
  const int ray = g.iraylr[n];
  // The sign governs Rayleigh scattering and the magnitude the other two. An option of 1 gives
  // Rayleigh and S(q,Z), -2 gives S(q,Z) and Pz(q,Z) without Rayleigh, and 3 gives Rayleigh alone.
  const bool rayleigh = ray > 0, sqz = ray != 0 && std::abs(ray) <= 2, pzqz = std::abs(ray) == 2;
  const bool bias = b.lpbemf[n] > 0;
  if (lcut || rayleigh || sqz || pzqz)
    write_fmt(11,
              "(5X,'Ecut = ',1P,E11.4,' MeV,    Pcut = ',E11.4,' MeV,    BIAS = ',L1,',   Ray. = ',L1,"
              "',   S(q,Z) = ',L1,',  Pz(q,Z) = ',L1)",
              {g.elethr[n], g.phothr[n], bias, rayleigh, sqz, pzqz});
  // The first region that needs the Compton profiles loads them, and the caller's flags are then
  // cleared so that later regions do not repeat it. The call to fluoin, if still due, precedes
  // cmpdin.
  if (pzqz && lcmdpi) {
    if (lxflfi) {
      fluoin();
      lxflfi = false;
    }
    cmpdin(true, 11);
    lcmdpi = false;
  }
  if (bias && lcut) {
    FItems items = {b.ethlpb[n], b.pthlpb[n]};
    // Bits are printed from 1 upwards, lowest first, and bit 0 is left out: a value of 6 appears
    // as 110000000.
    for (int bit = 1; bit <= 9; ++bit) items.emplace_back((b.lpbemf[n] >> bit) & 1);
    write_fmt(11, "(12X,'L.P.BIAS: E_TH = ',1P,E10.3,' MeV,  P_TH = ',E10.3,' MeV,  BIT PATTERN = ',9I1)", items);
  }
}

}  // namespace

void emfini_media_summary(const std::vector<double>& fraction) {
  unit_write(11, "1 Quantities/Biasing associated with each media: ");
  unit_write(11, "");
  unit_write(11, "");
  for (int j = 1; j <= EMFMAT.nmdemf; ++j) {
    // Thresholds and biasing are stored by material n, limits and fluctuations by medium j;
    // swapping the two indices would read another entry.
    const int n = EMFCMP.metozq[j];
    // The loss fraction per step is not allowed below one interval of the energy grid. With a grid
    // ratio of 1.25 the interval is 1 - 1/1.25 = 0.2, so a requested 0.1 becomes 0.2. The grid
    // ratio must already be set, and the vector is indexed from 1.
    EMFMAT.estepe[j] = std::max(fraction[j], 1.0 - 1.0 / ELEINP.ekrat[j]);
    limits(j);
    user_thresholds(j, n);
    fluctuations(j);
    interaction_biasing(n, 1);
    interaction_biasing(n, 2);
  }
}

void emfini_region_table(bool lcut, bool& lxflfi, bool& lcmdpi) {
  unit_write(11, "1 Correspondence of regions and EMF-ZQORA material numbers and names:");
  write_fmt(11, "(7X,'Region',10X,'EMF',21X,'ZQORA',/)");
  // Lattice cells are skipped entirely, so they get neither a line nor the vacuum resets of
  // region_line.
  for (int n = 1; n <= ZQXMAT.nregs; ++n)
    if (!emf_lattice_cell(n)) region_line(n, lcut, lxflfi, lcmdpi);
}

}  // namespace zqora
