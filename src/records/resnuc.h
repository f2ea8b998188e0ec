// RESNUC: target and residual nucleus of the current interaction. Only the
// residual's identity and mass are declared here, for the non-ionising
// energy loss of a transported residual; the interaction dispatcher, which
// owns this record, extends it with the rest.
#pragma once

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
  int istres = 0;        // strangeness of the residual
  // What the elastic events write besides.
  double ptres2 = 0.0;   // square of the recoil momentum (GeV/c)^2
  // What the break-up of 8Li and 8B leaves besides.
  double eres = 0.0;     // total energy of the residual (GeV)
};
inline Resnuc RESNUC;

}  // namespace zqora
