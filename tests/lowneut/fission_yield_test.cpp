// Fission-yield library and fission fragments: loading the generated yield
// files and the cache, the layout of the table, edge cases of the yield
// files on small fixtures, and the sampling of fragments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lowneut/fisyld.h"
#include "lowneut/lowneut.h"
#include "records/blnkcm.h"
#include "records/comput.h"
#include "records/higfis.h"
#include "records/resnuc.h"
#include "records/xcfisb.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/python.h"

namespace {

using namespace zqora;
namespace fs = std::filesystem;

// --- A small writer of yield files ------------------------------------------

struct Product {
  double za, fps, y;
};
struct Nucleus {
  int mat, za, liso;
  std::vector<std::pair<double, std::vector<Product>>> energies;
};

std::string card(const std::string& body, int mat, int mf, int mt) {
  char tail[16];
  std::snprintf(tail, sizeof tail, "%4d%2d%3d", mat, mf, mt);
  std::string s = body;
  s.resize(66, ' ');
  return s + tail + "\n";
}
std::string head(double c1, double c2, int l1, int l2, int n1, int n2, int mat, int mf, int mt) {
  char b[80];
  std::snprintf(b, sizeof b, "%11.4E%11.4E%11d%11d%11d%11d", c1, c2, l1, l2, n1, n2);
  return card(b, mat, mf, mt);
}
std::string tape(const std::vector<Nucleus>& nuclei) {
  std::string t = card(" test tape", 1, 0, 0);
  for (const Nucleus& n : nuclei) {
    t += head(n.za, 235.0, 0, 0, 0, 0, n.mat, 1, 451) + head(0, 0, 0, n.liso, 0, 6, n.mat, 1, 451);
    t += card("", n.mat, 1, 0) + card("", n.mat, 0, 0);
    t += head(n.za, 235.0, static_cast<int>(n.energies.size()), 0, 0, 0, n.mat, 8, 454);
    for (const auto& [e, prods] : n.energies) {
      t += head(e, 0, 0, 0, 4 * static_cast<int>(prods.size()), static_cast<int>(prods.size()), n.mat, 8, 454);
      std::vector<double> v;
      for (const Product& p : prods) v.insert(v.end(), {p.za, p.fps, p.y, 0.0});
      for (std::size_t k = 0; k < v.size(); k += 6) {
        std::string body;
        for (std::size_t q = k; q < std::min(v.size(), k + 6); ++q) {
          char b[16];
          std::snprintf(b, sizeof b, "%11.5E", v[q]);
          body += b;
        }
        t += card(body, n.mat, 8, 454);
      }
    }
    t += card("", n.mat, 8, 0) + card("", n.mat, 0, 0) + card("", 0, 0, 0);
  }
  return t + card("", -1, 0, 0);
}

// --- Fixture -----------------------------------------------------------------

class FissionYields : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  zqtest::TempDir lib;
  void SetUp() override {
    BLNKCM.reserve(100000);
    ADDRCM = Addrcm{};
    ADDRCM.kblnkl = 1000;
    XCFISB = Xcfisb{};
    COMPUT.komput = 9;
    reset_xnloan();
    std::error_code ec;
    fs::remove("xnloan.dat", ec);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove("xnloan.dat", ec);
  }
  void use_dir(std::string dir) {
    CHCMPT.hfldir = dir;
    COMPUT.kfldir = static_cast<int>(dir.size());
  }
  // The three yield files in a directory of their own.
  void fixture(const std::vector<Nucleus>& first, const std::vector<Nucleus>& third = {}) {
    const std::string names[3] = {"e6r1nds3.fyi", "jendl3.fyi", "jef2.fyi"};
    const std::vector<Nucleus> content[3] = {first, {}, third};
    for (int k = 0; k < 3; ++k) std::ofstream(lib / names[k]) << tape(content[k]);
    use_dir(lib.path().string() + "/");
  }
  void load_installed() {
    static const std::string dir = std::string(ZQORA_SOURCE_DIR) + "/data/";
    use_dir(dir);
  }

