// The decay of an unstable particle inside the nucleus: the phase-space
// break-up of the decaying system into the products NDNICM lists, the
// further decay of those the transport cannot carry, and their entry into
// PARNUC in the frame of the nucleus. Energies in GeV, momenta in GeV/c.
#pragma once

#include "records/array.h"

namespace zqora {

// Most products of one decay inside the nucleus, after the secondary decays.
constexpr int kMaxDecayProducts = 10;

// The products of one decay, places 1..npexpl (room for two more, so that
// the list may run over before it is checked).
struct DecayProducts {
  int npexpl = 0;      // products
  int nres = 0;        // products before the secondary decays
  int n1strs = 10000;  // place of the first product without a transport code
  bool lrsnnc = false; // some product must decay further
  Array<int, 0, kMaxDecayProducts + 1> idexpl{};
  Array<double, 0, kMaxDecayProducts + 1> amexpl{}, etexpl{}, pxexpl{}, pyexpl{}, pzexpl{};
};

// The list of npexpl entries (code, mass, energy, momentum; pointers to the
// first entry) decayed through FINPAR by the generator decay with
// stability mode numu; npexpl comes back as the new count, of which the
// first mxexpl entries are copied back.
void dcyhlp(int& npexpl, int* idexpl, double* amexpl, double* etexpl, double* pxexpl, double* pyexpl, double* pzexpl,
            int numu, int mxexpl);

// The products of NDNICM given their masses and shared the energy umo by
// phase space in the rest frame of the decaying system, the decay written
// into NDNICM (place 0 the system of momentum RESNUC pxres..pzres), then
// the products without a transport code decayed further (mode 2). More
// than kMaxDecayProducts products abort the run.
void decay_at_rest(double umo, DecayProducts& d);

// The boost of the decaying system RESNUC (mass umo) to the nucleus frame.
struct DecayBoost {
  double umo = 0, gamcms = 1, etax = 0, etay = 0, etaz = 0, etaeta = 0;
};
DecayBoost decay_boost(double umo);

// The products entered into PARNUC and counted, places 1..npexpl.
struct DecayEntry {
  int ileppr = 0, inclpr = 0, ipiopr = 0, ikaopr = 0, ikbapr = 0, ihyppr = 0, iahypr = 0;
  int iccu = 0, ibbu = 0, issu = 0;  // balances left by the products
  double amoutg = 0, bndsum = 0;
  bool lrshnc = false;               // a product the decay may not make
  bool llppot = false;               // leptons and photons take a share
  double potfac = 0;                 // share of the potential per unit kinetic energy
  Array<double, 0, kMaxDecayProducts + 1> ekesum{}, taucms{}, vcousc{};
  Array<bool, 0, kMaxDecayProducts + 1> paired{};  // an anti-K0 made by the K0L/K0S pairing
};

// The products, boosted to the nucleus frame, into PARNUC from slot
// npncld + 1 with generation krflin + 1, the Coulomb energy of bin isfprd,
// counted by family against the balances of NUCGE3 kprin on the first hit
// nucleon (e starts cleared). An antinucleon ends the run; a K0L or K0S
// becomes K0 or anti-K0 by the pairing rule. Returns false when PARNUC has
// no room.
bool decay_products_into_parnuc(const DecayProducts& d, const DecayBoost& b, int krflin, int isfprd, DecayEntry& e);
// The stop after a product the decay may not make (e.lrshnc).
[[noreturn]] void decay_forbidden_stop(const DecayEntry& e);
// The binding energy of the product nucleons added to NUCGE2 potinc and the
// share potfac of it per unit kinetic energy, from the products with a
// nuclear potential, else (llppot) from the leptons and photons as well.
void decay_potential_share(const DecayProducts& d, int npncld, DecayEntry& e);

// What the last nucdcy call did (test driver and tests): whether the
// products were decayed further, and the code handed to the formation
// time of each placed product with its transverse momentum to the flight
// of the decaying system.
struct NucdcyTrace {
  bool secondary = false;
  int nplaced = 0;
  Array<int, 1, kMaxDecayProducts> codes{};
  Array<double, 1, kMaxDecayProducts> ptrans{};
};
const NucdcyTrace& nucdcy_trace();

}  // namespace zqora
