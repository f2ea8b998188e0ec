// The nuclear model set-up of the run: the radial zones of the level
// radii, the pion optical potential, the per-isotope model (in-process for
// its aborts, through the test driver for its tables) and the isotope list
// of whole runs.
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cascade/medium_fixture.h"
#include "cascade/nucmod_driver.h"
#include "cascade/potframe.h"
#include "cascade/setup.h"
#include "records/beamcm.h"
#include "records/isotop.h"
#include "records/nucdat.h"
#include "records/thrscm.h"
#include "records/zqxmat.h"
#include "run/setup_services.h"
#include "records/paprop.h"
#include "records/part.h"
#include "runtime/units.h"
#include "support/child.h"
#include "support/nuclear_load.h"

namespace zqtest {
namespace {

// --- setrmx ---

struct ZoneCase {
  const char* name;
  std::vector<double> edges;   // radsft(0..)
  std::vector<double> inside;  // rhisfj(0..)
  double weilev, weilst;
  std::vector<double> radii;   // input level radii
  std::vector<double> expect;  // adjusted radii
};

std::vector<double> zones(const ZoneCase& c) {
  std::vector<double> edges(101, 0.0), inside(101, 0.0), radii = c.radii, rex(radii.size()), eex(radii.size());
  std::copy(c.edges.begin(), c.edges.end(), edges.begin());
  std::copy(c.inside.begin(), c.inside.end(), inside.begin());
  SetrmxArgs a;
  a.nlvlnz = static_cast<int>(radii.size());
  a.mrsfbn = static_cast<int>(c.edges.size()) - 1;
  a.weilev = c.weilev;
  a.weilst = c.weilst;
  a.radsft = edges.data();
  a.rlvsft = radii.data();
  a.rexsft = rex.data();
  a.eexsft = eex.data();
  a.rhisfj = inside.data();
  a.lout = 0;
  setrmx(a);
  return radii;
}

// Two bins of edges 1 and 2 fm, three levels of 2 nucleons at 2 fm: the
// spheres put 0.75 nucleons into bin 1; a target of x nucleons there
// makes moving level 1 to 1 fm pay for x > 1.625 and then level 2 for
// x > 3.375.
TEST(RadialZones, GreedyAdjustment) {
  const ZoneCase cases[] = {
      {"one level clipped to the last occupied edge", {0, 1, 2, 3}, {0, 1, 2, 2}, 1, 1, {5.0}, {2.0}},
      {"all bins empty: radii clipped to bin 1", {0, 1, 2, 3}, {0, 0, 0, 0}, 2, 2, {2.5, 3.0}, {1.0, 1.0}},
      {"first of equal radii moved, second kept", {0, 1, 2}, {0, 3, 6}, 2, 2, {2, 2, 2}, {1, 2, 2}},
      {"equal radii moved one at a time, lowest first", {0, 1, 2}, {0, 4, 6}, 2, 2, {2, 2, 2}, {1, 1, 2}},
      {"no nucleons moved: an unchanged excess is rejected", {0, 1, 2}, {0, 4, 6}, 0, 6, {2, 2, 2}, {2, 2, 2}},
      {"excess already zero: nothing moves", {0, 1, 2}, {0, 0.75, 6}, 2, 2, {2, 2, 2}, {2, 2, 2}},
  };
  for (const ZoneCase& c : cases) {
    const std::vector<double> r = zones(c);
    ASSERT_EQ(r.size(), c.expect.size()) << c.name;
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i], c.expect[i], 1e-12) << c.name << " level " << i + 1;
  }
}

TEST(RadialZones, DecreasingInputRadiiAbort) {
  const ZoneCase c{"", {0, 1, 2}, {0, 3, 6}, 2, 2, {2.0, 1.5, 2.0}, {}};
  EXPECT_EQ(abort_reason([&] { zones(c); }), "STOP:SETRMX-RLVSFT-IL-IL+1");
  const ZoneCase equal{"", {0, 1, 2}, {0, 3, 6}, 2, 2, {2.0, 2.0 * (1 - 5e-16), 2.0}, {}};
  EXPECT_EQ(abort_reason([&] { zones(equal); }), "");
}

// --- vpopio ---

class PionPotential : public ::testing::Test {
 protected:
  KeptMediumRecords kept_medium_;
  void SetUp() override {
    reset_medium_records();
    Paprop& p = PAPROP;
    p.am[1] = 0.93827231, p.am[8] = 0.93956563;
    p.am[13] = p.am[14] = 0.13956995, p.am[23] = 0.1349764;
    p.ichrge[13] = 1, p.ichrge[14] = -1, p.ichrge[23] = 0;
    PART.am[53] = 1.232;
    CURRPT.iptcur = 2;
    NUCGEO.rhocen[2] = 0.16;
    NUCGEO.vcoucn[2] = 0.02;
  }
};

