// Polarisation of a secondary stored on GENSTK by the intranuclear cascade.
// Only leptons of a lepton-induced interaction are polarised: the charged
// lepton of a charged-current pair carries the longitudinal polarisation
// polprl of NDNICM statistically (a fraction |polprl| of such leptons is
// fully polarised along or against its motion, the rest unpolarised), an
// outgoing neutrino has helicity -1 and an antineutrino +1. Everything
// else is marked unpolarised (cxrpol = -2, which no cosine can be).
#include <cmath>

#include "deexcite/deexcite.h"
#include "records/genstk.h"
#include "records/ndnicm.h"
#include "records/part.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Transport codes of the leptons.
constexpr int kElectron = 3, kPositron = 4, kNueE = 5, kAnueE = 6;
constexpr int kMuPlus = 10, kMuMinus = 11, kNueM = 27, kAnueM = 28;
constexpr int kTauPlus = 41, kTauMinus = 42, kNueT = 43, kAnueT = 44;

// The (secondary, projectile) pairs of a charged-current interaction, in
// the order they are tested.
constexpr int kChargedCurrent[6][2] = {
    {kElectron, kNueE}, {kPositron, kAnueE}, {kMuMinus, kNueM},
    {kMuPlus, kAnueM},  {kTauMinus, kNueT},  {kTauPlus, kAnueT},
};

void unpolarised(Genstk& g, int kp) {
  g.cxrpol[kp] = -2.0;
  g.cyrpol[kp] = g.czrpol[kp] = 0.0;
}

// Spin along (+1) or against (-1) the direction of motion.
void helicity(Genstk& g, int kp, double sgnpol) {
  g.cxrpol[kp] = sgnpol * g.cxr[kp];
  g.cyrpol[kp] = sgnpol * g.cyr[kp];
  g.czrpol[kp] = sgnpol * g.czr[kp];
}

bool charged_current(int kt, int ip) {
  for (const auto& pair : kChargedCurrent)
    if (kt == pair[0] && ip == pair[1]) return true;
  return false;
}

}  // namespace

void fixpol(int kp, int kproj) {
  Genstk& g = GENSTK;
  const Part& p = PART;
  const int ip = p.kptoip[kproj];
  const int iptori = p.iptype[ip];
  if (iptori != 0) return unpolarised(g, kp);
  const int kt = g.kpart[kp];
  if (p.iptype[kt] != 0) return unpolarised(g, kp);
  if (charged_current(kt, ip)) {
    const double polprl = NDNICM.polprl;
    const double rndpol = zqrndm();
    if (rndpol < std::abs(polprl)) return helicity(g, kp, polprl >= 0.0 ? 1.0 : -1.0);
    return unpolarised(g, kp);
  }
  switch (kt) {
    case kNueE: case kNueM: case kNueT: return helicity(g, kp, -1.0);
    case kAnueE: case kAnueM: case kAnueT: return helicity(g, kp, 1.0);
    default: return unpolarised(g, kp);
  }
}

}  // namespace zqora
