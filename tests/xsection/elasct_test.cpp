// The elastic amplitude data file: the reader loads it and refuses a header
// that does not match, a run without it stops; and the two-body completion
// elsckn. (The generator's output is checked with the slope tables.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "records/elssct.h"
#include "runtime/abort.h"
#include "support/capture.h"
#include "support/child.h"
#include "support/datadir.h"
#include "xs_fixture.h"
#include "xsection/elastic.h"

namespace {

namespace fs = std::filesystem;
using namespace zqora;

std::string committed() { return zqtest::slurp(fs::path(zqtest::kDataDir) / "elasct.bin"); }

struct ElasticFileRead : xstest::XsTest {};

TEST_F(ElasticFileRead, TablesAreLoaded) {
  ELSSCT = Elssct{};
  elsgrd();
  EXPECT_EQ(ELSSCT.aj0dmp, 1.0);
  EXPECT_EQ(ELSSCT.xj0max, 0.9999);
  EXPECT_EQ(ELSSCT.xelj10[1], 0.0);
  EXPECT_NEAR(ELSSCT.xelj12[MXELG2], 0.9999, 1e-15);  // J1(v) = v
  EXPECT_GT(ELSSCT.xelj02[MXELG2], ELSSCT.xelj00[MXELG0]);
  EXPECT_NEAR(ELSSCT.anrmj0 * ELSSCT.xelj02[MXELG2], 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(fj0dmp(0.5), std::exp(-0.5));
  // Both form-factor ranges 0: funej0 is the damped cos^2(theta/2), funej1 is 1.
  EXPECT_NEAR(funej0(0.6, 1.0, 1.0), std::exp(-0.6) * (1 - 0.36), 1e-15);
  EXPECT_EQ(funej1(0.6, 1.0, 1.0), 1.0);
}

// A copy of the file with the bytes at `offset` replaced, read from the
// working directory (where the data-file search looks first).
struct Damaged {
  std::string bytes = committed();
  template <class T>
  void put(std::size_t offset, T v) {
    std::memcpy(bytes.data() + offset, &v, sizeof v);
  }
};

int stop_status(const std::string& bytes) {
  zqtest::TempDir dir;
  zqtest::spit(dir / "elasct.bin", bytes);
  const fs::path here = fs::current_path();
  fs::current_path(dir.path());
  int status = -1;
  try {
    elsgrd();
  } catch (const RunStopped& s) {
    status = s.status();
  }
  fs::current_path(here);
  return status;
}

TEST_F(ElasticFileRead, HeaderMismatchStops) {
  constexpr std::size_t kHeader = 4, kGrid = 4 + 3 * 8;  // record frame, one grid's items
  struct Case {
    const char* what;
    std::size_t offset;
    double value;
    int count;
  } cases[] = {
      {"point count of grid 1", kHeader + kGrid, 0.0, 154},
      {"lower limit of grid 1 off by 1e-14", kHeader + kGrid + 4 + 8, 0.7485 * (1 + 1e-14), 0},
      {"lower limit of grid 0 not exactly 0", kHeader + 4 + 8, 1e-300, 0},
  };
  for (const Case& c : cases) {
    Damaged d;
    if (c.count)
      d.put(c.offset, static_cast<std::int32_t>(c.count));
    else
      d.put(c.offset, c.value);
    EXPECT_EQ(stop_status(d.bytes), 1) << c.what;
  }
  EXPECT_NE(cap.out().find(" **** Inconsistent parameters in the elastic scattering file ****"), std::string::npos)
      << cap.out();
  // A step is not checked.
  Damaged d;
  d.put(kHeader + 4, 0.5);
  EXPECT_EQ(stop_status(d.bytes), -1);
}

TEST(ElasticFileRun, RunWithoutTheFileStops) {
  zqtest::TempDir dir, inst;
  for (const auto& e : fs::directory_iterator(zqtest::kDataDir))
    if (e.path().filename() != "elasct.bin") fs::copy(e.path(), inst / e.path().filename(), fs::copy_options::recursive);
  const std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp");
  auto r = zqtest::run_zqora(dir.path(), deck, {"ZQOPRO=" + inst.path().string() + "/"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find(" *** Impossible to open file ***\n elasct.bin\n"), std::string::npos);
}

TEST(Elsckn, CompletesTwoBodyEvents) {
  const double mp = 0.93827231, mt = 11.17;
  {
    // No angle: the direction stays, the target gets nothing.
    double t = 1.0, p = std::sqrt(t * (t + 2 * mp)), u = 0.6, v = 0.0, w = 0.8, tt = 0, pt = 0, ut = 0, vt = 0, wt = 0;
    elsckn(t, p, u, v, w, mp, tt, pt, ut, vt, wt, mt, 0.0, true);
    EXPECT_EQ(tt, 0.0);
    EXPECT_EQ(t, 1.0);
    EXPECT_NEAR(u, 0.6, 1e-15);
    EXPECT_NEAR(w, 0.8, 1e-15);
  }
  {
    // Backward on a light target: energy and momentum balance in the laboratory.
    const double t0 = 2.0, p0 = std::sqrt(t0 * (t0 + 2 * mp));
    double t = t0, p = p0, u = 0, v = 0, w = 1, tt = 0, pt = 0, ut = 0, vt = 0, wt = 0;
    elsckn(t, p, u, v, w, mp, tt, pt, ut, vt, wt, mt, 1.3, true);
    EXPECT_NEAR(t + tt, t0, 1e-14);
    EXPECT_NEAR(p * u + pt * ut, 0.0, 1e-12);
    EXPECT_NEAR(p * w + pt * wt, p0, 1e-12);
    EXPECT_NEAR(pt, std::sqrt(tt * (tt + 2 * mt)), 1e-13);
  }
  {
    // A recoil above the projectile's energy (1 - cos beyond 2 on equal
    // masses) leaves the projectile at rest.
    double t = 0.01, p = std::sqrt(t * (t + 2 * mp)), u = 0, v = 0, w = 1, tt = 0, pt = 0, ut = 0, vt = 0, wt = 0;
    elsckn(t, p, u, v, w, mp, tt, pt, ut, vt, wt, mp, 2.5, true);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(tt, 0.01);
  }
  {
    // Centre-of-mass frame: momenta unchanged, the angle as given.
    double t = 1.0, p = 1.5, u = 0, v = 0, w = 1, tt = 0, pt = 0, ut = 0, vt = 0, wt = 0;
    elsckn(t, p, u, v, w, mp, tt, pt, ut, vt, wt, mt, 0.5, false);
    EXPECT_EQ(p, 1.5);
    EXPECT_EQ(pt, 1.5);
    EXPECT_NEAR(w, 0.5, 1e-15);
    EXPECT_NEAR(tt, std::hypot(mt, 1.5) - mt, 1e-15);
  }
}

}  // namespace
