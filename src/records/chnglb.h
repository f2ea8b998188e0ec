// CHNGLB: the Glauber configuration of high-energy projectiles in the
// intranuclear transport: the hit projectile hadron with its valence and
// sea partons, the hit target nucleons, the collision clusters pairing
// them, room for the chains built from them, the counters, and the fixed
// parameters of the configuration. Energies and masses in GeV, momenta in
// GeV/c, lengths in fm, densities in fm^-3, squared masses in GeV^2.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXHPRJ = 5;    // hit projectile hadrons
constexpr int MXHTRG = 261;  // hit target nucleons
constexpr int MXSEAP = 30;   // sea pairs per hadron
constexpr int MXHCLL = 155;  // collision clusters
constexpr int MXCHAI = 200;  // chains

struct Chnglb {
  using ByPrj = Array<double, 1, MXHPRJ>;
  using ByTrg = Array<double, 1, MXHTRG>;
  using ByCll = Array<double, 1, MXHCLL>;
  using SeaPrj = Array2<double, 1, MXSEAP, 1, MXHPRJ>;
  bool lglcur = false;  // the Glauber configuration is used for the current interaction
  double fcglau = 0.5;  // factor of the Glauber path length
  double xcta00 = 0.5, ycta00 = 0.02, zcta00 = 2.0;  // energy dependence of the sea x cut
  double actadj = 0.25, bctadj = 0.25, cctadj = 0.4, dctadj = 1e8, ectadj = 22.0;  // x-cut adjustment
  double assmnm = 1.6;  // floor of the kinetic energy of the strange-sea threshold
  int iglbfl = 3, isrdfl = 4, issmnm = 2001;  // leading nucleon, x hand-back mode, sea-flavour options
  bool lglaub = true;  // the Glauber treatment is enabled
  // The configuration itself.
  ByPrj ehtprj{};                    // total energy of each hit projectile inside the well
  ByPrj phprjx{}, phprjy{}, phprjz{};  // its momentum
  ByPrj rhprjp{}, rhprjn{};          // proton and neutron density at its position
  ByTrg ehttrg{};                    // total energy of each hit target nucleon
  ByTrg phtrgx{}, phtrgy{}, phtrgz{};  // its Fermi momentum
  ByTrg rhtrgp{}, rhtrgn{};          // proton and neutron density at its position
  ByPrj xqkprj{}, xdqprj{};          // x of the valence quark and of the (anti)diquark or antiquark
  SeaPrj xseprj{}, xasprj{};         // x of the sea quark and antiquark of each pair
  ByPrj exfprj{};                    // reference energy of the x fractions
  ByPrj pxprjx{}, pxprjy{}, pxprjz{};  // reference momentum of the x fractions
  ByTrg xqktrg{}, xdqtrg{};          // target-side counterparts
  BulkArray2<double, 1, MXSEAP, 1, MXHTRG> xsetrg, xastrg;
  ByTrg exftrg{}, pxtrgx{}, pxtrgy{}, pxtrgz{};
  ByCll ehtcll{};                    // total energy of each collision cluster
  ByCll phtclx{}, phtcly{}, phtclz{};  // its momentum
  ByCll dscrcl{};                    // path thickness still ahead after its collision (fm^-2)
  ByCll pcrclx{}, pcrcly{}, pcrclz{};
  ByCll shtcll{};                    // squared invariant mass of the cluster
  ByCll smnhtc{};                    // its threshold; the cluster stays above 0.9 of it
  double crnpsc = 0, crnscp = 0, crnthr = 0, crnpth = 0;
  int ivvxfr = 0;                    // read by the hadron-nucleon event of a configuration
  int icrnef = 0;
  Array<int, 1, MXHPRJ> ihtprj{};    // code of each hit projectile
  Array<int, 1, MXHTRG> ihttrg{};    // code of each hit target nucleon (1 or 8)
  Array<int, 1, MXHPRJ> khttrg{};    // target nucleons hit by each projectile
  Array<int, 1, MXHTRG> khtprj{};    // projectile that hit each target nucleon
  Array<int, 1, MXHPRJ> nseprj{};    // sea pairs of each projectile
  Array<int, 1, MXHTRG> nsetrg{};    // sea pairs of each target nucleon
  Array2<int, 1, MXSEAP, 1, MXHPRJ> iqsprj{};  // flavour of each sea pair: 1 u, 2 d, 3 s, 4 c, 0 none
  BulkArray2<int, 1, MXSEAP, 1, MXHTRG> iqstrg;
  BulkArray2<int, 1, MXHTRG, 1, MXHTRG> mhtrpr;      // (k, iprj) = 1: nucleon k hit by projectile iprj
  BulkArray3<int, 1, 2, 1, MXHTRG, 1, MXHTRG> nhtrpr;
  Array<int, 1, MXCHAI> kchain{}, mchain{};  // chain lists
  int nchai0 = 0, nchain = 0, nvvchn = 0, nsvchn = 0, nvschn = 0, nsschn = 0;  // chain counters
  int nhtprj = 0;  // hit projectile hadrons
  int nhttrg = 0;  // hit target nucleons
  int nhtcll = 0;  // collision clusters
  int nse0pr = 0;  // collision points found along the path, refused ones included
  int nseapr = 0;  // sea pairs of the projectile
  int nse0tr = 0, nseatr = 0;  // target-side counters
  bool lglnow = false;  // the Glauber path length is not used up yet
  bool lcronn = false;
};
inline Chnglb CHNGLB;

}  // namespace zqora
