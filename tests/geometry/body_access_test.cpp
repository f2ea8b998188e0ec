// Run-time body setting and the per-line cache of the intersections:
// rstbdy invalidates the moved body alone, setbdy every body; parameters are
// stored in the form the geometry reader gives them; wrong calls end the run
// with their messages. Also the cache's own checks, the unknown body type
// and transformed bodies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "body_builder.h"
#include "geometry/bodies.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "support/capture.h"

namespace {

using zqtest::Bodies;
using zqtest::intersect;

const zqtest::V3 kAlongX = {1, 0, 0};

class BodyAccess : public ::testing::Test {
 protected:
  zqtest::FpTraps traps;
  Bodies bodies;
};

TEST_F(BodyAccess, RstbdyRecomputesTheMovedBodyAloneSetbdyAll) {
  const int box = bodies.add("RPP", {0, 1, -1, 1, -1, 1});
  const int sph = bodies.add("SPH", {5, 0, 0, 1});
  bodies.place();
  const zqtest::V3 x = {-10, 0, 0};
  ASSERT_EQ(intersect(box, x, kAlongX).rin, 10);
  ASSERT_EQ(intersect(sph, x, kAlongX, 0.0, true, false).rin, 14);
  const int kloop = zqora::PAREM.kloop;

  // Move the sphere's centre behind the cache's back: an answer that still
  // says 14 comes from the cache.
  Bodies::param(sph, 1) = 6;
  const double moved[6] = {2, 3, -1, 1, -1, 1};
  zqora::rstbdy(box, 9, moved, 6);
  EXPECT_EQ(zqora::PAREM.kloop, kloop);
  EXPECT_EQ(intersect(box, x, kAlongX, 0.0, true, false).rin, 12);  // recomputed
  EXPECT_EQ(intersect(sph, x, kAlongX, 0.0, true, false).rin, 14);  // cached

  const double back[6] = {0, 1, -1, 1, -1, 1};
  zqora::setbdy(box, 9, back, 6);
  EXPECT_EQ(zqora::PAREM.kloop, kloop + 2);
  EXPECT_EQ(intersect(box, x, kAlongX, 0.0, true, false).rin, 10);
  EXPECT_EQ(intersect(sph, x, kAlongX, 0.0, true, false).rin, 15);  // recomputed too

  // The moved body's cache is reset so that no line can match it.
  zqora::rstbdy(box, 9, moved, 6);
  EXPECT_EQ(Bodies::word(box, 2), zqora::PAREM.kloop - 4);
  EXPECT_EQ(Bodies::word(box, 4), -1000);
  EXPECT_EQ(Bodies::word(box, 5), 1000);
}

TEST_F(BodyAccess, ParametersAreStoredAsTheReaderStoresThem) {
  // Each body placed as read, and a twin that is moved to the same values.
  struct Row {
    const char* code;
    int itype;
    std::vector<double> par;
  };
  const Row rows[] = {
      {"SPH", 2, {1, 2, 3, 4}},
      {"TRC", 5, {0, 0, 0, 0, 0, 10, 4, 2}},
      {"REC", 4, {0, 0, 0, 0, 0, 10, 3, 0, 0, 0, 2, 0}},
      {"ELL", 6, {-3, 0, 0, 3, 0, 0, 10}},
      {"BOX", 7, {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}},
      {"RPP", 9, {-1, 1, -2, 2, -3, 3}},
      {"ZCC", 10, {1, 2, 3}},
      {"ZEC", 11, {1, 2, 1, 3}},
      {"YCC", 18, {-1, 0.5, 2}},
      {"XEC", 17, {0, 1, 4, 0.5}},
      {"XZP", 13, {2.5}},
      {"PLA", 15, {0, 0, 2, 0, 0, 5}},
      {"QUA", 20, {1, 1, 1, 0, 0, 0, 0, 0, 0, -4}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    Bodies pair;
    const int read = pair.add(r.code, r.par);
    std::vector<double> other(r.par.size(), 0.5);
    if (std::string(r.code) == "XZP") other = {7};
    const int moved = pair.add(r.code, other);
    pair.place();
    zqora::setbdy(moved, r.itype, r.par.data(), static_cast<int>(r.par.size()));
    const int n = std::max<int>(6, static_cast<int>(r.par.size()));
    for (int i = 1; i <= n; ++i) EXPECT_EQ(Bodies::param(moved, i), Bodies::param(read, i)) << "word " << i;
  }
}

TEST_F(BodyAccess, MovingAnRccLeavesTheNextBodyAlone) {
  const int rcc = bodies.add("RCC", {0, 0, 0, 0, 0, 10, 2});
  const int next = bodies.add("SPH", {0, 0, 0, 1});
  bodies.place();
  const double name_before = Bodies::param(next, -3);  // the next body's name
  const double par[7] = {0, 0, 0, 0, 0, 5, 1};
  zqora::setbdy(rcc, 3, par, 7);
  EXPECT_EQ(std::memcmp(&Bodies::param(next, -3), &name_before, 8), 0);
  EXPECT_EQ(Bodies::param(rcc, 7), 1);
  EXPECT_EQ(intersect(rcc, {-5, 0, 2}, kAlongX).rout, 6);
}

TEST_F(BodyAccess, ANonUnitPlaneNormalIsNormalised) {
  const int pla = bodies.add("PLA", {1, 0, 0, 0, 0, 0});
  bodies.place();
  const double par[6] = {0, 3, 4, 1, 2, 3};
  zqora::setbdy(pla, 15, par, 6);
  EXPECT_DOUBLE_EQ(Bodies::param(pla, 1), 0.0);
  EXPECT_DOUBLE_EQ(Bodies::param(pla, 2), 0.6);
  EXPECT_DOUBLE_EQ(Bodies::param(pla, 3), 0.8);
  EXPECT_DOUBLE_EQ(Bodies::param(pla, 4), -(0.6 * 2 + 0.8 * 3));
}

TEST_F(BodyAccess, WrongCallsEndTheRunWithTheirMessages) {
  const int sph = bodies.add("SPH", {0, 0, 0, 1});
  const int arb = bodies.add("ARB", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1,
                                     1234, 5678, 1265, 4378, 1584, 2376});
  bodies.place();
  const double four[5] = {1, 2, 3, 4, 5};
  {
    zqtest::Capture cap;
    zqtest::expect_abort([&] { zqora::setbdy(sph, 2, four, 5); }, "SETBDY",
                         " STOP:SETBDY-INCONSISTENT-NUMBER-OF-BODY-PARAMETERS");
    EXPECT_NE(cap.out().find("1\n *** RUN TIME BODY SETTING: INCONSISTENT # OF PARAMETERS    5 FOR BODY TYPE    2"
                             " RUN STOPPED ***\n"),
              std::string::npos)
        << cap.out();
  }
  {
    zqtest::Capture cap;
    const double box[6] = {0, 1, 0, 1, 0, 1};
    zqtest::expect_abort(
        [&] { zqora::accbdy(sph, 9, box, 6, zqora::geometry_ma(), zqora::geometry_fpd()); }, "ACCBDY",
        " STOP:ACCBDY-JTYPE-NE-ITYPE");
    EXPECT_NE(cap.out().find(" *** RUN TIME MOVE: BODY TYPE MISMATCH    2    9 RUN STOPPED ***"), std::string::npos)
        << cap.out();
    EXPECT_EQ(Bodies::param(sph, 4), 1);  // nothing changed
  }
  {
    zqtest::Capture cap;
    std::vector<double> par(30, 0.0);
    try {
      zqora::setbdy(arb, 1, par.data(), 30);
      ADD_FAILURE() << "no stop";
    } catch (const zqora::RunAborted&) {
      ADD_FAILURE() << "an abort, not a stop";
    } catch (const zqora::RunStopped& e) {
      EXPECT_EQ(e.text(), " STOP:ACCBDY-NON-MOVABLE-BODY-TYPE");
    }
    EXPECT_NE(cap.out().find(" *** RUN-TIME ATTEMPT TO MOVE A NON MOVABLE  BODY TYPE    1 RUN STOPPED ***"),
              std::string::npos)
        << cap.out();
    EXPECT_NE(Bodies::param(arb, 26), 0.0);  // the faces are still there
  }
}

TEST_F(BodyAccess, AnUnknownBodyTypeAborts) {
  const int b = bodies.add("SPH", {0, 0, 0, 1});
  bodies.place();
  Bodies::word(b, 3) = 16;
  zqora::PAREM.ir = 7;
  zqtest::Capture cap;
  zqtest::expect_abort([&] { intersect(b, {0, 0, 0}, kAlongX); }, "ZQXAGG", "UNKNOWN BODY TYPE");
  EXPECT_NE(cap.out().find(" IN ZQXAGG ITYPE=   16     IR=    7     NBO=    1"), std::string::npos) << cap.out();
}

TEST_F(BodyAccess, AnInvertedCacheOfAConvexBodyAborts) {
  const int b = bodies.add("SPH", {0, 0, 0, 1});
  bodies.place();
  intersect(b, {-5, 0, 0}, kAlongX);
  // The tracker may overwrite cached distances; an inverted pair beyond the
  // snapping tolerance cannot be a convex body's.
  const std::int32_t k = Bodies::word(b, 7);
  zqora::geometry_fpd()[k] = 7;
  zqora::geometry_fpd()[k + 1] = 5;
  zqtest::expect_abort([&] { intersect(b, {-5, 0, 0}, kAlongX, 1.0, true, false); }, "ZQXAGG",
                       "CONCAVE-1!=QUA");
}

}  // namespace
