// The transport particle table derived at start-up from the generator table,
// the name look-ups of particles and materials, and the built-in material and
// known-compound tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/paprop.h"
#include "records/knwncm.h"
#include "records/paprop.h"
#include "records/prvsdc.h"
#include "records/thrscm.h"
#include "records/zqxcmp.h"
#include "records/part.h"
#include "records/zqxmat.h"

namespace zqora {
namespace {

// The start-up order: discard energies of the generator table, then the
// transport table copied from it.
class StartedTables : public ::testing::Test {
 protected:
  // Both records are globals, so they go back to their load values first and no test sees what an
  // earlier one wrote. The order of the two calls matters: derive_paprop copies amdisc out of
  // PART, so run first it would copy the values of the freshly reset record instead of the
  // computed ones.
  void SetUp() override {
    PART = Part{};
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
  }
  // Leaves the globals as they are at load, so tests that run later in the same process do not
  // depend on whether this fixture ran before them.
  void TearDown() override {
    PART = Part{};
    PAPROP = Paprop{};
  }
};

// The value as the table prints it: masses to 6 significant digits, lives to 4.
double shown(double x, int digits) {
  // Rounding through text makes exact comparison possible: 0.93827231 at 6 digits prints as
  // "0.938272", and strtod turns that into the same double as the literal 0.938272 in the table.
  // Rounding by arithmetic could miss it by a last bit. With the 4 or 6 digits used here the text
  // fits easily in 32 characters.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*g", digits, x);
  return std::strtod(buf, nullptr);
}

// One expected row of the transport table. ip is the transport code that indexes PAPROP, and kp
// the generator code that indexes PART; the two numberings are different and must not be mixed. am
// and amdisc hold 6 significant digits and life 4, so they can be compared only after shown() has
// rounded the computed value.
struct TransportRow {
  int ip;
  const char* name;
  int kp;
  double am, amdisc;
  int ich, ibar;
  double life;
  int jspin, parity, family;
  bool hadron, discarded;
};

// kp equals ip up to code 30 and then departs from it, as in 31 -> 99. Two transport codes can
// share one generator code: 40 maps to 8 like the neutron, with the same mass and life but its own
// parity, family and hadron flag. The amdisc column can be checked by hand: LAMBDA has 1.11563 -
// 0.938272 = 0.177358, and ALAMBDA, with baryon number -1, has 1.11563 + 0.938272 = 2.0539.
const TransportRow kTransport[] = {
    {-6, "4-HELIUM", -6, 3.72738, 0, 2, 4, 1e+18, 0, 1, -60, true, false},
    {-5, "3-HELIUM", -5, 2.80839, 0, 2, 3, 1e+18, 1, 1, -50, true, false},
    {-4, "TRITON", -4, 2.80892, 0, 1, 3, 1e+18, 1, 1, -40, true, false},
    {-3, "DEUTERON", -3, 1.87561, 0, 1, 2, 1e+18, 2, 1, -30, true, false},
    {-2, "HEAVYION", -2, 0, 0, 0, 0, 1e+18, 1, 0, -20, false, false},
    {-1, "OPTIPHOT", -1, 0, 0, 0, 0, 1e+18, 2, -1, 0, false, false},
    {0, "RAY", 0, 0, 0, 0, 0, 0, 1, 0, 25, false, false},
    {1, "PROTON", 1, 0.938272, 0, 1, 1, 1e+18, 1, 1, 1, true, false},
    {2, "APROTON", 2, 0.938272, 1.87654, -1, -1, 1e+18, 1, -1, 2, true, false},
    {3, "ELECTRON", 3, 0.000510999, 0, -1, 0, 1e+18, 1, 0, 0, false, false},
    {4, "POSITRON", 4, 0.000510999, 0.001022, 1, 0, 1e+18, 1, 0, 0, false, false},
    {5, "NEUTRIE", 5, 0, 0, 0, 0, 1e+18, 1, 0, 0, false, true},
    {6, "ANEUTRIE", 6, 0, 0, 0, 0, 1e+18, 1, 0, 0, false, true},
    {7, "PHOTON", 7, 0, 0, 0, 0, 1e+18, 2, -1, 0, false, false},
    {8, "NEUTRON", 8, 0.939566, 0, 0, 1, 888.6, 1, 1, 1, true, false},
    {9, "ANEUTRON", 9, 0.939566, 1.87784, 0, -1, 888.6, 1, -1, 2, true, false},
    {10, "MUON+", 10, 0.105658, 0.106169, 1, 0, 2.197e-06, 1, 0, 0, false, false},
    {11, "MUON-", 11, 0.105658, 0.105147, -1, 0, 2.197e-06, 1, 0, 0, false, false},
    {12, "KAONLONG", 12, 0.497671, 0.497671, 0, 0, 5.17e-08, 0, -1, -4, true, false},
    {13, "PION+", 13, 0.13957, 0.13957, 1, 0, 2.603e-08, 0, -1, 3, true, false},
    {14, "PION-", 14, 0.13957, 0.13957, -1, 0, 2.603e-08, 0, -1, 3, true, false},
    {15, "KAON+", 15, 0.493646, 0.493646, 1, 0, 1.237e-08, 0, -1, 4, true, false},
    {16, "KAON-", 16, 0.493646, 0.493646, -1, 0, 1.237e-08, 0, -1, 5, true, false},
    {17, "LAMBDA", 17, 1.11563, 0.177358, 0, 1, 2.632e-10, 1, 1, 6, true, false},
    {18, "ALAMBDA", 18, 1.11563, 2.0539, 0, -1, 2.632e-10, 1, -1, 9, true, false},
    {19, "KAONSHRT", 19, 0.497671, 0.497671, 0, 0, 8.922e-11, 0, -1, -4, true, false},
    {20, "SIGMA-", 20, 1.19743, 0.259158, -1, 1, 1.479e-10, 1, 1, 6, true, false},
    {21, "SIGMA+", 21, 1.18937, 0.251098, 1, 1, 7.99e-11, 1, 1, 6, true, false},
    {22, "SIGMAZER", 22, 1.19255, 0.254278, 0, 1, 7.4e-20, 1, 1, 6, true, false},
    {23, "PIZERO", 23, 0.134976, 0.134976, 0, 0, 8.4e-17, 0, -1, 3, true, false},
    {24, "KAONZERO", 24, 0.497671, 0.497671, 0, 0, 0, 0, -1, 4, true, false},
    {25, "AKAONZER", 25, 0.497671, 0.497671, 0, 0, 0, 0, -1, 5, true, false},
    {26, "RESERVED", 26, 0.134976, 0.134976, 0, 0, 8.4e-17, 0, -1, 3, true, false},
    {27, "NEUTRIM", 27, 0, 0, 0, 0, 1e+18, 1, 0, 0, false, true},
    {28, "ANEUTRIM", 28, 0, 0, 0, 0, 1e+18, 1, 0, 0, false, true},
    {29, "RESERVED", 29, 0.54745, 0.54745, 0, 0, 0, 0, -1, 0, true, false},
    {30, "RESERVED", 30, 0, 0, 0, 0, 0, 0, -1, -1, true, false},
    {31, "ASIGMA-", 99, 1.18937, 2.12764, -1, -1, 7.99e-11, 1, -1, 9, true, false},
    {32, "ASIGMAZE", 100, 1.19255, 2.13082, 0, -1, 7.4e-20, 1, -1, 9, true, false},
    {33, "ASIGMA+", 101, 1.19743, 2.1357, 1, -1, 1.479e-10, 1, -1, 9, true, false},
    {34, "XSIZERO", 97, 1.3149, 0.376628, 0, 1, 2.9e-10, 1, 1, 7, true, false},
    {35, "AXSIZERO", 102, 1.3149, 2.25317, 0, -1, 2.9e-10, 1, -1, 10, true, false},
    {36, "XSI-", 98, 1.32132, 0.383048, -1, 1, 1.639e-10, 1, 1, 7, true, false},
    {37, "AXSI+", 103, 1.32132, 2.25959, 1, -1, 1.639e-10, 1, -1, 10, true, false},
    {38, "OMEGA-", 109, 1.67243, 0.734158, -1, 1, 8.22e-11, 3, 1, 8, true, false},
    {39, "AOMEGA+", 115, 1.67243, 2.6107, 1, -1, 8.22e-11, 3, -1, 11, true, false},
    {40, "WWLOWNEU", 8, 0.939566, 0, 0, 1, 888.6, 1, 0, 0, false, false},
    {41, "TAU+", 131, 1.777, 1.77751, 1, 0, 2.91e-13, 1, 0, 0, false, false},
    {42, "TAU-", 132, 1.777, 1.77649, -1, 0, 2.91e-13, 1, 0, 0, false, false},
    {43, "NEUTRIT", 133, 0, 0, 0, 0, 1e+18, 1, 0, 0, false, true},
    {44, "ANEUTRIT", 134, 0, 0, 0, 0, 1e+18, 1, 0, 0, false, true},
    {45, "D+", 117, 1.8693, 1.8693, 1, 0, 1.057e-12, 0, -1, 12, true, false},
    {46, "D-", 118, 1.8693, 1.8693, -1, 0, 1.057e-12, 0, -1, 13, true, false},
    {47, "D0", 116, 1.8646, 1.8646, 0, 0, 4.15e-13, 0, -1, 12, true, false},
    {48, "D0BAR", 119, 1.8646, 1.8646, 0, 0, 4.15e-13, 0, -1, 13, true, false},
    {49, "DS+", 120, 1.9683, 1.9683, 1, 0, 4.9e-13, 0, -1, 14, true, false},
    {50, "DS-", 121, 1.9683, 1.9683, -1, 0, 4.9e-13, 0, -1, 14, true, false},
    {51, "LAMBDAC+", 137, 2.2849, 1.34663, 1, 1, 2.06e-13, 1, 1, 15, true, false},
    {52, "XSIC+", 138, 2.4679, 1.52963, 1, 1, 4.42e-13, 1, 1, 16, true, false},
    {53, "XSIC0", 139, 2.471, 1.53273, 0, 1, 1.12e-13, 1, 1, 16, true, false},
    {54, "XSIPC+", 143, 2.5741, 1.63583, 1, 1, 5e-20, 1, 1, 17, true, false},
    {55, "XSIPC0", 144, 2.5788, 1.64053, 0, 1, 5e-20, 1, 1, 17, true, false},
    {56, "OMEGAC0", 145, 2.73, 1.79173, 0, 1, 6.4e-14, 1, 1, 18, true, false},
    {57, "ALAMBDC-", 149, 2.2849, 3.22317, -1, -1, 2.06e-13, 1, -1, 19, true, false},
    {58, "AXSIC-", 150, 2.4679, 3.40617, -1, -1, 4.42e-13, 1, -1, 20, true, false},
    {59, "AXSIC0", 151, 2.471, 3.40927, 0, -1, 1.12e-13, 1, -1, 20, true, false},
    {60, "AXSIPC-", 155, 2.5741, 3.51237, -1, -1, 5e-20, 1, -1, 21, true, false},
    {61, "AXSIPC0", 156, 2.5788, 3.51707, 0, -1, 5e-20, 1, -1, 21, true, false},
    {62, "AOMEGAC0", 157, 2.73, 3.66827, 0, -1, 6.4e-14, 1, -1, 22, true, false},
    {63, "RESERVED", 0, 0, 0, 0, 0, 0, 1, 0, 0, false, false},
    {64, "RESERVED", 0, 0, 0, 0, 0, 0, 1, 0, 0, false, false},
};

TEST_F(StartedTables, TransportTableAfterStartUp) {
  for (const TransportRow& r : kTransport) {
    // A failure inside the loop would otherwise show only the source line; the trace adds the
    // particle code it belongs to.
    SCOPED_TRACE(r.ip);
    EXPECT_EQ(CHPPRP.prname[r.ip], r.name);
    EXPECT_EQ(PART.iptokp[r.ip], r.kp);
    // Only the computed side is rounded, since the table literal is already in its short form. A
    // change beyond the sixth digit passes here and is caught by the full-precision checks of the
    // next test.
    EXPECT_EQ(shown(PAPROP.am[r.ip], 6), r.am);
    EXPECT_EQ(shown(PAPROP.amdisc[r.ip], 6), r.amdisc);
    EXPECT_EQ(PAPROP.ichrge[r.ip], r.ich);
    EXPECT_EQ(PAPROP.ibarch[r.ip], r.ibar);
    EXPECT_EQ(shown(PAPROP.tmnlf[r.ip], 4), r.life);
    EXPECT_EQ(PAPROP.jspinp[r.ip], r.jspin);
    EXPECT_EQ(PAPROP.iparty[r.ip], r.parity);
    EXPECT_EQ(PAPROP.iparid[r.ip], r.family);
    EXPECT_EQ(PAPROP.lhadro[r.ip], r.hadron);
    // ijdisc is an integer flag, so the boolean column is turned into 1 or 0. In the table the
    // neutrinos and antineutrinos of the three families are the only rows that have it set.
    EXPECT_EQ(PAPROP.ijdisc[r.ip], r.discarded ? 1 : 0);
    // The same value is expected for each row, reserved codes included, so it has no column in the
    // table.
    EXPECT_EQ(PART.idcflg[r.ip], 1);
  }
}

// Compares the two records directly and without rounding, because these five quantities are plain
// copies. Spin, parity and family are left out: code 40 shares generator code 8 with the neutron
// and still differs from it in parity and family.
TEST_F(StartedTables, SharedCodesAgreeWithTheGeneratorTable) {
  for (int ip = IPLOW; ip <= IPHIGH; ++ip) {
    const int kp = PART.iptokp[ip];
    // Codes 0, 63 and 64 map to generator code 0 in the table above and are left out of the
    // comparison. Negative codes map to themselves and are compared.
    if (kp == 0) continue;
    SCOPED_TRACE(ip);
    EXPECT_EQ(PAPROP.am[ip], PART.am[kp]);
    EXPECT_EQ(PAPROP.amdisc[ip], PART.amdisc[kp]);
    EXPECT_EQ(PAPROP.tmnlf[ip], PART.tau[kp]);
    EXPECT_EQ(PAPROP.ichrge[ip], PART.ich[kp]);
    EXPECT_EQ(PAPROP.ibarch[ip], PART.ibar[kp]);
  }
  // full precision where the copies rest on the generator values
  EXPECT_EQ(PAPROP.am[1], 0.93827231);
  // The rounded table shows 0.939566 for this mass; only an exact check notices if the digits
  // after that are lost on the way from the generator table.
  EXPECT_EQ(PAPROP.am[8], 0.93956563);
  EXPECT_EQ(PAPROP.am[3], 0.00051099906);
  EXPECT_EQ(PAPROP.am[10], 0.105658389);
  EXPECT_EQ(PAPROP.am[13], 0.13956995);
}

TEST_F(StartedTables, DiscardEnergies) {
  // The proton and electron masses are written out here rather than read from PART, so a wrong
  // mass in the generator table cannot cancel out of the expected values.
  const double am_p = 0.93827231, am_e = 0.00051099906;
  // Baryon number -1 adds a proton mass to the particle's own: 0.938272 + 0.938272 = 1.87654, the
  // rounded value in the transport table.
  EXPECT_DOUBLE_EQ(PART.amdisc[2], 2 * am_p);
  EXPECT_EQ(PART.amdisc[1], 0);
  EXPECT_EQ(PART.amdisc[8], 0);
  EXPECT_EQ(PART.amdisc[3], 0);
  // Positive leptons gain an electron mass and negative ones lose it. The positron thus has 2 x
  // 0.000510999 = 0.001022, the electron 0, and the muons 0.106169 and 0.105147. The same rule
  // gives the two tau values below.
  EXPECT_DOUBLE_EQ(PART.amdisc[4], 2 * am_e);
  EXPECT_DOUBLE_EQ(PART.amdisc[10], 0.105658389 + am_e);
  EXPECT_DOUBLE_EQ(PART.amdisc[11], 0.105658389 - am_e);
  EXPECT_DOUBLE_EQ(PART.amdisc[131], 1.777 + am_e);
  EXPECT_DOUBLE_EQ(PART.amdisc[132], 1.777 - am_e);
  // The codes below zero get no discard energy although four of them have a mass, 4-HELIUM for
  // instance 3.72738. The rule of mass less proton masses is not applied to them.
  for (int k = -6; k <= -1; ++k) EXPECT_EQ(PART.amdisc[k], 0) << k;
  // a baryon keeps its mass less the proton mass, a meson its mass
  EXPECT_DOUBLE_EQ(PART.amdisc[17], 1.11563 - am_p);
  // Code 115 is the antiparticle AOMEGA+, so the proton mass is added: 1.67243 + 0.938272 =
  // 2.6107.
  EXPECT_DOUBLE_EQ(PART.amdisc[115], 1.67243 + am_p);
  // Exact equality, as a meson's value is its mass with no arithmetic. The sums and differences
  // above use EXPECT_DOUBLE_EQ, which allows 4 units in the last place.
  EXPECT_EQ(PART.amdisc[13], PART.am[13]);
  // the states of baryon number 2 of the resonance model lose two proton masses
  EXPECT_DOUBLE_EQ(PART.amdisc[85], 2.2 - 2 * am_p);
  // the mass sampler fills these later
  for (int k = KPLOW; k <= KPHIGH; ++k) {
    EXPECT_EQ(PART.zmnabs[k], 0);
    EXPECT_EQ(PART.atnmna[k], 0);
  }
}

// Uses a default-constructed Paprop and not the fixture, so it sees the initial values of the
// members whatever the global PAPROP holds.
TEST(TransportTableAtLoad, OnlyFlagsAndScoreListAreSet) {
  const Paprop t;
  for (int ip = IPLOW; ip <= IPHIGH; ++ip) {
    EXPECT_EQ(t.am[ip], 0);
    EXPECT_EQ(t.tmnlf[ip], 0);
    EXPECT_EQ(t.jspinp[ip], 0);
  }
  // The score list holds generalised particle codes: 201 is ALL-PART and 208 ENERGY, as the name
  // look-up test below confirms. The fifth slot is 0, so four entries are set at load among those
  // checked.
  EXPECT_EQ(t.iscore[1], 201);
  EXPECT_EQ(t.iscore[2], 210);
  EXPECT_EQ(t.iscore[3], 208);
  EXPECT_EQ(t.iscore[4], 211);
  EXPECT_EQ(t.iscore[5], 0);
  EXPECT_FALSE(t.lprbsd || t.lprbsi || t.lsclwf || t.lscnbl);
}

// Covers two look-ups that return an optional code. The first knows transport particles only; the
// second tries those first and then the generalised names, so ENERGY fails in the first and gives
// 208 in the second.
TEST(NameLookup, ParticlesAndGeneralisedParticles) {
  struct Case {
    const char* text;
    // Zero cannot mean "not found" here, because it is the valid code of RAY, and neither can a
    // small negative number, because codes go down to -6.
    int expected;  // -99: not found
    const char* why;
  };
  // RESERVED names codes 26, 29, 30, 63 and 64, and the lowest must win. The two long texts show
  // the cut at 8 characters: "PION+XYZ" fills all 8 and matches nothing, while "MUON+   X" is cut
  // to "MUON+" with three blanks, which is the padded name.
  const Case kind1[] = {
      {"PROTON", 1, ""},
      {"4-HELIUM", -6, "negative codes"},
      {"RAY", 0, "code 0 is a particle"},
      {"RESERVED", 26, "duplicated name: first entry"},
      {"OPTIPHOT", -1, ""},
      {"PION+XYZ", -99, "the first 8 characters count"},
      {"MUON+   X", 10, "a longer text counts by its first 8 characters"},
      {"proton", -99, "case matters"},
      {"ENERGY", -99, "generalised names are not particles"},
      {"", -99, "blank"},
  };
  for (const Case& c : kind1) {
    const auto r = particle_code_of_name(c.text);
    EXPECT_EQ(r.value_or(-99), c.expected) << c.text << " " << c.why;
  }
  const Case kind4[] = {
      {"PROTON", 1, "particles first"},
      {"ALL-PART", 201, ""},
      {"ENERGY", 208, ""},
      {"DOSE", 228, ""},
      {"BLANK", 245, "duplicated name: first entry"},
      {"THNEU-EQ", 250, ""},
      {"dose", -99, "case matters"},
  };
  for (const Case& c : kind4) {
    const auto r = scoring_particle_code_of_name(c.text);
    EXPECT_EQ(r.value_or(-99), c.expected) << c.text << " " << c.why;
  }
}

// Works on the global material records, as the look-up reads them, and so resets them at both
// ends. The EXPECT macros do not leave the function on failure, so the reset at the end is still
// reached. Material numbers start at 1, which leaves 0 free to mean "not found".
TEST(NameLookup, Materials) {
  ZQXMAT = Zqxmat{};
  CHZQXM = Chzqxm{};
  EXPECT_EQ(material_number_of_name("LEAD").value_or(0), 17);
  EXPECT_EQ(material_number_of_name("BLCKHOLE").value_or(0), 1);
  EXPECT_EQ(material_number_of_name("VACUUM").value_or(0), 2);
  EXPECT_FALSE(material_number_of_name("LEADXXXX1"));  // looked up as LEADXXXX
  EXPECT_FALSE(material_number_of_name("lead"));
  EXPECT_FALSE(material_number_of_name("WATER"));  // a known compound, not a material
  // a redefinition under an existing name: the lower number wins; names beyond
  // nmat are not searched
  CHZQXM.matnam[26] = "LEAD";
  // Slot 26 has to lie within nmat for this case to mean anything; otherwise the second LEAD would
  // not be searched and 17 would be found without any choice between duplicates.
  ZQXMAT.nmat = 26;
  EXPECT_EQ(material_number_of_name("LEAD").value_or(0), 17);
  CHZQXM.matnam[27] = "MYMAT";
  EXPECT_FALSE(material_number_of_name("MYMAT"));
  // The name was already in slot 27 while nmat was 26, and was not found. Raising the count alone
  // makes it visible, so nmat is an inclusive upper bound and code that adds a material must raise
  // it too.
  ZQXMAT.nmat = 27;
  EXPECT_EQ(material_number_of_name("MYMAT").value_or(0), 27);
  ZQXMAT = Zqxmat{};
  CHZQXM = Chzqxm{};
}

TEST(PredefinedMaterials, TableAtLoad) {
  struct Row {
    int m;
    const char* name;
    double z, a, rho;
  };
  // Names are padded to 8 characters because the comparison takes the whole fixed-width text;
  // "LEAD" without its blanks would not match. Longer names are cut, as in BERYLLIU and MAGNESIU.
  const Row rows[] = {
      {1, "BLCKHOLE", 0, 0, 0},           {2, "VACUUM  ", 0, 0, 0},
      {3, "HYDROGEN", 1, 1.00794, 8.37E-05}, {4, "HELIUM  ", 2, 4.002602, 1.66E-04},
      {5, "BERYLLIU", 4, 9.012182, 1.848}, {6, "CARBON  ", 6, 12.0107, 2.0},
      {7, "NITROGEN", 7, 14.0067, 1.17E-03}, {8, "OXYGEN  ", 8, 15.9994, 1.33E-03},
      {9, "MAGNESIU", 12, 24.305, 1.74},   {10, "ALUMINUM", 13, 26.981538, 2.699},
      {11, "IRON    ", 26, 55.845, 7.874}, {12, "COPPER  ", 29, 63.546, 8.96},
      {13, "SILVER  ", 47, 107.8682, 10.5}, {14, "SILICON ", 14, 28.0855, 2.329},
      {15, "GOLD    ", 79, 196.96655, 19.32}, {16, "MERCURY ", 80, 200.59, 13.546},
      {17, "LEAD    ", 82, 207.2, 11.35},  {18, "TANTALUM", 73, 180.9479, 16.654},
      {19, "SODIUM  ", 11, 22.98977, 0.971}, {20, "ARGON   ", 18, 39.948, 1.66E-03},
      {21, "CALCIUM ", 20, 40.078, 1.55},  {22, "TIN     ", 50, 118.71, 7.31},
      {23, "TUNGSTEN", 74, 183.84, 19.3},  {24, "TITANIUM", 22, 47.867, 4.54},
      {25, "NICKEL  ", 28, 58.6934, 8.902},
  };
  const Zqxmat z;
  const Chzqxm c;
  EXPECT_EQ(z.nmat, 25);
  EXPECT_EQ(z.nregs, 4);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.m);
    EXPECT_EQ(std::string(c.matnam[r.m].view()), r.name);
    EXPECT_EQ(z.ztar[r.m], r.z);
    EXPECT_EQ(z.amss[r.m], r.a);
    EXPECT_EQ(z.rho[r.m], r.rho);
  }
  for (int m = 26; m <= MXXMDF; ++m) {
    EXPECT_TRUE(c.matnam[m].blank());
    EXPECT_EQ(z.rho[m], 0);
  }
  for (int m = 1; m <= 3; ++m) {
    // Materials 1 and 2, which have zero Z, A and density, carry 1e30 in these four arrays from
    // load. Hydrogen is included to show that an ordinary material starts at 0 there.
    const double big = m <= 2 ? 1e30 : 0;
    EXPECT_EQ(z.ainlng[m], big);
    EXPECT_EQ(z.aellng[m], big);
    EXPECT_EQ(z.x0rad[m], big);
    EXPECT_EQ(z.ainnth[m], big);
  }
  EXPECT_EQ(z.medzqx(MXXRGN, 2), 0);
}

