// The steps of the per-isotope nuclear model wstoap, shared by its three
// files: the driver with the density, radius, binding and Coulomb phases
// (wstoap.cpp), the two potential slots (wstoap_wells.cpp), and the radial
// bins, levels and store (wstoap_bins.cpp). The state of one isotope lives
// in a WstIsotope that the driver makes for each call.
#pragma once

#include <memory>

#include "cascade/medium.h"

namespace zqora {

struct WstIsotope {
  int ipt = 2;       // scratch table set of the call
  int lout = -15;    // |lout| message unit; test print when positive
  int ia = 0, iz = 0, in = 0, slot = 0;
  bool first_call = true;  // first call of the run: set 2, options saved
  bool ltrasp = true;      // path-weighted averages
  double a13 = 0;    // A^(1/3)
  double abnd = 0;   // A^bndams
  bool unpaired_dgn[3] = {false, false, false};  // (n < nmndgn(k)) of each kind
  bool fermi_gas_levels = false;  // a kind got Fermi-gas levels
  double vpsfa2 = 0, vpsfv2 = 0, vpsfpi = 0;  // density fractions of the radii
  double rv[3] = {0, 0, 0};    // radius of the fraction vpsfv2 per kind
  double rmass[3] = {0, 0, 0}, rpoint[3] = {0, 0, 0};  // mass and point radii per kind
  double r00 = 0;    // upper bound of the profile integrals
  double ravcou = 0; // outer radius of the Coulomb bins
  double bcomp[3] = {0, 0, 0};  // compound-nucleus binding energies
  double bavg = 0;   // binding energy per nucleon
  // Running sums of the bin contents per kind: nucleons inside bin edge is.
  double sums[3][101] = {};
  std::unique_ptr<IsotopeTables> t = std::make_unique<IsotopeTables>();
};

// Phases 6 to 8: the two potential slots of both kinds.
void wst_wells(WstIsotope& w);
// Phases 9 to 12: bins, tables, averages, levels, store and invalidation.
void wst_bins(WstIsotope& w);
void wst_levels(WstIsotope& w);
void wst_store(WstIsotope& w);
// Whether protons and neutrons have one density profile under definition
// d (the members every density function reads, bit for bit): their
// integrals are then one.
bool kinds_share_profile(int d);
// The plain stop of an option the set-up does not have.
[[noreturn]] void wst_not_implemented(int lout);

}  // namespace zqora
