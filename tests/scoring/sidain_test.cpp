// The silicon-damage tables: built from the four damage files once a group
// structure is in place (set here as the neutron library leaves it: 260
// groups from 20 MeV down, boundaries descending in the work area), their
// listing, the files' faults, and the weights without the library. Also
// that the committed data files and built-in Q tables are their
// generators' output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "input/paprop.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/paprop.h"
#include "records/sidmcm.h"
#include "run/setup_services.h"
#include "runtime/workarea.h"
#include "scoring/responses.h"
#include "support/capture.h"
#include "support/python.h"

namespace zqtest {
namespace {

namespace fs = std::filesystem;
using namespace zqora;

constexpr int kGroups = 260, kFirstThermal = 231, kIdxsec = 5000;
const fs::path kData = fs::path(ZQORA_SOURCE_DIR) / "data";
const char* const kFiles[] = {"sidan.dat", "sidap.dat", "sidae.dat", "sidapi.dat"};

// Boundaries: 20 MeV to 0.4 eV in 230 equal steps of ln E, then 30 thermal
// groups down to 1e-5 eV.
double boundary(int g) {
  if (g <= kFirstThermal) return 0.02 * std::pow(4e-10 / 0.02, (g - 1.0) / (kFirstThermal - 1));
  return 4e-10 * std::pow(1e-14 / 4e-10, (g - kFirstThermal) / double(kGroups + 1 - kFirstThermal));
}

class Sidain : public ::testing::Test {
 protected:
  Capture cap;
  fs::path old_cwd;
  void SetUp() override {
    old_cwd = fs::current_path();
    fs::current_path(cap.dir.path());
    for (const char* f : kFiles) fs::copy_file(kData / f, cap.dir.path() / f);
    static const Paprop fresh{};
    PAPROP = fresh;
    derive_paprop();
    SIDMCM = Sidmcm{};
    static const Sidmne fresh_points{};
    SIDMNE = fresh_points;
    blnk_reset(20000);
    LOWNEU.idxsec = kIdxsec;
    LOWNEU.nmgp = kGroups;
    LOWNEU.igrthn = kFirstThermal;
    for (int g = 1; g <= kGroups + 1; ++g) BLNKCM.gmstor(kIdxsec + g) = boundary(g);
  }
  void TearDown() override {
    fs::current_path(old_cwd);
    LOWNEU.idxsec = 0;
    SIDMCM = Sidmcm{};
  }
  int group_of(double e) {
    for (int g = 1; g <= kGroups; ++g)
      if (boundary(g + 1) <= e && e < boundary(g)) return g;
    return 0;
  }
};

int lines_matching(const std::string& text, const std::string& prefix) {
  std::istringstream s(text);
  std::string l;
  int n = 0;
  while (std::getline(s, l)) n += l.rfind(prefix, 0) == 0;
  return n;
}

TEST_F(Sidain, TablesAndListing) {
  EXPECT_GT(fsidmw(8, 0.0, group_of(1e-3)), 0.0);
  const Sidmcm& s = SIDMCM;
  EXPECT_TRUE(s.lsidmi);
  EXPECT_FALSE(s.lclsdi);
  EXPECT_EQ(SIDMNE.nsidmn, 1376);
  // The group holding 1 MeV weighs one 1 MeV neutron.
  EXPECT_NEAR(s.sngsdm[group_of(1e-3)], 1.0, 0.1);
  // Thermal groups weigh little, the 14 MeV group about twice 1 MeV.
  const int thermal = group_of(2.53e-11);
  ASSERT_GE(thermal, kFirstThermal);
  EXPECT_GT(s.sngsdm[thermal], 0.0005);
  EXPECT_LT(s.sngsdm[thermal], 0.005);
  EXPECT_NEAR(s.sngsdm[group_of(0.014)], 1.95, 0.1);
  // The high-energy neutron, proton, electron and pion tables against the
  // weights the files are made of.
  EXPECT_NEAR(s.sidmgn[1], 1.96, 0.02);     // 15 MeV
  EXPECT_NEAR(s.sidmgn[100], 0.80, 0.01);  // 1005 MeV
  EXPECT_NEAR(fsidmw(1, 0.01, 0), 3.9, 0.05);
  EXPECT_NEAR(fsidmw(3, 0.1, 0), 0.073, 0.002);
  EXPECT_NEAR(fsidmw(13, 0.195, 0), 1.8, 0.05);
  EXPECT_NEAR(fsidmw(-3, 24.0, 0), 0.62, 0.01);  // above the grid

  const std::string out = cap.out();
  EXPECT_EQ(lines_matching(out, " Loading Si-Damage weighting functions"), 1);
  for (const char* t : {" *** Neutron (High Energy) Damage function ***", " *** Neutron (Groups) Damage function ***",
                        " *** Proton Damage function ***", " *** Electron Damage function ***",
                        " *** Pions Damage function ***"})
    EXPECT_EQ(lines_matching(out, t), 1) << t;
  EXPECT_EQ(lines_matching(out, "       0.01500      1.9"), 1) << out.substr(0, 400);
  EXPECT_EQ(lines_matching(out, "   260 "), 1);
  // Built once: a second call lists nothing.
  fsidmw(8, 0.5, 0);
  EXPECT_EQ(lines_matching(cap.out(), " Loading Si-Damage weighting functions"), 1);
}

TEST_F(Sidain, WithoutTheNeutronLibraryEveryWeightIsZero) {
  LOWNEU.idxsec = 0;
  EXPECT_EQ(fsidmw(8, 0.001, 0), 0.0);
  EXPECT_EQ(fsidmw(1, 0.1, 0), 0.0);
  EXPECT_TRUE(SIDMCM.lclsdi);
  EXPECT_FALSE(SIDMCM.lsidmi);
  EXPECT_EQ(lines_matching(cap.out(),
                           " *** SIDAIN: the multigroup neutron library is not loaded: silicon-damage weights are 0 ***"),
            1);
  // Once the library is there the next call loads the tables.
  LOWNEU.idxsec = kIdxsec;
  EXPECT_GT(fsidmw(1, 0.1, 0), 1.0);
  EXPECT_FALSE(SIDMCM.lclsdi);
}

// How the run ends in f: the stop text or the aborting routine and reason,
// with the exit status.
std::string stopped(const std::function<void()>& f, int& status) {
  std::string text;
  try {
    f();
  } catch (const RunAborted& e) {
    status = e.status();
    return e.routine() + ": " + e.reason();
  } catch (const RunStopped& e) {
    status = e.status();
    return e.text();
  }
  status = -1;
  return text;
}

TEST_F(Sidain, FaultsOfTheFiles) {
  // An energy of the second block shifted by 1e-8 of its value.
  {
    std::ifstream in(kData / "sidan.dat");
    std::ostringstream out;
    std::string l;
    for (int n = 1; std::getline(in, l); ++n) {
      if (n == 1382 + 6 + 100) {
        std::istringstream v(l);
        double e, d;
        v >> e >> d;
        char buf[80];
        std::snprintf(buf, sizeof buf, " %.10E %14.6E", e * (1 + 1e-8), d);
        l = buf;
      }
      out << l << '\n';
    }
    spit(cap.dir.path() / "sidan.dat", out.str());
  }
  int status = 0;
  EXPECT_EQ(stopped([] { sidain(); }, status), " STOP:SIDAIN:INCONSISTENT-SI-DAMAGE-ENERGIES");
  EXPECT_EQ(status, 1);

  // A weight file that ends early, one that is not there.
  fs::copy_file(kData / "sidan.dat", cap.dir.path() / "sidan.dat", fs::copy_options::overwrite_existing);
  SIDMCM = Sidmcm{};
  spit(cap.dir.path() / "sidap.dat", " header\n header\n header\n header\n 1.0\n 2.0\n");
  EXPECT_EQ(stopped([] { sidain(); }, status), "SIDAIN: PREMATURE END OF sidap.dat");
  EXPECT_EQ(status, 1);
}

// A generator's output in a temporary folder against what is committed.
TEST(SidamageGenerators, CommittedOutputIsTheGeneratorsOutput) {
  ZQTEST_PYTHON(py);
  TempDir dir;
  const std::string src = ZQORA_SOURCE_DIR;
  const std::string cmd = py.command() + src + "/tools/sidamage/gen_sidam.py " + dir.path().string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* f : kFiles) EXPECT_EQ(slurp(dir / f), slurp(kData / f)) << f;
  const std::string q = py.command() + src + "/tools/qfactor/gen_qtables.py > " + (dir / "q.cpp").string();
  ASSERT_EQ(std::system(q.c_str()), 0);
  EXPECT_EQ(slurp(dir / "q.cpp"), slurp(fs::path(src) / "src/scoring/qltwei_data.cpp"));
}

}  // namespace
}  // namespace zqtest
