// The interaction of a neutrino travelling as a cascade particle with one
// nucleon of the nucleus: the event generated in the struck nucleon's rest
// frame or taken from the external event file, a Delta of the resonance
// channel decayed at once, the final state classified, the change of the
// nuclear mass at the lepton vertex, the frame of a file event, the boost
// into the nucleus, the lepton's longitudinal polarisation, and the
// products placed by the shared block. A refused interaction is reported
// to the driver's trial count (CMBLNC lnupau, SPCSMP lspcrs).
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/lepton_place.h"
#include "neutrino/neutrino.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/ndnicm.h"
#include "records/nikncm.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpar.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/spcsmp.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// Generations of one event the generator may ask for again.
constexpr int kMaxRegenerations = 1000;

BlockState state;
LeptonEvent event;
bool lcharm = false;  // a charm quark took part at the vertex

// A flavour imbalance is reported outside charm events only.
bool flavour_counts() { return NIKNCM.idnikn != 4 && !lcharm; }

double formation_time(const BlockState& s, int kp, int jp, double rhonow) {
  if (jp == 1) PARNUC.amrsft = 0;
  return lepton_formation(event, kp, jp, s.imotrs[jp], rhonow, s.ptttra[jp], s.decfre[jp]);
}

const BlockPolicy kPolicy = [] {
  BlockPolicy p = lepton_policy();
  p.routine = "NUNCLN";
  p.flag = &Nucflg::lnusct;
  p.flag_reason = " STOP:NUNCLN-NOT-LNUSCT";
  p.conservation_text = " *** NUNCLN: Issu,Iccu,Ibbu";
  p.bin_reason = "NUNCLN_2000";
  p.families = FamilyDispatch::StandardKeepResonances;
  p.zero_sum_abort = false;
  p.lepton_kinetic_from_vcousc = true;
  p.flavour_counts = flavour_counts;
  p.formation_time = formation_time;
  return p;
}();

// The refusal, reported as a Pauli-blocked trial of a generated event
// (and under special sampling as a request to sample again).
void refuse(CollisionArgs& a) {
  state.lpauli = true;
  block_refuse(state, a);
  CMBLNC.lnupau = NDNICM.nuclid >= 0;
  SPCSMP.lspcrs = CMBLNC.lnupau && SPCSMP.lspcsm;
}

// A file event, given on a nucleon at rest along z.
FileRotation file_event_start(double& umo) {
  const StruckFrame& f = event.nucleon;
  umo = std::sqrt(f.m * (f.m + 2 * NDNICM.etndni[0]));
  NIKNCM.npfink = NIKNCM.npfonk = 0;
  NIKNCM.idnikn = 0;
  const Nucge2& g = NUCGE2;
  return file_rotation(g.cximpc, g.cyimpc, g.czimpc);
}

// The generated event, neutrino and final state in the struck
// nucleon's rest frame. An event the generator asks to make again is made
// again (a bounded number of times).
void generate_event() {
  const StruckFrame& f = event.nucleon;
  const RestProjectile q = pair_in_rest_frame(f);
  NDNICM.lnitdc = false;
  NDNICM.nnitdc = 0;
  for (int n = 0; n < kMaxRegenerations; ++n) {
    NIKNCM.npfink = NIKNCM.npfonk = 0;
    CMBLNC.lresmp = false;
    nuncsc(NUCGE3.kprin, f.code, q.e, q.tx, q.ty, q.tz, true, false);
    if (!CMBLNC.lresmp) return;
  }
  CMBLNC.lresmp = false;
  NDNICM.ncdcsc = 0;
}

