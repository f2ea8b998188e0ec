// The accessors of the generator particle table: selectors, the conversion
// between transport and generator codes, the setters and the PDG maps.
#include <gtest/gtest.h>

#include "events/partbl.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {
namespace {

// Checks the particle table by calling its accessors and comparing the results with literal
// values, or with the global records PART and CHPART behind them. The same number can mean a
// transport or a generator code, so many cases ask for one entry from both sides. The setter test
// overwrites those globals, so they are reloaded around every test to keep changes from leaking
// into the next.
class Partbl : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // Default-constructed records carry the loaded table, so this is a reload and not a clearing to
  // zero: right after it rgpart(1, 1, false) gives 0.93827231.
  static void reset() {
    PART = Part{};
    CHPART = Chpart{};
  }
};

TEST_F(Partbl, IntegerSelectorsAndIndexConversion) {
  struct Case {
    int ip, n;
    bool lextid;
    int expected;
    const char* why;
  };
  const Case cases[] = {
      {13, 1, true, 1, "pi+ has the same number in both numberings"},
      {13, 1, false, 1, "pi+ has the same number in both numberings"},
      {40, 2, true, 1, "the low-energy neutron maps to the neutron"},
      {31, 1, true, -1, "transport 31 is the anti-sigma-minus, generator 99"},
      {31, 1, false, 0, "generator 31 is the neutral eta"},
      {116, 5, false, 395, "first D0 channel"},
      {47, 6, true, 455, "last D0 channel through the transport code"},
      {97, 12, false, 7, "XSI0: family of transport code 34"},
      {34, 12, true, 7, "the same family asked by transport code"},
      {1, 3, false, 8, "isospin partner of the proton"},
      {1, 4, false, 2, "conjugate of the proton"},
      {135, 7, true, 27, "selector 7 ignores lextid"},
      {135, 7, false, 27, "selector 7 ignores lextid"},
      {40, 8, false, 8, "selector 8 ignores lextid"},
      {94, 9, true, 94, "resonance-model index"},
      {95, 10, false, 0, "no generator code behind index 95 at load"},
  };
  for (const Case& c : cases) EXPECT_EQ(igpart(c.ip, c.n, c.lextid), c.expected) << c.why;
}

// Exact comparison of doubles works here because the values are expected back just as they were
// tabulated, with no arithmetic in between.
TEST_F(Partbl, RealAndNameSelectors) {
  EXPECT_EQ(rgpart(1, 1, false), 0.93827231);
  EXPECT_EQ(rgpart(40, 1, true), 0.93956563);
  EXPECT_EQ(rgpart(53, 2, false), 0.115);
  EXPECT_EQ(rgpart(8, 3, true), 888.6);
  EXPECT_EQ(cgpart(31, 1, true), "ASIG-");
  EXPECT_EQ(cgpart(31, 1, false), "ETA550");
  EXPECT_EQ(cgpart(26, 1, false), "BLANK");
}

TEST_F(Partbl, WrongSelectorsAbort) {
  struct Case {
    int n;
    const char* routine;
    int which;  // 0 igpart, 1 rgpart, 2 cgpart, 3 ispart, 4 rspart, 5 cspart
  };
  // Selectors just outside each range: 1 to 12 for integers, 1 to 6 for reals, only 1 for names.
  // The setters are expected to abort under the getter's routine name.
  const Case cases[] = {{0, "IGPART", 0},  {13, "IGPART", 0}, {-1, "IGPART", 0}, {7, "RGPART", 1},
                        {0, "RGPART", 1},  {2, "CGPART", 2},  {0, "CGPART", 2},  {13, "IGPART", 3},
                        {7, "RGPART", 4},  {2, "CGPART", 5}};
  for (const Case& c : cases) {
    try {
      switch (c.which) {
        case 0: igpart(1, c.n, false); break;
        case 1: rgpart(1, c.n, false); break;
        case 2: cgpart(1, c.n, false); break;
        case 3: ispart(1, c.n, false, 5); break;
        case 4: rspart(1, c.n, false, 5.0); break;
        default: cspart(1, c.n, false, "X"); break;
      }
      ADD_FAILURE() << "no abort for selector " << c.n;
    } catch (const RunAborted& e) {
      EXPECT_EQ(e.routine(), c.routine);
      EXPECT_EQ(e.reason(), "INVALID USE");
    }
  }
}

TEST_F(Partbl, SettersStoreWhatTheGettersRead) {
  for (int n = 1; n <= 12; ++n) {
    for (bool lextid : {false, true}) {
      // Transport 45 and generator 117 are the same particle. Selectors 11 and 12 live under the
      // transport code, so there 117 is converted to 45; below 11 it is 45 that becomes 117, while
      // 60 is used directly.
      const int ip = n >= 11 ? (lextid ? 45 : 117) : (lextid ? 45 : 60);
      EXPECT_EQ(ispart(ip, n, lextid, 1000 + n), 1);
      EXPECT_EQ(igpart(ip, n, lextid), 1000 + n) << n;
    }
  }
  // selectors 11 and 12 reach the transport code behind generator 117
  EXPECT_EQ(PART.idcflg[45], 1011);
  EXPECT_EQ(PART.iptype[45], 1012);
  // selector 1 with lextid reaches generator 117 behind transport 45
  EXPECT_EQ(PART.ich[117], 1001);
  // Written through transport 41 and read through generator 131, so a wrong conversion on either
  // side shows.
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(rspart(41, n, true, 0.5 * n), 1.0);
    EXPECT_EQ(rgpart(131, n, false), 0.5 * n) << n;
  }
  // Names keep eight characters, so the trailing XYZ is dropped.
  EXPECT_EQ(cspart(-2, 1, false, "ION-SLOTXYZ"), "OK");
  EXPECT_EQ(cgpart(-2, 1, true), "ION-SLOT");
  EXPECT_EQ(CHPART.aname[-2], "ION-SLOT");
}

TEST_F(Partbl, PdgMaps) {
  EXPECT_EQ(mcihad(14), 27);
  EXPECT_EQ(mcihad(99999), 61);
  EXPECT_EQ(mcihad(2212), 1);
  EXPECT_EQ(mcihad(123456789), KHMCHI);  // absent: a BLANK code with no transport code
  EXPECT_EQ(PART.kptoip[mcihad(123456789)], 0);
  EXPECT_EQ(mpdgha(0), 9999);
  EXPECT_EQ(mpdgha(408), 82);
  EXPECT_EQ(mpdgha(-6), 9999);
  // An unused code inside the table gives 0, unlike the 9999 for 0 and -6.
  EXPECT_EQ(mpdgha(26), 0);
}

}  // namespace
}  // namespace zqora
