// Estimator cards and set-up: types, continuation, limits, options, and the
// errors that refuse a card or end the run.
#include <cmath>

#include "estim_fixture.h"
#include "records/chrtdf.h"
#include "records/paprop.h"

namespace zqtest {
namespace {

using namespace zqora;

// Accepted cards are appended to the shared records USRBN and USRTC, so the index in an
// expectation is the order in which the definitions were accepted, counted from 1. W carries the
// numeric fields of a card, and the name & marks a continuation of an earlier definition.
class CardsTest : public EstimTest {};

TEST_F(CardsTest, TypesFromTheFirstWhat) {
  struct Row {
    double what1, what2;
    bool eventbin;
    int type;
    bool track, nonzero;
  } rows[] = {
      {-10, 1, false, 10, true, false},    // the sign matters only for EVENTBIN
      {-10, 208, false, 10, false, false},  // energy is never track-length
      {19, 208, false, 1, false, false},   // last digit 9 reads as R-Z
      {25, 208, false, 0, false, false},   // 20 and above read as Cartesian
      {-10, 208, true, 10, false, true},   // negative EVENTBIN: non-zero cells only
  };
  for (const Row& r : rows) {
    // Without a fresh start, each row's binning would take the next index and the checks on index
    // 1 would keep reading the first row.
    reset();
    (r.eventbin ? evtbin : usrbin)(W(r.what1, r.what2, -21, 1, 1, 1), "t");
    EXPECT_EQ(USRBN.itusbn[1], r.type) << r.what1;
    EXPECT_EQ(USRBN.ltrkbn[1], r.track) << r.what1;
    EXPECT_EQ(USRBN.lntzer[1], r.nonzero) << r.what1;
  }
}

TEST_F(CardsTest, ContinuationOfTheOtherKindIsRefused) {
  usrbin(W(0, 208, -21, 1, 1, 1), "u");
  evtbin(W(0, 0, 0, 4, 4, 4), "&");
  EXPECT_NE(cap.out().find(" *** No user defined binning card to be continued or previous binning incompatible,"
                           " card ignored!!!\n"),
            std::string::npos);
  // The refused continuation must leave nothing behind: the mesh gets the default 30 x 30 x 10
  // cells and not the 4 x 4 x 4 of the EVENTBIN card.
  usbset();
  EXPECT_EQ(USRBN.nxbin[1], 30);
  EXPECT_EQ(USRBN.nybin[1], 30);
  EXPECT_EQ(USRBN.nzbin[1], 10);
}

TEST_F(CardsTest, The401stBinningIsRefused) {
  for (int i = 0; i < 401; ++i) usrbin(W(0, 208, -21, 1, 1, 1), "b");
  // The continuation belongs to the refused card, so it must be refused too; otherwise it would
  // overwrite the limits of binning 400.
  usrbin(W(0, 0, 0, 1, 1, 1), "&");
  const std::string out = cap.out();
  EXPECT_NE(out.find(" *** The maximum number of binnings is  400, card ignored!!!\n"), std::string::npos);
  EXPECT_NE(out.find(" *** No user defined binning card to be continued"), std::string::npos);
  EXPECT_EQ(USRBN.nusrbn, 400);
}

TEST_F(CardsTest, LimitsSwappedRegionsCountedReducedMemorySized) {
  usrbin(W(0, 208, -21, -10, 1, 1), "swap");
  // The upper X limit of -10 came with the first card and the lower limit of 10 comes here, so the
  // pair is the wrong way round and is stored as -10 to 10.
  usrbin(W(10, 0, 0, 4, 1, 1), "&");
  usrbin(W(2, 208, -21, 10, 7, 0), "reg");
  // First region 1, last region 10 and step 1 give the 10 cells expected in nxbin[2].
  usrbin(W(1, 3, 0, 1, 2, 0), "&");
  usrbin(W(0, 208, -21, 100, 100, 100), "red");
  usrbin(W(0, 0, 0, 100, 100, 100), "&");
  // Field 4 picks binning 3. It becomes single precision with reduced memory, so it gets 2002
  // entries where the full mesh has 100 x 100 x 100 = 1,000,000 cells.
  extpar(2, W(201, 0, 0, 3, 0, 0), "");
  usrbin(W(1, 208, -21, 2, 0, 1), "rz");
  usrbin(W(0, 0, 0, 2, 1, 1), "&");
  usbset();
  EXPECT_EQ(USRBN.xlow[1], -10.0);
  EXPECT_EQ(USRBN.xhigh[1], 10.0);
  EXPECT_NE(cap.out().find("\n\n Usr/eventbin n.    1 has max  -10.00     smaller than min   10.00    \n"
                           " for axis:  X  -> max and min swapped\n"),
            std::string::npos)
      << cap.out();
  EXPECT_EQ(USRBN.nxbin[2], 10);
  EXPECT_EQ(USRBN.nybin[2], 1);
  EXPECT_TRUE(USRBN.lsngbn[3] && USRBN.lrmabn[3]);
  EXPECT_EQ(USRBN.narmbn[3], 2002);
  // With one angular bin the width is the full circle, although both Y limits on the cards are 0.
  EXPECT_DOUBLE_EQ(USRBN.dyusbn[4], 2 * std::numbers::pi);
  // Every table starts where the previous ended; 8-byte ones on odd words.
  EXPECT_EQ((2 * USRBN.kbusbn[1] - 1) % 2, 1);
  // The 2002 words from kbusbn[3] end at kbusbn[3] + 2001, so the companion table may start only
  // after that word.
  EXPECT_GT(USRBN.kausbn[3], USRBN.kbusbn[3] + 2001);
  EXPECT_EQ(ADDRCM.kblnkl % 2, 1);
}

TEST_F(CardsTest, OptionCards) {
  RTDFCM.jaxrtn[7] = 3;  // transformation 7 defined
  usrbin(W(0, 208, -21, 1, 1, 1), "a");
  usrbin(W(0, 208, -21, 1, 1, 1), "b");
  // Fields 4 to 6 select binnings 1 to 2 in steps of 1. The second and third values are stored
  // scaled by 1000 and 1,000,000: 0.0126 becomes 12.6 and 0.5 becomes 500000.
  extpar(1, W(2e-9, 0.0126, 0.5, 1, 2, 1), "");
  // With the upper end of the range left at 0 only binning 2 is changed, so clusbn[1] keeps 1.0.
  extpar(1, W(3.0, 0, 0, 2, 0, 0), "CALIBRAT");
  extpar(2, W(1, 7, 0, 1, 0, 0), "");
  EXPECT_EQ(USRBN.tcusbn[1], 2e-9);
  EXPECT_EQ(USRBN.bkusbn[2], 12.6);
  EXPECT_EQ(USRBN.b2usbn[2], 500000.0);
  EXPECT_EQ(USRBN.clusbn[2], 3.0);
  EXPECT_EQ(USRBN.clusbn[1], 1.0);
  EXPECT_TRUE(USRBN.lsngbn[1]);
  EXPECT_EQ(USRBN.krtnbn[1], 7);
  // Negative values undo the options: the time limit returns to 1e30 and the coefficient to 0.
  extpar(1, W(-1, -1, 0, 1, 2, 1), "");
  // Here -1 switches single precision off, and 200000 removes the transformation instead of being
  // looked up as an index.
  extpar(2, W(-1, 200000, 0, 1, 0, 0), "");
  EXPECT_EQ(USRBN.tcusbn[1], 1e30);
  EXPECT_EQ(USRBN.bkusbn[2], 0.0);
  EXPECT_FALSE(USRBN.lsngbn[1]);
  EXPECT_EQ(USRBN.krtnbn[1], 0);
  // The table is global, so the entry is cleared again to keep transformation 7 from looking
  // defined to later tests.
  RTDFCM.jaxrtn[7] = 0;
}

// A ROTPRBIN transformation must be one a ROT-DEFI card defined: index 5
// (none defined) left the binning untransformed, and 50,000 (beyond the
// table of 9,999) was read from outside it at every deposit.
TEST_F(CardsTest, RotprbinRefusesAnUndefinedTransformation) {
  usrbin(W(0, 208, -21, 1, 1, 1), "a");
  for (int j : {5, -5, 50000}) {
    try {
      extpar(2, W(0, j, 0, 1, 0, 0), "");
      ADD_FAILURE() << j << " accepted";
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.status(), 1);
    }
    // The number is right-aligned in six columns: five blanks before 5, four before -5 and one
    // before 50000.
    const std::string line =
        " *** ROTPRBIN: transformation n. " + std::string(j == 50000 ? " " : j < 0 ? "    " : "     ") +
        std::to_string(j) + " is not defined by a ROT-DEFI card ***\n";
    EXPECT_NE(cap.out().find(line), std::string::npos) << line << cap.out();
    EXPECT_NE(cap.err().find(line), std::string::npos) << j;
  }
  // The index must be rejected before it is stored, so the binning stays untransformed after all
  // three attempts.
  EXPECT_EQ(USRBN.krtnbn[1], 0);
}

TEST_F(CardsTest, RunEndingDefinitions) {
  // Runs one case from an empty state and names how it ended, so that a stop with its status, an
  // abort and a normal return cannot be mistaken for each other.
  auto stops = [&](auto f) {
    reset();
    try {
      f();
    } catch (const RunAborted&) {
      return std::string("abort");
    } catch (const RunStopped& e) {
      return "stop " + std::to_string(e.status());
    }
    return std::string("none");
  };
  EXPECT_EQ(stops([] { usrbin(W(10, 234, -21, 1, 1, 1), "a"); }), "stop 1");
  EXPECT_NE(cap.out().find(" *** Activity/fission/neutron balance binnings cannot be track-length!!!"), std::string::npos);
  EXPECT_EQ(stops([] { usrbin(W(0, 236, -21, 1, 1, 1), "a"); }), "stop 1");
  EXPECT_NE(cap.err().find(" *** Si 1 MeV n eq. or hadrons > 20 MeV binnings must be track-length!!!"), std::string::npos);
  // Both X limits are 5. Equal limits cannot be repaired by swapping, so they end the run.
  EXPECT_EQ(stops([] {
              usrbin(W(0, 208, -21, 5, 1, 1), "a");
              usrbin(W(5, 0, 0, 1, 1, 1), "&");
              usbset();
            }),
            "stop 1");
  EXPECT_NE(cap.out().find("******* with zero width   0.000     for axis  X  ******"), std::string::npos) << cap.out();
  expect_abort([] { usrbin(W(0, 246, -21, 1, 1, 1), "a"); }, "USRBIN", "GEN. PART. 246 NOT ALLOWED");
  // expect_abort is not given a fresh state by stops, so the reset is explicit; binnings left from
  // earlier cases would otherwise still be there when usbset runs.
  reset();
  usrbin(W(3, 208, -21, 1, 1, 1), "a");
  // The lower limit of -1 makes X run from -1 to 1, which type 3 does not accept.
  usrbin(W(-1, 0, 0, 1, 1, 1), "&");
  expect_abort([] { usbset(); }, "USRBIN", "USRBIN-SYMMETRY");
  reset();
  usrbin(W(6, 208, -21, 1, 1, 1), "a");
  expect_abort([] { usbset(); }, "USRBIN", "USRBIN-SYMMETRY-NOT-YET-IMPLEMENTED");
  EXPECT_EQ(stops([] { usrtrk(W(1, 228, -21), "t"); }), "stop 1");
  EXPECT_NE(cap.out().find(" *** cannot be track-length estimators!!! ***"), std::string::npos);
  EXPECT_EQ(stops([] { usrcll(W(2, 234, -21), "c"); }), "stop 1");
  EXPECT_NE(cap.out().find(" *** Activity/momentum/Dose/net charge/Dose with Q(L) scoring ***\n"
                           " *** cannot be collision estimators!!! ***"),
            std::string::npos);
}

TEST_F(CardsTest, TrackAndCollisionCards) {
  usrtrk(W(0, 0, 0, 0, 0, 0), "&");
  EXPECT_NE(cap.out().find(" *** No user defined track card to be continued, card ignored!!!"), std::string::npos);
  usrtrk(W(-1, 0, 0, 0, 0, 0), "t");
  usrcll(W(0, 0, 0, 0, 0, 0), "c");
  // Track and collision estimators share one numbering, yet this continuation reaches track
  // estimator 1 although collision estimator 2 was defined in between.
  usrtrk(W(5.0, 0.5), "&");
  usrtrk(W(6.0, 0.6), "&");
  usrcll(W(0, 0, 0, 0, 0, 0), "&");
  usrcll(W(0, 0, 0, 0, 0, 0), "&");
  EXPECT_NE(cap.out().find(" *** No user defined coll  card to be continued, card ignored!!!"), std::string::npos);
  EXPECT_EQ(USRTC.itustc[1], -1);
  EXPECT_EQ(USRTC.itustc[2], 2);
  // Fields left at 0 on the card are replaced by defaults: particle 201, unit 11, region 1 and
  // volume 1.
  EXPECT_EQ(USRTC.idustc[1], 201);
  EXPECT_EQ(USRTC.ipustc[1], 11);
  EXPECT_EQ(USRTC.nrustc[1], 1);
  EXPECT_EQ(USRTC.vusrtc[1], 1.0);
  EXPECT_EQ(USRTC.etchgh[1], 5.0);  // the second continuation was refused
  EXPECT_EQ(USRTC.etclow[1], 0.5);
  // A logarithmic estimator without limits: 1 MeV to the beam momentum.
  usrtrk(W(-1, 0, 0, 0, 0, 0), "d");
  utcset();
  // Limits of a logarithmic estimator are kept as log10 of GeV, so 1 MeV = 0.001 GeV is stored as
  // -3.
  EXPECT_NEAR(USRTC.etclow[3], -3.0, 1e-12);
  EXPECT_NEAR(USRTC.etchgh[3], std::log10(200.0), 1e-12);
  EXPECT_EQ(USRTC.netcbn[3], 10);
  // Three estimators exist already, so 2497 of these cards fill the table and the last three are
  // refused.
  for (int i = 0; i < 2500; ++i) usrcll(W(2, 1, -21), "x");
  EXPECT_NE(cap.out().find(" *** The maximum number of user-track/coll is 2500, card ignored!!!"), std::string::npos);
  EXPECT_EQ(USRTC.nusrtc, 2500);
}

}  // namespace
}  // namespace zqtest
