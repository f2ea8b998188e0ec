// The photon data library and the per-medium tables through the whole
// program: a deck of water and lead with the shower on reads the library
// and builds the tables (the listing's lines), the photon totals of the two
// media against reference attenuation coefficients, the lead K edge, pair
// production in water, aluminium, iron and lead against the standard
// tables, the stops without the data files, and the committed data files
// as their generators write them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "emf/emflkp.h"
#include "input/deck_helpers.h"
#include "water_lead.h"
#include "input/zqoram.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "support/datadir.h"
#include "support/python.h"

namespace {

using cardtest::card;
using namespace zqora;

// Water (medium 1) and lead (medium 2) slabs, a 20 GeV/c proton beam, the
// shower on, its tables from 100 keV (e+/e- kinetic) and 10 keV (photons).
std::string deck() {
  return emftest::water_lead_deck("20.0", card("EMFCUT", {"-0.0001", "0.00001", "1.0", "LEAD", "WATER"}, "PROD-CUT"),
                                  "", "1.0");
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (const std::string& l : zqtest::lines_of(text)) n += l.find(what) != std::string::npos;
  return n;
}

// The photon tables of medium m per unit density (cm2/g) at E (MeV).
double per_density(int table, int m, double e) { return pho_table(table, m, std::log(e)) / EMFMAT.rhoemf[m]; }

// The deck run in a child of the test, which prints "name value" lines of
// the tables it built.
struct TablesRun {
  int status = -1;
  std::string listing;
  std::map<std::string, double> v;
};

// The values the checks need, as "name value" lines on standard output.
void print_values() {
  const Phoinp& p = PHOINP;
  const char* names[2] = {"water", "lead"};
  for (int m = 1; m <= 2; ++m)
    for (double e : {0.1, 1.0, 2.0, 5.0, 10.0})
      std::printf("%s_%g %.10g\n", names[m - 1], e, per_density(p.igsigt[m], m, e));
  std::printf("lead_pair_10GeV %.10g\n", per_density(p.igprnt[2], 2, 1e4) + per_density(p.igpret[2], 2, 1e4));
  // The photoelectric table at the grid points around the lead K edge.
  const double ek = 0.0880045;
  const int i = static_cast<int>(std::ceil(std::log(ek) * p.ge1[2] + p.ge0[2]));
  const double* t = BLNKCM.double_ptr(p.igphet[2]);
  std::printf("lead_k_jump %.10g\n", t[i] / t[i - 1]);
  std::printf("lead_below_k %.10g\n", std::exp((i - 1 - p.ge0[2]) / p.ge1[2]));
}

TablesRun run_tables(const std::string& input = deck(), void (*print)() = print_values) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_child(dir.path(), [print] {
    reset_input_state_for_tests();
    zqtest::use_data_directory();
    const int st = run_program([] { zqoram(0); });
    return st != 0 ? st : run_program(print);
  }, input);
  TablesRun t;
  t.status = r.status;
  t.listing = zqtest::slurp(dir / "fort.11");
  std::istringstream in(r.out);
  std::string name;
  double value;
  while (in >> name >> value) t.v[name] = value;
  return t;
}

TEST(EmfTablesRun, WaterAndLeadTablesMatchTheReferenceAttenuation) {
  const TablesRun t = run_tables();
  ASSERT_EQ(t.status, 0) << t.listing.substr(t.listing.size() > 4000 ? t.listing.size() - 4000 : 0);
  const std::string& l = t.listing;
  EXPECT_EQ(count_of(l, " **** Fluorescence data successfully retrieved"), 1);
  const std::size_t ff = l.find("\n ***** Form Fact. tabulations in blank common start at location");
  ASSERT_NE(ff, std::string::npos);
  EXPECT_EQ(l.substr(l.find('\n', ff + 1), 23), "\n ***** end at location");
  // One edge table per shell of H (1), O (4) and Pb (24).
  EXPECT_EQ(count_of(l, " *** Blank common cells from "), 1 + 4 + 24);
  EXPECT_EQ(count_of(l, " allocated for an EMF R*4 tab. array"), 29);
  EXPECT_EQ(count_of(l, " Electron Xsecs for EMF medium #     1(WATER   ) tabulated in "), 1);
  EXPECT_EQ(count_of(l, " Electron Xsecs for EMF medium #     2(LEAD    ) tabulated in "), 1);
  EXPECT_EQ(count_of(l, " ***** EMF   tabulations in blank common start at  location"), 1);

  // Reference mass attenuation with coherent scattering (cm2/g) and the
  // tolerance of each.
  struct Ref {
    const char* name;
    double value, tol;
  } refs[] = {{"water_0.1", 0.1707, 0.03}, {"water_1", 0.07072, 0.02}, {"water_2", 0.04942, 0.01},
              {"water_5", 0.03031, 0.01},  {"water_10", 0.02219, 0.01}, {"lead_0.1", 5.549, 0.03},
              {"lead_1", 0.07102, 0.03},   {"lead_2", 0.04606, 0.01},   {"lead_5", 0.04272, 0.01},
              {"lead_10", 0.04972, 0.01}};
  for (const Ref& r : refs) {
    ASSERT_TRUE(t.v.count(r.name)) << r.name;
    const double v = t.v.at(r.name);
    std::printf("%-10s %.5g cm2/g (reference %.5g)\n", r.name, v, r.value);
    EXPECT_NEAR(v, r.value, r.tol * r.value) << r.name;
  }
  // Pair production at 10 GeV: 7/(9 X0) with X0 = 6.37 g/cm2.
  std::printf("lead pair at 10 GeV %.5g cm2/g (7/(9 X0) = 0.1221)\n", t.v.at("lead_pair_10GeV"));
  EXPECT_NEAR(t.v.at("lead_pair_10GeV"), 0.1221, 0.05 * 0.1221);
  // The photoelectric table jumps at the K edge by about 4.7.
  std::printf("lead K jump %.4g\n", t.v.at("lead_k_jump"));
  EXPECT_GT(t.v.at("lead_k_jump"), 4.0);
  EXPECT_LT(t.v.at("lead_k_jump"), 6.0);
  EXPECT_LT(t.v.at("lead_below_k"), 0.0880045);
}

