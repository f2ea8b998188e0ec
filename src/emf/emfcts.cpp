// EMFCUT: transport cuts of regions, production cuts of materials and the
// per-material thresholds of the shower interactions, stored in GeV; the
// set-up at START converts them.
#include <algorithm>
#include <cmath>

#include "emf/emfset.h"
#include "input/optcards_util.h"
#include "records/emfcmp.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/fstring.h"
#include "records/mulhd.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kZero = 5e-16;              // a WHAT below this in magnitude is 0
constexpr double kElectronMass = 0.00051099906;  // GeV
constexpr double kSmallestCut = 1e-9;        // GeV
// The largest factor of the atomic-electron share of multiple scattering
// (1 is the physical value).
constexpr double kMaxElectronFactor = 100.0;

// One process threshold: a kinetic energy of the e+/e- (stored as a total
// energy) or a photon energy; 0 resets it, a negative value keeps it.
void set_threshold(double& t, double w, bool electron) {
  if (w >= kZero) t = electron ? w + kElectronMass : w;
  else if (w >= -kZero) t = 0.0;
}

// The process thresholds that the SDUM names, for one material.
void process_thresholds(std::string_view sdum, const Array<double, 1, 6>& w, int m) {
  Emfthr& t = EMFTHR;
  if (ftext_equal(sdum, "ELPO-THR")) {
    set_threshold(t.uebrms[m], w[1], true);
    set_threshold(t.uebhml[m], w[2], true);
    set_threshold(t.uephnc[m], w[3], true);
  } else if (ftext_equal(sdum, "ANNH-THR")) {
    set_threshold(t.ueannh[m], w[1], true);
  } else if (ftext_equal(sdum, "PHOT-THR")) {
    set_threshold(t.upcmpt[m], w[1], false);
    set_threshold(t.upphel[m], w[2], false);
    set_threshold(t.uppair[m], w[3], false);
  } else if (ftext_equal(sdum, "PHO2-THR")) {
    set_threshold(t.uprlgh[m], w[1], false);
    set_threshold(t.upphnc[m], w[2], false);
  }
}

bool is_process_card(std::string_view sdum) {
  for (const char* s : {"ELPO-THR", "ANNH-THR", "PHOT-THR", "PHO2-THR"})
    if (ftext_equal(sdum, s)) return true;
  return false;
}

[[noreturn]] void null_cut(bool electron) {
  const char* line = electron ? " *** Invalid null e+/- threshold ***" : " *** Invalid null photon threshold ***";
  write_free(15, {line});
  write_free(11, {line});
  zqabrt("EMFCTS", electron ? "NULL E+/- THRESHOLD" : "NULL GAMMA THRESHOLD");
}

void production_cut(const Array<double, 1, 6>& w, int m) {
  if (w[1] >= kZero && w[1] <= kElectronMass) {
    for (int unit : {11, 15})
      write_fmt(unit, "(/,A,F10.8,A,I5,A)",
                {" *** Invalid e+/e- total prod. energy threshold ", w[1], " GeV, for material ", m, " ***"});
    zqabrt("EMFCTS", "INVALID E+E- PROD CUT");
  }
  if (w[1] >= kZero) EMFSWT.t0emfp[m] = std::max(w[1] - kElectronMass, kSmallestCut);
  else if (w[1] <= -kZero) EMFSWT.t0emfp[m] = std::max(-w[1], kSmallestCut);
  else null_cut(true);
  if (w[2] < kZero) null_cut(false);
  EMFSWT.p0emfp[m] = std::max(w[2], kSmallestCut);
  MULHD.elmcsf(m, 2) = w[3] < 0.0 ? 1.0 : w[3];
}

// The checks of a transport-cut card, before any region is set; a kinetic
// WHAT(1) becomes a total energy.
void check_transport_cuts(Array<double, 1, 6>& w) {
  if (w[1] > 0.0 && w[1] <= kElectronMass) {
    for (int unit : {11, 15})
      write_fmt(unit, "(/,A,F10.8,A)", {" *** Invalid e+/e- total energy transport threshold ", w[1], " GeV ***"});
    zqabrt("EMFCTS", "INVALID E+E- TRANSPORT CUT");
  }
  if (std::fabs(w[1]) < kZero) null_cut(true);
  if (std::fabs(w[2]) < kZero) null_cut(false);
  if (w[1] < 0.0) w[1] = kElectronMass - w[1];
}

[[noreturn]] void leading_particle_deprecated() {
  for (int unit : {11, 15})
    write_fmt(unit,
              "(/,' Setting EMF leading particle biasing with What(3) of',' EMFCUT is deprecated!',/,"
              "' If you really want EMF leading particle biasing use',' the EMF-BIAS card instead',/)");
  zqstop_error();
}

}  // namespace

bool emfcts_names_materials(std::string_view sdum) {
  return is_process_card(sdum) || ftext_equal(sdum, "PROD-CUT");
}

void emfcts(Array<double, 1, 6>& what, std::string_view sdum) {
  // Cuts and thresholds are energies of the shower tables, which cover no
  // more than the highest energy of the models.
  for (int i = 1; i <= 2; ++i)
    opt::check_what_between("EMFCUT", what, i, -opt::kMaxEnergy, opt::kMaxEnergy, "an energy in GeV");
  opt::check_what_range("EMFCUT", what, 3, 3);
  if (ftext_equal(sdum, "PROD-CUT"))
    opt::check_what_between("EMFCUT", what, 3, -opt::kMaxCardValue, kMaxElectronFactor,
                            "the factor of the atomic electrons in multiple scattering");
  if (emfcts_names_materials(sdum)) {
    const opt::Range r = opt::what_range(what, 4, 3);
    opt::check_range(r, MXXMDF, "EMFCUT", "material");
    const bool production = ftext_equal(sdum, "PROD-CUT");
    for (long long i = 0; i < r.count; ++i) {
      if (production) production_cut(what, r.at(i));
      else process_thresholds(sdum, what, r.at(i));
    }
    return;
  }
  check_transport_cuts(what);
  const opt::Range r = opt::what_range(what, 4, 2);
  opt::check_range(r, MXXRGN, "EMFCUT", "region");
  for (long long i = 0; i < r.count; ++i) {
    const int reg = r.at(i);
    EMFRGN.elethr[reg] = what[1];
    if (what[2] > 0.0) EMFRGN.phothr[reg] = what[2];
    if (opt::nint(what[3]) != 0) leading_particle_deprecated();
  }
}

}  // namespace zqora