TEST_F(PionPotential, ChargeTimesCoulombWithoutMatter) {
  for (const double ek : {0.0, 0.05, 0.3}) {
    EXPECT_DOUBLE_EQ(vpopio(3, ek, 0, 0, 0.012, 0, 0), 0.012);
    EXPECT_DOUBLE_EQ(vpopio(4, ek, 0, 0, 0.012, 0, 0), -0.012);
    EXPECT_DOUBLE_EQ(vpopio(5, ek, 0, 0, 0.012, 0, 0), 0.0);
  }
}

TEST_F(PionPotential, SingleNucleonTargetHasNoPotential) {
  NUCFLG.lpntrg() = true;
  for (const int jsp : {3, 4, 5}) EXPECT_EQ(vpopio(jsp, 0.05, 0.08, 0.08, 0.012, -0.1, 0.01), 0.0);
}

TEST_F(PionPotential, RealAndBoundedInNuclearMatter) {
  for (const int jsp : {3, 4, 5})
    for (const double ek : {-0.01, 0.0, 0.02, 0.14, 0.3, 1.0, 5.0})
      for (const double rho : {0.001, 0.08, 0.17, 0.3}) {
        const double v = vpopio(jsp, ek, rho / 2, rho / 2, 0.0, -0.05, 0.01);
        const double omega = PAPROP.am[CMPISG.jstokp[jsp]] + std::fmax(ek, 0.0);
        EXPECT_TRUE(std::isfinite(v)) << jsp << " " << ek << " " << rho;
        EXPECT_LE(v, omega) << jsp << " " << ek << " " << rho;
        EXPECT_LT(std::fabs(v), 0.2) << jsp << " " << ek << " " << rho;
      }
}

TEST_F(PionPotential, CappedAtTheTotalEnergy) {
  // A strongly negative Laplacian of the squared density makes the
  // optical term exceed (omega - Vc)^2: the result is omega itself.
  const double omega = PAPROP.am[13] + 0.05;
  EXPECT_DOUBLE_EQ(vpopio(3, 0.05, 0.005, 0.005, 0.0, 0.0, -1e6), omega);
}

TEST_F(PionPotential, SymmetricMatterDensities) {
  struct Pion {
    int jsp, q;
  };
  for (const Pion pi : {Pion{3, 1}, Pion{4, -1}, Pion{5, 0}})
    for (const double rho : {0.01, 0.17}) {
      const PionDensities d = pion_densities(pi.jsp, pi.q, rho / 2, rho / 2);
      EXPECT_NEAR(d.rhopwv, rho, 1e-15) << pi.jsp;
      EXPECT_NEAR(d.rhspwv, rho * rho, 1e-15) << pi.jsp;
      EXPECT_EQ(d.deltrh, 0.0);
    }
  // On protons alone the pi+ forms its Delta with weight 1, the pi- 1/3.
  EXPECT_DOUBLE_EQ(pion_densities(3, 1, 0.1, 0).rhopwv, 0.15);
  EXPECT_DOUBLE_EQ(pion_densities(4, -1, 0.1, 0).rhopwv, 0.05);
}

TEST(PionWidths, FormsSwitchAtTheirLimits) {
  const double below = std::nextafter(2.6, 0.0);
  EXPECT_NEAR(pion_medium_widths(1.0, below, 1.0).betim2, 0.88652, 1e-12);
  EXPECT_NEAR(pion_medium_widths(1.0, 2.6, 1.0).betim2, 0.0064 * 2.6 + 0.88652, 1e-15);
  EXPECT_EQ(pion_medium_widths(1.0, 300.0, 1.0).betim2, 1.0);
  // The second width passes continuously to its constant at the minimum
  // of its parabola.
  const double xm = 3.132075471698113, caicrr = 1.0 / (1.0 + 0.16806999999999994);
  EXPECT_NEAR(pion_medium_widths(1.0, std::nextafter(xm, 0.0), 1.0).caim2, 11.861509433962269 * caicrr, 1e-12);
  EXPECT_EQ(pion_medium_widths(1.0, 5.0, 1.0).caim2, 11.861509433962269 * caicrr);
  EXPECT_EQ(pion_medium_widths(1.0, 0.5, 0.3).betim1, std::fmin(0.382 * 0.25 - 1.322 * 0.5 + 1.466, 1.0));
}

TEST(PionFit, BothForms) {
  const double quadratic[4] = {-6.571056e-4, 2.779918e-5, 8.591045e-7, -9990};
  EXPECT_DOUBLE_EQ(cfiti(100.0, quadratic, 0.3, 0.5), -6.571056e-4 + 2.779918e-3 + 8.591045e-3);
  const double resonance[4] = {2.0, 0.5, 150.0, 0.0};
  const double g = 0.5 * std::pow(30.0, 3) * 0.5;
  EXPECT_DOUBLE_EQ(cfiti(140.0, resonance, 0.3, 0.5), 2.0 * g / (100.0 + g * g));
}

