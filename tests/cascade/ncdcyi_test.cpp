// The decay of a bound nucleon: decoding of the base-50 request, the
// placeholder code 30 and quark flavour 7 with the products' quantum
// numbers, the refused requests, the target choice and the restore; and
// the test driver zqcasc --ncdcy run as a program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cascade/encoded_entries.h"
#include "records/ncsfta.h"
#include "records/ndnicm.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/child.h"
#include "support/driver.h"
#include "support/nuclear_load.h"

namespace zqora {
namespace {

constexpr int kHydrogen = 3, kOxygen = 8, kScratch = 701, kWater = 702;
// Powers of 50: kP is 50^5, kD4 50^4, kD3 50^3 and kD1 50. The leading digit names the nucleon (1
// proton, 2 neutron) and the digits below it the products, so kP + 4 * kD4 + 23 * kD3 = 340375000
// is a proton into products 4 and 23.
constexpr int kP = 312500000, kD4 = 6250000, kD3 = 125000, kD1 = 50;

class BoundDecay : public ::testing::Test {
 protected:
  void SetUp() override {
    unit_open(11, "fort.11", OpenSpec{});
    if (!unit_is_open(15)) unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    Zqxmat& x = ZQXMAT;
    // A material with the single isotope of mass number 1, so that a request needing a neutron
    // finds none in it.
    x.ztar[kScratch] = 1, x.amss[kScratch] = 1.00783, x.rho[kScratch] = 1.0;
    x.mssnum[kScratch] = 1, x.msindx[kScratch] = 1;
    // The compound's constituents lie in consecutive slots of ZQXCMP from 3990 on; icompl gives
    // their number.
    x.icomp[kWater] = 3990, ZQXCMP.icompl[kWater] = 2;
    ZQXCMP.matnum[3990] = kHydrogen, ZQXCMP.matnum[3991] = kOxygen;
    ZQXCMP.contnt[3990] = 0.111, ZQXCMP.contnt[3991] = 0.889;
  }
  // The records are global to the program: the two made-up materials are unhooked here so that
  // later tests do not meet them.
  void TearDown() override {
    ZQXMAT.mssnum[kScratch] = 0;
    ZQXMAT.icomp[kWater] = 0, ZQXCMP.icompl[kWater] = 1;
    unit_open(11, "/dev/null", OpenSpec{});
  }
  // Runs one request and returns its abort reason, or an empty string if it was accepted, which
  // then fails the caller's comparison. The restore runs on both paths, because a refused request
  // may already have changed the placeholder.
  static std::string refusal(int code, int mat) {
    int ij = 0, imat = mat;
    try {
      ncdcyi(ij, code, imat);
    } catch (const RunAborted& e) {
      ncdcyr();
      EXPECT_EQ(e.routine(), "NCDCYI");
      return e.reason();
    }
    ncdcyr();
    return "";
  }
};

TEST_F(BoundDecay, ProtonIntoPositronAndPionThenRestore) {
  // Taken before the request, since code 30 is overwritten by it and the restore is judged against
  // these values.
  const double am = PART.am[30];
  const int ich = PART.ich[30], ibar = PART.ibar[30], q1 = QQUARK.mquark(1, 30);
  // The second form leaves the 50^3 and 50^2 digits zero and puts 23 in the 50^1 digit. Both must
  // give the same two products in slots 1 and 2, without gaps.
  for (const int code : {kP + 4 * kD4 + 23 * kD3, kP + 4 * kD4 + 23 * kD1}) {  // a zero digit between
    SCOPED_TRACE(code);
    int ij = 0, imat = kHydrogen;
    ncdcyi(ij, code, imat);
    const Ndnicm& d = NDNICM;
    EXPECT_EQ(ij, 30);
    EXPECT_EQ(d.ndnitr, 1);
    EXPECT_EQ(d.kncdcs[0], 1);
    EXPECT_DOUBLE_EQ(d.amndni[0], PART.am[1]);
    ASSERT_EQ(d.ncdcsc, 2);
    EXPECT_EQ(d.kncdcs[1], PART.iptokp[4]);
    EXPECT_EQ(d.kncdcs[2], PART.iptokp[23]);
    EXPECT_EQ(d.nuproj, 0);
    // Charge and baryon number equal the products' sums less the proton's: 1 + 0 - 1 = 0 and 0 - 1
    // = -1.
    EXPECT_EQ(PART.ich[30], 0);
    EXPECT_EQ(PART.ibar[30], -1);
    EXPECT_EQ(PART.am[30], 0.0);
    EXPECT_EQ(QQUARK.mquark(1, 30), 7);
    EXPECT_EQ(RESNUC.ichtar, 1);
    EXPECT_EQ(imat, kHydrogen);
    ncdcyr();
    EXPECT_EQ(PART.am[30], am);
    EXPECT_EQ(PART.ich[30], ich);
    EXPECT_EQ(PART.ibar[30], ibar);
    EXPECT_EQ(QQUARK.mquark(1, 30), q1);
    EXPECT_EQ(QQUARK.iqechr[7], 0);
  }
}

// A strange meson among the products: flavour 7 carries the strangeness
// of its representative kaon.
TEST_F(BoundDecay, FlavourSevenCarriesTheProducts) {
  int ij = 0, imat = kOxygen;
  ncdcyi(ij, kP + 36 * kD4 + 6 * kD3, imat);  // p -> K*+(892) anti-nu_e
  EXPECT_EQ(NDNICM.kncdcs[1], 36);
  EXPECT_EQ(QQUARK.iqschr[7], 1);
  EXPECT_EQ(QQUARK.iqechr[7], 3);  // u and anti-s: charge +1 in thirds
  EXPECT_EQ(QQUARK.iqbchr[7], 0);
  EXPECT_EQ(RESNUC.ichtar, 8);
  ncdcyr();
  EXPECT_EQ(QQUARK.iqschr[7], 0);
}

TEST_F(BoundDecay, RefusedRequests) {
  struct Case {
    const char* what;
    int code, mat;
    const char* reason;
  };
  const Case cases[] = {
      {"neutron into e+ pi0", 2 * kP + 4 * kD4 + 23 * kD3, kOxygen, "STOP:NCDCYI-ICH"},
      {"a baryon resonance", kP + 48 * kD4, kOxygen, "STOP:NCDCYI-BARYON-RESONANCE"},
      {"leading digit 3", 3 * kP, kOxygen, "NCDCYI-NDNITR"},
      {"neutron decay in hydrogen-1", 2 * kP + 23 * kD4 + 5 * kD3, kScratch, "NCDCYI_8000"},
      {"below the decay codes", kP - 1, kOxygen, "STOP:NCDCYI-UNKNOWN-CODING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(refusal(c.code, c.mat), c.reason);
  }
  // Closed before reading so that the whole log is in the file; TearDown opens the unit again.
  unit_close(11);
  EXPECT_NE(zqtest::slurp("fort.11").find(" ???? Ncdcyi: unknown coding ! ????"), std::string::npos);
}

// A single isotope is chosen whatever the draw; in a compound imat ends as
// the last constituent, and the neutron decay never picks hydrogen-1.
TEST_F(BoundDecay, TargetChoice) {
  // Draws near both ends of the unit interval must lead to the same isotope.
  for (const double xi : {0.0, 0.999}) {
    const double s[] = {xi};
    zqrndm_script(s);
    int ij = 0, imat = kScratch;
    ncdcyi(ij, kP + 4 * kD4 + 23 * kD3, imat);
    ncdcyr();
    EXPECT_EQ(RESNUC.ibtar, 1);
    EXPECT_EQ(NCSFTA.icriso[2], 1);
  }
  // The draws are not scripted here, hence the repetition.
  for (int k = 0; k < 50; ++k) {
    int ij = 0, imat = kWater;
    ncdcyi(ij, 2 * kP + 23 * kD4 + 5 * kD3, imat);
    ncdcyr();
    EXPECT_EQ(imat, kOxygen);
    // Only Z = 1 together with A = 1 is excluded: deuterium also has Z = 1, but holds a neutron
    // that can decay.
    EXPECT_FALSE(RESNUC.ichtar == 1 && RESNUC.ibtar == 1);
  }
}

TEST(ZqcascNcdcy, ProtonDecayInHydrogen) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_test_driver(dir.path(), ZQORA_ZQCASC, {"--ncdcy", "340375000", "--material", "HYDROGEN"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = zqtest::values_of(r.out);
  const std::vector<std::string> names = {"nucleon",   "products",           "product_1",          "product_2",
                                          "placeholder_charge", "placeholder_baryon", "target_A", "target_Z",
                                          "restored"};
  const auto lines = zqtest::lines_of(r.out);
  // The loop below indexes lines by position, so a wrong count has to end the test here.
  ASSERT_EQ(lines.size(), names.size()) << r.out;
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), names[i]);
  EXPECT_EQ(v["nucleon"], 1);
  EXPECT_EQ(v["products"], 2);
  EXPECT_EQ(v["product_1"], PART.iptokp[4]);
  EXPECT_EQ(v["product_2"], PART.iptokp[23]);
  EXPECT_EQ(v["placeholder_charge"], 0);
  EXPECT_EQ(v["placeholder_baryon"], -1);
  // The mass number is checked only by its line name above, since hydrogen has more than one
  // isotope.
  EXPECT_EQ(v["target_Z"], 1);
  EXPECT_EQ(v["restored"], 1);
  // 652875000 is 2 * kP + 4 * kD4 + 23 * kD3, the neutron into e+ pi0 refused above; as a program
  // the abort shows as exit status 1 with the reason on standard output.
  const auto n = zqtest::run_test_driver(dir.path(), ZQORA_ZQCASC, {"--ncdcy", "652875000", "--material", "HYDROGEN"});
  EXPECT_EQ(n.status, 1);
  EXPECT_NE(n.out.find("STOP:NCDCYI-ICH"), std::string::npos) << n.out;
}

}  // namespace
}  // namespace zqora
