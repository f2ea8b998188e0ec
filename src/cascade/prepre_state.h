// Working state of the exciton pre-equilibrium stage, shared by its three
// files: the chain (prepre.cpp), the emission attempt of one nucleon kind
// (prepre_attempt.cpp) and the emission itself (prepre_emit.cpp). Two-element
// arrays are indexed by the ejectile kind jemiss (1 neutron, 2 proton); the
// nucleon tables of the other records use the opposite order (1 proton,
// 2 neutron), reached through iemiss = 3 - jemiss. Nothing here survives a
// call, except the densities of the last pass (the floor of a captured
// nucleon's density on the next call's first pass) and the two-nucleon
// first step of the event.
#pragma once

#include "records/array.h"
#include "records/nucgii.h"

namespace zqora {

constexpr double kHbarc = 0.197327053;     // GeV fm
constexpr double kHalfHbarc = 0.0986635265;
constexpr double kTiny = 5e-16;
constexpr int kMaxFixEnergies = 29;        // trial energies remembered per attempt

struct PrepreState {
  double wee = 1;
  int* nhole = nullptr;
  int* icycl = nullptr;

  // Configuration.
  Array<int, 1, 2> npart{}, npart0{}, n0part{}, nprfix{}, nemssd{}, jemssd{};
  int nptot = 0, nptot0 = 0, nexctt = 0, nexeq = 0, nexmx = 0, nexmx0 = 0, nexmxx = 0, nextot = 0, nhini = 0;
  double anneut = 0, anprot = 0, anptot = 0;

  // Options decoded.
  int jexctf = 0, kexctf = 0, nexctf = 0, lexctf = 0, mexctf = 0;
  int jcbflg = 0, kcbflg = 0, jhlfxf = 0, khlfxf = 0;
  Array<int, 1, 2> jcnbpr{};  // 1 protons, 2 neutrons

  // Residual system and its frame.
  double temnu = 0, tveff = 0, tveff0 = 0, umo = 0, umo2 = 0;
  double gamcm = 1, etacm = 0, etax = 0, etay = 0, etaz = 0;
  double cxaxcm = 0, cyaxcm = 0, czaxcm = 1, pcmori = 0;
  double cxori = 0, cyori = 0, czori = 1, ppori = 0;
  bool lsmpan = false;
  double sintor = 0, cospor = 1, sinpor = 0;

  // Residuals after a neutron (1) or a proton (2) emission.
  Array<double, 1, 2> amnaft{}, ammaft{}, zaftr{};
  double aaftr = 0;
  Array<double, 1, 2> eexdlt{}, eexmnm{}, eexanw{}, epsmx{}, epsdlt{}, epseex{}, epsany{};
  Array<double, 1, 2> efrgpa{}, efrgpb{}, qemiss{};
  Array<int, 1, 2> ifrgap{};
  Array<bool, 1, 2> lsplvl{};

  // Excitons withdrawn after a failed attempt.
  double eprfix = 0;
  Array<double, 1, kMaxFixEnergies> epsfix{};
  int jemfix = 0, itacc = 0;
  double erncm_saved = 0, epsmx_saved = 0;

  // Holes and stop criteria.
  double holett = 0, holave = 0, ebnrnd = 0;
  Array<int, 1, MXHOLE> ihlfix{};
  double prbpre = 1, prbcum = 1, prbcur = 0, prbpin = 1, rndpre = 0, epsctf = 0, sgmcur = 0, sgmini = 0;
  bool lgoon = false;

  // Captured nucleons.
  bool lnucts = false, lnucnf = false, lanucs = false, lnucpr = false;
  int mnucts = 0, knucts = 0, jnucts = 0, nrptot = 0;
  double ekfsav = 0, rhimsav = 0;
  Array<double, 1, 2> rhosav{};

  // Isotropy switch.
  bool lisotr = false, lispnd = false;

  // Medium of the pass.
  int jemis0 = 1, jemis1 = 2;
  double zztar = 0, bbtar = 0, rdclor = 0;
  Array<double, 1, 2> rhoavg{}, rhordc{}, rhonuc{};  // 1 protons, 2 neutrons
  double rhocmp = 0, rhonow = 0, rhohrd = 0;
  double ekfcnn = 0, aefref = 0, aefrav = 0, aefres = 0, aefras = 0, pefref = 0;
  double clamdi = 1, detfmn = 0, demnfc = 0;

  // The kind being tried and the accepted candidate.
  int jemiss = 1, iemiss = 2, kpnuc = 8;
  double bndgen = 0, epsmin = 0, bnduse = 0;
  double eps = 0, eps0 = 0, epsinv = 0, eexinv = 0, amnhlp = 0, rattcm = 0, ekprmx = 0;
  double ethres = 0, betwll = 0, epswll = 0, ekewll = 0;
  Array<double, 1, 2> erncm{};
  bool ltaprj = false, lidnuc = false;
  double cxnuc = 0, cynuc = 0, cznuc = 1;  // emission direction of a captured nucleon

  // Two-nucleon first step.
  bool lnwc2n = false;
  double pcmspt = 0, ecmspt = 0, prbiso = 0;
  int icclcs = 0, npcscd = 0;
};

PrepreState& prepre_state();

// The emission attempt for kind s.jemiss; last is true for the last kind of
// the pass. True when a candidate is accepted (s.eps and the kinematics set).
bool prepre_attempt(PrepreState& s, bool last);
// Emits the accepted candidate; false when the stage must return.
bool prepre_emit(PrepreState& s);

// Shared steps of the chain.
// The rest frame of the residual and the projectile axis in it.
void prepre_frame(PrepreState& s);
void prepre_residuals(PrepreState& s, bool first);
void prepre_level_energies(PrepreState& s, int k);
// The isotropy switch: the pending flag copied, then set.
inline void prepre_isotropy_switch(PrepreState& s) {
  s.lisotr = s.lispnd;
  s.lispnd = true;
}

}  // namespace zqora
