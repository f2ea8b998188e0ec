// Yield estimators of interactions fed by the colliding-beam source: the
// beam-1 projectile and the products of each collision are scored, and the
// estimators normalised to the interaction cross section get the source's
// reaction cross section.
#include <cmath>

#include "estim_fixture.h"
#include "input/paprop.h"
#include "records/beamcm.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/sourcm.h"
#include "records/trackr.h"
#include "records/usryl.h"
#include "records/zqxstk.h"
#include "run/ppsour.h"
#include "run/run.h"
#include "scoring/usrscy.h"
#include "support/event_models.h"

namespace zqtest {
namespace {

using namespace zqora;

class SourceYields : public EstimTest {
 protected:
  void SetUp() override {
    EstimTest::SetUp();
    prepare_chain_models();
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
    BEAMCM = Beamcm{};
    SOURCM = Sourcm{};
    CHSOCM = Chsocm{};
    RESNUC = Resnuc{};
    TRACKR.ktrack = 0;
    special_source() = SpecialSource{};
    // The collisions of these tests are not diffractive: the products are
    // the pair of the quasi-elastic stand-in.
    PAREVT = Parevt{};
    for (int k = 1; k <= 64; ++k) PAREVT.ldiffr[k] = false;
  }
  double total(int n) {
    double s = 0;
    for (int i = 1; i <= USRYL.neylbn[n]; ++i) s += BLNKCM.gmstor(USRYL.kbusyl[n] + i);
    return s;
  }
};

TEST_F(SourceYields, ProjectileAndProductsOfEachCollision) {
  usryld(W(1401, -101), "projectile");  // regions left out: interactions
  usryld(W(100, 0, 10, 3.2, 0, 3), "&");
  usryld(W(1401, 1), "secondary");
  usryld(W(100, 0, 10, 3.2, 0, 1), "&");
  usyset();
  ASSERT_TRUE(USRYL.lscuyl);
  CHSOCM.sdusou = "CROSSSYM";
  SOURCM.whasou[1] = 20.0;
  int protons = 0;
  for (int i = 0; i < 3; ++i) {
    ZQXSTK.npzqxa = 0;
    int nomore = 1;
    ppsour(nomore);
    for (int j = 1; j <= ZQXSTK.npzqxa; ++j) protons += ZQXSTK.ilozqx[j] == 1;
  }
  // Three projectiles of weight 1 and the protons of each collision.
  EXPECT_DOUBLE_EQ(total(1), 3.0);
  EXPECT_DOUBLE_EQ(total(2), protons);
  // Scoring code 1 is normalised to the interaction cross section (that of
  // the generator, mb); code 3 keeps its own.
  EXPECT_EQ(USRYL.sgusyl[1], 1.0);
  EXPECT_GT(USRYL.sgusyl[2], 20.0);
  EXPECT_LT(USRYL.sgusyl[2], 60.0);
}

}  // namespace
}  // namespace zqtest