  // Key and cumulative value at energy column k of entry m of nucleus (z, a).
  struct View {
    std::int64_t base;
    int ne, nd;
    int key(int m) const { return BLNKCM.mfisb(base + 2 * ne + static_cast<std::int64_t>(ne + 1) * (m - 1)); }
    float c(int m, int k) const { return BLNKCM.xfisb(base + 2 * ne + static_cast<std::int64_t>(ne + 1) * (m - 1) + k); }
  };
  View view(int z, int a) {
    const int i = z - 85, j = a - 2 * z;
    return {ADDRCM.kfybgn + XCFISB.at(i, j, 1), XCFISB.at(i, j, 2), XCFISB.at(i, j, 3)};
  }
};

int space_used(const std::string& out) {
  const auto at = out.find(" *** XNLOAN: Space used ");
  if (at == std::string::npos) return -1;
  return std::stoi(out.substr(at + 24, 6));
}

// --- The installed yield files and the cache ---------------------------------

TEST_F(FissionYields, InstalledFilesLoadNormaliseAndWriteTheCacheThatTheNextRunReads) {
  load_installed();
  xnloan();
  std::string out = cap.out();
  EXPECT_NE(out.find(" Starting location in blank common of fiss. yield data:    1001\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Last location in blank common of fiss. yield data:       61000\n"), std::string::npos);
  EXPECT_EQ(ADDRCM.kblnkl, 61002);
  const int n = space_used(out);
  ASSERT_GT(n, 0);
  ASSERT_TRUE(fs::exists("xnloan.dat"));
  EXPECT_EQ(fs::file_size("xnloan.dat"), static_cast<std::uintmax_t>(4 * (1 + 3600 + n) + 8));
  for (auto [z, a] : {std::pair{92, 235}, {92, 238}, {94, 239}}) {
    const View v = view(z, a);
    ASSERT_EQ(v.ne, 3) << a;
    // The fragments come first, the triton and the alpha last.
    EXPECT_EQ(v.key(v.nd - 1), 10030);
    EXPECT_EQ(v.key(v.nd), 20040);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_FLOAT_EQ(v.c(v.nd - 2, k), 2.0f) << a << " column " << k;
      EXPECT_NEAR(v.c(v.nd, k) - 2.0f, 1.1e-4 + 1.9e-3, 1e-5);
    }
  }
  // Second run: the cache under the prefix gives the same table; nothing is written.
  std::vector<std::int32_t> area(BLNKCM.word_ptr(1001), BLNKCM.word_ptr(1001) + n);
  const auto izapnt = XCFISB.izapnt;
  fs::create_directory("inst");
  fs::rename("xnloan.dat", "inst/xnloan.dat");
  use_dir((fs::current_path() / "inst").string() + "/");
  reset_xnloan();
  XCFISB = Xcfisb{};
  BLNKCM.reserve(100000);
  ADDRCM.kblnkl = 1000;
  xnloan();
  out = cap.out();
  EXPECT_EQ(space_used(out.substr(out.rfind("Starting location"))), n);
  EXPECT_FALSE(fs::exists("xnloan.dat"));
  EXPECT_EQ(XCFISB.izapnt, izapnt);
  EXPECT_EQ(std::vector<std::int32_t>(BLNKCM.word_ptr(1001), BLNKCM.word_ptr(1001) + n), area);
}

TEST_F(FissionYields, ACacheOfTheWrongLengthIsIgnored) {
  load_installed();
  fs::create_directory("inst");
  for (const char* f : {"e6r1nds3.fyi", "jendl3.fyi", "jef2.fyi"})
    fs::copy_file(std::string(ZQORA_SOURCE_DIR) + "/data/" + f, std::string("inst/") + f);
  {
    std::ofstream c("inst/xnloan.dat", std::ios::binary);
    const std::int32_t len = 4 * (1 + 3600 + 70000), nn = 70000;
    c.write(reinterpret_cast<const char*>(&len), 4).write(reinterpret_cast<const char*>(&nn), 4);
  }
  use_dir((fs::current_path() / "inst").string() + "/");
  xnloan();
  const std::string out = cap.out();
  EXPECT_NE(out.find(" *** XNLOAN: cache "), std::string::npos);
  EXPECT_GT(space_used(out), 0);
  EXPECT_EQ(view(92, 235).ne, 3);
}