// The file event's neutrino energy that keeps its invariant mass on the
// moving nucleon, and the interaction's records rewritten for it.
void file_event_energy(double umo) {
  const Ndnicm& d = NDNICM;
  Nucge2& g = NUCGE2;
  const double p0 = std::sqrt(d.pxndni[0] * d.pxndni[0] + d.pyndni[0] * d.pyndni[0] + d.pzndni[0] * d.pzndni[0]);
  event.ptndni[0] = p0;
  if (std::abs(g.cximpc - d.pxndni[0] / p0) > 2e-15 || std::abs(g.cyimpc - d.pyndni[0] / p0) > 2e-15 ||
      std::abs(g.czimpc - d.pzndni[0] / p0) > 2e-15)
    zqstop_error(" STOP:NUNCLN-LRTSEC-NOT-YET-IMPLEMENTED");
  const StruckFrame& f = event.nucleon;
  const double cx = g.cximpc, cy = g.cyimpc, cz = g.czimpc;
  const double ettape =
      (umo + f.m) * (umo - f.m) / 2 / (f.m + f.tf - f.px * cx - f.py * cy - f.pz * cz) - g.vprwll;
  const double mnu = PART.am[NUCGE3.kprin];
  const double pttape = std::sqrt((ettape - mnu) * (ettape + mnu));
  Parnuc& pn = PARNUC;
  pn.ekori = ettape, pn.ptori = pttape;
  pn.pxori = pttape * cx, pn.pyori = pttape * cy, pn.pzori = pttape * cz;
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  b.ettot = ettape + r.amntar, b.pttot = pttape;
  b.pxttot = pttape * cx, b.pyttot = pttape * cy, b.pzttot = pttape * cz;
  g.ekecon = ettape;
  g.ekewll = ettape + g.vprwll;
  g.pprwll = std::sqrt(g.ekewll * (g.ekewll + 2 * mnu));
  g.pxproj = g.pprwll * cx, g.pyproj = g.pprwll * cy, g.pzproj = g.pprwll * cz;
  r.pxres = g.pxproj + f.px, r.pyres = g.pyproj + f.py, r.pzres = g.pzproj + f.pz;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.eres = mnu + f.m + f.tf + g.ekewll;
}

// A file event turned from its z frame onto the neutrino's direction
// in the struck nucleon's rest frame, and the lepton's helicity.
void file_event_frame() {
  const StruckFrame& f = event.nucleon;
  const Nucge2& g = NUCGE2;
  double enu = PART.am[NUCGE3.kprin] + g.ekewll, px = g.pxproj, py = g.pyproj, pz = g.pzproj;
  to_rest_frame(f, enu, px, py, pz);
  const double plabb = std::sqrt(px * px + py * py + pz * pz);
  const double sint02 = (px * px + py * py) / (plabb * plabb);
  const double czaxcm = pz / plabb;
  Nucpar& n = NUCPAR;
  if (sint02 < 2.5e-31) {
    for (int k = 1; k <= event.nhadrn; ++k) n.pznu[k] *= czaxcm;
  } else {
    const double cxaxcm = px / plabb, cyaxcm = py / plabb, sinth0 = std::sqrt(sint02);
    const double cosph0 = cxaxcm / sinth0, sinph0 = cyaxcm / sinth0;
    for (int k = 1; k <= event.nhadrn; ++k) {
      const double u = n.pxnu[k], v = n.pynu[k], w = n.pznu[k];
      n.pxnu[k] = czaxcm * cosph0 * u - sinph0 * v + cxaxcm * w;
      n.pynu[k] = czaxcm * sinph0 * u + cosph0 * v + cyaxcm * w;
      n.pznu[k] = czaxcm * w - sinth0 * u;
    }
  }
  file_lepton_helicity(event);
}

// The event and its preparation; false when refused.
bool prepare_event(bool lntape, double& umo) {
  LeptonEvent& e = event;
  e = LeptonEvent{};
  e.nucleon = struck_frame();
  clear_resonances();
  FileRotation rotation;
  if (lntape) {
    rotation = file_event_start(umo);
  } else {
    generate_event();
    if (NDNICM.ncdcsc < 1) return false;
    decay_delta();
  }
  const CopyRule rule{200000.0, lntape ? &rotation : nullptr, true};
  if (!copy_final_state(e, NUCGE3.kprin, rule)) return false;
  jet_axis(e);
  if (!classify_final_state(e, 1000.0)) return false;
  e.qnusct = nuclear_mass_change(e);
  if (lntape) file_event_energy(umo);
  return true;
}

}  // namespace

void nuncln(int& ikpmx, int& krflin, double& wee, double& erecmn, bool& lbimpc, int& icycl, int& nhole, int& nprot,
            int& nneut, int& npro0, int& nneu0, bool& ltrnxt, bool lntape) {
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  BlockState& s = state;
  step01_entry(kPolicy, s, a);
  step02_nucleon_accounting(kPolicy, s);
  step03_channel_flag(kPolicy, s, a);
  double umo = 0;
  if (!prepare_event(lntape, umo)) return refuse(a);
  lepton_collision_point(kPolicy, s, event, a);
  step10_totals(kPolicy, s);
  lcharm = struck_quark_flavour(s.issu);
  const SavedMomentum saved = save_momentum();
  if (lntape) file_event_frame();
  boost_products(event);
  longitudinal_polarisation(event);
  const LeptonPlacement how{&kPolicy, false};
  if (!place_lepton_products(how, s, event, a, saved)) refuse(a);
}

}  // namespace zqora
