// Stand-in of the cascade stages after the start (the transport through a
// nucleus, the choice of the next particle, the surface, the end of the
// cascade and the exciton stage) until they are built.
//
// An explicit cascade on a nucleus comes here at its first collision, and
// the event ends as one quasi-elastic knock-out. The struck nucleon is a
// proton with probability Z/A; the residual nucleus (A - 1) stays at rest in
// its ground state, and the projectile and the nucleon share the rest of the
// energy and momentum as two bodies, with the momentum transfer t drawn from
// exp(-8 |t|) (GeV^-2) up to |t| = 4 p*^2 (the two-body step the
// hadron-nucleon stand-ins share). When the pair is lighter than the
// projectile and a nucleon plus 1 MeV, the projectile is absorbed into an
// excited residual (A + B, Z + Q); a projectile that can do neither passes
// through. The event is exactly conserving; the residual then goes to
// de-excitation.
//
// The final stage after complete fusion or a start without cascade makes
// the compound nucleus of the whole initial state and de-excites it.
//
// The main output says once which of the two was reached.
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "transport/kaskad_standin_note.h"
#include "cascade/virnak_steps.h"

namespace zqora {

namespace {

bool said = false;
bool said_final = false;

void book(int i, int kp) {
  if (i == 0) return;
  const Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  b.enucr += g.tki[i] + PART.am[kp];
  b.pxnucr += g.plr[i] * g.cxr[i], b.pynucr += g.plr[i] * g.cyr[i], b.pznucr += g.plr[i] * g.czr[i];
  b.icnucr += PART.ich[kp];
  b.ibnucr += PART.ibar[kp];
}

// The knock-out of nucleon kn; false when the pair is too light.
bool knock_out(int kproj, int kn, double cxx, double cyy, double czz, double wee) {
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  const int ares = r.ibtar - 1, zres = r.ichtar - (kn == 1 ? 1 : 0);
  if (ares < 1 || zres < 0 || zres > ares) return false;
  const double mres = nuclear_mass(ares, zres);
  const FourMomentum sys{b.ettot - mres, b.pxttot, b.pyttot, b.pzttot};
  const double w2 = (sys.e - b.pttot) * (sys.e + b.pttot);
  const double m1 = PART.am[kproj], m2 = PART.am[kn];
  if (sys.e <= 0.0 || w2 <= 0.0 || std::sqrt(w2) < m1 + m2 + 0.001) return false;
  const double w = std::sqrt(w2);
  FourMomentum q1, q2;
  quasi_elastic_pair(sys, w, m1, m2, cxx, cyy, czz, q1, q2);
  book(stack_product(kproj, m1, std::max(q1.e, m1), q1.x, q1.y, q1.z, wee, " **** Charmed particle produced in Virnak"),
       kproj);
  book(stack_product(kn, m2, std::max(q2.e, m2), q2.x, q2.y, q2.z, wee, " **** Charmed particle produced in Virnak"),
       kn);
  r.ibres = ares, r.icres = zres;
  r.anow = ares, r.znow = zres;
  r.amnres = mres;
  r.ammres = amnama(mres, ares, zres);
  r.eres = mres;
  r.ekres = r.ptres = r.ptres2 = r.pxres = r.pyres = r.pzres = 0.0;
  if (kn == 1) ++r.ktarp;
  else ++r.ktarn;
  GENSTK.tvcms = GENSTK.tvrecl = 0.0;
  return true;
}

void note() {
  standin_note(said,
               " *** VIRNAK: intranuclear cascade not available yet: one quasi-elastic knock-out or an "
               "absorption per event ***");
}

void pass_through(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee) {
  const double e = eke + PART.am[kproj];
  book(stack_product(kproj, PART.am[kproj], e, pproj * cxx, pproj * cyy, pproj * czz, wee,
                     " **** Charmed particle produced in Virnak"),
       kproj);
  target_as_residual();
}

}  // namespace

void virnak_final_stage(double wee) {
  standin_note(said_final,
               " *** VIRNAK: end of the cascade and exciton stage not available yet: the system de-excites as "
               "one compound nucleus ***");
  const VirnakState& s = virnak_state();
  if (!fuse_to_residual(s.ibtot, s.ichtot)) {
    pass_through(s.kproj, s.eke, s.pproj, s.txx, s.tyy, s.tzz, wee);
    return;
  }
  if (PAREVT.levprt) evevap(wee);
}

void virnak_knock_out(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee) {
  note();
  const Resnuc& r = RESNUC;
  const int kn = zqrndm() * r.ibtar < r.ichtar ? 1 : 8;
  if (!knock_out(kproj, kn, cxx, cyy, czz, wee)) {
    if (!fuse_to_residual(r.ibtar + PART.ibar[kproj], r.ichtar + PART.ich[kproj])) {
      pass_through(kproj, eke, pproj, cxx, cyy, czz, wee);
      return;
    }
  }
  if (PAREVT.levprt) evevap(wee);
}

}  // namespace zqora
