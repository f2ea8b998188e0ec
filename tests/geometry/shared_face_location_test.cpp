// Location of a point a few rounding errors short of the face that two
// boxes share, heading through it: two RPP slabs, 23.5 < z < 24 (region 3)
// and 24 < z < 24.5 (region 4), in a vacuum sphere. The box the point
// leaves counts a crossing within its tolerance as already made; the box it
// enters must count its entry the same way, or the point lies in neither:
// it is put in the region around the boxes (here the vacuum) or, where none
// holds it, reported lost and moved by a random step. A field step of
// 200 MeV protons through 60 water slabs ended 4.3e-14 cm short of a face
// about once in 60,000 protons.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "geometry/navigation.h"
#include "input/deck_helpers.h"
#include "geometry/zone_builder.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "support/capture.h"

using namespace zqora;
using namespace zqtest;

namespace {

constexpr int kLower = 3, kUpper = 4;
constexpr double kFace = 24.0;

struct SharedFace : ::testing::Test {
  Geometry g;
  Capture cap;
  FpTraps traps;
  void SetUp() override {
    const int sphere = g.body("SPH", {0, 0, 0, 100});
    const int lower = g.body("RPP", {-20, 20, -20, 20, 23.5, kFace});
    const int upper = g.body("RPP", {-20, 20, -20, 20, kFace, 24.5});
    g.region("BLKHOLE", {{-sphere}}, 1);
    g.region("VACUUM", {{sphere, -lower, -upper}}, 2);
    g.region("LOWER", {{lower}});
    g.region("UPPER", {{upper}});
    g.place();
    georst();
    MULBOU = Mulbou{};
    LTCLCM = Ltclcm{};
  }
};

// The direction of the proton whose field step ended short of the face.
constexpr double kU = -0.083096108846832897, kV = 0.10056278576701638, kW = 0.99145456921297859;

struct Case {
  const char* what;
  double offset;  // of the point from the face along z, cm
  double w_sign;  // +1 upwards, -1 downwards
  int ahead;      // the region the direction enters
};

const Case kCases[] = {
    {"4.3e-14 below, heading up", -4.3e-14, 1.0, kUpper},
    {"9e-14 below, heading up", -9e-14, 1.0, kUpper},
    {"4.3e-14 above, heading down", 4.3e-14, -1.0, kLower},
};

TEST_F(SharedFace, EndOfAFieldStepJustShortOfTheFaceIsInTheBoxAhead) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (int start : {kLower, kUpper}) {
      double x = -0.33701533016432889, y = 0.78873966281396879, z = kFace + c.offset;
      double tx = kU, ty = kV, tz = c.w_sign * kW;
      int nreg = -1, nrold = start, idisc = -1;
      geomag(x, y, z, tx, ty, tz, nreg, nrold, idisc);
      EXPECT_EQ(nreg, c.ahead) << "from region " << start;
      EXPECT_EQ(idisc, 0);
      EXPECT_EQ(z, kFace + c.offset);  // not moved
    }
  }
  EXPECT_EQ(cap.err().find("cannot be determined"), std::string::npos) << cap.err();
}

TEST_F(SharedFace, PointLocationJustShortOfTheFaceIsInTheBoxAhead) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    geocrs(kU, kV, c.w_sign * kW);
    double x = -0.33701533016432889, y = 0.78873966281396879, z = kFace + c.offset;
    int nreg = -1, idisc = -1;
    georeg(x, y, z, nreg, idisc);
    EXPECT_EQ(nreg, c.ahead);
    EXPECT_EQ(idisc, 0);
  }
  EXPECT_EQ(cap.err().find("cannot be determined"), std::string::npos) << cap.err();
}

// The whole run: 200 MeV protons along z through 60 water slabs of 0.5 cm
// in a 1 T field along x. With seed 253 the field step of the 400th proton
// ends 4.3e-14 cm short of the face at z = 24, heading through it.
std::string slab_run_deck() {
  using cardtest::card;
  std::string bodies, regions, assign;
  for (int i = 0; i < 60; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "RPP s%d -20.0 20.0 -20.0 20.0 %.9f %.9f\n", i, 0.5 * i, 0.5 * (i + 1));
    bodies += line;
    regions += "r" + std::to_string(i) + " 5 +s" + std::to_string(i) + "\n";
  }
  return card("TITLE") + "protons through water slabs in a field\n" + card("GLOBAL") +
         card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") + "  0 0 slabs\nSPH blkbody 0.0 0.0 0.0 10000.0\n" +
         "SPH void 0.0 0.0 0.0 1000.0\n" + bodies + "RPP stack -20.0 20.0 -20.0 20.0 0.0 30.0\nEND\n" +
         "blkhole 5 +blkbody -void\nvacuum 5 +void -stack\n" + regions + "END\n" + card("GEOEND") +
         card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"WATER", "r0", "r59", "1.0", "1.0"}) +
         card("MGNFIELD", {"0.0", "0.0", "0.0", "1.0", "0.0", "0.0"}) +
         card("EMFCUT", {"-0.00001", "0.000001", "0.0", "r0", "r59"}) +
         card("EMFCUT", {"-0.00001", "0.000001", "1.0", "WATER", "WATER"}, "PROD-CUT") +
         card("PART-THR", {"-1.0E-5", "PROTON", "4-HELIUM"}) + card("RANDOMIZ", {"1.0", "253.0"}) +
         card("START", {"400.0"}) + card("STOP");
}

TEST(SharedFaceRun, FieldStepsEndingAtSlabFacesStayInTheSlabs) {
  // Any seed file: one of another seed is refused and the run starts from
  // its own.
  const cardtest::Files seed_file = {{"fort.1", "       0       0   181CD    3039       1\n"}};
  const cardtest::DeckRun r = cardtest::run_deck(slab_run_deck(), seed_file);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err_log.find("cannot be determined"), std::string::npos) << r.err_log.substr(0, 3000);
  EXPECT_EQ(r.err_log.find("saving the particle"), std::string::npos);
}

}  // namespace
