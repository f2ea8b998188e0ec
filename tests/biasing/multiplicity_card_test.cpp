// The multiplicity factors of BIASING cards, through the permanent table of
// START, applied by the transport driver to the secondaries of an
// inelastic interaction in the region.
#include <cmath>

#include "biasing_fixture.h"
#include "input/paprop.h"
#include "records/genstk.h"
#include "records/zqxstk.h"
#include "runtime/random.h"
#include "transport/kaskad_state.h"

namespace zqtest {
namespace {

using namespace zqora;

class MultiplicityCard : public BiasingTest {};

TEST_F(MultiplicityCard, RegionFactorsSplitAndRouletteTheSecondaries) {
  bias(1, {1, 2.0, 1, 2});   // hadron multiplicity factor 2 in region 2
  bias(1, {1, 0.25, 1, 3});  // 0.25 in region 3
  blnset();
  derive_paprop();
  zq64in(11, 22, 0, 0);
  for (const auto& [region, loaded] : {std::pair{2, 12}, std::pair{3, -1}, std::pair{4, 6}}) {
    ZQXSTK.npzqxa = 0;
    KaskadState s;
    s.mreg = region;
    s.llo = 1;
    EVTFLG.linevt = true;
    Genstk& g = GENSTK;
    g.np0 = 0;
    g.np = 6;
    for (int n = 1; n <= 6; ++n) {
      g.kpart[n] = 8;
      g.tki[n] = 0.05 * n;
      g.plr[n] = std::sqrt(g.tki[n] * (g.tki[n] + 2 * PAPROP.am[8]));
      g.cxr[n] = g.cyr[n] = 0.0;
      g.czr[n] = 1.0;
      g.wei[n] = 1.0;
      g.agesec[n] = -1.0;
    }
    s.npsecn = 6;
    ASSERT_EQ(kaskad_load(s), KaskadNext::pop);
    if (loaded > 0) {
      EXPECT_EQ(ZQXSTK.npzqxa, loaded) << region;
      EXPECT_EQ(ZQXSTK.wtzqx[1], 6.0 / loaded) << region;
    } else {
      EXPECT_LT(ZQXSTK.npzqxa, 6) << region;
      EXPECT_EQ(entry("roulette", region), 0.25);
    }
  }
}

}  // namespace
}  // namespace zqtest
