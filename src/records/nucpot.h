// NUCPOT: the radial potential tables of the particle being transported in
// the current nucleus, and the nucleon-potential parameters of the two
// table sets (inc nucleon kind 1 proton, 2 neutron; ipt table set).
// PNTFLG: which particle family's tables are set.
// Energies in GeV, lengths in fm, densities in fm^-3.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXRDBN = 100;  // entries of the per-bin tables of the current particle

using PotKindSet = Array2<double, 1, 2, 1, 2>;  // (inc, ipt)
using PotPair = Array<double, 1, 2>;            // (inc) or (ipt)

struct Nucpot {
  Array2<double, 1, MXRDBN, 1, 2> rhoeff{};  // effective proton (1) and neutron (2) density of bin i
  Array<double, 1, MXRDBN> ppreff{};         // squared local momentum (GeV^2); -1 where not positive
  Array<double, 1, MXRDBN> rmseff{};         // folding width of rhoeff (fm)
  Array<double, 0, 50> vptbpr{};             // potential energy of bin i, nuclear plus Coulomb
  Array<double, 0, 50> rdbnmd{};             // radial-bin mid-points (fm)
  Array2<double, 1, 260, 1, 2> efabun{};     // minus the level energy of the n-th listed nucleon
  PotKindSet vpemax{{0.16, 0.16, 0.16, 0.16}};  // energy scale of the energy dependence below the Fermi level
  PotKindSet vpsqmx{{-0.1, -0.1, -0.1, -0.1}};  // its asymptotic value and quadratic coefficient
  PotKindSet spauni{{0.041, 0.041, 0.041, 0.041}};  // level spacing of the first slot
  PotPair spa2nd{};
  PotPair spapwr{{2.0, 2.0}};
  PotKindSet vpedge{};  // nucleon potential at the nuclear edge
  PotKindSet frmano{};  // strength of the Fermi-anomaly term
  PotPair efrano{{0.05, 0.05}};  // its energy width (per set)
  PotPair e0fran{{0.025, 0.025}};  // Fermi-anomaly energy of the second slot (per set)
  PotKindSet eaprad{{0.75, 0.75, 0.75, 0.75}};  // shape parameters of the second slot
  PotKindSet ecprad{{1.1, 1.1, 1.1, 1.1}};
  PotPair veprad{};
  PotKindSet etmrad{{-0.02, -0.02, -0.02, -0.02}};  // energy scale of the energy-dependent reduction
  PotPair ravprd{};  // outer radius of the second slot's tapered shapes
  PotKindSet tmedge{};  // reduction factor at the nuclear edge
  PotKindSet vpmxrd{{0.16, 0.16, 0.16, 0.16}};  // vpemax above the Fermi level
  PotKindSet vqmxrd{{-0.1, -0.1, -0.1, -0.1}};  // vpsqmx above the Fermi level
  PotKindSet spunrd{{0.041, 0.041, 0.041, 0.041}};
  PotPair spu2nd{};
  PotPair spupwr{{2.0, 2.0}};
  PotKindSet pvrdmx{}, evrdmx{};
  Array<double, 1, 4> folrms{{0, 0.875, 1.3125, 1.75}};  // kernel widths of the density sub-tables 1..4
  PotPair rcrsat{}, rcrpow{};  // not read
  double bnddst = 1.0;         // set-up parameters of the outer potential radius
  double bndams = 1.0 / 3;
  double vprnuc = 0;  // potential of the current particle at the matter edge
  double bnddff = 0;  // reference binding of the builder minus bndpot
  double bndfco = 0;  // reference binding of the builder minus bndnuc
  double ekcopo = 0;  // ekecon minus bndfco
  double x0fran = 0;  // not read
  double franmx = 0;
  double effrms = 0;  // not read
  double radeff = 0;  // radius of the matter edge for the current particle
  double tmppau = 50.0;
  double frblob = 1.0, ftblob = 1.0;
  double funfrm = 1.0;  // not read
  double funrnf = 1.414;
  double fftail = 1.0;  // not read
  double runrnf = 0;    // radius of the set-up's edge-radius shift
};
inline Nucpot NUCPOT;

struct Pntflg {
  bool llepph = false;  // the particle is a lepton or a photon (set by the caller)
  bool lnclns = false;  // nucleon tables are set
  bool lancls = false;  // antinucleon tables
  bool lpions = false;  // pion tables
  bool lkaons = false;  // kaon tables
  bool lkbars = false;  // antikaon tables
  bool lhyper = false;  // hyperon tables
  bool lahype = false;  // antihyperon tables
  bool lchrmd = false;  // charmed-hadron tables (Coulomb only)
  bool lntrno = false;  // the particle is a neutrino
  bool lneulp = false;  // a neutral lepton or a photon (set by the caller)
  bool lmsres = false;  // meson-resonance tables
  bool lbrres = false;  // baryon-resonance tables
};
inline Pntflg PNTFLG;

}  // namespace zqora
