// NUCLEV: pairing and shell energies by nucleon number, the oscillator
// level energies of the shell-level scheme, and the scheme of the nuclei of
// the two table sets (k nucleon kind 1 proton, 2 neutron; ipt table set;
// j level from the deepest). Energies in GeV, radii in fm.
//
// The names ending in pro and neu are the second names of the slots of
// table set 2: for m(k, ipt), mpro is m(1, 2) and mneu m(2, 2); they are
// accessors of the same storage.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXNCLV = 180;  // levels per kind and table set
constexpr int MXPRLV = 114;  // oscillator level energies of the protons
constexpr int MXNELV = 164;  // and of the neutrons

// One group of nucleons of equal oscillator energy.
struct LevelGroup {
  double energy;
  int count;
};
inline constexpr LevelGroup kProtonLevelGroups[] = {
    {1.5, 2},  {2.42, 4}, {2.6, 2},  {3.4, 6},  {3.51, 2}, {3.63, 4},  {4.13, 8},
    {4.4, 4},  {4.48, 6}, {4.56, 2}, {4.74, 10}, {5.58, 8}, {5.67, 6}, {5.8, 12},
    {6.0, 4},  {6.04, 2}, {6.47, 10}, {6.59, 14}, {6.62, 8}};
inline constexpr LevelGroup kNeutronLevelGroups[] = {
    {1.5, 2},  {2.42, 4}, {2.6, 2},   {3.4, 6},   {3.51, 2},  {3.63, 4},  {4.13, 8},
    {4.4, 4},  {4.48, 6}, {4.56, 2},  {4.74, 10}, {5.58, 6},  {5.67, 8},  {5.86, 2},
    {5.9, 4},  {5.91, 12}, {6.52, 8}, {6.61, 10}, {6.72, 14}, {6.92, 4},  {6.97, 6},
    {7.1, 2},  {7.39, 10}, {7.62, 16}, {7.63, 12}};

// The level energies nucleon by nucleon: each group's energy repeated
// over its count.
template <int N, std::size_t G>
constexpr Array<double, 1, N> expand_levels(const LevelGroup (&groups)[G]) {
  Array<double, 1, N> a{};
  int n = 0;
  for (const auto& g : groups)
    for (int i = 0; i < g.count; ++i) a[++n] = g.energy;
  return a;
}

using LevKindSet = Array2<double, 1, 2, 1, 2>;   // (k, ipt)
using LevKindSetInt = Array2<int, 1, 2, 1, 2>;   // (k, ipt)
using ByLevel = Array3<double, 1, MXNCLV, 1, 2, 1, 2>;  // (j, k, ipt)