// piovpi on the tables of a stored nucleus (the store fixture's block of
// calcium, no folding): every nuclear bin holds vpopio of its densities,
// Laplacians and Coulomb potential at the pion's energy.
class PionTables : public MediumTest {
 protected:
  void SetUp() override {
    MediumTest::SetUp();
    Paprop& p = PAPROP;
    p.am[1] = 0.93827231, p.am[8] = 0.93956563;
    p.am[13] = p.am[14] = 0.13956995, p.am[23] = 0.1349764;
    p.ichrge[13] = 1, p.ichrge[14] = -1, p.ichrge[23] = 0;
    PART.am[13] = PART.am[14] = 0.13956995, PART.am[23] = 0.1349764;
    PART.am[53] = 1.232;
    for (int k = 1; k <= 2; ++k) NUCSFT.bnvpsf(k, 2) = NUCGEO.bnenrg(k, 2) = 0.008;
    write_block(1, 40, 20);
    load(2, 1, 40, 20);
    INCPOT.lrhfl2[2] = false;
    NUCGE2.ekecon = 0.1;
    NUCGE2.radpro = 0.875;
    NUCGE3.bndnuc = NUCGE3.bndpot = 0.008;
    NUCGEO.bnenrg(3, 2) = 0.008;
  }
  static void build(int kprin) {
    NUCGE3.kprin = kprin;
    const BuilderTables t = builder_tables();
    piovpi(t.mrsfbn, t.mvsfbn, t.mcsfbn, t.nsfrht, t.vcosft, t.vposft, t.rhosft, t.radsft, t.rlpsft, {});
  }
  // vpopio in bin i with the density version irp.
  static double expected(int jsp, int i, double ek) {
    const int n = NCSFTA.nsfrht[2];
    return vpopio(jsp, ek, BLNKCM.gmstor(NCSFTA.isfrpt[2] + (n - 1) * 22 + i),
                  BLNKCM.gmstor(NCSFTA.isfrnt[2] + (n - 1) * 22 + i), vcoutb(i), rhlptb(i), rhsltb(i));
  }
};

TEST_F(PionTables, NuclearBinsCoulombTailAndWell) {
  struct Pion {
    int kprin, jsp, ipwell;
    double tail;  // sign of the Coulomb tail
  };
  for (const Pion pi : {Pion{13, 3, 1, 1.0}, Pion{14, 4, 1, -1.0}, Pion{23, 5, 2, 0.0}}) {
    build(pi.kprin);
    const Nucpot& p = NUCPOT;
    double barrier = 0.0;
    for (int i = 1; i <= 22; ++i) {
      EXPECT_DOUBLE_EQ(p.vptbpr[i], expected(pi.jsp, i, 0.1)) << pi.kprin << " bin " << i;
      if (i > 16) barrier = std::fmax(barrier, p.vptbpr[i]);
    }
    for (int i = 23; i <= 32; ++i) {
      EXPECT_EQ(p.vptbpr[i], pi.tail * vcoutb(i)) << pi.kprin << " bin " << i;
      if (pi.tail != 0.0) barrier = std::fmax(barrier, p.vptbpr[i]);
    }
    EXPECT_EQ(NUCSFT.vcoumx[2], barrier) << pi.kprin;
    EXPECT_EQ(NUCGE3.ipwell, pi.ipwell);
    EXPECT_EQ(INCPOT.mesfbn, 16);
    EXPECT_EQ(p.vprnuc, 0.0);
  }
}

TEST_F(PionTables, BindingTermBendsTowardsTheBindingDifference) {
  NUCGEO.bnenrg(3, 2) = 0.018;  // bnddff = 0.01, ekcopo = 0.09
  build(23);
  for (int i = 1; i <= 22; ++i) {
    const double v = expected(5, i, 0.09);
    EXPECT_NEAR(NUCPOT.vptbpr[i], v + 0.01 * v * v / (v * v + 1e-4), 1e-15) << i;
    // The local momentum of the bin is taken at ekecon - V + bnddff.
    const double ek = 0.1 - NUCPOT.vptbpr[i] + 0.01, m = PART.am[23];
    EXPECT_NEAR(NUCPOT.ppreff[i], ek * (ek + 2.0 * m), 1e-14) << i;
  }
}

// --- wstoap in this process ---

int natural_slot_of(int a, int z) {
  for (int is = ISOTOP.isondx(1, z); is >= 1 && is <= ISOTOP.isondx(2, z); ++is)
    if (ISOTOP.isomnm[is] == a) return is;
  return 0;
}

