// PART-THR, THRESHOL, DISCARD, STEPSIZE and TIME-CUT.
#include <cmath>

#include "input/thrcards.h"
#include "records/blnkcm.h"
#include "runctl_helpers.h"

namespace zqtest {
namespace {

using namespace zqora;

// Passes cards to the readers of thresholds, discards, step sizes and time cuts and checks the
// tables they fill. In most of them the sign or size of a value chooses its meaning, and further
// values give a range of particle codes or regions. The cards of a test share one set of records,
// so entries outside the range must keep what earlier cards left there. Ranges that run past the
// last particle code, 64, must stop the run.
class ThresholdCards : public RunctlTest {};

TEST_F(ThresholdCards, ParticleThresholds) {
  const double m = PAPROP.am[1];
  CardIo p = card({0.5});  // a momentum, code 1 alone
  pthcrd(p);
  EXPECT_EQ(THRSCM.pthrij[1], 0.5);
  // The kinetic energy follows from the momentum as sqrt(p * p + m * m) - m, where 0.25 is 0.5
  // squared.
  EXPECT_DOUBLE_EQ(THRSCM.ethrij[1], std::sqrt(0.25 + m * m) - m);
  EXPECT_EQ(THRSCM.pthrij[2], 0.0);

  // The range asks for -10 to -3, but the codes begin at -6, so the lower end is moved up. Code -2
  // lies outside and stays at zero.
  CardIo t = card({-0.02, -10, -3, 0, 0, 0});  // kinetic energy from code -6 to -3
  pthcrd(t);
  for (int ip = -6; ip <= -3; ++ip) EXPECT_EQ(THRSCM.ethrij[ip], 0.02) << ip;
  EXPECT_EQ(THRSCM.ethrij[-2], 0.0);

  // A fifth value of 1 changes the meaning of the first: negative is a Lorentz factor, positive is
  // beta gamma. A factor of exactly 1 would mean zero energy, so a tiny positive threshold is
  // stored.
  CardIo g = card({-1, 1, 0, 0, 1, 0});  // gamma 1: just above 1
  pthcrd(g);
  EXPECT_NEAR(THRSCM.ethrij[1] / m, 1.1e-15, 0.1e-15);
  EXPECT_GT(THRSCM.pthrij[1], 0.0);

  CardIo bg = card({2, 1, 0, 0, 1, 0});  // beta gamma 2
  pthcrd(bg);
  EXPECT_DOUBLE_EQ(THRSCM.pthrij[1], 2 * m);

  PAPROP.ichrge[7] = 0;
  PAPROP.ichrge[8] = 0;
  CardIo ch = card({-0.1, 7, 8, 0, 0, 1});  // charged codes only
  pthcrd(ch);
  EXPECT_EQ(THRSCM.ethrij[7], 0.0);
  EXPECT_EQ(THRSCM.ethrij[8], 0.0);

  CardIo beyond = card({-0.1, 60, 70, 0, 0, 0});
  EXPECT_EQ(stop_of([&] { pthcrd(beyond); }).second, 1);
  EXPECT_EQ(THRSCM.ethrij[60], 0.0);
}

TEST_F(ThresholdCards, Threshol) {
  const std::string warn = " !!!! Improper use of what(1) of the THRESHOLd card !!!!";
  CardIo a = card({-1, 0, 0.2, -3, 0, 0.7});
  // The planted 1.0 shows that a negative first value brings glbthr back to 0.05.
  THRSCM.glbthr = 1.0;
  thrcrd(a);
  EXPECT_EQ(THRSCM.glbthr, 0.05);
  EXPECT_EQ(THRSCM.ethrel, 0.2);
  EXPECT_EQ(THRSCM.ethrin, 0.0);
  EXPECT_EQ(THRSCM.ethstr, 0.7);
  EXPECT_TRUE(has_line(11, warn));
  EXPECT_TRUE(has_line(15, " !!!! Use PART-THR instead !!!!"));

  // Under OLDEST the first value is still stored, but the 0.5 is not: ethrel keeps the 0.2 of the
  // card before.
  CardIo old = card({0.3, 0, 0.5, 0.5, 0, 0}, "OLDEST");
  thrcrd(old);
  EXPECT_EQ(THRSCM.glbthr, 0.3);
  EXPECT_EQ(THRSCM.ethrel, 0.2);
  EXPECT_EQ(THRSCM.ethstr, 0.0);
  EXPECT_TRUE(has_line(11, "  **** OPTION NO LONGER SUPPORTED!!!! ****"));
}

TEST_F(ThresholdCards, Discard) {
  PAPROP.ichrge[1] = 1;
  PAPROP.ichrge[3] = -1;
  // A negative value clears the discard flag and a positive one sets it. Adding 1000 addresses the
  // negative codes, so 1003 means -3.
  struct Row {
    double w;
    int code;
    int flag;
  } rows[] = {{-5, 5, 0}, {1003, -3, 1}, {-1003, -3, 0}, {7, 7, 1}, {-7, 7, 0}};
  for (const Row& r : rows) {
    CardIo io = card({r.w});
    discrd(io);
    EXPECT_EQ(PAPROP.ijdisc[r.code], r.flag) << r.w;
  }
  Paprop before = PAPROP;
  // None of these values names a valid particle or group; 66 is above 64, and 1007 would mean -7,
  // below -6. The whole flag table must stay as it was.
  CardIo none = card({208, 0, 66, 1007, 217, -2000});
  discrd(none);
  for (int ip = -6; ip <= 64; ++ip) EXPECT_EQ(PAPROP.ijdisc[ip], before.ijdisc[ip]) << ip;

  // Some values above 200 stand for groups: 204 takes the negatively charged particles, here code
  // 3 but not code 1, and -201 below clears every flag.
  CardIo neg = card({204});
  discrd(neg);
  EXPECT_EQ(PAPROP.ijdisc[3], 1);
  EXPECT_EQ(PAPROP.ijdisc[1], 0);
  CardIo strange = card({216});
  discrd(strange);
  for (int ip : {17, 31, 39, 12, 25}) EXPECT_EQ(PAPROP.ijdisc[ip], 1) << ip;
  CardIo all = card({-201});
  discrd(all);
  for (int ip = -6; ip <= 64; ++ip) EXPECT_EQ(PAPROP.ijdisc[ip], 0) << ip;
}

TEST_F(ThresholdCards, StepSize) {
  CardIo early = card({1, 2, 3, 0, 0, 0});
  EXPECT_EQ(abort_of([&] { stzcrd(early); }),
            std::make_pair(std::string("STZCRD"), std::string("STEP STORAGE NOT INITIALIZED")));

  // Tables for 10 regions: the minimum steps from word 1001, the maximum from 1101.
  BLNKCM.reserve(4000);
  ADDRCM.ksmbgn = 1001;
  ADDRCM.ksmlst = 1020;
  ADDRCM.ksxbgn = 1101;
  ADDRCM.ksxlst = 1120;
  // The addresses count words of half the size of a gmstor element: word 1001 begins element 501,
  // the entry of region 1.
  auto stepmn = [](int r) { return BLNKCM.gmstor(500 + r); };
  auto stepmx = [](int r) { return BLNKCM.gmstor(550 + r); };
  // The minimum of 5 exceeds the maximum of 2 and is cut to 2. In the next card the same cut keeps
  // the minus sign, giving -2.
  CardIo a = card({5, 2, 0, 0, 0, 0});  // region 2 by default
  stzcrd(a);
  EXPECT_EQ(stepmn(2), 2.0);
  EXPECT_EQ(stepmx(2), 2.0);
  CardIo b = card({-5, 2, 3, 4, 0, 0});
  stzcrd(b);
  EXPECT_EQ(stepmn(3), -2.0);
  EXPECT_EQ(stepmn(4), -2.0);
  // A minimum this small is stored as 0, while the maximum is raised to 1e-10.
  CardIo tiny = card({1e-12, 1e-12, 5, 0, 0, 0});
  stzcrd(tiny);
  EXPECT_EQ(stepmn(5), 0.0);
  EXPECT_EQ(stepmx(5), 1e-10);
  CardIo outside = card({1, 3, 9, 12, 0, 0});  // 10 and beyond lie outside the tables
  stzcrd(outside);
  EXPECT_EQ(stepmx(9), 3.0);
  EXPECT_EQ(stepmx(10), 0.0);
  // The addresses are global; zero again means that no step storage exists, the state the first
  // check of this test needs.
  ADDRCM.ksmbgn = ADDRCM.ksmlst = ADDRCM.ksxbgn = ADDRCM.ksxlst = 0;
}

TEST_F(ThresholdCards, TimeCut) {
  // Times are scaled by 1e-9 on storage. Only code 8 is given, so code 7 keeps the 1e30 that means
  // no cut.
  CardIo one = card({5, 2, 0, 8, 0, 0});
  tctcrd(one);
  EXPECT_DOUBLE_EQ(CMTIME.tctffp[8], 5e-9);
  EXPECT_DOUBLE_EQ(CMTIME.tdelap[8], 2e-9);
  EXPECT_EQ(CMTIME.tctffp[7], 1e30);
  CardIo all = card({3, 0, 0, 0, 0, 0});
  tctcrd(all);
  for (int ip = 1; ip <= 64; ++ip) EXPECT_DOUBLE_EQ(CMTIME.tctffp[ip], 3e-9) << ip;
  EXPECT_EQ(CMTIME.tctffp[0], 1e30);
  // A zero first value removes the cut and also clears the delay, although a delay of 7 is given.
  CardIo off = card({0, 7, 0, 8, 0, 0});
  tctcrd(off);
  EXPECT_EQ(CMTIME.tctffp[8], 1e30);
  EXPECT_EQ(CMTIME.tdelap[8], 0.0);
  CardIo beyond = card({1, 0, 0, 60, 65, 0});
  EXPECT_EQ(stop_of([&] { tctcrd(beyond); }).second, 1);
}

}  // namespace
}  // namespace zqtest
