// EMFMAT: the EMFFIX entries (largest fractional energy loss per step of
// electrons and positrons, by material).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXEMFX = 702;  // EMFFIX entries

struct Emfmat {
  bool lfxtmx = false;                 // at least one EMFFIX card was read
  Array<int, 1, MXEMFX> istpe{};       // material of the entry
  Array<double, 1, MXEMFX> estepe{};   // largest fractional energy loss per step
  Array<bool, 1, MXEMFX> lpemdt{};     // print the entry when it is applied
  // Per-medium constants written by the multiple-scattering set-up.
  Array<double, 1, 702> amsemf{};  // mean atomic weight per atom
  Array<double, 1, 702> es1lpm{};  // Landau-Pomeranchuk-Migdal constants
  Array<double, 1, 702> as1lpm{};
  Array<double, 1, 702> e0lpm{};
  Array<double, 1, 702> zinvrt{};
  Array<double, 1, 702> avekdg{};  // average K-edge energy (shower unit)
  Array<bool, 1, 702> lemfla{};    // ionisation-loss fluctuations of the medium
  int nmdemf = 1;                  // electromagnetic media in use
};
inline Emfmat EMFMAT;

}  // namespace zqora
