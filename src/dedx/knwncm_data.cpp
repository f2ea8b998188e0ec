// Load values of the known compounds and of the density-effect table.
//
// Density-effect parameters: Sternheimer, Berger and Seltzer (1984) for the
// entries listed with parameters; mean excitation energies of the elements
// as recommended for stopping powers (ICRU Report 37). Entries given here
// with only I and density get their parameters from the general
// Sternheimer-Peierls rules, evaluated at load.
#include <cmath>

#include "dedx/dedx.h"
#include "records/isotop.h"
#include "records/knwncm.h"

namespace zqora {

namespace {

struct KnownCompound {
  // Names have at most 8 characters. name_matches compares over the length of this name, so a
  // short one such as AIR accepts any longer material name that begins with it; ickkwc then checks
  // density and composition too, whereas istkwc goes by the name alone.
  const char* name;
  int n;
  int iz[MXELKC];
  // Positive values are atom fractions and negative ones mass fractions, and one entry must not
  // mix the two. The mass fractions have to sum to 1 within 1e-5, or the conversion in knwncm.cpp
  // aborts at the first use of the entry.
  double af[MXELKC];
  // wa is the mean atomic weight per atom, not per molecule: for water (2 * 1.008 + 15.999) / 3 =
  // 6.005. gas is 1 for a gas and 0 otherwise, and istkwc copies it into the gas pressure of the
  // new material.
  double wa, rho, gas;
};

// Position matters. Entry kc here corresponds to index -kc in kCompounds, and ickkwc returns -kc,
// so a compound inserted or moved in one table needs the same change in the other. Positions
// beyond n in iz and af are zero and are not read.
const KnownCompound kKnown[12] = {
    {"WATER", 2, {1, 8}, {0.6666666666666666, 0.3333333333333333}, 6.005095, 1.0, 0},
    {"POLYSTYR", 2, {1, 6}, {0.5, 0.5}, 6.50932, 1.06, 0},
    {"PLASCINT", 2, {1, 6}, {0.52538, 0.47462}, 6.23007, 1.032, 0},
    {"PMMA", 3, {1, 6, 8}, {0.5333333333333, 0.3333333333333, 0.1333333333333}, 6.674388, 1.19, 0},
    {"BONECOMP", 8, {1, 6, 7, 8, 12, 15, 16, 20},
     {-0.063984, -0.278, -0.027, -0.410016, -0.002, -0.07, -0.002, -0.147}, 8.315804, 1.85, 0},
    {"BONECORT", 9, {1, 6, 7, 8, 12, 15, 16, 20, 30},
     {-0.047234, -0.14433, -0.04199, -0.446096, -0.0022, -0.10497, -0.00315, -0.20993, -0.0001}, 10.14448, 1.85, 0},
    {"MUSCLESK", 13, {1, 6, 7, 8, 11, 12, 15, 16, 17, 19, 20, 26, 30},
     {-0.100637, -0.10783, -0.02768, -0.754773, -0.00075, -0.00019, -0.0018, -0.00241, -0.00079, -0.00302,
      -0.00003, -0.00004, -0.00005},
     6.319168, 1.04, 0},
    {"MUSCLEST", 9, {1, 6, 7, 8, 11, 12, 15, 16, 19},
     {-0.101997, -0.123, -0.035, -0.729003, -0.0008, -0.0002, -0.002, -0.005, -0.003}, 6.256346, 1.04, 0},
    {"ADTISSUE", 13, {1, 6, 7, 8, 11, 12, 15, 16, 17, 19, 20, 26, 30},
     {-0.119477, -0.63724, -0.00797, -0.232333, -0.0005, -0.00002, -0.00016, -0.00073, -0.00119, -0.00032,
      -0.00002, -0.00002, -0.00002},
     5.354025, 0.92, 0},
    {"KAPTON", 4, {1, 6, 7, 8}, {10.0 / 39.0, 22.0 / 39.0, 2.0 / 39.0, 5.0 / 39.0}, 9.80321, 1.42, 0},
    {"POLYETHY", 2, {1, 6}, {0.6666666666666666, 0.3333333333333333}, 4.675527, 0.94, 0},
    {"AIR", 4, {6, 7, 8, 18}, {-0.000124000124, -0.7552677552678, -0.2317812317812, -0.012827012827}, 14.54754,
     0.00120479, 1},
};

// One entry of the density-effect table: I, density, Cbar, x0, x1, a, k,
// delta0. full = false: only I and density are known, the rest follows
// from the general rules (gas = the entry describes a gas at 1 atm).
struct SternEntry {
  // Subscript under which the values are stored: negative for compounds, positive for elements.
  // Since put stores by this number, the order of rows inside a table has no effect on the result.
  int index;
  const char* name;
  double i, rho, cbar, x0, x1, a, k, d0;
  bool full;
  bool gas;
};

// Compounds -1..-12 (names only for -1..-9).
const SternEntry kCompounds[12] = {
    {-1, "WATER", 75.0, 1.0, 3.5017, 0.24, 2.8004, 0.09116, 3.4773, 0, true, false},
    {-2, "POLYSTIR", 68.7, 1.06, 3.2999, 0.1647, 2.5031, 0.16454, 3.2224, 0, true, false},
    {-3, "PLASCINT", 64.7, 1.032, 3.1997, 0.1464, 2.4855, 0.16101, 3.2393, 0, true, false},
    {-4, "PMMA", 74.0, 1.19, 3.3297, 0.1824, 2.6681, 0.11433, 3.3836, 0, true, false},
    {-5, "BONECOMP", 91.9, 1.85, 3.339, 0.0944, 3.0201, 0.05822, 3.6419, 0, true, false},
    {-6, "BONECORT", 106.4, 1.85, 3.6488, 0.1161, 3.0919, 0.06198, 3.5919, 0, true, false},
    {-7, "MUSCLESK", 75.3, 1.04, 3.4809, 0.2282, 2.7999, 0.08636, 3.533, 0, true, false},
    {-8, "MUSCLEST", 74.7, 1.04, 3.4636, 0.2249, 2.8032, 0.08507, 3.5383, 0, true, false},
    {-9, "ADTISSUE", 63.2, 0.92, 3.2249, 0.1827, 2.653, 0.10278, 3.4817, 0, true, false},
    {-10, "", 79.6, 1.42, 3.3497, 0.1509, 2.5631, 0.15972, 3.1921, 0, true, false},
    {-11, "", 57.4, 0.94, 3.0016, 0.137, 2.5177, 0.12108, 3.4292, 0, true, false},
    {-12, "", 85.7, 0.00120479, 10.5961, 1.7418, 4.2759, 0.10914, 3.3994, 0, true, true},
};

// Elements, entries 1..103 (element Z at indste(Z)).
#define F(idx, nm, i, r, c, x0, x1, a, k, d) {idx, nm, i, r, c, x0, x1, a, k, d, true, false}
// The four macros differ in their last two flags. F and FG supply the whole parameter set, P and
// PG leave it at zero and ask for the general rules, and the G forms mark a gas.
#define FG(idx, nm, i, r, c, x0, x1, a, k, d) {idx, nm, i, r, c, x0, x1, a, k, d, true, true}
#define P(idx, nm, i, r) {idx, nm, i, r, 0, 0, 0, 0, 0, 0, false, false}
#define PG(idx, nm, i, r) {idx, nm, i, r, 0, 0, 0, 0, 0, 0, false, true}
// Hydrogen has two entries and carbon three, so an entry number is not an atomic number. Entries
// 88, 90 and 101 to 103 have density 0; as full entries they are copied as they stand, which keeps
// a zero plasma energy out of the general rules.
const SternEntry kElements[103] = {
    FG(1, "HYDROGEN", 19.2, 8.3748e-5, 9.5835, 1.8639, 3.2718, 0.14092, 5.7273, 0),
    F(2, "HYDROLIQ", 21.8, 0.06, 3.2632, 0.4759, 1.9215, 0.13483, 5.6249, 0),
    FG(3, "HELIUM", 41.8, 1.663e-4, 11.1393, 2.2017, 3.6122, 0.13443, 5.8347, 0),
    F(4, "LITHIUM", 40.0, 0.534, 3.1221, 0.1304, 1.6397, 0.95136, 2.4993, 0.14),
    F(5, "BERYLLIU", 63.7, 1.848, 2.7847, 0.0592, 1.6922, 0.80392, 2.4339, 0.14),
    P(6, "BORON", 76.0, 2.37),
    F(7, "CARBON", 78.0, 2.265, 2.868, -0.0178, 2.3415, 0.26142, 2.8697, 0.12),
    F(8, "GRAPCRYS", 78.0, 2.0, 2.9925, -0.0351, 2.486, 0.2024, 3.0036, 0.10),
    F(9, "GRAPHITE", 78.0, 1.7, 3.155, 0.048, 2.5387, 0.20762, 2.9532, 0.14),
    FG(10, "NITROGEN", 82.0, 1.165e-3, 10.54, 1.7378, 4.1323, 0.15349, 3.2125, 0),
    FG(11, "OXYGEN", 95.0, 1.332e-3, 10.7004, 1.7541, 4.3213, 0.11778, 3.2913, 0),
    PG(12, "FLUORINE", 115.0, 1.58e-3),
    FG(13, "NEON", 137.0, 8.385e-4, 11.9041, 2.0735, 4.6421, 0.08064, 3.5771, 0),
    F(14, "SODIUM", 149.0, 0.971, 5.0526, 0.288, 3.1962, 0.07772, 3.6452, 0.08),
    F(15, "MAGNESIU", 156.0, 1.74, 4.5297, 0.1499, 3.0668, 0.08163, 3.6166, 0.08),
    F(16, "ALUMINUM", 166.0, 2.699, 4.2395, 0.1708, 3.0127, 0.08024, 3.6345, 0.12),
    F(17, "SILICON", 173.0, 2.33, 4.4351, 0.2014, 2.8715, 0.14921, 3.2546, 0.14),
    P(18, "PHOSPHO", 173.0, 2.2),
    P(19, "SULFUR", 180.0, 2.0),
    PG(20, "CHLORINE", 174.0, 2.995e-3),
    FG(21, "ARGON", 188.0, 1.662e-3, 11.948, 1.7635, 4.4855, 0.19714, 2.9618, 0),
    P(22, "POTASSIU", 190.0, 0.862),
    F(23, "CALCIUM", 191.0, 1.55, 5.0396, 0.3228, 3.1191, 0.15643, 3.0745, 0.14),
    P(24, "SCANDIUM", 216.0, 2.989),
    F(25, "TITANIUM", 233.0, 4.54, 4.445, 0.0957, 3.0386, 0.15643, 3.0302, 0.12),
    P(26, "VANADIUM", 245.0, 6.11),
    P(27, "CHROMIUM", 257.0, 7.18),
    P(28, "MANGANES", 272.0, 7.44),
    F(29, "IRON", 286.0, 7.874, 4.2911, -0.0012, 3.1531, 0.1468, 2.9632, 0.12),
    P(30, "COBALT", 297.0, 8.9),
    F(31, "NICKEL", 311.0, 8.902, 4.3115, -0.0566, 3.1851, 0.16496, 2.843, 0.10),
    F(32, "COPPER", 322.0, 8.96, 4.419, -0.0254, 3.2792, 0.14339, 2.9044, 0.08),
    F(33, "ZINC", 330.0, 7.133, 4.6906, 0.0049, 3.3668, 0.14653, 2.9152, 0.08),
    P(34, "GALLIUM", 334.0, 5.904),
    F(35, "GERMANIU", 350.0, 5.323, 5.1411, 0.3376, 3.6096, 0.07188, 3.3306, 0.14),
    P(36, "ARSENIC", 347.0, 5.73),
    P(37, "SELENIUM", 348.0, 4.5),
    PG(38, "BROMINE", 357.0, 7.072e-3),
    FG(39, "KRYPTON", 352.0, 3.478e-3, 12.5115, 1.7158, 5.0748, 0.07446, 3.4051, 0),
    P(40, "RUBIDIUM", 363.0, 1.532),
    P(41, "STRONTIU", 366.0, 2.54),
    P(42, "YTTRIUM", 379.0, 4.469),
    P(43, "ZIRCONIU", 393.0, 6.506),
    P(44, "NIOBIUM", 417.0, 8.57),
    P(45, "MOLYBDEN", 424.0, 10.22),
    P(46, "TECHNETI", 428.0, 11.5),
    P(47, "RUTHENIU", 441.0, 12.41),
    P(48, "RHODIUM", 449.0, 12.41),
    P(49, "PALLADIU", 470.0, 12.02),
    F(50, "SILVER", 470.0, 10.5, 5.063, 0.0657, 3.1074, 0.24585, 2.6899, 0.14),
    P(51, "CADMIUM", 469.0, 8.65),
    P(52, "INDIUM", 488.0, 7.31),
    F(53, "TIN", 488.0, 7.31, 5.534, 0.2879, 3.2959, 0.18688, 2.8576, 0.14),
    P(54, "ANTIMONY", 487.0, 6.691),
    P(55, "TELLURIU", 485.0, 6.24),
    P(56, "IODINE", 491.0, 4.93),
    FG(57, "XENON", 482.0, 5.483e-3, 12.7281, 1.563, 4.7371, 0.23314, 2.7414, 0),
    P(58, "CESIUM", 488.0, 1.873),
    P(59, "BARIUM", 491.0, 3.5),
    P(60, "LANTHANU", 501.0, 6.154),
    P(61, "CERIUM", 523.0, 6.657),
    P(62, "PRASEODY", 535.0, 6.71),
    P(63, "NEODYMIU", 546.0, 6.9),
    P(64, "PROMETHI", 560.0, 7.22),
    P(65, "SAMARIUM", 574.0, 7.46),
    P(66, "EUROPIUM", 580.0, 5.243),
    P(67, "GADOLINI", 591.0, 7.9004),
    P(68, "TERBIUM", 614.0, 8.229),
    P(69, "DYSPROSI", 628.0, 8.55),
    P(70, "HOLMIUM", 650.0, 8.795),
    P(71, "ERBIUM", 658.0, 9.066),
    P(72, "THULIUM", 674.0, 9.321),
    P(73, "YTTERBIU", 684.0, 6.73),
    P(74, "LUTETIUM", 694.0, 9.84),
    P(75, "HAFNIUM", 705.0, 13.31),
    P(76, "TANTALUM", 718.0, 16.654),
    F(77, "TUNGSTEN", 727.0, 19.3, 5.4059, 0.2167, 3.496, 0.15509, 2.8447, 0.14),
    P(78, "RHENIUM", 736.0, 21.02),
    P(79, "OSMIUM", 746.0, 22.57),
    P(80, "IRIDIUM", 757.0, 22.42),
    F(81, "PLATINUM", 790.0, 21.45, 5.4732, 0.1484, 3.6212, 0.11128, 3.0417, 0.12),
    F(82, "GOLD", 790.0, 19.32, 5.5747, 0.2021, 3.6979, 0.16377, 2.7718, 0.14),
    P(83, "MERCURY", 800.0, 13.546),
    P(84, "THALLIUM", 810.0, 11.72),
    F(85, "LEAD", 823.0, 11.35, 6.2018, 0.3776, 3.8073, 0.09359, 3.1608, 0.14),
    P(86, "BISMUTH", 823.0, 9.747),
    P(87, "POLONIUM", 830.0, 9.32),
    F(88, "ASTATINE", 825.0, 0, 13.284, 0, 0, 0, 0, 0),
    PG(89, "RADON", 794.0, 9.066e-3),
    F(90, "FRANCIUM", 827.0, 0, 7.0452, 0, 0, 0, 0, 0),
    P(91, "RADIUM", 826.0, 5.0),
    P(92, "ACTINIUM", 841.0, 10.07),
    P(93, "THORIUM", 847.0, 11.72),
    P(94, "PROTACTI", 878.0, 15.37),
    F(95, "URANIUM", 890.0, 18.95, 5.8694, 0.226, 3.3721, 0.19677, 2.8171, 0.14),
    P(96, "NEPTUNIU", 902.0, 20.25),
    P(97, "PLUTONIU", 921.0, 19.84),
    P(98, "AMERICIU", 934.0, 13.67),
    P(99, "CURIUM", 939.0, 13.51),
    P(100, "BERKELIU", 952.0, 14.0),
    F(101, "CALIFORN", 966.0, 0, 0, 0, 0, 0, 0, 0),
    F(102, "EINSTEIN", 980.0, 0, 0, 0, 0, 0, 0, 0),
    F(103, "FERMIUM", 994.0, 0, 0, 0, 0, 0, 0, 0),
};
#undef F
#undef FG
#undef P
#undef PG

// Atomic number of the element of entry 1..103.
int element_of_entry(int e) {
  if (e <= 2) return 1;
  if (e <= 5) return e - 1;
  if (e <= 9) return 6;
  return e - 3;
}

}  // namespace

// The source tables count from 0 and the records from 1, hence the shifts by one. Fractions are
// copied with their signs, and conversion to atom fractions waits until ickkwc or istkwc needs the
// entry.
Knwncm::Knwncm() {
  for (int kc = 1; kc <= 12; ++kc) {
    const KnownCompound& k = kKnown[kc - 1];
    neknwc[kc] = k.n;
    for (int j = 1; j <= k.n; ++j) {
      izknwc(j, kc) = k.iz[j - 1];
      afknwc(j, kc) = k.af[j - 1];
    }
    waknwc[kc] = k.wa;
    rhknwc[kc] = k.rho;
    gsknwc[kc] = k.gas;
  }
}

Knwnch::Knwnch() {
  // Slots after the twelve compounds get a filler name. A blank name would be compared over one
  // character and so match any material name that starts with a blank.
  for (int kc = 1; kc <= MXKNWC; ++kc) kwcnam[kc] = kc <= 12 ? kKnown[kc - 1].name : "not-defi";
}

Stnhcm::Stnhcm() {
  // A local Isotop supplies the atomic weights, so this constructor does not depend on a global
  // one having been constructed earlier.
  const Isotop iso{};
  auto put = [&](const SternEntry& s) {
    // e runs from -12 to 103, so the arrays filled here must accept negative subscripts. No row
    // has index 0.
    const int e = s.index;
    stionp[e] = s.i;
    sterho[e] = s.rho;
    // All compounds are full entries, so the general rules below are reached by elements alone,
    // and the atomic number taken from the entry number is not needed for a compound.
    if (s.full) {
      stcbar[e] = s.cbar;
      sterx0[e] = s.x0;
      sterx1[e] = s.x1;
      stafac[e] = s.a;
      stersk[e] = s.k;
      sterd0[e] = s.d0;
      return;
    }
    // Parameters from the general rules at the entry's own density.
    const int z = element_of_entry(e);
    const double zoa = z / iso.amssst[z];
    const double hwp = 28.816 * std::sqrt(s.rho * zoa);
    double cbar, x0, x1, a, ms, d0;
    if (s.gas) {
      // Gas at 1 atm: the rules take the density at that pressure.
      sternheimer_peierls(s.i, hwp, true, 1.0, cbar, x0, x1, a, ms, d0);
    } else {
      // For a liquid or solid the gas flag is false and the pressure argument 0; the gas call
      // above passes a pressure of 1.
      sternheimer_peierls(s.i, hwp, false, 0.0, cbar, x0, x1, a, ms, d0);
    }
    stcbar[e] = cbar;
    sterx0[e] = x0;
    sterx1[e] = x1;
    stafac[e] = a;
    // The exponent returned as ms takes the same place as the column k of a full entry, so later
    // users need not know which way a row was filled.
    stersk[e] = ms;
    sterd0[e] = d0;
  };
  for (const SternEntry& s : kCompounds) put(s);
  for (const SternEntry& s : kElements) put(s);
  indste[0] = 0;
  indste[1] = 2;
  // indste gives the entry that stands for an element. Helium to boron are shifted by one because
  // hydrogen takes two entries.
  for (int z = 2; z <= 5; ++z) indste[z] = z + 1;
  // Carbon's three entries add two more to the shift, so carbon maps to entry 9, GRAPHITE, with
  // density 1.7, and nitrogen to entry 10. istkwc takes the name and density of a new element
  // material from the entry found here.
  for (int z = 6; z <= 100; ++z) indste[z] = z + 3;
}

// Names are stored under the same subscripts as the parameters in Stnhcm, so one entry number from
// indste serves both records. Both constructors read the same two tables, which keeps names and
// values in step when a row is added.
Stnhch::Stnhch() {
  for (const SternEntry& s : kCompounds) nmster[s.index] = s.name;
  for (const SternEntry& s : kElements) nmster[s.index] = s.name;
}

}  // namespace zqora
