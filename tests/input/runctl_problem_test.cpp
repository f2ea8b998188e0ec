// A whole problem definition through the readers, in the order the card
// passes give them, then START: the compounds are built, the regions get
// their materials and the run limits are set.
#include <cmath>

#include "input/asgcards.h"
#include "input/beamcards.h"
#include "input/cmpcrd.h"
#include "input/matcards.h"
#include "input/paprop.h"
#include "input/startstop.h"
#include "input/thrcards.h"
#include "records/comput.h"
#include "records/fluoxr.h"
#include "runctl_helpers.h"
#include "support/datadir.h"
#include "runtime/system.h"

namespace zqtest {
namespace {

using namespace zqora;

class Problem : public RunctlTest {};

TEST_F(Problem, WaterTargetInIronBox) {
  COMPUT = Comput{};
  use_data_directory();
  reset_cpu_accounting();
  // The particle table as the start-up derives it: the stopping-power
  // tables at START need every charged particle's mass.
  compute_discard_energies();
  derive_paprop();
  // The mean K edges of the scattering set-up weighted by atom fraction,
  // as the start-up's defaults ask.
  FLUOXR.lnwpex = true;
  ZQXMAT.nregs = ZQXMAT.nregcg = 3;

  CardIo beam = card({-0.1, 0, 0, 0, 0, 0}, "PROTON");  // pass 1
  beacrd(beam);
  CardIo water = card({0, 0, 1.0, 0, 0, 0}, "WATER");  // pass 2
  matcrd(water);
  CardIo steam = card({0, 0, 6e-4, 0, 0, 0}, "STEAM");
  matcrd(steam);
  CardIo hw = card({2, 3, 1, 8, 0, 0}, "WATER");  // pass 3
  cmpcrd(hw);
  CardIo st = card({1, 26, 0, 0, 0, 0}, "STEAM");  // steam: a compound of water
  cmpcrd(st);
  ASSERT_FALSE(hw.lexit || st.lexit);
  CardIo a1 = card({1, 1, 0, 0, 0, 0});  // pass 4: region 1 black hole
  asmcrd(a1);
  CardIo a2 = card({11, 2, 0, 0, 0, 0});
  asmcrd(a2);
  CardIo a3 = card({26, 3, 0, 0, 0, 2});
  asmcrd(a3);
  CardIo dis = card({-5});
  discrd(dis);

  StartState s;
  s.lseedi = true;
  ASSERT_TRUE(zqoram_start(card({100, 0, 0, 0, 0, 0}).what, s));

  EXPECT_EQ(ZQXMAT.nmat, 27);
  EXPECT_EQ(DPDXCM.gaspfl[27], 1.0);  // a thin new material is a gas
  EXPECT_EQ(ZQXMAT.icomp[26], 1);
  EXPECT_EQ(ZQXMAT.icomp[27], 3);
  EXPECT_NEAR(ZQXCMP.sumacn[3], 2.0 / 3.0, 1e-12);  // steam keeps water's atom fractions
  EXPECT_NEAR(ZQXCMP.contnt[4], 6e-4 * 15.9994 / (2 * 1.00794 + 15.9994), 1e-15);
  EXPECT_EQ(ZQXMAT.medzqx(3, 1), 26);
  EXPECT_EQ(ZQXMAT.medzqx(3, 2), 2);
  EXPECT_EQ(ZQXMAT.medzqx(2, 2), 11);
  EXPECT_EQ(PAPROP.ijdisc[5], 0);
  EXPECT_NEAR(BEAMCM.pbeam, std::sqrt(0.1 * (0.1 + 2 * PAPROP.am[1])), 1e-15);
  EXPECT_EQ(CASLIM.ncases, 100);
  EXPECT_TRUE(GENFLG.levpgn);
  EXPECT_TRUE(has_line(11, " All cases handled by Feeder."));
}

}  // namespace
}  // namespace zqtest
