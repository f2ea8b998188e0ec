// EMFMAT: per-medium scalars of the electromagnetic shower engine (density,
// radiation length, excitation energy, LPM and screening constants, table
// sizes, options), the EMFFIX request list and the medium count; EMFMCH: the
// medium names.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXXMDE = 702;  // electromagnetic media
constexpr int MXEMFX = 702;  // EMFFIX entries

struct Emfmat {
  bool lfxtmx = false;                 // an EMFFIX card was read or a step table built
  // Until the electromagnetic set-up: the EMFFIX request list, entry k;
  // estepe afterwards holds the largest fractional loss per step of each medium.
  Array<int, 1, MXEMFX> istpe{};       // material of the entry (0: free or used)
  Array<double, 1, MXEMFX> estepe{};   // largest fractional energy loss per step
  Array<bool, 1, MXEMFX> lpemdt{};     // print the entry when it is applied
  // Per-medium constants written by the multiple-scattering set-up.
  Array<double, 1, MXXMDE> amsemf{};  // mean atomic weight per atom
  Array<double, 1, MXXMDE> es1lpm{};  // Landau-Pomeranchuk-Migdal constants
  Array<double, 1, MXXMDE> as1lpm{};
  Array<double, 1, MXXMDE> e0lpm{};
  Array<double, 1, MXXMDE> zinvrt{};
  Array<double, 1, MXXMDE> avekdg{};  // K-edge energy of the composition (MeV)
  Array<bool, 1, MXXMDE> lemfla{};    // ionisation-loss fluctuations of the medium
  int nmdemf = 1;                     // electromagnetic media in use
  // Written by the media set-up at START.
  Array<double, 1, MXXMDE> rlcemf{};  // radiation length (cm), printed as Rlc
  Array<double, 1, MXXMDE> rldemf{};  // radiation length of the step and loss routines (cm)
  Array<double, 1, MXXMDE> rhoemf{};  // density (g/cm3)
  Array<double, 1, MXXMDE> aipemf{};  // mean excitation energy of the material
  Array<double, 1, MXXMDE> d0demf{};  // the material's d0dpdx in MeV
  // Composition weights and the LPM logarithm (multiple-scattering set-up).
  Array<double, 1, MXXMDE> rgwemf{}, rpwemf{}, ruwemf{}, rvwemf{}, zlnlpm{};
  Array<int, 1, MXXMDE> mxtbge{};  // last point of the photon grid
  Array<int, 1, MXXMDE> mxtbek{};  // last point of the e+/e- grid
  Array<int, 1, MXXMDE> iraylm{};  // 1: Rayleigh scattering in some region of the medium
  Array<bool, 1, MXXMDE> lxfluo{};  // fluorescence requested for the medium
  Array<int, 1, MXXMDE> iekedg{};   // first photon-grid point above 1.02 times the K edge
  Array<bool, 1, MXXMDE> ltmin{};   // minimum-step option of the step tables (reset: true)
  Array<int, 0, MXXMDE> malemf{};   // medium of the alternate stopping-power material, 0 none
  int ilvlem = 0;  // level of the e+/e- loss-fluctuation model
  int neremf = 0;  // its discrete levels
  int nkdgem = 0;  // its K edges
};
inline Emfmat EMFMAT;

// The name of each medium as 24 words of 4 characters, one character in
// the first position of each word; words 1 to 8 carry the material name.
struct Emfmch {
  Array2<FString<4>, 1, 24, 1, MXXMDE> cmdemf{};
};
inline Emfmch EMFMCH;

}  // namespace zqora