class IsotopeModel : public MediumTest {
 protected:
  void SetUp() override {
    MediumTest::SetUp();
    load_nuclear_data();
    NUCDAT.amnucl[1] = 0.93827231, NUCDAT.amnucl[2] = 0.93956563;
    for (int k = 1; k <= 2; ++k) NUCDAT.amnusq[k] = NUCDAT.amnucl[k] * NUCDAT.amnucl[k];
    NUCPOT = Nucpot{};
  }
  void TearDown() override {
    unit_close(77);
    MediumTest::TearDown();
  }
  static void run(std::vector<int> a, std::vector<int> z, int lout = -77) {
    std::vector<int> slots;
    for (std::size_t i = 0; i < a.size(); ++i) slots.push_back(351 + static_cast<int>(i));
    wstoap(static_cast<int>(a.size()), a.data(), z.data(), slots.data(), false, true, true, lout);
  }
  std::string log() const {
    unit_close(77);
    std::ifstream f(dir_.path() / "log77");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  void connect_log() { unit_open(77, (dir_.path() / "log77").string(), OpenSpec{}); }
  TempDir dir_;
};

TEST_F(IsotopeModel, InconsistentBindingOptionsAbort) {
  connect_log();
  INCPOT.iflgnp[1] = 650;
  INCPOT.iflgnp[2] = 450;
  EXPECT_EQ(abort_reason([] { run({40}, {20}); }), "IFLGNP");
  EXPECT_NE(log().find(" *** Inconsistent p/n pot. option ***"), std::string::npos);
}

TEST_F(IsotopeModel, CoulombBinsOfNoWidthAbort) {
  // An outer potential radius beyond the Coulomb radius leaves the
  // Coulomb bins no width.
  NUCPOT.bnddst = 100.0;
  EXPECT_EQ(abort_reason([] { run({12}, {6}); }), " UFFA ");
}

TEST_F(IsotopeModel, FullWorkAreaNamesTheMissingWords) {
  connect_log();
  blnk_reset(3000);
  bool stopped = false;
  try {
    run({12, 208}, {6, 82});
  } catch (const RunStopped& s) {
    stopped = dynamic_cast<const RunAborted*>(&s) == nullptr && s.status() == 1;
  }
  EXPECT_TRUE(stopped);
  // 14 words of the nucleon block, 1236 of carbon, then 2020 of lead.
  const std::string text = log();
  const std::regex missing(R"( \*\*\*\* Virnak stopped in Wstoap: insufficient blank common dimension, +(\d+) cells missing \*\*\*\*)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, missing)) << text;
  EXPECT_NEAR(std::stod(m[1]), 14 + 1236 + 2020 - 3000, 1);
  EXPECT_NE(text.find(" ***** Increase the Nblnmx parameter in the Blnkcm include module ****"), std::string::npos);
}

// --- wstoap through the test driver ---

// The "name value" lines of the driver, by isotope (a new block at "A").
std::vector<std::map<std::string, double>> blocks(const std::string& out) {
  std::vector<std::map<std::string, double>> v;
  std::istringstream s(out);
  std::string name;
  double value;
  while (s >> name >> value) {
    if (name == "A" || v.empty()) v.emplace_back();
    v.back()[name] = value;
  }
  return v;
}

// Values (GeV) after the label on the lines of the test print.
std::vector<double> after(const std::string& text, const std::string& label) {
  std::vector<double> v;
  for (std::size_t p = text.find(label); p != std::string::npos; p = text.find(label, p + 1))
    v.push_back(std::stod(text.substr(p + label.size())));
  return v;
}

TEST(IsotopeTables, FourNucleiAgainstMassesAndMatter) {
  TempDir dir;
  const ChildResult r = driver(dir, "isotopes 12:6,40:20,56:26,208:82");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto b = blocks(r.out);
  ASSERT_EQ(b.size(), 4u);  // the last block also holds kisbgn and kislst
  const std::string print = file_text(dir.path() / "wstoap.out");
  // Separation energies of the mass evaluation (MeV).
  const double sn[] = {18.72, 15.64, 11.20, 7.37}, sp[] = {15.96, 8.33, 10.18, 8.00};
  const double bpa[] = {7.680, 8.551, 8.790, 7.867};
  const std::vector<double> pn = after(print, "     Neutron binding energy");
  const std::vector<double> pp = after(print, "     Proton  binding energy");
  ASSERT_EQ(pn.size(), 4u);
  ASSERT_EQ(pp.size(), 4u);
  long words = 14;
  for (int i = 0; i < 4; ++i) {
    const auto& m = b[i];
    const double a = m.at("A"), z = m.at("Z");
    EXPECT_NEAR(1000 * pn[i], sn[i], 0.05) << a;
    EXPECT_NEAR(1000 * pp[i], sp[i], 0.05) << a;
    EXPECT_NEAR(1000 * m.at("binding_adopted_p_GeV"), bpa[i], 0.005) << a;
    EXPECT_EQ(m.at("binding_adopted_n_GeV"), m.at("binding_adopted_p_GeV")) << a;
    EXPECT_GT(m.at("nucleons_inside"), 0.98 * a) << a;
    EXPECT_LE(m.at("nucleons_inside"), a) << a;
    EXPECT_EQ(m.at("levels_p"), std::floor((z + 1) / 2)) << a;
    EXPECT_EQ(m.at("levels_n"), std::floor((a - z + 1) / 2)) << a;
    EXPECT_EQ(m.at("level_radii_sorted"), 1) << a;
    words += 1188 + 8 * static_cast<long>(m.at("levels_p") + m.at("levels_n"));
  }
  // Ca-40 at the centre: the Fermi momentum of nuclear matter; Pb-208:
  // fewer protons than neutrons there.
  EXPECT_NEAR(b[1].at("pf_centre_p"), 0.265, 0.05 * 0.265);
  EXPECT_NEAR(b[1].at("pf_centre_n"), 0.265, 0.05 * 0.265);
  EXPECT_LT(b[3].at("pf_centre_p"), b[3].at("pf_centre_n"));
  EXPECT_NEAR(b[3].at("kislst") - b[3].at("kisbgn"), words, 1.0);
  // The nucleons inside the Woods-Saxon and the symmetrised Fermi radius
  // and those beyond it add up to the nucleons of the tables; in the inner
  // half of the nucleus the mean density of a bin lies within a few per
  // cent of the mean of its edge values.
  const std::vector<double> i0ws = after(print, "I_0c_ws:"), i0sf = after(print, "I_0c_sf:");
  const std::vector<double> icws = after(print, "I_coo_ws:"), icsf = after(print, "I_coo_sf:");
  ASSERT_EQ(i0ws.size(), 4u);
  ASSERT_EQ(icsf.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const double inside = b[i].at("nucleons_inside"), a = b[i].at("A");
    EXPECT_NEAR(i0ws[i] + icws[i], inside, 1e-4 * inside) << a;
    EXPECT_NEAR(i0sf[i] + icsf[i], inside, 1e-4 * inside) << a;
    EXPECT_GT(i0ws[i], 0.35 * a) << a;
    EXPECT_LT(i0ws[i], 0.85 * a) << a;
  }
  const std::vector<double> differ = after(print, "% differ:");
  ASSERT_EQ(differ.size(), 4u * 16u);
  for (std::size_t k = 0; k < differ.size(); ++k)
    if (k % 16 < 8) {
      EXPECT_LT(std::fabs(differ[k]), 5.0) << "bin " << k % 16 + 1;
    }
  for (const char* title : {" *** Proton 100 MeV, potential test ***", " *** Proton Fermi level, potential test ***",
                            " *** Neutron 100 MeV, potential test ***", " *** Neutron Fermi level, potential test ***"})
    EXPECT_EQ(after(print, title).size(), 4u) << title;
  for (const char* bad : {"**** ABTAR, AITEST", "DZEROF", "Inconsistent Fermi", "Setrmx error"})
    EXPECT_EQ(print.find(bad), std::string::npos) << bad;
  for (const char* line : {"A: 12 Z: 6", "    Symmetrized Woods-Saxon parameters:", "  Nucleon 2  Level 63",
                           " **** Isotope tabulation data start     at location "})
    EXPECT_NE(print.find(line), std::string::npos) << line;
}

TEST(IsotopeTables, SkinThicknessByMassNumber) {
  TempDir dir;
  const ChildResult r = driver(dir, "isotopes 4:2,18:8,20:10");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<double> a = after(file_text(dir.path() / "wstoap.out"), "a_ws:");
  ASSERT_EQ(a.size(), 3u);
  const double skin[] = {1.4, 2.15, 2.4};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i] * 4.394449154672439, skin[i], 1e-8);
}