// Slabs of water, aluminium, iron and lead in vacuum, a 20 GeV/c proton
// beam, the shower on.
std::string four_media_deck() {
  const char* geometry = R"(GEOBEGIN                                                              COMBNAME
  0 0 Four slabs
SPH blkbody 0.0 0.0 0.0 1000.0
SPH void 0.0 0.0 0.0 100.0
RPP water -10.0 10.0 -10.0 10.0 0.0 10.0
RPP alu -10.0 10.0 -10.0 10.0 10.0 12.0
RPP iron -10.0 10.0 -10.0 10.0 12.0 14.0
RPP lead -10.0 10.0 -10.0 10.0 14.0 16.0
END
blkhole 5 +blkbody -void
vacuum 5 +void -water -alu -iron -lead
water 5 +water
alu 5 +alu
iron 5 +iron
lead 5 +lead
END
GEOEND
)";
  std::string d = card("TITLE") + "Four slabs\n" + card("BEAM", {"20.0"}, "PROTON") +
                  card("BEAMPOS", {"0.0", "0.0", "-10.0"}) + geometry + card("MATERIAL", {"", "", "1.0"}, "WATER") +
                  card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
                  card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"});
  for (const char* r : {"water", "alu", "iron", "lead"}) {
    const std::string region = r;
    const std::string mat = region == "water" ? "WATER" : region == "alu" ? "ALUMINUM" : region == "iron" ? "IRON" : "LEAD";
    d += card("ASSIGNMA", {mat, region});
  }
  return d + card("EMF") + card("EMFCUT", {"-0.0001", "0.00001", "1.0", "ALUMINUM", "WATER"}, "PROD-CUT") +
         card("START", {"1.0"}) + card("STOP");
}

// Pair production per unit density (nuclear and electron field, and the
// electron field alone) of every medium, as "MATERIAL_pair_E" and
// "MATERIAL_triplet_E" lines.
void print_pair_values() {
  const Phoinp& p = PHOINP;
  for (int m = 1; m <= EMFMAT.nmdemf; ++m) {
    std::string name(CHZQXM.matnam[EMFCMP.metozq[m]].view());
    name.erase(name.find_last_not_of(' ') + 1);
    for (double e : {5.0, 10.0, 50.0, 100.0, 1000.0}) {
      const double el = per_density(p.igpret[m], m, e);
      std::printf("%s_pair_%g %.10g\n", name.c_str(), e, per_density(p.igprnt[m], m, e) + el);
      std::printf("%s_triplet_%g %.10g\n", name.c_str(), e, el);
    }
  }
}

