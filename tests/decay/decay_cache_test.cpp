// The decay-matrix cache: entries reserved at set-up in the blank work
// area, lookups that hit or miss, the eviction of the least used entry, and
// tables that come back exactly as they were stored.
#include <gtest/gtest.h>

#include <vector>

#include "raddecay_fixture.h"
#include "records/blnkcm.h"
#include "run/setup_services.h"

namespace {

using namespace zqora;
using namespace raddecaytest;

struct DecayCache : RadDecayTest {
  void TearDown() override {
    RadDecayTest::TearDown();
    restore_work_area();
  }
  // Activity mode with the profile and cooling times at START, the set-up
  // run on a work area of `words` words.
  void set_up(long words = 2000000) {
    blnk_reset(words);
    ADDRCM.kblnkl = 101;  // the tables set up before
    RDCYCM.ldordc = true;
    RDCYCM.lardcy = false;
    set_profile({{3600.0, 1e10}, {600.0, 0.0}, {86400.0, 5e9}});
    set_cooling({-600.0, 0.0, 3600.0, 86400.0});
    rddcyi();
  }
  // The decay event's use of the cache for one nuclide: true when the
  // tables had to be computed.
  static bool tables_of(int ia, int iz, int is = 0) {
    if (!ldcmtx(ia, iz, is)) return false;
    compute_and_store(ia, iz, is);
    return true;
  }
  static void forget_loaded() { reset_record(RDDGTR); }
};

// The tables of the nucleus loaded in RDDGTR, for four cooling times.
struct Tables {
  int n = 0;
  std::vector<int> a, z, s;
  std::vector<double> br, act;
  static Tables of_loaded(int n) {
    const Rddgtr& t = RDDGTR;
    Tables x;
    x.n = n;
    for (int nd = 1; nd <= n; ++nd) {
      x.a.push_back(t.iadgtr[nd]);
      x.z.push_back(t.izdgtr[nd]);
      x.s.push_back(t.isdgtr[nd]);
      x.br.push_back(t.brctot[nd]);
      for (int id = 1; id <= 4; ++id) x.act.push_back(t.actxbm(id, nd));
    }
    return x;
  }
};

TEST_F(DecayCache, SecondNuclideMissesFirstHitsAgain) {
  set_up();
  const Rddgxb& x = RDDGXB;
  ASSERT_EQ(x.mactxb, 50);
  EXPECT_TRUE(tables_of(90, 38));
  const Tables computed = Tables::of_loaded(RDDGTR.ndaugh);
  EXPECT_TRUE(tables_of(89, 38));
  EXPECT_EQ(x.nactxb, 2);
  forget_loaded();

  EXPECT_FALSE(tables_of(90, 38));
  EXPECT_EQ(x.wactxb[1], 2.0);
  EXPECT_EQ(x.wactxb[2], 1.0);
  const Rddgtr& t = RDDGTR;
  EXPECT_EQ(t.iacact, 90);
  EXPECT_EQ(t.izcact, 38);
  EXPECT_EQ(t.iscact, 0);
  ASSERT_EQ(t.ndcact, 2);
  const Tables loaded = Tables::of_loaded(t.ndcact);
  EXPECT_EQ(loaded.a, computed.a);
  EXPECT_EQ(loaded.z, computed.z);
  EXPECT_EQ(loaded.s, computed.s);
  EXPECT_EQ(loaded.br, computed.br);
  EXPECT_EQ(loaded.act, computed.act);
  EXPECT_GT(t.actxbm(4, 2), 0.0);
}

// Room for three entries only; once full, a miss evicts the smallest
// weight, the lowest index among equal ones, and the newcomer starts at
// the evicted weight plus 0.5.
TEST_F(DecayCache, FullCacheEvictsLeastUsed) {
  set_up(101 + 50 + 3 * 1210 + 20);
  const Rddgxb& x = RDDGXB;
  ASSERT_EQ(x.mactxb, 3);
  EXPECT_TRUE(tables_of(90, 38));  // entry 1
  EXPECT_TRUE(tables_of(89, 38));  // entry 2
  EXPECT_TRUE(tables_of(99, 43, 1));  // entry 3
  EXPECT_FALSE(tables_of(89, 38));
  EXPECT_FALSE(tables_of(99, 43, 1));
  EXPECT_TRUE(tables_of(90, 39));  // evicts entry 1 (weight 1)
  EXPECT_EQ(x.iactmn, 1);
  EXPECT_EQ(x.iiactx[1], 90 + 1000 * 39);
  EXPECT_EQ(x.wactxb[1], 1.5);
  EXPECT_FALSE(tables_of(90, 39));  // 2.5, 2, 2
  EXPECT_TRUE(tables_of(60, 27));   // entries 2 and 3 tie: 2 goes
  EXPECT_EQ(x.iactmn, 2);
  EXPECT_EQ(x.iiactx[2], 60 + 1000 * 27);
  EXPECT_EQ(x.wactxb[2], 2.5);
  EXPECT_EQ(x.iiactx[3], 99 + 1000 * 43 + 1000000);
  EXPECT_TRUE(tables_of(89, 38));  // gone
}

// A dropped daughter (-1, -1, -1) comes back as such, and a nuclide
// without daughters as none.
TEST_F(DecayCache, DroppedDaughterAndEmptyTablesRoundTrip) {
  set_up();
  Rddgtr& t = RDDGTR;
  ASSERT_TRUE(ldcmtx(90, 38, 0));
  t.ndaugh = 2;
  t.iadgtr[1] = 90, t.izdgtr[1] = 38, t.isdgtr[1] = 0;
  t.iadgtr[2] = t.izdgtr[2] = t.isdgtr[2] = -1;
  t.brctot[1] = 1.0, t.brctot[2] = 0.25;
  t.actxbm(4, 2) = 3.5;
  svdmtx(90, 38, 0);
  EXPECT_EQ(BLNKCM.nstor(RDDGXB.kactxb[1] + 220 * 4 + 220 + 2), -1001001);
  ASSERT_TRUE(ldcmtx(60, 27, 0));
  t.ndaugh = 0;
  svdmtx(60, 27, 0);
  forget_loaded();

  ASSERT_FALSE(ldcmtx(90, 38, 0));
  EXPECT_EQ(t.ndcact, 2);
  EXPECT_EQ(t.iadgtr[2], -1);
  EXPECT_EQ(t.izdgtr[2], -1);
  EXPECT_EQ(t.isdgtr[2], -1);
  EXPECT_EQ(t.brctot[2], 0.25);
  EXPECT_EQ(t.actxbm(4, 2), 3.5);
  t.ndcact = 9;
  ASSERT_FALSE(ldcmtx(60, 27, 0));
  EXPECT_EQ(t.ndcact, 0);
}

// Without reserved entries a store does nothing.
TEST_F(DecayCache, NoEntriesNoStore) {
  set_up(1000);
  ASSERT_LE(RDDGXB.mactxb, 0);
  EXPECT_TRUE(ldcmtx(90, 38, 0));
  RDDGTR.ndaugh = 1;
  svdmtx(90, 38, 0);
  EXPECT_EQ(RDDGXB.nactxb, 0);
  EXPECT_TRUE(ldcmtx(90, 38, 0));
}

}  // namespace
