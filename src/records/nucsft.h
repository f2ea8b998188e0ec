// NUCSFT: potential and Coulomb parameters of the nuclei of the two table
// sets (k nucleon kind 1 proton, 2 neutron; ipt table set 1 projectile
// nucleus, 2 target nucleus). Energies in GeV, lengths in fm.
#pragma once

#include "records/array.h"

namespace zqora {

using ByKindSet = Array2<double, 1, 2, 1, 2>;  // (k, ipt)
using BySetReal = Array<double, 1, 2>;         // (ipt)

struct Nucsft {
  ByKindSet cparvp{{1.34, 1.34, 1.34, 1.34}};  // radius of the slot-1 potential shape
  ByKindSet aparvp{{0.75, 0.75, 0.75, 0.75}};  // its diffuseness
  ByKindSet ravpsf{};  // radius beyond which the slot-1 potential is zero
  ByKindSet v0cesf{};  // central value of the slot-1 potential
  ByKindSet pvsfmx{};  // Fermi momentum at the centre
  ByKindSet evsfmx{};  // Fermi kinetic energy at the centre
  ByKindSet bnvpsf{};  // binding energy of the last nucleon of kind k (positive)
  ByKindSet pfsksf{};  // Fermi momentum in the skin bins
  BySetReal zbourd{};  // factor on the Coulomb table for protons
  BySetReal ravpot{};  // outer radius of the nuclear-potential bins
  BySetReal zvpcou{};  // charge of the Coulomb potential
  BySetReal vcoumx{};  // Coulomb barrier: maximum of the proton's nuclear plus Coulomb potential
  BySetReal vcousv{};  // copy of vcoumx kept by the cascade
  BySetReal dradsf{};  // width of the density bins 2..mrsfbn
  BySetReal dravsf{};  // width of the potential bins beyond the density region
  BySetReal v0ccou{};  // Coulomb potential of a unit charge at radtot
  Array<double, 1, 2> vparvp{};  // depth parameter of the slot-1 shape of kind k
  Array<double, 1, 2> bparvp{};  // user shape option of the slot-1 potential
  Array<double, 1, 2> expvca{}, expvra{};  // exp(-c/a) factors of the slot-1 shape
  Array<double, 1, 2> vsfhlp{};  // work value of the slot-1 depth
  double ravcou = 0;  // outer radius of the Coulomb bins
  double vpsfa0 = 0, vpsfa1 = 0, vpsfae = 0;  // density fractions defining radii
  Array<int, 1, 2> ivcomx{};  // bin of vcoumx
  int ivsfmn = 0, ivsfmx = 0, ibsfmn = 0, ibsfmx = 0, isfint = 0;  // bin bookkeeping of the transport
};
inline Nucsft NUCSFT;

}  // namespace zqora
