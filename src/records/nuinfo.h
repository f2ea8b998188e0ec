// NUINFO: the neutrino interaction of the current material: the Fermi-motion
// boost and the scale of the per-nucleon totals, the mean isotope weight,
// the per-nucleon cross sections of every channel (index 1 proton, 2
// neutron; integrated values times 1e11) and the channel switches.
#pragma once

#include "records/array.h"

namespace zqora {

struct Nuinfo {
  using ByNucleon = Array<double, 1, 2>;
  double sfrnui = 0.0;       // not used
  double fcnusc = 0.0;       // not used
  double sfnunc = 1.1;       // factor applied to the per-nucleon totals
  double efnunc = 0.1;       // energy term of the Fermi-motion boost, GeV
  double pfnunc = 0.44475;   // momentum term of the Fermi-motion boost, GeV/c
  double stnusc = 0.0;       // mean isotope weight per atom of the current material
  ByNucleon sgrtcc{};        // total charged current, times sfnunc
  ByNucleon sgrtnc{};        // total neutral current, times sfnunc
  ByNucleon sgqecc{}, sgqenc{};  // quasi-elastic, charged and neutral current
  ByNucleon sgrscc{}, sgrsnc{};  // resonance
  ByNucleon sgdscc{}, sgdsnc{};  // deep-inelastic
  ByNucleon sgchcc{}, sgchnc{};  // charm
  bool lqelcc = false, lqelnc = false;  // channel switches, charged and neutral current
  bool lrescc = false, lresnc = false;
  bool ldiscc = false, ldisnc = false;
  bool lchacc = false, lchanc = false;
  bool lfrnui = false;  // not used
  bool lnuxqe = false;  // flag of the neutrino-nucleon generator
  bool lnudok = false;  // not used
};
inline Nuinfo NUINFO;

}  // namespace zqora
