// ZQXMAT / CHZQXM: materials 1..710 (1 black hole, 2 vacuum, 25 predefined at
// load) and the region-to-material map of the 20,000 regions.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXXMDF = 710;    // material slots
constexpr int MXXRGN = 20000;  // region slots
constexpr int NMPRDF = 25;     // materials predefined at load

using MatReal = Array<double, 1, MXXMDF>;
using MatInt = Array<int, 1, MXXMDF>;
using MatBool = Array<bool, 1, MXXMDF>;

struct Zqxmat {
  MatReal aocmbm{};  // atom density, atoms per barn-cm
  MatReal eocmbm{};  // electron density, electrons per barn-cm
  MatReal cberho{};  // conduction-electron density, per cm3
  // atomic weight A, g/mol (0: the natural atomic weight of Z)
  MatReal amss{{0, 0, 1.00794, 4.002602, 9.012182, 12.0107, 14.0067, 15.9994, 24.305,
                26.981538, 55.845, 63.546, 107.8682, 28.0855, 196.96655, 200.59, 207.2,
                180.9479, 22.98977, 39.948, 40.078, 118.71, 183.84, 47.867, 58.6934}};
  MatReal amssem{};  // atomic weight of the electromagnetic quantities
  // density, g/cm3
  MatReal rho{{0, 0, 8.37E-05, 1.66E-04, 1.848, 2.0, 1.17E-03, 1.33E-03, 1.74, 2.699, 7.874,
               8.96, 10.5, 2.329, 19.32, 13.546, 11.35, 16.654, 0.971, 1.66E-03, 1.55, 7.31,
               19.3, 4.54, 8.902}};
  // atomic number Z
  MatReal ztar{{0, 0, 1, 2, 4, 6, 7, 8, 12, 13, 26, 29, 47, 14, 79, 80, 82, 73, 11, 18, 20, 50,
                74, 22, 28}};
  MatReal ztarem{};  // atomic number of the electromagnetic quantities
  MatReal zsqtar{};  // Z-squared quantity of multiple scattering
  MatReal ainlng{{1.0E+30, 1.0E+30}};  // inelastic length of the beam particle, cm
  MatReal aellng{{1.0E+30, 1.0E+30}};  // elastic length of the beam particle, cm
  MatReal x0rad{{1.0E+30, 1.0E+30}};   // radiation length, cm
  MatReal ainnth{{1.0E+30, 1.0E+30}};  // inelastic length of low-energy-limit neutrons, cm
  MatReal dmgene{};                    // displacement-damage threshold, GeV
  // material of each region: column 1 prompt radiation, column 2 decay radiation
  Array2<int, 1, MXXRGN, 1, 2> medzqx{};
  MatInt mulflg{};  // multiple-scattering option bits
  MatInt icomp{};   // first composition slot of a compound, 0 for an element
  MatInt mssnum{};  // mass number of a single-isotope material, 0 natural
  MatInt msindx{};  // index of that isotope in the nuclear tables
  MatInt imetal{};  // +1 metal, -1 non-metal, 0 not decided
  MatBool lcmpnd{};  // composition given as numbers of atoms
  MatBool libsnm{};  // selected for interaction-length biasing
  int nmtibs = 0;    // materials so selected
  int nregs = 4;     // regions of the geometry
  int nmat = NMPRDF; // materials defined
  int nregcg = 0;    // combinatorial-geometry regions
  int matqlt = 0;    // material of the LET and Q(LET) calculations
  int mrgqlt = 0;    // its dummy region
};
inline Zqxmat ZQXMAT;

struct Chzqxm {
  Array<FString<8>, 1, MXXMDF> matnam{{
      "BLCKHOLE", "VACUUM", "HYDROGEN", "HELIUM", "BERYLLIU", "CARBON", "NITROGEN",
      "OXYGEN", "MAGNESIU", "ALUMINUM", "IRON", "COPPER", "SILVER", "SILICON", "GOLD",
      "MERCURY", "LEAD", "TANTALUM", "SODIUM", "ARGON", "CALCIUM", "TIN", "TUNGSTEN",
      "TITANIUM", "NICKEL"}};
  // The names as written on the MATERIAL cards, whose 10-character SDUM
  // may hold more than the 8 characters of matnam (blank where no card
  // wrote one): a card naming a material by a longer name is checked
  // against these.
  Array<FString<10>, 1, MXXMDF> matnmw{};
};
inline Chzqxm CHZQXM;

}  // namespace zqora
