// RESNUC: target and residual nucleus of the current interaction. Only the
// residual's identity and mass are declared here, for the non-ionising
// energy loss of a transported residual; the interaction dispatcher, which
// owns this record, extends it with the rest.
#pragma once

#include "records/array.h"

namespace zqora {

struct Resnuc {
  int ibres = 0;         // residual mass number (>0 while a residual is to be stacked)
  int icres = 0;         // residual charge
  int ismres = 0;        // isomer level
  int ihyres = 0;        // hyperon content
  double amnres = 0.0;   // residual nuclear mass (GeV)
  // What the transport driver reads back after an inelastic interaction.
  double ekres = 0.0;    // residual kinetic energy (GeV)
  double ptres = 0.0;    // residual recoil momentum (GeV/c)
  // Its direction cosines; the shower's samplers store the recoil
  // momentum components here instead, in the shower unit.
  double pxres = 0.0, pyres = 0.0, pzres = 0.0;
  int ichbln = 0;        // charge balance of the event (charge not on GENSTK or the residual)
  int ievpro = 0;        // evaporated protons
  int ievdeu = 0, ievtri = 0, ievhe3 = 0, ievalp = 0;  // evaporated light fragments
  int npreqd = 0, npreqt = 0, npreq3 = 0, npreqa = 0;  // pre-equilibrium light fragments
  bool lrnfss = false;   // the residual fissioned
  double amntar = 0.0;   // nuclear mass of the target (GeV)
  bool lfragm = false;   // the residual broke up
  int ibtar = 0;         // mass number of the struck target nucleus
  int ichtar = 0;        // its charge
  // The atomic masses of the target and of the nucleus left by one nucleon,
  // as the nuclear model set-up writes them for the isotope it computes.
  double ammtar = 0.0;   // atomic mass of the target (GeV)
  double ammres = 0.0;   // atomic mass of the residual (GeV)
  // Members the low-energy neutron collisions fill.
  int ievneu = 0;        // emitted neutrons
  int ievaph = 0;        // emitted deuterons, tritons, helium-3 and alphas
  int istres = 0;        // state of the residual: its level code after de-excitation, else 0
  // What the elastic events write besides.
  double ptres2 = 0.0;   // square of the recoil momentum (GeV/c)^2
  // What the break-up of 8Li and 8B leaves besides.
  double eres = 0.0;     // total energy of the residual (GeV)
  // The members the interaction dispatcher adds.
  double amnzm1 = 0, ammzm1 = 0, amnnm1 = 0, ammnm1 = 0;
  double anow = 0, znow = 0;  // A and Z of the nucleus as the event proceeds
  double ancoll = 0, zncoll = 0;
  double ammlft = 0, amnlft = 0;
  double angres = 0, anxres = 0, anyres = 0, anzres = 0;  // angular momentum (hbar)
  double tvestr = 0, anestr = 0;  // excitation and angular momentum before de-excitation
  Array<double, 1, 4> bhyres{};
  int ktarp = 0, ktarn = 0, igreyp = 0, igreyn = 0;
  int ipdpm0 = 0, ipdpm1 = 0;
  int ipreeh = 0, iprdeu = 0, iprtri = 0, ipr3he = 0, ipr4he = 0;
  int ievapl = 0, ievpho = 0, ideexg = 0;
  int ibleft = 0, icleft = 0;
  int icestr = 0, ibestr = 0;
  int iother = 0;
  Array<int, 1, 4> khyres{};
  // The members the tracking adds.
  double umo2 = 0.0;  // squared invariant mass of the particle and its partners (GeV^2)
};
inline Resnuc RESNUC;

}  // namespace zqora
