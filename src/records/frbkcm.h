// FRBKCM: Fermi break-up (the switch of the default sets and the level list
// of the nuclear data file, then the parameters, the completed level list
// and the channel tables built at initialisation). MeV and fm throughout.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXFBLV = 700;    // break-up levels
constexpr int MXFBSL = 43000;  // channel slots
constexpr int MXPPFB = 42500;  // channels that may be filled
constexpr int MXFBNZ = 22;     // largest N of the index tables
constexpr int MXFBZZ = 20;     // largest Z of the index tables
constexpr int MXFBAC = 17;     // largest mass number of a break-up compound

struct Frbkcm {
  // First and last level or channel of each (N, Z); (0, -1) when none.
  using ByNucleus = Array3<int, 0, MXFBNZ, 0, MXFBZZ, 1, 2>;
  static constexpr ByNucleus none() {
    ByNucleus a{};
    for (std::size_t i = 0; i < ByNucleus::count; ++i) a.v[i] = i < ByNucleus::count / 2 ? 0 : -1;
    return a;
  }

  bool lfrmbk = true;   // Fermi break-up of light residual nuclei on
  int iposst = 0;       // number of tabulated levels
  int ifbstf = 0;       // level-selection option
  Array<int, 1, MXFBLV> ifrbkn{}, ifrbkz{};  // N and Z of the level's nucleus
  Array<int, 1, MXFBLV> ifbksp{}, ifbkpr{};  // 2J and parity
  Array<int, 1, MXFBLV> ifbkst{};            // stability class
  Array<double, 1, MXFBLV> eexfbk{};         // excitation energy (MeV)
  Array<double, 1, MXFBLV> weifbk{};         // weight
  Array<double, 1, MXFBLV> gamfbk{};         // width
  Array<int, 1, MXFBLV> ifbklv{};            // the level's number in the level tables
  bool lncmss = true;   // break-up tables in nuclear (true) or atomic masses

  double amufbk = 0;         // mass unit of the convention in force (MeV)
  double exmxfb = 80.0;      // largest summed excess of a crowded compound's candidates
  double r0frbk = 1.18;      // radius parameter of the break-up volume (fm)
  double r0cfbk = 2.173;     // Coulomb radius parameter (fm)
  double c1cfbk = 0.006103;  // Coulomb radius coefficients
  double c2cfbk = 0.009443;
  double frbkls = 100.0;     // orbital-momentum suppression of the spin selection
  int iposfb = 0;            // number of channels built
  int ifbpsf = -1;           // spin and parity of the break-up (< 0 off; else the largest L coupled)
  int ifbfrb = -1;           // level closing the two-fragment channels that end with it
  int ifbchn = 0;            // channel taken whenever open (-1 or 0: none)
  int ifbnc1 = 0, ifbnc2 = 0;  // channels given no weight (-1 or 0: none)
  int nbufbk = 500;          // candidates of one compound above which exmxfb applies
  Array<double, 1, MXFBLV> amfrbk{};  // mass of the level (MeV)
  ByNucleus ipsind = none();          // levels of (N, Z)
  Array<int, 0, 25> jpsind{};         // last level of each mass number
  ByNucleus ifbind = none();          // channels of (N, Z)
  Array<int, 0, MXFBAC> jfbind{};     // last channel of each mass number
  // The channels: words 1 N, 2 Z of the compound, 3 first fragment level,
  // 4 rest (a level, minus another channel, or 0), 5 fragment count, 6
  // 1000 largest + smallest total 2J, 7 and 8 the multiplicities of the
  // totals (base-73 digits, five a word), 9 product of the parities.
  BulkArray2<int, 1, 9, 1, MXFBSL> ifbcha;
  BulkArray<double, 1, MXFBSL> exfrbk;  // summed fragment mass excess
  BulkArray<double, 1, MXFBSL> coufbk;  // Coulomb energy of the configuration
  BulkArray<double, 1, MXFBSL> sdmfbk;  // energy-independent weight factor
  BulkArray<double, 1, MXFBSL> cenfbk;  // centrifugal coefficient of the spin selection
};
inline Frbkcm FRBKCM;

}  // namespace zqora