// --- setitb in a child of this process: a full run, then single nuclei ---

TEST_F(IsotopeModel, FullRunThenSingleIsotopes) {
  TempDir dir;
  const ChildResult r = run_child(dir.path(), [] {
    reset_units();  // the listing on fort.11 of the child's directory
    Zqxmat& m = ZQXMAT;
    m.nmat = 3;
    m.nregs = 1;
    m.medzqx(1, 1) = 3;
    m.mssnum[3] = 0;
    m.ztar[3] = 1.0;  // natural hydrogen: 1H marks the free protons, 2H is listed
    THRSCM.lhvtrn = false;
    IOIOCM.nmatpr = 0;
    return run_program([] {
      setitb();
      std::printf("full %d %d %d\n", NCSFTA.kasftb[natural_slot_of(2, 1)] > 0, ADDRCM.kisbgn, ADDRCM.kislst);
      ZQXMAT.mssnum[710] = 12;
      ZQXMAT.ztar[710] = 6.0;
      setitb();
      const int c12 = natural_slot_of(12, 6);
      std::printf("c12 %d %d %d\n", c12, BLNKCM.nstor(NCSFTA.kasftb[c12] + 1), BLNKCM.nstor(NCSFTA.kasftb[c12] + 2));
      ZQXMAT.mssnum[710] = 9;  // in neither list: the first extension slot
      setitb();
      std::printf("c9 %d %d %d\n", NCSFTA.nextis, BLNKCM.nstor(NCSFTA.kasftb[351] + 1),
                  BLNKCM.nstor(NCSFTA.kasftb[351] + 2));
      const int before = ADDRCM.kblnkl;
      ZQXMAT.mssnum[710] = 1;
      setitb();
      std::printf("proton %d\n", ADDRCM.kblnkl == before);
    });
  });
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::istringstream out(r.out);
  std::string key;
  int v[3];
  out >> key >> v[0] >> v[1] >> v[2];
  EXPECT_EQ(key, "full");
  EXPECT_EQ(v[0], 1);
  const int kisbgn = v[1], kislst = v[2];
  // The nucleon block (13 or 14 words) and 2H (1188 + 16).
  EXPECT_NEAR(kislst - kisbgn, 14 + 1204, 1);
  out >> key >> v[0] >> v[1] >> v[2];
  EXPECT_EQ(key, "c12");
  EXPECT_EQ(v[1], 12);
  EXPECT_EQ(v[2], 6);
  out >> key >> v[0] >> v[1] >> v[2];
  EXPECT_EQ(key, "c9");
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 9);
  EXPECT_EQ(v[2], 6);
  out >> key >> v[0];
  EXPECT_EQ(key, "proton");
  EXPECT_EQ(v[0], 1);
  const std::vector<std::string> lines = lines_of(file_text(dir.path() / "fort.11"));
  std::vector<std::string> located;
  for (const std::string& l : lines)
    if (l.find("tabulation data start") != std::string::npos) located.push_back(l);
  ASSERT_EQ(located.size(), 3u);
  char full[160];
  std::snprintf(full, sizeof full, " **** Isotope tabulation data start     at location %8d and end at %8d (I*4 addr.) ****",
                kisbgn, kislst);
  EXPECT_EQ(located[0], full);
  // The carbon block follows the full run's tables: 1236 words, +-1 for
  // the even start of its doubles.
  const std::regex extra(
      R"(^ \*\*\*\* Extra isotope tabulation data start at location +(\d+) and end at +(\d+) \(I\*4 addr\.\) \*\*\*\*$)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(located[1], m, extra)) << located[1];
  EXPECT_EQ(std::stol(m[1]), kislst + 1);
  EXPECT_NEAR(std::stol(m[2]) - kislst, 1236, 1);
  EXPECT_TRUE(std::regex_match(located[2], m, extra)) << located[2];
}

