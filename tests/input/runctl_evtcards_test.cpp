// IONTRANS and EVENTYPE.
#include "input/evtcards.h"
#include "runctl_helpers.h"

namespace zqtest {
namespace {

using namespace zqora;

class EventCards : public RunctlTest {
 protected:
  // Gathers the switches from both records, so that one comparison also catches a switch that a
  // card should have left alone.
  struct Sw {
    bool lheavy, lhvtrn, liontr;
    int khvtrn;
    bool operator==(const Sw&) const = default;
  };
  Sw switches() { return {PAREVT.lheavy, THRSCM.lhvtrn, THRSCM.liontr, THRSCM.khvtrn}; }
  void set(Sw s) {
    PAREVT.lheavy = s.lheavy;
    THRSCM.lhvtrn = s.lhvtrn;
    THRSCM.liontr = s.liontr;
    THRSCM.khvtrn = s.khvtrn;
  }
};

TEST_F(EventCards, IonTrans) {
  // No card in the table produces this mixture, so finding it afterwards proves that 0 and -7
  // changed nothing.
  const Sw start{false, false, true, 1};
  struct Row {
    double w;
    // khvtrn takes the size of -6 and -3, but -2 gives 6 as well. With -1 only lheavy is on.
    Sw want;
  } rows[] = {{-6, {true, true, true, 6}},    {-3, {true, true, true, 3}},   {-2, {true, true, true, 6}},
              {-1, {true, false, false, 0}},  {1, {false, false, false, 0}}, {0, start},
              {-7, start}};
  for (const Row& r : rows) {
    set(start);
    CardIo io = card({r.w});
    iotcrd(io);
    EXPECT_EQ(switches(), r.want) << r.w;
  }
}

TEST_F(EventCards, EventType) {
  // khvtrn starts at 1 because -2 also ends with the other three off; only its 0 tells that card
  // from EVAP, which leaves the start values.
  const Sw start{false, false, false, 1};
  struct Row {
    double w3;
    const char* sdum;
    Sw want;
  } rows[] = {{9, "", {true, true, false, 6}},     {2, "", {true, true, true, 6}},
              {1, "", {true, false, false, 0}},    {0, "VORTAN", {true, true, true, 6}},
              {0, "EVAP", start},                  {-1, "", {true, true, false, 6}},
              {-2, "", {false, false, false, 0}}};
  for (const Row& r : rows) {
    set(start);
    // Raised before each card, so the check below shows that evtcrd clears it.
    GENFLG.laltgn = true;
    // A first value of 0.4 passes as if it were not set, whereas 0.5 at the end of this test
    // aborts.
    CardIo io = card({0.4, 0, r.w3, 0, 0, 0}, r.sdum);
    evtcrd(io);
    EXPECT_EQ(switches(), r.want) << r.w3 << r.sdum;
    EXPECT_TRUE(GENFLG.levpgn);
    EXPECT_FALSE(GENFLG.laltgn);
  }
  const std::string text_line = " ****        EVENTYPE: WHAT(3) is obsolete, use card IONTRANS instead        ****";
  EXPECT_TRUE(has_line(11, text_line));
  EXPECT_TRUE(has_line(15, text_line));
  EXPECT_TRUE(has_line(11, " " + std::string(78, '*')));

  // An unknown name is no error: a message is written and the run goes on with EVAP.
  CardIo other = card({0, 0, 0, 0, 0, 0}, "PEANUT");
  evtcrd(other);
  EXPECT_TRUE(has_line(11, " Unknown production requested - EVAP model assumed."));

  // From 0.5 the first value counts as a request to change evaporation parameters. The warning is
  // written before the abort, so it can still be read afterwards.
  CardIo evap = card({0.5, 0, 0, 0, 0, 0});
  EXPECT_EQ(abort_of([&] { evtcrd(evap); }),
            std::make_pair(std::string("EVTCRD"), std::string("IMPROPER USE OF EVENTYPE")));
  EXPECT_TRUE(has_line(15, "   ????? Are you sure you want to change evaporation parameters us- ?????"));
  EXPECT_TRUE(has_line(11, "   " + std::string(70, '?')));
}

}  // namespace
}  // namespace zqtest