// Pair production as the program tabulates it for its media against the
// standard (XCOM) tables: pair production in the field of the nucleus and
// of the atomic electrons, and in the electron field alone (cm2/g; water
// from its elements by mass fraction).
TEST(EmfTablesRun, PairProductionMatchesTheStandardTables) {
  const TablesRun t = run_tables(four_media_deck(), print_pair_values);
  ASSERT_EQ(t.status, 0) << t.listing.substr(t.listing.size() > 4000 ? t.listing.size() - 4000 : 0);
  struct Ref {
    const char* medium;
    double e, pair, triplet;
  } refs[] = {
      {"WATER", 5, 0.0025404, 0.00010973},   {"WATER", 10, 0.0050902, 0.00039101},
      {"WATER", 50, 0.011835, 0.0013851},    {"WATER", 100, 0.014504, 0.001834},
      {"WATER", 1000, 0.019812, 0.0029019},  {"ALUMINUM", 5, 0.0042489, 9.5237e-05},
      {"ALUMINUM", 10, 0.0083386, 0.00033926}, {"ALUMINUM", 50, 0.018803, 0.0011912},
      {"ALUMINUM", 100, 0.022771, 0.0015608}, {"ALUMINUM", 1000, 0.029984, 0.0023748},
      {"IRON", 5, 0.0081245, 9.1981e-05},    {"IRON", 10, 0.015585, 0.00032695},
      {"IRON", 50, 0.034161, 0.0011322},     {"IRON", 100, 0.040968, 0.0014687},
      {"IRON", 1000, 0.052939, 0.0021707},   {"LEAD", 5, 0.021554, 7.7689e-05},
      {"LEAD", 10, 0.036982, 0.00027399},    {"LEAD", 50, 0.076973, 0.00091204},
      {"LEAD", 100, 0.091082, 0.0011571},    {"LEAD", 1000, 0.1143, 0.0016189}};
  for (const Ref& r : refs) {
    char e[16];
    std::snprintf(e, sizeof e, "%g", r.e);
    const std::string pair = std::string(r.medium) + "_pair_" + e, triplet = std::string(r.medium) + "_triplet_" + e;
    ASSERT_TRUE(t.v.count(pair) && t.v.count(triplet)) << pair;
    std::printf("%-14s %-6g pair %.5g (reference %.5g), electron field %.5g (reference %.5g) cm2/g\n", r.medium, r.e,
                t.v.at(pair), r.pair, t.v.at(triplet), r.triplet);
    EXPECT_NEAR(t.v.at(pair), r.pair, 0.01 * r.pair) << pair;
    EXPECT_NEAR(t.v.at(triplet), r.triplet, 0.01 * r.triplet) << triplet;
  }
}

TEST(EmfTablesRun, MissingLibraryFilesAbort) {
  struct Case {
    const char* file;
    const char* line;
  } cases[] = {{"gxsect.bin", " Abort called from RDGMXS reason NO G-XSECT FILE Run stopped!"},
               {"cohff.bin", " Abort called from RDATFF reason NO COHFF FILE Run stopped!"}};
  for (const Case& c : cases) {
    // An installation directory with every data file but one.
    zqtest::TempDir data, dir;
    for (const auto& f : std::filesystem::directory_iterator(std::string(ZQORA_SOURCE_DIR) + "/data"))
      if (f.path().filename() != c.file) std::filesystem::copy(f.path(), data / f.path().filename());
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck(), {"ZQOPRO=" + data.path().string() + "/"});
    EXPECT_EQ(r.status, 1) << c.file;
    const std::string listing = zqtest::slurp(dir / "fort.11");
    EXPECT_EQ(count_of(listing, c.line), 1) << c.file << "\n" << listing.substr(listing.size() > 3000 ? listing.size() - 3000 : 0);
  }
}

// The committed library files are what their generators write (skipped
// where the Debian packages they need are missing).
TEST(EmfTablesRun, CommittedLibraryFilesAreTheGeneratorOutput) {
  ZQTEST_PYTHON(python, "xraylib", "numpy", "scipy", "periodictable");
  zqtest::TempDir dir;
  const std::string src = ZQORA_SOURCE_DIR;
  const std::string gx = (dir / "gxsect.bin").string(), ff = (dir / "cohff.bin").string(),
                    fits = (dir / "fits.h").string();
  const std::string py = python.command() + src + "/tools/photlib/";
  ASSERT_EQ(std::system((py + "gencohff.py " + ff + " " + fits + " > /dev/null").c_str()), 0);
  EXPECT_TRUE(zqtest::slurp(ff) == zqtest::slurp(src + "/data/cohff.bin"));
  EXPECT_TRUE(zqtest::slurp(fits) == zqtest::slurp(src + "/src/records/atffac_fits.h"));
  if (!std::filesystem::exists("/usr/share/pymca/attdata/Pb.mat")) {
    const char* why = "the standard photon cross-section tables (Debian package pymca-data) are not installed";
    if (zqtest::python_required()) FAIL() << why;
    GTEST_SKIP() << why;
  }
  ASSERT_EQ(std::system((py + "gengxsect.py " + gx + " > /dev/null").c_str()), 0);
  EXPECT_TRUE(zqtest::slurp(gx) == zqtest::slurp(src + "/data/gxsect.bin"));
}

}  // namespace
