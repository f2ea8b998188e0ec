// SIDMCM: the silicon displacement-damage weights, in 1 MeV neutron
// equivalents, built once per run by sidain from the four damage files;
// SIDMNE: the point-wise neutron damage function they are built from.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXSDMG = 300;   // neutron groups with a damage weight
constexpr int MXSDNE = 1500;  // points of the neutron damage function

struct Sidmcm {
  // Neutrons above the groups: linear grid in energy (GeV).
  double emxsdn = 0.0, emnsdn = 0.0, desdmn = 0.0;
  Array<double, 1, 100> sidmgn{};
  Array<double, 1, MXSDMG> sngsdm{};  // per neutron group, group 1 the highest energy
  // Protons and electrons: grids in log10(E/GeV).
  double emxsdp = 0.0, emnsdp = 0.0, desdmp = 0.0;
  Array<double, 1, 100> sidmgp{};
  double emxsde = 0.0, emnsde = 0.0, desdme = 0.0;
  Array<double, 1, 100> sidmge{};
  // Pions: linear grid in energy (GeV).
  double emxdpi = 0.0, emndpi = 0.0, desdpi = 0.0;
  Array<double, 1, 100> sidmpi{};
  bool lsidmi = false;  // the tables are loaded
  bool lclsdi = false;  // a load was asked for before the neutron library was read
};
inline Sidmcm SIDMCM;

struct Sidmne {
  Array<double, 1, MXSDNE> ensidm{};  // ln(E/GeV), ascending
  Array<double, 1, MXSDNE> snsdmh{};  // ln(damage / damage of 1 MeV neutrons)
  int nsidmn = 0;                     // points in use
};
inline Sidmne SIDMNE;

}  // namespace zqora