TEST_F(FissionYields, AMissingYieldFileStopsTheRunNamingIt) {
  use_dir(lib.path().string() + "/");
  EXPECT_THROW(xnloan(), RunStopped);
  EXPECT_NE(cap.out().find("e6r1nds3.fyi"), std::string::npos);
}

// The committed yield files are the generator's output.
TEST_F(FissionYields, GeneratorRewritesTheCommittedFiles) {
  ZQTEST_PYTHON(py);
  const std::string cmd = py.command() + ZQORA_SOURCE_DIR "/tools/neutlib/genfyi.py " +
                          lib.path().string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* f : {"e6r1nds3.fyi", "jendl3.fyi", "jef2.fyi"})
    EXPECT_EQ(zqtest::slurp(lib / f), zqtest::slurp(std::string(ZQORA_SOURCE_DIR "/data/") + f)) << f;
}

// --- Edge cases on fixtures --------------------------------------------------

TEST_F(FissionYields, EdgeCasesOfTheYieldFiles) {
  const std::vector<Product> u235 = {{2004, 0, 0.002}, {38094, 0, 0.3}, {38094, 0, 0.2}, {1003, 0, 1e-4},
                                     {54140, 0, 0.5},  {30070, 0, 1e-8}, {55137, 1, 0.25}};
  fixture({{9228, 92235, 0, {{0.0253, u235}}},
           {9640, 96245, 0, {{0.0253, {{40100, 0, 1.0}, {56140, 0, 1.0}}}}},
           {9999, 92245, 0, {{0.0253, {{40100, 0, 1.0}}}}}},
          {{9228, 92235, 0, {{0.0253, {{40100, 0, 1.0}}}}}});
  xnloan();
  const std::string out = cap.out();
  // A - 2Z = 61: out of the index; curium-245 (i = 11, j = 53) in it.
  EXPECT_NE(out.find(" Out-of-bound fission yield! Z/A 92/245 IZP/IAP    7/  61\n"), std::string::npos) << out;
  EXPECT_EQ(XCFISB.at(11, 53, 3), 2);
  const View v = view(92, 235);
  ASSERT_EQ(v.ne, 1);
  ASSERT_EQ(v.nd, 5);  // the 1e-8 entry dropped, the repeated one merged
  // ne = 1: no inverse widths, the first key at offset 2.
  EXPECT_EQ(BLNKCM.mfisb(ADDRCM.kfybgn + XCFISB.at(7, 51, 1) + 2), 380940);
  const int keys[5] = {380940, 541400, 551371, 10030, 20040};
  const float cum[5] = {0.8f, 1.6f, 2.0f, 2.0001f, 2.0021f};
  for (int m = 1; m <= 5; ++m) {
    EXPECT_EQ(v.key(m), keys[m - 1]) << m;
    EXPECT_NEAR(v.c(m, 1), cum[m - 1], 2e-6) << m;
  }
  // The first file's uranium-235 is kept, the third file's skipped.
  EXPECT_EQ(space_used(out), (2 * 1 - 1 + 2 * 5) + (2 * 1 - 1 + 2 * 2));
  // A second call changes and writes nothing.
  const std::size_t len = out.size();
  xnloan();
  EXPECT_EQ(cap.out().size(), len);
}

// --- Sampling ------------------------------------------------------------------

TEST_F(FissionYields, Uranium235FragmentsFollowTheGeneratedYields) {
  load_installed();
  double light = 0, heavy = 0;
  int alphas = 0, tritons = 0;
  const int nrun = 200000;
  int izaff[3];
  for (int k = 0; k < nrun; ++k) {
    xnfisn(922350, 0.0253f, izaff);
    const int a1 = izaff[0] / 10 % 1000, a2 = izaff[1] / 10 % 1000;
    ASSERT_GT(a1, 19);
    ASSERT_GT(a2, 19);
    light += std::min(a1, a2);
    heavy += std::max(a1, a2);
    alphas += izaff[2] == 20040;
    tritons += izaff[2] == 10030;
  }
  EXPECT_NEAR(light / nrun, 95.5, 1.0);
  EXPECT_NEAR(heavy / nrun, 138.5, 1.0);
  EXPECT_NEAR(alphas / double(nrun), 1.9e-3, 0.2 * 1.9e-3);
  EXPECT_NEAR(tritons / double(nrun), 1.1e-4, 0.5 * 1.1e-4);
}

