// BEAM, BEAMPOS, BEAMAXES, HI-PROPE, SOURCE, SPECSOUR and POLARIZA.
#include <cmath>

#include "input/beamcards.h"
#include "runctl_helpers.h"

namespace zqtest {
namespace {

using namespace zqora;

// Cards within one test build on each other: BEAMCM returns to its load values only in SetUp, so
// the order of cards in a test matters.
class BeamCards : public RunctlTest {};

TEST_F(BeamCards, DefaultBeam) {
  EXPECT_EQ(BEAMCM.pbeam, 200.0);
  EXPECT_EQ(BEAMCM.ijbeam, 1);
  EXPECT_EQ(BEAMCM.wbeam, 1.0);
  // No direction cosine can be -2, so this value marks a beam without polarisation; polcrd
  // restores it when it drops a polarisation.
  EXPECT_EQ(BEAMCM.ubmpol, -2.0);
  EXPECT_EQ(BEAMCM.bmaxis(1, 1) + BEAMCM.bmaxis(2, 2) + BEAMCM.bmaxis(3, 3), 3.0);
  EXPECT_EQ(BEAMCM.bmaxis(2, 1), 0.0);
  EXPECT_EQ(BEAMCM.beawei, 1.0);
}

TEST_F(BeamCards, MomentumFromKineticEnergy) {
  // A negative first value is a kinetic energy T, turned into momentum by sqrt(T * (T + 2m)). With
  // T = 10 and the proton mass the result is about 10.898.
  CardIo p = card({-10, 0, 0, 0, 0, 0}, "PROTON");
  beacrd(p);
  const double m = PAPROP.am[1];
  EXPECT_DOUBLE_EQ(BEAMCM.pbeam, std::sqrt(10 * (10 + 2 * m)));
  // For HEAVYION the negative value is stored unconverted, so a reader of pbeam must still check
  // its sign when ijbeam is -2.
  CardIo h = card({-10, 0, 0, 0, 0, 0}, "HEAVYION");
  beacrd(h);
  EXPECT_EQ(BEAMCM.pbeam, -10.0);
  EXPECT_EQ(BEAMCM.ijbeam, -2);
  for (const char* name : {"4-HELIUM", "APROTON"}) {
    CardIo c = card({5, 0, 0, 0, 0, 0}, name);
    beacrd(c);
    // Names in prname are padded to eight characters: APROTON gains one blank, 4-HELIUM none.
    EXPECT_EQ(CHPPRP.prname[BEAMCM.ijbeam].str(), std::string(name).append(8 - std::string(name).size(), ' '));
  }
  // A blank name selects particle 1 again; it does not keep the APROTON of the loop.
  CardIo blank = card({5, 0, 0, 0, 0, 0});
  beacrd(blank);
  EXPECT_EQ(BEAMCM.ijbeam, 1);
}

TEST_F(BeamCards, SpreadDivergenceAndSpot) {
  // The minus signs only raise the flags, and the sizes are stored positive. The divergence is
  // divided by 1000, so 2 becomes 0.002. The fifth value is 0, so yspot takes both size and flag
  // from xspot.
  CardIo a = card({0, -0.1, 2, -2, 0, 0});
  beacrd(a);
  EXPECT_EQ(BEAMCM.dpbeam, 0.1);
  EXPECT_TRUE(BEAMCM.ldpgss);
  EXPECT_DOUBLE_EQ(BEAMCM.divbm, 0.002);
  EXPECT_EQ(BEAMCM.xspot, 2.0);
  EXPECT_EQ(BEAMCM.yspot, 2.0);
  EXPECT_TRUE(BEAMCM.ldxgss && BEAMCM.ldygss);
  // Zeros keep what the previous card set, including the flag that came from its sign.
  CardIo keep = card({0, 0, 0, 0, 0, 0});
  beacrd(keep);
  EXPECT_EQ(BEAMCM.dpbeam, 0.1);
  EXPECT_TRUE(BEAMCM.ldpgss);

  // A sixth value of -1 is not a weight here: it sets lbeamc and makes the spot a ring with outer
  // radius 3 and inner radius 1. The weight stays 1 and no message appears.
  CardIo ann = card({0, 0, 0, 3, 1, -1});
  beacrd(ann);
  EXPECT_TRUE(BEAMCM.lbeamc);
  EXPECT_EQ(BEAMCM.xspot, 3.0);
  EXPECT_EQ(BEAMCM.yspot, 1.0);
  EXPECT_EQ(BEAMCM.beawei, 1.0);
  EXPECT_EQ(text(11), "");
  // An inner radius of 5 does not fit inside 3, so it is pulled to just below the outer one. It
  // must stay strictly smaller, hence the two bounds.
  CardIo wide = card({0, 0, 0, 3, 5, -1});
  beacrd(wide);
  EXPECT_LT(BEAMCM.yspot, 3.0);
  EXPECT_GT(BEAMCM.yspot, 2.99999999999);
}

TEST_F(BeamCards, WeightIsForcedToOne) {
  // A positive weight other than 1 does not stop the run; it is replaced by 1 and reported on both
  // units.
  CardIo w = card({0, 0, 0, 0, 0, 2});
  beacrd(w);
  EXPECT_EQ(BEAMCM.beawei, 1.0);
  const std::string l =
      "  !!! The requested beam weight     2.0000 would make normalizations nonsense. Force to be 1 !!!";
  EXPECT_TRUE(has_line(11, l));
  EXPECT_TRUE(has_line(15, l));
}

TEST_F(BeamCards, IsotopeAndUnknownParticle) {
  // An isotope shares code -2 with HEAVYION and also sets lrdbea. Momentum and spread are cleared
  // with a message, not refused.
  CardIo iso = card({1, 0.1, 0, 0, 0, 0}, "ISOTOPE");
  beacrd(iso);
  EXPECT_EQ(BEAMCM.ijbeam, -2);
  EXPECT_TRUE(BEAMCM.lrdbea);
  EXPECT_EQ(BEAMCM.pbeam, 0.0);
  EXPECT_EQ(BEAMCM.dpbeam, 0.0);
  EXPECT_TRUE(has_line(11, "  !!! An energy/momentum different from zero makes no sense for a (radioactive) isotope "
                           "\"beam\""));
  // The abort carries the routine name ZQORAM although beacrd read the card.
  CardIo bad = card({1, 0, 0, 0, 0, 0}, "CARBON");
  EXPECT_EQ(abort_of([&] { beacrd(bad); }),
            std::make_pair(std::string("ZQORAM"),
                           std::string(" UNKNOWN PROJECTILE OR \"OLD\" HEAVY ION OPTION (NO LONGER SUPPORTED)")));
}

TEST_F(BeamCards, PositionAndDirection) {
  // The squares of 0.8 and 0.8 add up to 1.28, which leaves nothing for the third cosine. Dividing
  // both by sqrt(1.28) gives 0.7071 each and sets wbeam to 0.
  CardIo a = card({1, 2, 3, 0.8, 0.8, 0});
  bmpcrd(a);
  EXPECT_EQ(BEAMCM.zbeam, 3.0);
  EXPECT_NEAR(BEAMCM.ubeam, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(BEAMCM.vbeam, std::sqrt(0.5), 1e-15);
  EXPECT_EQ(BEAMCM.wbeam, 0.0);
  EXPECT_TRUE(has_line(15, "   Inconsistent beam direction cosines have been re-normalized"));
  // Here zero cosines do count as given: the 0.7071 values of the previous card are not kept, so
  // the full length falls to w, and NEGATIVE turns it to -1.
  CardIo neg = card({0, 0, 0, 0, 0, 0}, "NEGATIVE");
  bmpcrd(neg);
  EXPECT_EQ(BEAMCM.wbeam, -1.0);
  CardIo force = card({0, 0, 0, 0, 0, 1});
  EXPECT_EQ(stop_of([&] { bmpcrd(force); }).second, 1);
  EXPECT_TRUE(has_line(11, " *** The old style interaction forcing is obsolete, use LAM-BIAS instead *** " +
                               std::string(40, '*')));
}

TEST_F(BeamCards, FloodAndVolumeSources) {
  // The old radius of 4 proves that a negative value is replaced by the default and does not keep
  // what was there. The default, about 0.5642, is the radius of a circle of area 1.
  BEAMCM.rflood = 4;
  CardIo f = card({-1, 0, 0, 0, 0, 0}, "FLOOD");
  bmpcrd(f);
  EXPECT_TRUE(BEAMCM.lflood);
  EXPECT_DOUBLE_EQ(BEAMCM.rflood, 1.0 / std::sqrt(std::acos(-1.0)));

  // The values are minimum and maximum pairs for x, y and z. An x maximum of -5 is replaced by 1,
  // giving 0 to 1. Choosing a volume also clears the flood flag, so the source shapes exclude each
  // other.
  CardIo c = card({0, -5, 1, 2, 0, 3}, "CART-VOL");
  bmpcrd(c);
  EXPECT_TRUE(BEAMCM.lvlcar);
  EXPECT_FALSE(BEAMCM.lflood);
  EXPECT_EQ(BEAMCM.dxvlmx, 1.0);
  EXPECT_EQ(BEAMCM.dyvlmn, 1.0);
  EXPECT_EQ(BEAMCM.dzvlmx, 3.0);
  CardIo eq = card({2, 2, 0, 0, 0, 0}, "SPHE-VOL");  // equal sides pass
  bmpcrd(eq);
  EXPECT_TRUE(BEAMCM.lvlsph && !BEAMCM.lvlcar);

  struct Bad {
    const char* sdum;
    std::initializer_list<double> w;
    const char* reason;
  } bad[] = {{"CART-VOL", {2, 1, 0, 0, 0, 0}, "INVALID X_MIN/X_MAX IN BEAMPOS"},
             {"CART-VOL", {0, 1, 0, 1, 3, 1}, "INVALID Z_MIN/Z_MAX IN BEAMPOS"},
             {"CYLI-VOL", {3, 1, 0, 0, 0, 0}, "INVALID R_MIN/R_MAX IN BEAMPOS"},
             {"SPHERE", {0, 0, 0, 0, 0, 0}, "UNKNOWN BEAMPOS OPTION"}};
  for (const Bad& b : bad) {
    CardIo io = card(b.w, b.sdum);
    EXPECT_EQ(abort_of([&] { bmpcrd(io); }), std::make_pair(std::string("BEACRD"), std::string(b.reason)));
  }
}

TEST_F(BeamCards, BeamFrame) {
  // The first three values give the x axis and the last three the z axis, at whatever length. Here
  // x becomes (h, h, 0), z becomes (0, 0, 1), and y is z cross x, (-h, h, 0). The axes are the
  // columns of bmaxis.
  CardIo a = card({1, 1, 0, 0, 0, 2});
  bmacrd(a);
  const double h = std::sqrt(0.5);
  const double want[3][3] = {{h, -h, 0}, {h, h, 0}, {0, 0, 1}};  // rows: x, y, z components
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(BEAMCM.bmaxis(i, j), want[i - 1][j - 1], 1e-15) << i << j;
  EXPECT_TRUE(BEAMCM.lbaxis);

  CardIo z0 = card({0, 1, 0, 0, 0, 0});
  bmacrd(z0);
  EXPECT_TRUE(has_line(11, "   Inconsistent beam frame z-axis has been reset to 0,0,1"));
  // An x axis parallel to z cannot span a frame, so 1,0,0 takes its place.
  CardIo x0 = card({0, 0, 3, 0, 0, 1});
  bmacrd(x0);
  EXPECT_TRUE(has_line(15, "   Inconsistent beam frame x-axis has been reset to 1,0,0"));
  EXPECT_NEAR(BEAMCM.bmaxis(1, 1), 1.0, 1e-15);
  // The fallback x axis 1,0,0 would be parallel to this z axis too, so the reader has to abort.
  CardIo none = card({0, 0, 0, 5, 0, 0});  // z along x: no x axis can be found
  EXPECT_EQ(abort_of([&] { bmacrd(none); }).first, "BMACRD");
}

TEST_F(BeamCards, HeavyIonProperties) {
  // The code is 1000 times the charge plus the mass number, so the default of 6 and 12 gives 6012.
  // A third value of -1 adds 100000.
  CardIo d = card({0, 0, 0, 0, 0, 0});
  hipcrd(d);
  EXPECT_EQ(BEAMCM.ijhion, 6012);
  CardIo iso = card({0, 0, -1, 0, 0, 0});
  hipcrd(iso);
  EXPECT_EQ(BEAMCM.ijhion, 106012);
  // Charge 2 with mass 4 is an alpha, which has its own beam name and is refused here.
  CardIo alpha = card({2, 4, 0, 0, 0, 0});
  EXPECT_EQ(stop_of([&] { hipcrd(alpha); }).second, 1);
  EXPECT_TRUE(has_line(11, " *** Improperly defined heavy ion beam: use p/n/d/t/3-He/alpha explicitly instead! ***"));
  EXPECT_TRUE(has_line(15, " *** execution terminated ***"));
}

TEST_F(BeamCards, SourceCardsAndContinuations) {
  // The name chooses where six values go: the first card fills 1 to 6, & fills 7 to 12 and &&
  // fills 13 to 18.
  CardIo s = card({1, 2, 3, 4, 5, 6}, "MYSRC");
  srccrd(s);
  CardIo c1 = card({7, 8, 9, 10, 11, 12}, "&");
  srccrd(c1);
  CardIo c2 = card({13, 14, 15, 16, 17, 18}, "&&");
  srccrd(c2);
  EXPECT_TRUE(BEAMCM.lsourc);
  EXPECT_EQ(BEAMCM.isourc, 0);
  EXPECT_EQ(CHSOCM.sdusou.str(), "MYSRC   ");
  for (int i = 1; i <= 18; ++i) EXPECT_EQ(SOURCM.whasou[i], double(i));

  // The last full card went through srccrd, so spscrd must refuse a continuation. After its own
  // GCR-SPEC card below, the same & is accepted and fills slot 7 onwards.
  CardIo wrong = card({0, 0, 0, 0, 0, 0}, "&");
  EXPECT_EQ(stop_of([&] { spscrd(wrong); }).second, 1);
  EXPECT_TRUE(has_line(11, " *** Inconsistent SOURCE/SPECSOUR continuation card, execution terminated ***"));

  CardIo gcr = card({1, 0, 0, 0, 0, 0}, "GCR-SPEC");
  spscrd(gcr);
  EXPECT_EQ(BEAMCM.isourc, 2);
  CardIo cont = card({9, 0, 0, 0, 0, 0}, "&");
  spscrd(cont);
  EXPECT_EQ(SOURCM.whasou[7], 9.0);
  CardIo pp = card({0, 0, 0, 0, 0, 0}, "ppsource");
  spscrd(pp);
  EXPECT_EQ(BEAMCM.isourc, 1);
  struct Bad {
    const char* sdum;
    const char* reason;
  } bad[] = {{"GCR-XXXX", "Galactic Cosmic Rays: invalid SDUM"},
             {"SPE-1999", "Solar Particle Event: invalid SDUM"},
             {"CROSS", "UNKNOWN SPECIAL SOURCE"}};
  for (const Bad& b : bad) {
    CardIo io = card({0, 0, 0, 0, 0, 0}, b.sdum);
    EXPECT_EQ(abort_of([&] { spscrd(io); }), std::make_pair(std::string("BEACRD"), std::string(b.reason)));
  }
}

TEST_F(BeamCards, Polarisation) {
  CardIo a = card({0, 1, 0.005, 1, 0.3, 0});
  polcrd(a);
  // The expected factor is the series of 1/sqrt(1 + s) up to the square of s, with s = 0.005
  // squared. The next term, about 5e-15, exceeds what EXPECT_DOUBLE_EQ tolerates near 1, so
  // replacing the series by an exact root would fail here.
  const double s = 2.5e-5, f = 1 - s / 2 + 3 * s * s / 8;
  EXPECT_DOUBLE_EQ(BEAMCM.vbmpol, f);
  EXPECT_DOUBLE_EQ(BEAMCM.wbmpol, f * 0.005);
  EXPECT_EQ(BEAMCM.polfra, 0.3);
  EXPECT_TRUE(BEAMCM.lpperp);
  // A fraction of 0 or above 1 becomes 1, and the value used is also written back to the card.
  for (double frac : {0.0, 1.5}) {
    CardIo b = card({0, 1, 0, 0, frac, 0});
    polcrd(b);
    EXPECT_EQ(BEAMCM.polfra, 1.0);
    EXPECT_EQ(b.what[5], 1.0);
  }
  // The beam runs along z, so a z part of 0.1 is too far from perpendicular, while 0.005 above was
  // accepted. The polarisation is dropped and the requested fraction of 0.5 goes with it.
  CardIo off = card({0, 1, 0.1, 0, 0.5, 0});
  polcrd(off);
  EXPECT_EQ(BEAMCM.ubmpol, -2.0);
  EXPECT_EQ(BEAMCM.polfra, 1.0);
}

}  // namespace
}  // namespace zqtest
