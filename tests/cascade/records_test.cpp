// The load values of the nuclear records against their lists.
#include <gtest/gtest.h>

#include <vector>

#include "records/chnglb.h"
#include "records/clsccm.h"
#include "records/cmkbsg.h"
#include "records/cmpisg.h"
#include "records/currpt.h"
#include "records/frbkcm.h"
#include "records/incpot.h"
#include "records/ncdnvp.h"
#include "records/nucflg.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/pntrsn.h"

namespace zqtest {
namespace {

using namespace zqora;

// The sub-shell closures are the running sums of the level groups, and the
// level energies repeat each group's energy over its count.
template <std::size_t G>
void expect_closures(const LevelGroup (&groups)[G], int kind, const std::vector<int>& listed, double (*energy)(int)) {
  static const Nuclev l{};
  // The fatal check leaves this helper before a short list could be read past its end. It returns
  // only from the helper, so the calling test goes on to its next check.
  ASSERT_EQ(G, listed.size());
  int sum = 0;
  for (std::size_t s = 0; s < G; ++s) {
    // Before the addition, sum is the last level of the groups already passed. With closures 2 and
    // 6 the second group covers levels 3 to 6, and each of them must carry that group's energy.
    for (int i = 1; i <= groups[s].count; ++i) EXPECT_EQ(energy(sum + i), groups[s].energy);
    sum += groups[s].count;
    EXPECT_EQ(sum, listed[s]);
    for (int ipt = 1; ipt <= 2; ++ipt) EXPECT_EQ(l.mgssnc(static_cast<int>(s) + 1, kind, ipt), listed[s]);
  }
  EXPECT_EQ(l.nsbshl(kind, 2), static_cast<int>(G));
}

TEST(NuclearRecords, LevelEnergiesAndSubShellClosures) {
  // Static storage lets the lambdas below read l without a capture; a capturing lambda would not
  // convert to the plain function pointer that expect_closures takes.
  static const Nuclev l{};
  expect_closures(kProtonLevelGroups, 1,
                  {2, 6, 8, 14, 16, 20, 28, 32, 38, 40, 50, 58, 64, 76, 80, 82, 92, 106, 114},
                  [](int n) { return l.enplvl[n]; });
  expect_closures(kNeutronLevelGroups, 2,
                  {2, 6, 8, 14, 16, 20, 28, 32, 38, 40, 50, 56, 64, 66, 70, 82, 90, 100, 114, 118, 124, 126, 136,
                   152, 164},
                  [](int n) { return l.ennlvl[n]; });
  Nuclev n{};
  EXPECT_EQ(n.mgsspr(19), 114);
  EXPECT_EQ(n.mgssne(25), 164);
  EXPECT_EQ(n.magnum[7], 126);
  EXPECT_EQ(n.inuclv[2], 1);
  EXPECT_TRUE(n.lclvsl[1] && n.lrlvsl[2]);
  EXPECT_FALSE(n.lflvsl[1] || n.leqsbl[2]);
}

TEST(NuclearRecords, ChannelTablesAndWindows) {
  const Clsccm c{};
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.pclscn(i, -3), 0.26);
  EXPECT_EQ(c.pclscn(1, -6), 0.37);
  EXPECT_EQ(c.rclscn(3, -4), 8.0);
  EXPECT_EQ(c.rclscn(1, -3), 10.0);
  EXPECT_EQ(c.bnclmx[-3], 8.0);
  const Cmpisg p{};
  // brd3ou by Delta charge -1, 0, 1, 2, each a group of four.
  const double brd3ou[4][4] = {{1.0 / 8, 5.0 / 16, 5.0 / 16, 0},
                               {1.0 / 8, 13.0 / 48, 13.0 / 48, 1.0 / 12},
                               {1.0 / 12, 13.0 / 48, 13.0 / 48, 1.0 / 8},
                               {0, 5.0 / 16, 5.0 / 16, 1.0 / 8}};
  // Charge q selects row q + 1, and i runs fastest within a row: q = 0, i = 2, j = 1 reads column
  // 1, 13/48. Each row sums to 3/4.
  for (int q = -1; q <= 2; ++q)
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 2; ++i) EXPECT_DOUBLE_EQ(p.brd3ou(i, j, q), brd3ou[q + 1][(i - 1) + 2 * (j - 1)]);
  // ipirea(reaction, nucleon, pion): pi- on a proton exchanges its charge in channel 3.
  EXPECT_EQ(p.ipirea(1, 1, 3), 1);
  // Zero means no second reaction: pi+ on a proton has total charge 2, which a neutral pion and a
  // nucleon cannot carry.
  EXPECT_EQ(p.ipirea(2, 1, 3), 0);
  EXPECT_EQ(p.ipirea(2, 1, 4), 3);
  EXPECT_EQ(p.ipirea(1, 2, 4), 6);
  EXPECT_EQ(p.ipirea(2, 2, 5), 10);
  EXPECT_EQ(p.rhpicr(5, 2), 1.0);
  const Cmkbsg k{};
  EXPECT_EQ(k.kbnout(1, 1, 1, 1), 16);
  EXPECT_EQ(k.kbnout(2, 6, 1, 1), 22);
  // This call and the next differ only in the last index, 0 against 16, so an accessor that
  // ignored that index would fail here.
  EXPECT_EQ(k.kbnout(1, 2, 2, 1), 0);
  EXPECT_EQ(k.kbnout(1, 2, 2, 2), 16);
  EXPECT_EQ(k.kbnout(2, 4, 1, 2), 20);
}

TEST(NuclearRecords, OptionsAndConstants) {
  const Currpt c{};
  EXPECT_EQ(c.iptcur, 2);
  EXPECT_EQ(c.ibcur, -1);
  EXPECT_EQ(c.ichcur, -1);
  const Incpot i{};
  EXPECT_EQ(i.iflgft, -695);
  // The value still fits a signed 32-bit integer, whose maximum is 2147483647.
  EXPECT_EQ(i.iinvar, 2006000000);
  EXPECT_TRUE(i.lexpln(2, 1) && !i.lexpif(1, 2) && !i.lexpkf(2, 2));
  EXPECT_TRUE(i.lrhfl3[1] && i.lshmdl[2] && i.lunrnf && i.labvpr);
  const Nucpot p{};
  EXPECT_EQ(p.vpemax(2, 1), 0.16);
  EXPECT_EQ(p.etmrad(1, 2), -0.02);
  EXPECT_EQ(p.folrms[3], 1.3125);
  // The comparison is exact, so a computed square root of 2 would fail against this rounded
  // constant.
  EXPECT_EQ(p.funrnf, 1.414);
  EXPECT_EQ(Nucsft{}.cparvp(2, 1), 1.34);
  EXPECT_EQ(Ncdnvp{}.pcvpsf[2], 2.0 / 3);
  const Nucflg f{};
  EXPECT_EQ(f.iftflg, -305310000);
  EXPECT_TRUE(f.lpreeq && f.lpnrho[1] && f.lpnrho[2]);
  // unsrsn puts the same -10000 back into a slot it releases, so the load value stands for a slot
  // holding no transport code.
  EXPECT_EQ(Pntrsn{}.kpprsv[2], -10000);
  static const Chnglb g{};
  EXPECT_EQ(g.issmnm, 2001);
  EXPECT_EQ(Frbkcm{}.nbufbk, 500);
}

}  // namespace
}  // namespace zqtest
