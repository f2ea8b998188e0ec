// ZQXMAT / CHZQXM: materials and the region-to-material map; ZQXCMP: the
// composition slots of compounds and the per-material shell oscillators.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXXMDF_ZQ = 710;   // materials
constexpr int MXXRGN_ZQ = 20000; // regions
constexpr int MXXCMP = 4000;     // composition slots
constexpr int ICHMAX = 4710;     // shell-oscillator slots

struct Zqxmat {
  using PerMat = Array<double, 1, MXXMDF_ZQ>;
  using PerMatI = Array<int, 1, MXXMDF_ZQ>;
  PerMat rho{};     // density (g/cm3)
  PerMat ztar{};    // atomic number
  PerMat zsqtar{};  // effective Z^2
  PerMat amss{};    // atomic or molecular weight (g/mol)
  PerMat aocmbm{};  // atoms per cm3 in units of 1e24
  PerMat eocmbm{};
  PerMat cberho{};
  PerMat x0rad{};   // radiation length (cm)
  PerMat amssem{};  // effective atomic mass of the electromagnetic transport
  PerMat dmgene{};  // damage threshold energy (GeV)
  PerMatI icomp{};  // first composition slot (below 1 for an element)
  PerMatI imetal{}, mssnum{}, msindx{};
  Array<bool, 1, MXXMDF_ZQ> lcmpnd{}, libsnm{};
  Array2<int, 1, MXXRGN_ZQ, 1, 2> medzqx{};
  int nmat = 0;
  int nregs = 0;
};
inline Zqxmat ZQXMAT;

struct Chzqxm {
  Array<FString<8>, 1, MXXMDF_ZQ> matnam{};
};
inline Chzqxm CHZQXM;

struct Zqxcmp {
  Array<int, 1, MXXMDF_ZQ> icompl{};   // number of components of a compound
  Array<int, 1, MXXCMP> matnum{};      // element material of a slot
  Array<double, 1, MXXCMP> contnt{};   // partial density (g/cm3)
  Array<double, 1, MXXCMP> aocmbc{};   // atom density (1e24 per cm3)
  Array<double, 1, MXXCMP> eocmbc{};   // electron density (1e24 per cm3)
  Array<double, 0, MXXCMP> sumacn{};   // running sum of atom fractions
  Array<double, 1, MXXMDF_ZQ> plizqo{};  // plasma energy (GeV)
  // Atomic-shell oscillators of the fluctuation sampler.
  Array<double, 1, ICHMAX> ehozqo{}, elnhzq{}, foszqo{}, zhozqo{}, ahozqo{}, elizqo{};
  Array<int, 1, MXXMDF_ZQ> jc0zqo{}, jchzqo{};
};
inline Zqxcmp ZQXCMP;

}  // namespace zqora