TEST(KnownCompounds, TableAtLoad) {
  const Knwncm k;
  const Knwnch n;
  // These four arrays count from 0 and the compound records from 1, hence the kc - 1 below. The
  // loop runs to NKNWDF, so a new built-in compound needs an entry in each array, or the test
  // reads past their ends.
  const char* names[] = {"WATER", "POLYSTYR", "PLASCINT", "PMMA", "BONECOMP", "BONECORT",
                         "MUSCLESK", "MUSCLEST", "ADTISSUE", "KAPTON", "POLYETHY", "AIR"};
  const double wa[] = {6.005095, 6.50932, 6.23007, 6.674388, 8.315804, 10.14448,
                       6.319168, 6.256346, 5.354025, 9.80321, 4.675527, 14.54754};
  const double rho[] = {1.0, 1.06, 1.032, 1.19, 1.85, 1.85, 1.04, 1.04, 0.92, 1.42, 0.94, 0.00120479};
  const int nel[] = {2, 2, 2, 3, 8, 9, 13, 9, 13, 4, 2, 4};
  for (int kc = 1; kc <= NKNWDF; ++kc) {
    SCOPED_TRACE(kc);
    EXPECT_EQ(n.kwcnam[kc], names[kc - 1]);
    EXPECT_EQ(k.waknwc[kc], wa[kc - 1]);
    EXPECT_EQ(k.rhknwc[kc], rho[kc - 1]);
    EXPECT_EQ(k.neknwc[kc], nel[kc - 1]);
    // Number 12 is AIR, the one gas in the list. The literal has to follow if the compounds are
    // reordered.
    EXPECT_EQ(k.gsknwc[kc], kc == 12 ? 1 : 0);
    // one sign per compound: atom fractions add up to 1, mass fractions to -1
    double sum = 0;
    // The sign of a fraction tells its kind, so the first element decides for the compound and
    // each other element must agree. A mixture of signs would make the sum meaningless.
    const bool mass = k.afknwc(1, kc) < 0;
    for (int j = 1; j <= k.neknwc[kc]; ++j) {
      EXPECT_EQ(k.afknwc(j, kc) < 0, mass);
      EXPECT_GT(k.izknwc(j, kc), 0);
      sum += k.afknwc(j, kc);
    }
    // Taking the absolute value covers both conventions at once, +1 for atoms and -1 for masses.
    // The tolerance leaves room for fractions that were stored rounded.
    EXPECT_NEAR(std::fabs(sum), 1.0, 1e-5);
  }
  EXPECT_GT(k.afknwc(1, 1), 0);   // water by atom fractions
  EXPECT_LT(k.afknwc(1, 12), 0);  // air by mass fractions
  EXPECT_EQ(k.izknwc(4, 12), 18);
  EXPECT_EQ(k.afknwc(4, 12), -0.012827012827);
  // Compound 10 is KAPTON, C22H10N2O5: 22 + 10 + 2 + 5 = 39 atoms, of which 10 are hydrogen.
  EXPECT_EQ(k.afknwc(1, 10), 10.0 / 39.0);
  for (int kc = NKNWDF + 1; kc <= MXKNWC; ++kc) {
    EXPECT_EQ(n.kwcnam[kc], "not-defi");
    EXPECT_EQ(k.neknwc[kc], 0);
  }
  EXPECT_TRUE(k.lknwcm);
}

