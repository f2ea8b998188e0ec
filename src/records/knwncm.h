// KNWNCM / KNWNCH: the built-in known compounds; STNHCM / STNHCH: mean
// excitation energies and density-effect parameters of the elements and of
// the known compounds. The load values are set in dedx/knwncm_data.cpp.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXKNWC = 45;  // known-compound slots
constexpr int MXELKC = 13;  // elements per known compound

struct Knwncm {
  Array<int, 1, MXKNWC> neknwc{};                       // number of elements
  Array2<int, 1, MXELKC, 1, MXKNWC> izknwc{};           // atomic numbers
  Array2<double, 1, MXELKC, 1, MXKNWC> afknwc{};        // >0 atom, <0 mass fractions
  Array<double, 1, MXKNWC> waknwc{};                    // mean atomic weight per atom
  Array<double, 1, MXKNWC> rhknwc{};                    // density (g/cm3)
  Array<double, 1, MXKNWC> gsknwc{};                    // 1 for a gas
  Array<bool, 1, MXKNWC> lmtkwc{};                      // metal
  Array<double, 1, 7> cmpztm{};                         // scratch compound-fit set
  Array<double, 1, 12> zigltm{};                        // scratch stopping set
  bool lknwcm = true;
  Knwncm();
};

struct Knwnch {
  Array<FString<8>, 1, MXKNWC> kwcnam{};
  Knwnch();
};

struct Stnhcm {
  using Entry = Array<double, -45, 104>;
  Entry stionp{};  // mean excitation energy (eV)
  Entry sterho{};  // density (g/cm3)
  Entry stcbar{};  // Cbar
  Entry sterx0{};  // x0
  Entry sterx1{};  // x1
  Entry stafac{};  // a
  Entry stersk{};  // exponent k
  Entry sterd0{};  // delta0
  Array<int, 0, 100> indste{};  // last entry of each element
  Stnhcm();
};

struct Stnhch {
  Array<FString<8>, -45, 104> nmster{};
  Stnhch();
};

inline Knwncm KNWNCM;
inline Knwnch KNWNCH;
inline Stnhcm STNHCM;
inline Stnhch STNHCH;

}  // namespace zqora
