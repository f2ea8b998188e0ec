/*
 * Turns three cards into settings indexed by material number. Each function derives a material
 * range from the card's fields from WHAT(4) on and has it checked against 710 before the loop
 * writes to the arrays. In most fields a positive value sets, a negative one resets and zero keeps
 * what earlier cards stored, but some are written unconditionally. The fluctuation levels and the
 * bremsstrahlung options have no material index, so the last card that sets them decides for the
 * whole run.
 */
#include "input/eloscards.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "input/optcards_util.h"
#include "records/brprhv.h"
#include "records/dpdxcm.h"
#include "records/enlssf.h"
#include "records/fstring.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// Magnitudes up to this count as zero, that is, as a field not given.
constexpr double kGiven = 5e-16;
constexpr double kEvToGev = 1e-9;

bool sdum_is(const CardIo& io, std::string_view word) { return ftext_equal(io.sdum(), word); }

// A fluctuation level from WHAT(3): positive values as given, negative -1.
void update_level(int n3, int& level) {
  // Zero keeps the level: 2 stores 2, -5 stores -1.
  if (n3 > 0) level = n3;
  if (n3 < 0) level = -1;
}

}  // namespace

void iflcrd(CardIo& io) {
  auto& w = io.what;
  const int n1 = opt::nint(w[1]), n2 = opt::nint(w[2]), n3 = opt::nint(w[3]);
  // Tested before the SDUM is looked at, so it applies to all forms of the card.
  if (n3 > 10 && n1 == 0 && n2 == 0) {
    unit_write(11, std::string(" **** The old energy loss fluctuation algorithm was obsolete") +
                       " and has been removed **** ");
    zqstop_error(" STOP: OBSOLETE-ENERGY-LOSS-FLUCT-INVOKED");
  }
  const opt::Range r = opt::what_range(w, 4, 3);
  opt::check_range(r, 710, "IONFLUCT", "material");
  auto& d = DPDXCM;
  if (sdum_is(io, "PRIM-ION")) {
    // Option from the units digit of WHAT(3); the tens digit clears the switch.
    const int dg = n3 % 10, t = n3 / 10;
    for (long long i = 0; i < r.count; ++i) {
      const int m = r.at(i);
      // Stored even when zero, unlike the switches of the plain form below: a PRIM-ION card always
      // replaces both values.
      d.frstip[m] = w[1] * kEvToGev;
      d.anpicm[m] = w[2];
      int option;
      if (dg < 0) {
        option = 0;
        // A negative units digit turns off the secondary-ion switch as well, which a SECO-ION card
        // would otherwise control.
        d.liopos[m] = false;
        d.lsecio[m] = false;
      } else {
        // WHAT(3) = 3 gives option 3 with liopos on; 12 gives option 2 with liopos off; 7 is cut
        // to option 4; 0 gives option 1.
        option = dg == 0 ? 1 : std::min(dg, 4);
        d.liopos[m] = t < 1;
      }
      d.msdpdx[m] = option;
    }
  } else if (sdum_is(io, "SECO-ION")) {
    for (long long i = 0; i < r.count; ++i) {
      const int m = r.at(i);
      d.aenioc[m] = w[1] * kEvToGev;
      d.ansicm[m] = w[2];
      d.lsecio[m] = n3 >= 0;
    }
  } else {
    for (long long i = 0; i < r.count; ++i) {
      const int m = r.at(i);
      // The two switches are independent, and WHAT(3) reaches a level only if the switch beside it
      // is given.
      if (n1 != 0) {
        ENLSSF.landfl[m] = n1 > 0;
        update_level(n3, ENLSSF.ilvlfl);
      }
      if (n2 != 0) {
        ENLSSF.lanhlp[m] = n2 > 0;
        update_level(n3, ENLSSF.ilvlhl);
      }
    }
  }
}

void dltcrd(CardIo& io) {
  auto& w = io.what;
  // The delta-ray threshold (GeV) is divided by the electron mass.
  opt::check_what_range("DELTARAY", w, 1, 1);
  const opt::Range r = opt::what_range(w, 4, 3);
  opt::check_range(r, 710, "DELTARAY", "material");
  const int n2 = opt::nint(w[2]);
  const bool print = sdum_is(io, "PRINT"), noprint = sdum_is(io, "NOPRINT");
  auto& d = DPDXCM;
  for (long long i = 0; i < r.count; ++i) {
    const int m = r.at(i);
    if (w[1] > 0.0) {
      d.ldelta[m] = true;
      d.t0dpdx[m] = w[1];
    } else if (w[1] < 0.0) {
      d.ldelta[m] = false;
      d.t0dpdx[m] = 0.0;
    }
    // At least two points are kept, so 1 is stored as 2.
    if (n2 > 0) d.nbdpdx[m] = std::max(n2, 2);
    if (n2 < 0) d.nbdpdx[m] = 0;  // the set-up's default number of points
    // A ratio from 0 to 1 changes nothing.
    if (w[3] > 1.0) d.p1dpdx(1, m) = w[3];
    if (w[3] < 0.0) d.p1dpdx(1, m) = 0.0;  // the set-up's default ratio
    if (print) d.lpdetb[m] = true;
    if (noprint) d.lpdetb[m] = false;
  }
}

void pbrcrd(CardIo& io) {
  auto& w = io.what;
  const opt::Range r = opt::what_range(w, 4, 3);
  if (std::abs(opt::nint(w[1])) > 3) w[1] = w[1] >= 0.0 ? 3.0 : -3.0;

  // Form factor and Coulomb correction of the bremsstrahlung cross section.
  struct Choice {
    const char* sdum;
    int form, coulomb;
  };
  static constexpr Choice choices[] = {{"SAKUMO", 1, 1}, {"PETRUK", 2, 1}, {"ROZENT", 3, 1}, {"KELNER", 4, 1},
                                       {"SANOFC", 1, 0}, {"PENOFC", 2, 0}, {"RONOFC", 3, 0}, {"KENOFC", 4, 0}};
  // An SDUM that matches no entry leaves both options as they were.
  for (const Choice& c : choices)
    if (sdum_is(io, c.sdum)) {
      BRPRHV.iofnbr = c.form;
      BRPRHV.iofcbr = c.coulomb;
    }

  opt::check_range(r, 710, "PAIRBREM", "material");
  const int j = opt::nint(w[1]);
  auto& b = BRPRHV;
  for (long long i = 0; i < r.count; ++i) {
    const int m = r.at(i);
    if (m <= 2) continue;  // black hole and vacuum
    // Codes of magnitude 1 or 2 touch one process and leave the other, so a card with 1 followed
    // by one with 2 has the same effect on the switches as a single 3.
    switch (j) {
      case -3: b.lhpair[m] = false; b.lhbrem[m] = false; break;
      case -2: b.lhbrem[m] = false; break;
      case -1: b.lhpair[m] = false; break;
      case 1: b.lhpair[m] = true; break;
      case 2: b.lhbrem[m] = true; break;
      case 3: b.lhpair[m] = true; b.lhbrem[m] = true; break;
      default: break;
    }
    // Zero is stored here as zero, whereas for t0brem below it keeps the earlier value.
    b.t0pair[m] = w[2] < -kGiven ? -1.0 : w[2];
    if (w[3] > kGiven) b.t0brem[m] = w[3];
    if (w[3] < -kGiven) b.t0brem[m] = 0.0;
  }
}

}  // namespace zqora