// Entries of this table are not atomic numbers. Negative ones are compounds and positive ones
// elements, some of which have several entries, so a look-up by element has to go through indste.
TEST(DensityEffectTable, TellingRowsAndIndex) {
  const Stnhcm s;
  const Stnhch n;
  struct Row {
    int e;
    const char* name;
    double i, rho, cbar, x0, x1, a, k, d0;
  };
  // The rows are picked for their differences: a compound without a name, a negative x0 for iron,
  // two forms of hydrogen, and heavy elements for which only the excitation energy, or that and
  // cbar, is filled.
  const Row rows[] = {
      {-1, "WATER", 75.0, 1.0, 3.5017, 0.24, 2.8004, 0.09116, 3.4773, 0},
      {-12, "", 85.7, 0.00120479, 10.5961, 1.7418, 4.2759, 0.10914, 3.3994, 0},
      {1, "HYDROGEN", 19.2, 8.3748e-5, 9.5835, 1.8639, 3.2718, 0.14092, 5.7273, 0},
      {2, "HYDROLIQ", 21.8, 0.06, 3.2632, 0.4759, 1.9215, 0.13483, 5.6249, 0},
      {9, "GRAPHITE", 78.0, 1.7, 3.155, 0.048, 2.5387, 0.20762, 2.9532, 0.14},
      {29, "IRON", 286.0, 7.874, 4.2911, -0.0012, 3.1531, 0.1468, 2.9632, 0.12},
      {85, "LEAD", 823.0, 11.35, 6.2018, 0.3776, 3.8073, 0.09359, 3.1608, 0.14},
      {88, "ASTATINE", 825, 0, 13.284, 0, 0, 0, 0, 0},
      {90, "FRANCIUM", 827, 0, 7.0452, 0, 0, 0, 0, 0},
      {101, "CALIFORN", 966, 0, 0, 0, 0, 0, 0, 0},
      {103, "FERMIUM", 994, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.e);
    EXPECT_EQ(n.nmster[r.e], r.name);
    EXPECT_EQ(s.stionp[r.e], r.i);
    EXPECT_EQ(s.sterho[r.e], r.rho);
    EXPECT_EQ(s.stcbar[r.e], r.cbar);
    EXPECT_EQ(s.sterx0[r.e], r.x0);
    EXPECT_EQ(s.sterx1[r.e], r.x1);
    EXPECT_EQ(s.stafac[r.e], r.a);
    EXPECT_EQ(s.stersk[r.e], r.k);
    EXPECT_EQ(s.sterd0[r.e], r.d0);
  }
  // Carbon has three entries that differ in density: 7 with 2.265, 8 with 2.0 and 9, GRAPHITE,
  // with 1.7. The index below selects 9 for it.
  EXPECT_EQ(n.nmster[7], "CARBON");
  EXPECT_EQ(s.sterho[7], 2.265);
  EXPECT_EQ(s.sterho[8], 2.0);
  EXPECT_EQ(n.nmster[-2], "POLYSTIR");
  EXPECT_TRUE(n.nmster[-10].blank());
  // Entry 0 separates compounds from elements, 104 lies just past the last element entry and -13
  // just past the last compound checked above. They must read as empty, not as leftover data.
  for (int e : {-13, -45, 0, 104}) {
    EXPECT_TRUE(n.nmster[e].blank());
    EXPECT_EQ(s.stionp[e], 0);
  }
  // every element from 1 to 100 has an entry with its mean excitation energy
  EXPECT_EQ(s.indste[0], 0);
  // Hydrogen points to entry 2, the liquid, and not to the gas in entry 1. That extra entry shifts
  // the following elements by one (5 -> 6), and carbon's two extra ones make it three from there
  // on: 6 -> 9, 82 -> 85, 100 -> 103.
  EXPECT_EQ(s.indste[1], 2);
  EXPECT_EQ(s.indste[5], 6);
  EXPECT_EQ(s.indste[6], 9);
  EXPECT_EQ(s.indste[82], 85);
  EXPECT_EQ(s.indste[100], 103);
  // The bound is 100 elements plus the three extra entries of hydrogen and carbon.
  for (int e = 1; e <= 103; ++e) {
    EXPECT_FALSE(n.nmster[e].blank()) << e;
    EXPECT_GT(s.stionp[e], 0) << e;
  }
}

