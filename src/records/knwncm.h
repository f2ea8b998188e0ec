// KNWNCM / KNWNCH: the table of known compounds (45 slots, 12 defined), and
// STNHCM / STNHCH: mean excitation energies and density-effect parameters of
// the elements and of the known compounds. The load values are in
// input/knwncm_data.cpp.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXKNWC = 45;  // known-compound slots
constexpr int MXELKC = 13;  // elements per known compound
constexpr int NKNWDF = 12;  // known compounds defined at load

struct Knwncm {
  Array<int, 1, MXKNWC> neknwc{};                // number of elements
  Array2<int, 1, MXELKC, 1, MXKNWC> izknwc{};    // Z of element j
  // content of element j: all positive atom fractions, all negative mass
  // fractions (turned into atom fractions at first use)
  Array2<double, 1, MXELKC, 1, MXKNWC> afknwc{};
  Array<double, 1, MXKNWC> waknwc{};             // mean atomic weight per atom, g/mol
  Array<double, 1, MXKNWC> rhknwc{};             // density, g/cm3
  Array<double, 1, MXKNWC> gsknwc{};             // 1 for a gas
  Array<bool, 1, MXKNWC> lmtkwc{};               // metal
  Array<double, 1, 7> cmpztm{};                  // scratch compound-fit set
  Array<double, 1, 12> zigltm{};                 // scratch stopping-coefficient set
  bool lknwcm = true;                            // the table is in use
  Knwncm();
};
inline Knwncm KNWNCM;

struct Knwnch {
  Array<FString<8>, 1, MXKNWC> kwcnam;  // compound names; "not-defi" for free slots
  Knwnch();
};
inline Knwnch KNWNCH;

// Entries -45..104: 1..103 the elements (two for hydrogen, three for carbon:
// element Z's entries are indste(Z-1)+1..indste(Z)), -1..-12 the known compounds.
struct Stnhcm {
  using Entry = Array<double, -45, 104>;
  Entry stionp{};  // mean excitation energy, eV
  Entry sterho{};  // density, g/cm3
  Entry stcbar{};  // C-bar, minus the density-effect constant C
  Entry sterx0{};  // X0
  Entry sterx1{};  // X1
  Entry stafac{};  // a
  Entry stersk{};  // exponent k
  Entry sterd0{};  // delta0, conductors
  Array<int, 0, 100> indste{};  // last entry of element Z
  Stnhcm();
};
inline Stnhcm STNHCM;

struct Stnhch {
  Array<FString<8>, -45, 104> nmster;
  Stnhch();
};
inline Stnhch STNHCH;

}  // namespace zqora