struct Nuclev {
  Array2<double, 1, 200, 1, 2> paenuc{};  // pairing energy (GeV) by Z (1) and by N (2)
  Array2<double, 1, 200, 1, 2> shenuc{};  // pairing plus shell energy (GeV)
  Array<int, 1, 8> magnum{{2, 8, 20, 28, 50, 82, 126, 184}};  // magic numbers
  Array<double, 1, MXPRLV> enplvl = expand_levels<MXPRLV>(kProtonLevelGroups);  // oscillator energy of the n-th proton
  Array<double, 1, MXNELV> ennlvl = expand_levels<MXNELV>(kNeutronLevelGroups);  // and of the n-th neutron
  Array<double, 1, 2> rmslvl{};  // per-kind value for the radial-zone set-up
  LevKindSet defrmi{};  // mean level spacing of the Fermi gas
  LevKindSet defmag{};  // shell gap when N is magic
  LevKindSet hlanuc{};  // mean level energy per nucleon
  ByLevel ennclv{}, ranclv{}, rexclv{}, eexclv{};  // per level: energy, radius, occupancy weight, excitation
  Array3<double, 0, MXNCLV, 1, 2, 1, 2> cumrad{};  // cumulative level weights
  LevKindSet rusnuc{};  // radius of the outermost level still holding nucleons
  double srtdgn = 0.25;  // width factor of the level-energy smearing, in units of spauni
  Array3<int, 1, MXNCLV, 1, 2, 1, 2> jusnuc{};  // use marker per level
  LevKindSetInt ntanuc{};  // nucleons: Z and A - Z
  LevKindSetInt navnuc{};  // occupied levels
  LevKindSetInt nlsnuc{};  // occupation of the last level
  LevKindSetInt nconuc{}, nsknuc{}, nhanuc{};  // last level of the core, the skin, the halo
  LevKindSetInt nusnuc{};  // nucleons struck so far in the event
  LevKindSetInt nacnuc{};  // nucleons still available
  LevKindSetInt jmxnuc{};  // highest nucleon number still present
  LevKindSetInt magnuc{};  // index of the magic number closing the last nucleon's shell
  LevKindSetInt nsbshl{{19, 25, 19, 25}};  // sub-shells
  Array2<int, 1, 260, 1, 2> iprnuc{}, jprnuc{};  // kind and level of the n-th nucleon of the collision
  Array3<int, 1, 8, 1, 2, 1, 2> mgsnuc{};  // state of each magic shell
  // Sub-shell closures: the nucleon numbers at which the sub-shells of the
  // level energies above end, for both table sets.
  Array3<int, 1, 25, 1, 2, 1, 2> mgssnc{{
      2, 6, 8, 14, 16, 20, 28, 32, 38, 40, 50, 58, 64, 76, 80, 82, 92, 106, 114, 0, 0, 0, 0, 0, 0,
      2, 6, 8, 14, 16, 20, 28, 32, 38, 40, 50, 56, 64, 66, 70, 82, 90, 100, 114, 118, 124, 126, 136, 152, 164,
      2, 6, 8, 14, 16, 20, 28, 32, 38, 40, 50, 58, 64, 76, 80, 82, 92, 106, 114, 0, 0, 0, 0, 0, 0,
      2, 6, 8, 14, 16, 20, 28, 32, 38, 40, 50, 56, 64, 66, 70, 82, 90, 100, 114, 118, 124, 126, 136, 152, 164}};
  Array<int, 1, 2> nprnuc{};  // nucleons chosen for the current collision
  Array<int, 1, 2> inuclv{{1, 1}};  // event counter of the table set (use marker)
  Array<int, 1, 2> nmnsbs{{2, 2}};  // least nucleons for the sub-shell level energies
  Array<int, 1, 2> nmnunp{{2, 2}};  // least nucleons for the paired mode
  Array<int, 1, 2> nmndgn{};        // least nucleons for the degenerate-shell bookkeeping
  int irtdgn = 1;                   // 1: level energies smeared
  Array<bool, 1, 2> lclvsl{{true, true}};  // level choice weighted by cumrad
  Array<bool, 1, 2> lflvsl{}, lrlvsl{{true, true}}, leqsbl{}, lexrlv{};  // options stored with each nucleus
  Array2<bool, 1, 2, 1, 2> lunprl{};  // unpaired mode per kind

  double& ruspro() { return rusnuc(1, 2); }
  double& rusneu() { return rusnuc(2, 2); }
  int& juspro(int j) { return jusnuc(j, 1, 2); }
  int& jusneu(int j) { return jusnuc(j, 2, 2); }
  int& ntapro() { return ntanuc(1, 2); }
  int& ntaneu() { return ntanuc(2, 2); }
  int& navpro() { return navnuc(1, 2); }
  int& navneu() { return navnuc(2, 2); }
  int& nlspro() { return nlsnuc(1, 2); }
  int& nlsneu() { return nlsnuc(2, 2); }
  int& ncopro() { return nconuc(1, 2); }
  int& nconeu() { return nconuc(2, 2); }
  int& nskpro() { return nsknuc(1, 2); }
  int& nskneu() { return nsknuc(2, 2); }
  int& nhapro() { return nhanuc(1, 2); }
  int& nhaneu() { return nhanuc(2, 2); }
  int& nuspro() { return nusnuc(1, 2); }
  int& nusneu() { return nusnuc(2, 2); }
  int& nacpro() { return nacnuc(1, 2); }
  int& nacneu() { return nacnuc(2, 2); }
  int& jmxpro() { return jmxnuc(1, 2); }
  int& jmxneu() { return jmxnuc(2, 2); }
  int& magpro() { return magnuc(1, 2); }
  int& magneu() { return magnuc(2, 2); }
  int& mgspro(int m) { return mgsnuc(m, 1, 2); }
  int& mgsneu(int m) { return mgsnuc(m, 2, 2); }
  int& mgsspr(int s) { return mgssnc(s, 1, 2); }
  int& mgssne(int s) { return mgssnc(s, 2, 2); }
};
inline Nuclev NUCLEV;

}  // namespace zqora