TEST(OptionRecords, ValuesAtLoad) {
  const Thrscm t;
  EXPECT_EQ(t.glbthr, 0.05);
  EXPECT_EQ(t.khvtrn, 6);
  EXPECT_TRUE(t.lhvtrn);
  EXPECT_FALSE(t.llownt || t.llmcnp || t.liontr);
  EXPECT_EQ(t.ethrij[-6], 0);
  const Prvsdc p;
  // For each of the three values of k the first column is switched on and the second off, in all
  // three arrays alike.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(p.lpvdhm(k, 1) && p.lpvdem(k, 1) && p.lpvdne(k, 1));
    EXPECT_FALSE(p.lpvdhm(k, 2) || p.lpvdem(k, 2) || p.lpvdne(k, 2));
  }
  EXPECT_EQ(p.emctml[2], 1);
  const Zqxcmp c{};
  // Checks both ends of the array: icompl starts at 1 for the first and the last material slot,
  // whereas matnum starts at 0.
  EXPECT_EQ(c.icompl[1], 1);
  EXPECT_EQ(c.icompl[MXXMDF], 1);
  EXPECT_EQ(c.mnthcp, 1);
  EXPECT_EQ(c.iacpcm, 1);
  EXPECT_EQ(c.matnum[1], 0);
}

}  // namespace
}  // namespace zqora
