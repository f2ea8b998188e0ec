// Set-up of the built-in event generators at the start of the run: the
// model tables, the notices of the grey-particle and chain options, the
// nuclear and cross-section data, the heavy-ion beam, the maximum beam
// momentum, the ion models, and the energy limits of the ion models with
// their printout.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "chain/chain.h"
#include "chain/lowmass.h"
#include "events/events.h"
#include "events/hnmodels.h"
#include "ionion/ionion.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/beamcm.h"
#include "records/chncmm.h"
#include "records/difsct.h"
#include "records/genflg.h"
#include "records/genthr.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "run/outside.h"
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

constexpr double kAmu = 0.9312389069362119;   // atomic mass unit (GeV)
constexpr int kBeamSlot = 30;                 // fragment slot of the beam ion
constexpr double kOff = 9.99999999999999e29;  // a threshold at or above this is off

}  // namespace

// The model tables.
void event_model_tables() {
  heegdf();
  hdrini();
  hadden();
  rchanv();
  chanwt();
  chnini();
  if (CHNCMM.llwmjv) lmchin();
  double aseasq = 0.0, apower = PAREVT.dpower, przero = 0.0, rndbim = 0.0, frmfct = 0.0;
  nudisv(1.0, 1, 0.0, aseasq, apower, przero, rndbim, 0.0, frmfct);
}

namespace {

void notice(std::initializer_list<FItem> items) {
  unit_write(11, "");
  write_free(11, items);
  unit_write(11, "");
}

// The notices of the options.
void option_notices() {
  const Parevt& p = PAREVT;
  if (p.lpower)
    notice({" **** Power exponent for grey particle", " correlations set at", static_cast<float>(p.dpower), "****"});
  if (!p.lsngch) notice({" **** \"Single chain\" events inhibited ****"});
  if (!DIFSCT.lmcldf) notice({" **** Diffraction in multiple collision events allowed ****"});
}

// The ion of HI-PROPE as the current generic heavy ion (or the light ion
// it is); its transport code.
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

// The limits derived from the ion-model thresholds.
void ion_model_limits() {
  Genthr& t = GENTHR;
  const bool rqmd_off = t.qmdiot >= kOff, myqmd_off = t.qmmiot >= kOff, bme_off = t.bmeiot >= kOff;
  if (rqmd_off) t.rqmdmy = t.rqmbme = 0.0;
  if (myqmd_off) t.rqmdmy = t.qmybme = 0.0;
  if (bme_off) t.qmybme = t.rqmbme = 0.0;
  t.laasmr = t.dpqmsm > 5e-16;
  t.lqqsmr = t.rqmdmy > 5e-16;
  t.lqbsmr = t.rqmbme > 5e-16 || t.qmybme > 5e-16;
  t.emnhio = std::min({t.vqjiot, t.qmdiot, t.qmmiot, t.bmeiot});
  if (t.vqjiot < 5e29 || t.qmdiot < 5e29) t.emxhio = 1e30;
  else if (t.qmmiot < 5e29) t.emxhio = 0.5;
  else if (t.bmeiot < 5e29) t.emxhio = 0.14999999999999986;
}

// Their printout.
void print_ion_limits() {
  const Genthr& t = GENTHR;
  unit_write(11, "");
  if (t.vqjiot < 5e29)
    write_fmt(11, "(A,1P,G12.4,A,G12.4,A)",
              {"    Minimum kinetic energy for VORTAN: ", t.vqjiot, " +/- ", t.dpqmsm, " (GeV/n)"});
  if (t.qmdiot < 5e29)
    write_fmt(11, "(A,1P,G12.4,A,G12.4,A)",
              {"    Minimum kinetic energy for rQMD  : ", t.qmdiot, " +/- ", t.qmmiot < 5e29 ? t.rqmdmy : t.rqmbme,
               " (GeV/n)"});
  if (t.qmmiot < 5e29)
    write_fmt(11, "(A,1P,G12.4,A,G12.4,A)",
              {"    Minimum kinetic energy for myQMD : ", t.qmmiot, " +/- ", t.qmybme, " (GeV/n)"});
  if (t.bmeiot < 5e29)
    write_fmt(11, "(A,1P,G12.4,A)", {"    Minimum kinetic energy for BME   : ", t.bmeiot, " (GeV/n)"});
  if (t.emnhio < 5e29)
    write_fmt(11, "(2A,1P,G12.4,A)",
              {"    Overall minimum kinetic energy for ion nuclear", " interactions: ", t.emnhio, " (GeV/n)"});
  if (t.emxhio > 5.0000000000000006e14)
    write_fmt(11, "(2A,1P,G12.4,A)",
              {"    Overall maximum kinetic energy for ion nuclear", " interactions: ", t.emxhio, " (GeV/n)"});
  unit_write(11, "");
  unit_write(11, "");
}

}  // namespace

void evvini(const Array<double, 1, 6>&, std::string_view sdum) {
  Parevt& p = PAREVT;
  if (!p.levprt) p.ldeexg = false;
  event_model_tables();
  option_notices();
  ncdtrd();
  pisgrd();
  elsgrd();
  incini();
  nuevin(1);
  if (sdum == "HEAVYION" || BEAMCM.ijbeam == -2) whole_ion_beam(PAPROP.am[beam_ion_code()]);
  cmpmax();
  const Genflg& g = GENFLG;
  const Chgnfl& s = CHGNFL;
  evbmei(g.whtbme, s.sdubme.view());
  evmyqi(g.whmqmd, s.sdmqmd.view());
  evqmdi(g.whrqmd, s.sdrqmd.view());
  evdini(g.whvort, s.sdvort.view());
  ion_model_limits();
  print_ion_limits();
}

}  // namespace zqora
