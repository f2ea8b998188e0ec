// PARNUC: the particles inside the nucleus during a cascade: the projectile
// at entry, the in-nucleus particle list (slot 1000 is the driver's backup
// slot), the nucleons captured as particle excitons and the resonance
// slots. Lengths in fm, energies and momenta in GeV and GeV/c.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXPNUC = 1000;  // particle-list slots, the last one the backup slot
constexpr int MXRSNC = 10;    // resonance slots
constexpr int MXRSDC = 5;     // decay entries of one resonance slot

struct Parnuc {
  double taufor = 1.0;
  double tfrabs = 0.25, tfrdcy = 0.875;
  double textau = 0.5, texqel = 1.0, texres = 1.0, texnut = 1.0;
  double frpmby = 1.1, ftfrdc = 0.5;
  // The members the cascade driver adds.
  double ekori = 0;                                 // projectile kinetic energy at entry
  double pxori = 0, pyori = 0, pzori = 0, ptori = 0;  // its momentum (0 at rest)
  using Slot = BulkArray<double, 1, MXPNUC>;
  Slot ennuc, pnucl;           // total energy and momentum of the slot's particle
  Slot ekfnuc;                 // Fermi energy at its origin (<= -100: outside the Fermi-sea bookkeeping)
  Slot xstnuc, ystnuc, zstnuc;  // position
  Slot xlcnuc, ylcnuc, zlcnuc;  // position of its last collision
  Slot pxnucl, pynucl, pznucl;  // momentum components
  Slot rstnuc;                 // radius (a captured nucleon: its binding)
  Slot freepa;                 // correlation length
  Slot crrpan, crrpap;         // correlation switches against neutrons and protons
  Slot bstnuc;                 // binding at creation
  Slot agenuc;                 // age
  Slot taufpa;                 // formation quantity
  Slot slcnuc;                 // cross section of the last collision
  BulkArray2<double, 1, MXPNUC, 1, 2> rhnucl;  // proton and neutron density at the position
  Array<double, 1, MXRSNC> amssrs{}, gammrs{};  // mass and width of each resonance slot
  Array2<double, 1, MXRSDC, 1, MXRSNC> enrsdc{}, pxrsdc{}, pyrsdc{}, pzrsdc{};  // its decay products
  double bndgav = 0, defmin = 0, amrsft = 0;
  double angxin = 0, angyin = 0, angzin = 0;  // angular momentum of the first collision's system
  BulkArray<int, 1, MXPNUC> kpnucl;  // code: > 0 live, 0 free or resonance, < 0 captured nucleon
  BulkArray<int, 1, MXPNUC> krfnuc;  // generation and penalty counter
  BulkArray<int, 1, MXPNUC> isfnuc;  // soft radial bin of the position
  BulkArray2<int, 1, MXPNUC, 1, 2> ilinuc;  // per table set: collision record of its creation
  BulkArray2<int, 1, MXPNUC, 1, 2> inucts;  // per table set: captured slots in capture order
  Array<int, 1, 2> nnucts{};                // entries of inucts
  BulkArray<int, 1, MXPNUC> kionpr;  // ion-projectile mark
  BulkArray<int, 1, MXPNUC> krsnce;  // resonance slot, 0 for none
  BulkArray<bool, 1, MXPNUC> latauf;  // formation-time state
  Array2<int, 1, MXRSDC, 1, MXRSNC> krsdcy{};  // first entry the resonance's code (0 free), then its products
  int kpori = 0;            // projectile code
  int ibori = 0, ichori = 0;  // projectile baryon number and charge
  int ibnucl = 0;           // baryon number of the residual core
  int npnuc = 0;            // highest slot in use
  int npanmo = 0;           // slots in use when the first collision's angular momentum was taken
};
inline Parnuc PARNUC;

}  // namespace zqora