// Only the test print reads the Woods-Saxon and symmetrised Fermi starting
// shapes and the point and mass radii, so only a run with it searches
// them: the stored tables of oxygen-16 (shell model) and iron-56 (droplet
// start) are the same words either way.
TEST_F(IsotopeModel, TestPrintLeavesTheStoredTablesAsTheyAre) {
  const auto stored_words = [](void (*tabulate)()) {
    TempDir dir;
    const ChildResult r = run_child(dir.path(), [tabulate] {
      return run_program(tabulate);
    });
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  const std::string quiet = stored_words([] {
    run({16, 56}, {8, 26}, -77);
    for (long k = ADDRCM.kisbgn; k <= ADDRCM.kislst; ++k) std::printf("%d\n", BLNKCM.nstor(k));
  });
  const std::string printed = stored_words([] {
    run({16, 56}, {8, 26}, 77);
    for (long k = ADDRCM.kisbgn; k <= ADDRCM.kislst; ++k) std::printf("%d\n", BLNKCM.nstor(k));
  });
  EXPECT_GT(quiet.size(), 2000u);
  EXPECT_EQ(quiet, printed);
}

// A run of slow neutrons on iron leaves iron without tables; a target met
// all the same (here asked for directly) gets its tables in its own slot.
TEST_F(IsotopeModel, UnbuiltTablesAreStoredWhenTheTargetIsMet) {
  TempDir dir;
  const ChildResult r = run_child(dir.path(), [] {
    reset_units();
    Zqxmat& m = ZQXMAT;
    m.nmat = 3;
    m.nregs = 1;
    m.medzqx(1, 1) = 3;
    m.mssnum[3] = 0;
    m.ztar[3] = 26.0;
    m.amss[3] = 55.845;
    m.rho[3] = 7.874;
    THRSCM.lhvtrn = false;
    IOIOCM.nmatpr = 0;
    PAPROP.am[1] = 0.93827231, PAPROP.am[8] = 0.93956563;
    BEAMCM.ijbeam = 8;
    BEAMCM.pbeam = std::sqrt(0.002 * (0.002 + 2.0 * PAPROP.am[8]));
    BEAMCM.dpbeam = 0.0;
    THRSCM.llownt = true;
    THRSCM.ennmax = 0.02;
    return run_program([] {
      setitb();
      const int fe56 = natural_slot_of(56, 26);
      std::printf("full %d %d\n", NCSFTA.kasftb[fe56] <= 0, ADDRCM.kisbgn > 0);
      const int s = isotope_tables(56, 26);
      const int k0 = NCSFTA.kasftb[s];
      std::printf("met %d %d %d %d\n", s == fe56, k0 > 0, BLNKCM.nstor(k0 + 1), BLNKCM.nstor(k0 + 2));
    });
  });
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::istringstream out(r.out);
  std::string key;
  int v[4];
  out >> key >> v[0] >> v[1];
  EXPECT_EQ(key, "full");
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 1);
  out >> key >> v[0] >> v[1] >> v[2] >> v[3];
  EXPECT_EQ(key, "met");
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 1);
  EXPECT_EQ(v[2], 56);
  EXPECT_EQ(v[3], 26);
  const std::string l = file_text(dir.path() / "fort.11");
  EXPECT_NE(l.find("**** no tables for    4 isotopes: no particle of the run can reach the cascade"), std::string::npos)
      << l;
  EXPECT_NE(l.find(" **** Extra isotope tabulation data start at location "), std::string::npos);
}