// The energy columns: below the first energy the first alone, between the
// second and third mixed linearly, a single column everywhere.
TEST_F(FissionYields, EnergyInterpolationAndScriptedDraws) {
  // Two fragments A (key 400900) and B (key 561400), C(A) = 0.9, 0.5, 0.1
  // at 1, 100 and 300 eV: the first draw takes A while xi < C(A).
  auto prods = [](double ya) { return std::vector<Product>{{40090, 0, ya}, {56140, 0, 2.0 - ya}}; };
  fixture({{9228, 92235, 0, {{1.0, prods(0.9)}, {100.0, prods(0.5)}, {300.0, prods(0.1)}}},
           {9437, 94239, 0, {{1.0, prods(0.5)}}}});
  int izaff[3];
  struct Case {
    int za;
    float e0;
    double xi;
    int first;
  };
  const Case cases[] = {
      {922350, 0.5f, 0.85, 400900},  // below the first energy: C(A) = 0.9
      {922350, 0.5f, 0.95, 561400},
      {922350, 50.5f, 0.65, 400900},  // halfway between the first two: 0.7
      {922350, 50.5f, 0.75, 561400},
      {922350, 200.0f, 0.25, 400900},  // halfway between the second and third: 0.3
      {922350, 200.0f, 0.35, 561400},
      {922350, 250.0f, 0.25, 561400},  // a quarter of the second: 0.2
      {922350, 1e6f, 0.09, 400900},    // above the last: 0.1
      {922350, 1e6f, 0.11, 561400},
      {942390, 1e6f, 0.45, 400900},    // one energy: 0.5 everywhere
      {942390, 1e-3f, 0.55, 561400},
  };
  for (const Case& c : cases) {
    const double xi[3] = {c.xi, 0.5, 0.5};
    zqrndm_script(xi);
    xnfisn(c.za, c.e0, izaff);
    EXPECT_EQ(izaff[0], c.first) << c.za << " " << c.e0 << " " << c.xi;
    EXPECT_EQ(izaff[1], 561400);
    EXPECT_EQ(izaff[2], 0);
  }
}

TEST_F(FissionYields, LnfrncRecordsFragmentsAndTernaryAlpha) {
  load_installed();
  const double xi[3] = {0.5, 0.5, 1e-3};  // third draw: past the triton, into the alpha
  zqrndm_script(xi);
  bool lrsncs = false;
  lnfrnc(1, 2.53e-11, 1, 92, 235, lrsncs);
  EXPECT_TRUE(lrsncs);
  EXPECT_EQ(RESNUC.ievalp, 1);
  EXPECT_EQ(RESNUC.ievaph, 1);
  EXPECT_TRUE(RESNUC.lrnfss);
  ASSERT_EQ(HIGFIS.nfiss, 2);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_GT(HIGFIS.atfis[n], 60.0);
    EXPECT_LT(HIGFIS.atfis[n], 180.0);
    EXPECT_EQ(HIGFIS.ztfis[n], std::round(HIGFIS.ztfis[n]));
    EXPECT_EQ(HIGFIS.ismfis[n], 0);
  }
}

TEST_F(FissionYields, PlutoniumWithoutDataGivesNoProducts) {
  fixture({{9228, 92235, 0, {{0.0253, {{40100, 0, 1.0}, {56140, 0, 1.0}}}}}});
  bool lrsncs = true;
  lnfrnc(1, 2.53e-11, 1, 94, 239, lrsncs);
  EXPECT_FALSE(lrsncs);
  EXPECT_EQ(HIGFIS.nfiss, 0);
  EXPECT_NE(cap.out().find(" No fission information on 942390\n"), std::string::npos);
  EXPECT_NE(cap.err().find(" No fission information on 942390\n"), std::string::npos);
}

}  // namespace
