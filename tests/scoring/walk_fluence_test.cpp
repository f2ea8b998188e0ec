// Track-length and collision fluence scoring into the USRTRACK/USRCOLL
// accumulators, and the scoring filters they use.
#include <cmath>

#include "estim_fixture.h"
#include "records/fheavy.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "scoring/filters.h"
#include "scoring/trkwalk.h"
#include "scoring/usrsct.h"

namespace zqtest {
namespace {

using namespace zqora;

struct Fluence : EstimTest {
  void SetUp() override {
    EstimTest::SetUp();
    TRACKR = Trackr{};
    RDCYCM.lrddcy = false;
    RDCYCM.lardcy = false;
  }
  double slot(int n, int k) { return BLNKCM.gmstor(USRTC.kbustc[n] + k); }
};

// The sum over bins of value times bin width is the track length over
// volume and primary weight, for linear and logarithmic binnings.
TEST_F(Fluence, SumOverBinsIsLengthOverVolumePerPrimaryWeight) {
  usrtrk(W(1, 8, -24, 3, 2.0, 5), "lin");
  usrtrk(W(10, 0), "&");
  usrtrk(W(-1, 8, -24, 3, 2.0, 6), "log");
  usrtrk(W(10, 0.001), "&");
  utcset();
  // A 4 cm thick slab crossed straight by a 3 GeV neutron of weight 1.5,
  // the segment scored in three cells of a Cartesian mesh.
  struct Sink : MeshSink {
    void add(long, double amount) override { usrsct(8, 0, 0, 0, 3, amount, 0, 2, 3.0); }
  } sink;
  const MeshAxes mesh = {{-1, -1, 0}, {1, 1, 4}, {2, 2, 1.5}, {1, 1, 3}, 1};
  const double p0[3] = {0, 0, -1}, p1[3] = {0, 0, 5};
  walk_cartesian(mesh, p0, p1, 1.5 * 6.0, sink);
  SUMCOU.weipri = 2.0;
  utcend();
  double lin = 0, lg = 0;
  for (int i = 0; i < 5; ++i) lin += slot(1, i) * 2.0;
  const double ratio = std::pow(10.0, 4.0 / 6.0);
  for (int i = 0; i < 6; ++i) lg += slot(2, i) * 0.001 * (std::pow(ratio, i + 1) - std::pow(ratio, i));
  const double expected = 1.5 * 4.0 / (2.0 * 2.0);
  EXPECT_NEAR(lin, expected, 1e-14);
  EXPECT_NEAR(lg, expected, 1e-13);
  EXPECT_NEAR(slot(1, 1), expected / 2.0, 1e-14);  // 3 GeV lies in the bin 2..4
  EXPECT_EQ(SCOHLP.iscrng, 0);
  EXPECT_EQ(SCOHLP.jscrng, 0);
}

TEST_F(Fluence, SelectionAndBinning) {
  usrtrk(W(1, 8, -24, 3, 1.0, 5), "neutron");  // 1
  usrtrk(W(10, 0), "&");
  usrtrk(W(1, 208, -24, -1, 1.0, 5), "energy");  // 2: every region, energy fluence
  usrtrk(W(10, 0), "&");
  usrtrk(W(1, -2, -24, 3, 1.0, 5), "ions");  // 3
  usrtrk(W(10, 0), "&");
  usrcll(W(1, 201, -24, 3, 1.0, 5), "coll");  // 4
  usrcll(W(10, 0), "&");
  utcset();
  usrsct(8, 0, 0, 0, 3, 1.0, 0, 2, 0.0);    // bin 0 at the lower limit
  usrsct(8, 0, 0, 0, 3, 2.0, 0, 2, 10.0);   // upper limit: last bin
  usrsct(8, 0, 0, 0, 3, 4.0, 0, 2, 10.5);   // above: nothing
  usrsct(8, 0, 0, 0, 4, 8.0, 0, 2, 5.0);    // other region: only "energy"
  usrsct(1, 0, 0, 0, 3, 16.0, 0, 2, 5.0);   // proton: "energy" only
  usrsct(-10, 0, 0, 0, 3, 32.0, 0, 2, 5.0); // heavy fragment: "ions" and "energy"
  usrscc(13, 0, 0, 0, 3, 64.0, 0, 2, 5.0);  // a collision: only the collision estimator
  EXPECT_EQ(slot(1, 0), 1.0);
  EXPECT_EQ(slot(1, 4), 2.0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(slot(1, i), 0.0);
  EXPECT_EQ(slot(2, 2), (8.0 + 16.0 + 32.0) * 5.0);
  EXPECT_EQ(slot(2, 0), 0.0);
  EXPECT_EQ(slot(2, 4), 2.0 * 10.0);
  EXPECT_EQ(slot(3, 2), 32.0);
  EXPECT_EQ(slot(4, 2), 64.0);
}

TEST_F(Fluence, LowEnergyNeutronGroups) {
  THRSCM.llownt = true;
  usrtrk(W(1, 8, -24, 3, 1.0, 5), "n");
  usrtrk(W(10, 0), "&");
  utcset();
  ASSERT_TRUE(USRTC.llnutc[1]);
  const int ng = USRTC.igmutc[1];
  ASSERT_GT(ng, 2);
  TRACKR.ktrack = 2;
  usrsct(8, 0, 0, 0, 3, 1.5, 0, 2, 1e-9);
  EXPECT_EQ(slot(1, 5 + 1), 1.5);
  TRACKR.ktrack = ng + 1;
  usrsct(8, 0, 0, 0, 3, 1.5, 0, 2, 1e-12);
  double total = 0;
  for (int k = 0; k < 5 + ng; ++k) total += slot(1, k);
  EXPECT_EQ(total, 1.5);
}

TEST(Filters, MembershipAuxscoreAndCoolingTime) {
  TRACKR = Trackr{};
  EXPECT_TRUE(ltrue(-10, 2));   // a fragment is charged
  EXPECT_TRUE(ltrue(8, 6));     // neutron is a nucleon
  EXPECT_FALSE(ltrue(7, 2));
  EXPECT_FALSE(ltrue(65, 1));
  EXPECT_TRUE(lemtru(7) && lemtru(3) && lemtru(4) && !lemtru(1));
  EXPECT_TRUE(lauxid(-10, 1, -2));
  EXPECT_TRUE(lauxid(-10, 1, 202));
  EXPECT_FALSE(lauxid(-10, 1, 1));
  EXPECT_TRUE(lauxid(5, 3, 0));
  EXPECT_TRUE(lauxid(1, 1, 210));
  EXPECT_FALSE(lauxid(1, 2, 210));
  TRACKR.jtrack = 1;
  EXPECT_TRUE(lauxid(208, 1, 206));
  EXPECT_TRUE(lauxid(208, 1, 1));
  TRACKR.jtrack = 0;
  EXPECT_FALSE(lauxid(208, 1, 206));
  // Isotope filters on a fragment with charge 26 and mass 56.
  FHEAVY.icheav[20] = 26;
  FHEAVY.ibheav[20] = 56;
  FHEAVY.imheav[20] = 0;
  EXPECT_TRUE(lauxid(-20, 1, -5602600));
  EXPECT_TRUE(lauxid(-20, 1, -905602600));
  EXPECT_TRUE(lauxid(-20, 1, -5600000));
  EXPECT_FALSE(lauxid(-20, 1, -5602500));
  FHEAVY.imheav[20] = 1;
  EXPECT_FALSE(lauxid(-20, 1, -905602600));
  EXPECT_TRUE(lauxid(-20, 1, -105602600));
  FHEAVY = Fheavy{};
  // Cooling times.
  RDCYCM.lrddcy = true;
  RDCYCM.lardcy = false;
  RDCYCM.werdcy[3] = 0.25;
  double w = 2.0;
  EXPECT_TRUE(ldcyok(3, w));
  EXPECT_EQ(w, 0.5);
  EXPECT_FALSE(ldcyok(0, w));
  RDCYCM.lrddcy = false;
  EXPECT_FALSE(ldcyok(3, w));
  EXPECT_EQ(w, 0.5);
  EXPECT_TRUE(ldcyok(0, w) && ldcyok(-1, w));
  RDCYCM.lrddcy = true;
  RDCYCM.lardcy = true;
  EXPECT_TRUE(ldcyok(-1, w));
  EXPECT_FALSE(ldcyok(0, w));
  RDCYCM = Rdcycm{};
}

}  // namespace
}  // namespace zqtest