// --- whole runs ---

const char* kGeometry =
    "GEOBEGIN                                                              COMBNAME\n"
    "  0 0 Two slabs\n"
    "SPH blkbody 0.0 0.0 0.0 1000.0\n"
    "SPH void 0.0 0.0 0.0 100.0\n"
    "RPP slab1 -10.0 10.0 -10.0 10.0 0.0 5.0\n"
    "RPP slab2 -10.0 10.0 -10.0 10.0 5.0 10.0\n"
    "END\n"
    "blkhole 5 +blkbody -void\n"
    "vacuum 5 +void -slab1 -slab2\n"
    "target1 5 +slab1\n"
    "target2 5 +slab2\n"
    "END\n"
    "GEOEND\n"
    "ASSIGNMA    BLCKHOLE   blkhole\n"
    "ASSIGNMA      VACUUM    vacuum\n";

std::string deck(const std::string& m1, const std::string& m2, const std::string& defaults = "") {
  std::string d = "TITLE\nIsotope tables\n";
  if (!defaults.empty()) d += "DEFAULTS                                                              " + defaults + "\n";
  d += "BEAM             1.0                                                  PROTON\n";
  d += "BEAMPOS          0.0       0.0     -50.0\n";
  d += kGeometry;
  d += "ASSIGNMA    " + m1 + "   target1\n";
  d += "ASSIGNMA    " + m2 + "   target2\n";
  d += "START            1.0\nSTOP\n";
  return d;
}

// The span of the location line, or -1 when there is none.
long span(const std::string& listing) {
  const std::regex line(
      R"( \*\*\*\* Isotope tabulation data start     at location +(\d+) and end at +(\d+) \(I\*4 addr\.\) \*\*\*\*)");
  std::smatch m;
  if (!std::regex_search(listing, m, line)) return -1;
  return std::stol(m[2]) - std::stol(m[1]);
}

TEST(IsotopeList, LocationLinesOfWholeRuns) {
  TempDir lead, both, hydrogen;
  ASSERT_EQ(run_zqora(lead.path(), deck("    LEAD", "    LEAD")).status, 0);
  ASSERT_EQ(run_zqora(both.path(), deck("    LEAD", "  CARBON")).status, 0);
  ASSERT_EQ(run_zqora(hydrogen.path(), deck("HYDROGEN", "HYDROGEN")).status, 0);
  const std::string l1 = file_text(lead.path() / "fort.11"), l2 = file_text(both.path() / "fort.11");
  const std::string lh = file_text(hydrogen.path() / "fort.11");
  ASSERT_GT(span(l1), 0);
  // Natural carbon: 12C of 1236 words and 13C of 1244.
  EXPECT_NEAR(span(l2) - span(l1), 2480, 1);
  EXPECT_GT(span(lh), 0);
  for (const std::string* l : {&l1, &l2, &lh}) {
    EXPECT_EQ(l->find("SETITB"), std::string::npos);
    EXPECT_NE(l->find("\n\n **** Isotope tabulation data start"), std::string::npos);
  }
  for (const TempDir* d : {&lead, &both}) {
    const std::string err = file_text(d->path() / "fort.15");
    for (const char* bad : {" **** ABTAR, AITEST", " **** JNZ, AITEST", " **** RRMSSF, RRMSTS", " DZEROF",
                            " *** Inconsistent Fermi energy"})
      EXPECT_EQ(err.find(bad), std::string::npos) << bad;
  }
}

