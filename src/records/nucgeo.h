// NUCGEO: geometry and Fermi-gas data of the nuclei of the two table sets
// (ipt 1 projectile nucleus, 2 target nucleus; k nucleon kind), and the
// per-nucleon lists of the current collision (n = 1..260 struck nucleons).
// Lengths in fm, energies in GeV, momenta in GeV/c, densities in fm^-3.
//
// Entries 1, 2 and 3 of table set 2 of the per-nucleon lists also bear
// fixed names (rhoimp, rhoim2, rhoim3 for rhoimj(1..3, 2), and so on); they
// are accessors of the same storage, not copies.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXNCLS = 260;  // nucleons of one collision list

using GeoSet = Array<double, 1, 2>;            // (ipt)
using GeoKindSet = Array2<double, 1, 2, 1, 2>;  // (k, ipt)
using ByStruck = Array2<double, 1, MXNCLS, 1, 2>;     // (n, ipt)
using ByStruckInt = Array2<int, 1, MXNCLS, 1, 2>;     // (n, ipt)

struct Nucgeo {
  GeoSet radtot{};  // nuclear radius: outer edge of the density bins
  GeoSet radiu1{};  // larger of the two kinds' density-edge radii
  GeoSet radiu0{};  // core radius: outer edge of the first density bin
  GeoSet rad1o2{};  // half-density radius
  GeoSet skindp{};  // skin thickness
  GeoSet halodp{};  // halo thickness
  GeoSet radskn{}, skneff{}, cparws{}, radcor{};  // skin radius, effective skin, Woods-Saxon c, core radius
  GeoSet ekfpro{}, pfrpro{};  // Fermi energy and momentum at the projectile's point
  GeoSet rhocen{};  // central density of both kinds
  GeoSet rhocor{}, rhoskn{}, ekfbim{}, pfrbim{};  // core and skin density, Fermi values at the impact point
  GeoSet pxfevt{}, pyfevt{}, pzfevt{};  // Fermi momentum of the nucleons struck in the event
  GeoKindSet defnuc{};  // excitation per kind (defpro, defneu: set 2)
  GeoKindSet rdttnc{};  // edge radius of kind k
  Array2<double, 1, 3, 1, 2> bnenrg{};  // binding energy: 1 protons, 2 neutrons, 3 other particles
  GeoKindSet pfrcen{}, ekfcen{};  // central Fermi momentum and energy per kind
  GeoSet vcoucn{};  // Coulomb potential of a unit charge at the centre
  GeoSet rhoave{}, ekfave{}, pfrave{};  // average density, Fermi energy and momentum
  // Per struck nucleon of the current collision.
  ByStruck rhoimj{}, ekfimj{}, pfrimj{};  // local density, Fermi energy and momentum
  ByStruck rimpcj{}, ximpcj{}, yimpcj{}, zimpcj{};  // radius and position
  ByStruck ekferj{}, ekfexj{};  // kinetic energy, the part added by the momentum spread
  ByStruck pnfrmj{};            // momentum of its shell level
  ByStruck pxferj{}, pyferj{}, pzferj{};  // Fermi momentum
  Array3<double, 1, MXNCLS, 1, 2, 1, 2> rhoncj{};  // (n, kind, ipt): proton and neutron density at it
  GeoKindSet hhlp{};  // kind factor (Z A / (Z^2 + N^2))^(1/3), (N A / (Z^2 + N^2))^(1/3)
  GeoSet amcrea{}, avebin{}, acoll{}, zcoll{}, rhored{};  // cascade bookkeeping
  ByStruckInt knucij{}, isftaj{};  // kind code and radial bin of the struck nucleon
  Array<int, 1, 2> itncmx{}, iabcou{}, ntargt{};  // cascade counters

  double& defpro() { return defnuc(1, 2); }
  double& defneu() { return defnuc(2, 2); }
  // Entries 1..3 of table set 2 under their fixed names.
  double& rhoimp() { return rhoimj(1, 2); }
  double& rhoim2() { return rhoimj(2, 2); }
  double& rhoim3() { return rhoimj(3, 2); }
  double& ekfimp() { return ekfimj(1, 2); }
  double& ekfim2() { return ekfimj(2, 2); }
  double& ekfim3() { return ekfimj(3, 2); }
  double& rimpct() { return rimpcj(1, 2); }
  double& rimpc2() { return rimpcj(2, 2); }
  double& rimpc3() { return rimpcj(3, 2); }
  double& ximpct() { return ximpcj(1, 2); }
  double& ximpc2() { return ximpcj(2, 2); }
  double& ximpc3() { return ximpcj(3, 2); }
  double& yimpct() { return yimpcj(1, 2); }
  double& yimpc2() { return yimpcj(2, 2); }
  double& yimpc3() { return yimpcj(3, 2); }
  double& zimpct() { return zimpcj(1, 2); }
  double& zimpc2() { return zimpcj(2, 2); }
  double& zimpc3() { return zimpcj(3, 2); }
  double& ekferm() { return ekferj(1, 2); }
  double& ekfer2() { return ekferj(2, 2); }
  double& ekfer3() { return ekferj(3, 2); }
  double& pnfrmi() { return pnfrmj(1, 2); }
  double& pnfrm2() { return pnfrmj(2, 2); }
  double& pnfrm3() { return pnfrmj(3, 2); }
  double& pxferm() { return pxferj(1, 2); }
  double& pxfer2() { return pxferj(2, 2); }
  double& pxfer3() { return pxferj(3, 2); }
  double& pyferm() { return pyferj(1, 2); }
  double& pyfer2() { return pyferj(2, 2); }
  double& pyfer3() { return pyferj(3, 2); }
  double& pzferm() { return pzferj(1, 2); }
  double& pzfer2() { return pzferj(2, 2); }
  double& pzfer3() { return pzferj(3, 2); }
  // rhoncp(k), rhonc2(k), rhonc3(k): the density of kind k at entries
  // 1..3; rhoipp/rhoinp and so on their proton and neutron elements.
  double& rhoncp(int k) { return rhoncj(1, k, 2); }
  double& rhonc2(int k) { return rhoncj(2, k, 2); }
  double& rhonc3(int k) { return rhoncj(3, k, 2); }
  double& rhoipp() { return rhoncj(1, 1, 2); }
  double& rhoinp() { return rhoncj(1, 2, 2); }
  double& rhoip2() { return rhoncj(2, 1, 2); }
  double& rhoin2() { return rhoncj(2, 2, 2); }
  double& rhoip3() { return rhoncj(3, 1, 2); }
  double& rhoin3() { return rhoncj(3, 2, 2); }
  int& knucim() { return knucij(1, 2); }
  int& knuci2() { return knucij(2, 2); }
  int& knuci3() { return knucij(3, 2); }
  int& isftar() { return isftaj(1, 2); }
  int& isfta2() { return isftaj(2, 2); }
  int& isfta3() { return isftaj(3, 2); }
};
inline Nucgeo NUCGEO;

}  // namespace zqora
