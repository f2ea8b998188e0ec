// Stand-in of the set-up of the built-in event generators. The generators
// themselves belong to a later subsystem; what the run needs of their set-up
// already is the fragmentation defaults and tables, the conversion of the
// decay-table weights, from which the decays
// of taus and charmed hadrons draw their channels, the nuclear data (read
// here if the compound set-up has not), the de-excitation set-up with its
// summary, the pion-nucleon data file, the elastic amplitude data file
// "elasct.bin" with the slope rescaling tables at its end, the set-up of
// the ion-ion model (threshold and print units from the BME card), and the
// heavy-ion beam: the HI-PROPE ion made the current generic heavy ion, and
// the beam momentum, given per nucleon, turned into the momentum of the
// whole ion, with the kinematics per nucleon kept for the printout.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "chain/chain.h"
#include "chain/lowmass.h"
#include "events/hnmodels.h"
#include "ionion/ionion.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/beamcm.h"
#include "records/chncmm.h"
#include "records/genflg.h"
#include "records/paprop.h"
#include "run/pending_services.h"
#include "run/run.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "xsection/elastic.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.9312389069362119;  // atomic mass unit (GeV)
constexpr int kBeamSlot = 30;                 // fragment slot of the beam ion

// The ion of HI-PROPE as the current generic heavy ion (or the light ion it
// is); its transport code.
int beam_ion_code() {
  Beamcm& b = BEAMCM;
  const std::int64_t full = static_cast<std::int64_t>(b.ijhion) * 100 + kBeamSlot;
  if (full > std::numeric_limits<int>::max()) zqabrt("EVVINI", "ION IDENTIFIER OUT OF RANGE");
  b.ijhion = static_cast<int>(full);
  unit_write(11, "");
  write_fmt(11, "(A,I10)", {" Heavy Ion option initialized inside Evvini", b.ijhion});
  int code = b.ijhion;
  dcdion(code);
  setion(code);
  if (code != b.ijbeam) {
    if (b.ijbeam != -2 || code < -6 || code > -3) zqabrt("EVVINI", "NONSENSE IJBEAM-IONID SWITCH");
    b.ijbeam = code;
  }
  return code;
}

// Beam kinematics of the ion of mass m: the momentum per nucleon (minus
// the kinetic energy per nucleon when negative) becomes the ion's momentum.
void whole_ion_beam(double m) {
  Beamcm& b = BEAMCM;
  Ioiocm& io = IOIOCM;
  if (b.lrdbea) {
    io.eknion = 0.0;
    io.plnion = 0.0;
    io.etnion = m;
    int k = 0, jsp = 0, jpt = 0, ia = io.iproa, iz = io.iproz, is = io.iprom;
    double exm = 0.0;
    ismrch(ia, iz, is, k, io.t12ion, exm, jsp, jpt);
    return;
  }
  const double per_nucleon = m / kAmu;
  b.dpbeam *= per_nucleon;
  if (b.pbeam < 0.0) {
    const double t = -per_nucleon * b.pbeam;
    b.pbeam = std::sqrt(t * (2.0 * m + t));
  } else {
    b.pbeam *= per_nucleon;
  }
  const double e = std::hypot(b.pbeam, m);
  io.plnion = b.pbeam / per_nucleon;
  io.etnion = e / per_nucleon;
  io.eknion = (e - m) / per_nucleon;
}

}  // namespace

void evvini(const Array<double, 1, 6>&, std::string_view sdum) {
  unit_write(11, " *** EVVINI: set-up of the built-in event generators not available yet ***");
  heegdf();
  hdrini();
  if (CHNCMM.llwmjv) lmchin();
  chanwt();
  ncdtrd();
  incini();
  pisgrd();
  elsgrd();
  evbmei(GENFLG.whtbme, CHGNFL.sdubme);
  if (sdum == "HEAVYION" || BEAMCM.ijbeam == -2) whole_ion_beam(PAPROP.am[beam_ion_code()]);
}

}  // namespace zqora