// Runs of slow neutrons: the tables are left unbuilt only where nothing
// of the run can reach the cascade, and those of an element only where
// nothing reaches its nuclei. Hydrogen's recoil protons reach its
// deuterium only above the break-up threshold (3.34 MeV; the check allows
// 1 MeV above the beam energy) and sodium's nuclei from 1.3 MeV, while
// iron and lead stay out of reach; boron's alphas are not followed, 30 MeV
// neutrons are above the low-energy neutron transport and a proton beam
// interacts itself.
TEST(IsotopeList, SlowNeutronRunsOutOfReachOfTheCascadeLeaveTheTablesUnbuilt) {
  enum class Unbuilt { none, some, all };
  struct Case {
    const char* beam;
    const char* m1;
    const char* m2;
    Unbuilt unbuilt;
    int isotopes;  // at least, when some or all are unbuilt: the natural isotopes out of reach
  };
  const Case cases[] = {
      {"BEAM          -0.002                                                  NEUTRON", "    IRON", "    LEAD", Unbuilt::all, 8},
      {"BEAM          -0.003                                                  NEUTRON", "    LEAD", "    LEAD", Unbuilt::all, 4},
      {"BEAM          -0.002                                                  NEUTRON", "HYDROGEN", "    IRON", Unbuilt::all, 5},
      {"BEAM          -0.003                                                  NEUTRON", "HYDROGEN", "    LEAD", Unbuilt::some, 4},
      {"BEAM          -0.002                                                  NEUTRON", "  SODIUM", "    IRON", Unbuilt::some, 4},
      {"BEAM          -0.002                                                  NEUTRON", "    IRON", "   BORON", Unbuilt::none, 0},
      {"BEAM          -0.030                                                  NEUTRON", "    IRON", "    LEAD", Unbuilt::none, 0},
      {"BEAM          -0.002                                                  PROTON", "    IRON", "    LEAD", Unbuilt::none, 0},
  };
  const std::string located =
      R"(\n\n \*\*\*\* Isotope tabulation data start     at location +(\d+) and end at +(\d+) \(I\*4 addr\.\) \*\*\*\*)";
  const std::regex all(located + R"( no tables for +(\d+) isotopes: no particle of the run can reach the cascade\n)");
  const std::regex some(located +
                        R"( no tables for +(\d+) isotopes: no particle of the run can bring them into the cascade\n)");
  for (const Case& c : cases) {
    TempDir dir;
    std::string d = deck(c.m1, c.m2, "PRECISIO");
    d = std::regex_replace(d, std::regex("BEAM .*PROTON"), c.beam);
    // Boron is not among the predefined materials.
    d = std::regex_replace(d, std::regex("ASSIGNMA    BLCKHOLE"),
                           "MATERIAL         5.0                2.37                              BORON\nASSIGNMA    BLCKHOLE");
    ASSERT_EQ(run_zqora(dir.path(), d).status, 0) << c.beam << c.m1 << c.m2;
    const std::string l = file_text(dir.path() / "fort.11");
    std::smatch m, n;
    const bool found_all = std::regex_search(l, m, all), found_some = std::regex_search(l, n, some);
    EXPECT_EQ(found_all, c.unbuilt == Unbuilt::all) << c.beam << c.m1 << c.m2;
    EXPECT_EQ(found_some, c.unbuilt == Unbuilt::some) << c.beam << c.m1 << c.m2;
    if (found_all) {
      // The natural isotopes of both materials at least; only the
      // free-nucleon block of the table area is written.
      EXPECT_GE(std::stoi(m[3]), c.isotopes);
      EXPECT_LT(std::stol(m[2]) - std::stol(m[1]), 20);
    } else if (found_some) {
      // The isotopes out of reach at least; those in reach are written.
      EXPECT_GE(std::stoi(n[3]), c.isotopes);
      EXPECT_GT(std::stol(n[2]) - std::stol(n[1]), 1000);
    } else {
      EXPECT_GT(span(l), 1000) << c.beam << c.m1 << c.m2;
    }
  }
}

TEST(IsotopeList, RunWithoutCascadeOnlyPrintsTheNotice) {
  TempDir dir;
  ASSERT_EQ(run_zqora(dir.path(), deck("    LEAD", "    IRON", "EM-CASCA")).status, 0);
  const std::string l = file_text(dir.path() / "fort.11");
  EXPECT_EQ(span(l), -1);
  // List-directed records: each begins with a blank before its text.
  const std::string box = "  !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";
  const std::string notice = "\n\n\n" + box + "\n  !!!! VIRNAK INITIALIZATION NOT REQUIRED !!!!\n" +
                             "  !!!! FOR THIS RUN: NUCLEAR INTERACTIONS !!!!\n" +
                             "  !!!!       CANNOT BE PERFORMED          !!!!\n" + box + "\n\n\n";
  EXPECT_NE(l.find(notice), std::string::npos);
}

}  // namespace
}  // namespace zqtest
