// The OPT-PROP and OPT-PROD readers, the start-up check and the optical
// properties of a material, called in-process.
#include <cmath>
#include <string>

#include "optical_fixture.h"
#include "runtime/abort.h"

namespace {

using namespace zqora;
using optest::OpticalTest;
using optest::whats;

using OpticalCards = OpticalTest;
using OpticalProperties = OpticalTest;

// The card leaves WHAT(4) to WHAT(6) at zero, so rdoppr fills in the range itself: from material 3
// to material 3 in steps of 1. Material 4 is looked at to show that the range stops there.
TEST_F(OpticalCards, PropertyCardWithoutRangeSetsMaterialThreeOnly) {
  auto w = whats(1.33, 0.1, 2e-3);
  rdoppr(w, "");
  const Opphcm& o = OPPHCM;
  EXPECT_TRUE(o.lopprp[3]);
  EXPECT_FALSE(o.lopmtl[3]);
  EXPECT_FALSE(o.lopprp[4]);
  EXPECT_EQ(o.opphpr(1, 3), 1.33);
  EXPECT_EQ(o.opphpr(2, 3), 0.1);
  EXPECT_EQ(o.opphpr(3, 3), 2e-3);
  EXPECT_EQ(w[4], 3.0);  // the defaults are written back
  EXPECT_EQ(w[5], 3.0);
  EXPECT_EQ(w[6], 1.0);
  // First, last and step of 5, 9 and 2 select materials 5, 7 and 9; 6 and 8 in between must stay
  // untouched.
  auto m = whats(0, 0, 0.3, 5, 9, 2);
  rdoppr(m, "METAL");
  EXPECT_TRUE(o.lopmtl[5] && o.lopmtl[7] && o.lopmtl[9]);
  EXPECT_FALSE(o.lopprp[6] || o.lopprp[8]);
  // RESET brings back the starting values and not plain zeros: the index returns to 1.0, the third
  // entry to 0.0.
  auto r = whats(0, 0, 0, 7);
  rdoppr(r, "RESET");
  EXPECT_FALSE(o.lopprp[7] || o.lopmtl[7]);
  EXPECT_EQ(o.opphpr(1, 7), 1.0);
  EXPECT_EQ(o.opphpr(3, 7), 0.0);
}

// Each number of a limit card is handled on its own: a positive one is taken, a negative one
// restores the default and a zero keeps what is stored. The second card, (-1, 0, 0), therefore
// changes the lower wavelength alone. The frequency limits must follow, with the ends swapped: the
// shortest wavelength gives the highest frequency.
TEST_F(OpticalCards, LimitTriplesRestoreTakeOrKeep) {
  auto w = whats(3e-5, 5e-5, 7e-5, 5);
  rdoppr(w, "WV-LIMIT");
  auto r = whats(-1, 0, 0, 5);
  rdoppr(r, "WV-LIMIT");
  const Opphcm& o = OPPHCM;
  EXPECT_EQ(o.wvmnop[5], 2.5e-5);  // restored
  EXPECT_EQ(o.wvcnop[5], 5e-5);    // kept
  EXPECT_EQ(o.wvmxop[5], 7e-5);
  EXPECT_DOUBLE_EQ(o.ommxop[5], OP_TWOPIC / 2.5e-5);
  EXPECT_DOUBLE_EQ(o.ommnop[5], OP_TWOPIC / 7e-5);
  // Even with three zeros the card has an effect: it switches the material from an expansion in
  // wavelength to one in frequency.
  auto s = whats(0, 0, 0, 5);
  rdoppr(s, "OM-LIMIT");
  EXPECT_FALSE(o.lwvopp[5]);
  // The sensitivity window belongs to no material, so the card carries no range. Its zero in the
  // middle keeps the default centre, 5.89e-5 cm.
  auto sens = whats(1e-5, 0, 1e-3);
  rdoppr(sens, "WV-SENSI");
  EXPECT_EQ(o.wvmnsn, 1e-5);
  EXPECT_EQ(o.wvcnsn, 5.89e-5);
  EXPECT_DOUBLE_EQ(o.ommxsn, OP_TWOPIC / 1e-5);
  auto q = whats(0.5, 0.1, 0.2, 0.3, 0.7);
  rdoppr(q, "SENSITIV");
  EXPECT_EQ(o.opsnpr[1], 0.5);
  EXPECT_EQ(o.opsnpr[4], 0.3);
  EXPECT_EQ(o.opsnmx, 0.7);
}

TEST_F(OpticalCards, ContinuationCardsFillTheDerivativeGroupOfTheirDigit) {
  auto p = whats(1.5, 0, 0, 4);
  rdoppr(p, "");
  struct Case {
    const char* sdum;
    // For a digit d from 1 to 3 this is 3d + 1, so "2&" starts at entry 7. The digit may stand on
    // either side of the sign, a bare "&" counts as 1, and in "&32" the 2 decides.
    int first;  // first entry filled, 0 none
  } cases[] = {{"&", 4}, {"&1", 4}, {"2&", 7}, {"&3", 10}, {"&4", 0}, {"&6", 0}, {"&32", 7}};
  for (const Case& c : cases) {
    // Resetting clears the derivatives of the previous case. The property card must then be read
    // again, because a continuation card for a material not yet set is ignored.
    auto r = whats(0, 0, 0, 4);
    rdoppr(r, "RESET");
    rdoppr(p, "");
    auto w = whats(0.1, 0.2, 0.3, 4);
    rdoppr(w, c.sdum);
    for (int k = 4; k <= 12; ++k) {
      const bool filled = c.first > 0 && k >= c.first && k < c.first + 3;
      // WHAT(1) to WHAT(3) go to consecutive entries: with first = 7, entry 8 gets w[2] = 0.2. The
      // other derivative entries must still be zero.
      EXPECT_EQ(OPPHCM.opphpr(k, 4), filled ? w[k - c.first + 1] : 0.0) << c.sdum << " entry " << k;
    }
  }
  // This has to come before the next card, which writes its warning to the same unit.
  EXPECT_EQ(unit_text(11), "");  // "4" and "6" store nothing and say nothing
  auto w = whats(0.1, 0, 0, 8);
  rdoppr(w, "&");
  EXPECT_EQ(unit_text(11),
            "\n *** Warning: optical property continuation card ***\n"
            " *** for a material not yet set: ignored         ***\n"
            " *** Im:    8 ***\n\n");
  EXPECT_EQ(OPPHCM.opphpr(4, 8), 0.0);
}

TEST_F(OpticalCards, SpecialBoundariesAreAddedAndRemovedInOrder) {
  // The rows are sign, first region and second region. A second region of zero or below is stored
  // as -1, while a first region of zero makes the pair invalid.
  const double adds[][3] = {{1, 5, 0}, {1, 6, 7}, {1, 5, -3}, {1, 8, 0}, {1, 0, 4}};
  for (const auto& a : adds) {
    auto w = whats(a[0], a[1], a[2]);
    rdoppr(w, kSpecialBoundaries);
  }
  const Opphcm& o = OPPHCM;
  ASSERT_EQ(o.nxopbx, 4);  // the pair with region 0 is dropped
  EXPECT_EQ(o.m2rgbx[1], -1);
  // One removal takes out both entries for region 5, the one given with 0 and the one given with
  // -3, so the count falls from 4 to 2. The remaining pairs move up in their old order and the
  // slots they leave are zeroed.
  auto rm = whats(-1, 5, 0);
  rdoppr(rm, kSpecialBoundaries);
  ASSERT_EQ(o.nxopbx, 2);
  EXPECT_EQ(o.m1rgbx[1], 6);
  EXPECT_EQ(o.m2rgbx[1], 7);
  EXPECT_EQ(o.m1rgbx[2], 8);
  EXPECT_EQ(o.m2rgbx[2], -1);
  EXPECT_EQ(o.m1rgbx[3], 0);
  EXPECT_EQ(o.m2rgbx[3], 0);
}

TEST_F(OpticalCards, TheFortyFirstSpecialBoundaryIsRejected) {
  for (int i = 1; i <= 20; ++i) {
    // A card holds two triples, so twenty cards with distinct pairs fill the table to exactly 40.
    auto w = whats(1, i, i + 100, 1, i + 20, 0);
    rdoppr(w, kSpecialBoundaries);
  }
  EXPECT_EQ(OPPHCM.nxopbx, 40);
  // Both pairs of this card find the table full, and each gets a message of its own.
  auto w = whats(1, 77, 78, 1, 79, 80);
  rdoppr(w, kSpecialBoundaries);
  EXPECT_EQ(OPPHCM.nxopbx, 40);
  const std::string bang = " " + std::string(62, '!') + "\n";
  const std::string block = [&](int a, int b) {
    char line[100];
    std::snprintf(line, sizeof line, " !!!! the one between region %7d and %7d rejected !!!!\n", a, b);
    return "\n" + bang + " !!!! Too  many  special boundaries for  optical  photons !!!!\n" + line + bang + "\n";
  }(77, 78);
  std::string second = block;
  // The numbers are printed seven wide, so the search strings include the padding. Each
  // replacement has the length of what it replaces, so the second position is the same whether or
  // not the first replacement has been made.
  second.replace(second.find("     77"), 7, "     79").replace(second.find("     78"), 7, "     80");
  EXPECT_EQ(unit_text(11), block + second);
}

TEST_F(OpticalCards, ScintillationLinesUseThreeSlots) {
  // The fourth line finds no slot: it is reported, and slot 3 keeps the values of the third, 3e-9
  // and 0.03. The second line alone gives a decay time, so ltscnt is set for its slot and not for
  // slot 1.
  for (int i = 1; i <= 4; ++i) {
    auto w = whats(1e-9 * i, 0.01 * i, i == 2 ? 1e-8 : 0, 6);
    rdcrtr(w, "SCINTILL");
  }
  const Opphcm& o = OPPHCM;
  EXPECT_EQ(unit_text(11), "\n *** Too many scintillation photons required for medium #      6 ***\n\n");
  EXPECT_DOUBLE_EQ(o.escint(3, 6), 3e-9);
  EXPECT_DOUBLE_EQ(o.fscint(3, 6), 0.03);
  EXPECT_TRUE(o.ltscnt(2, 6));
  EXPECT_EQ(o.tscint(2, 6), 1e-8);
  EXPECT_FALSE(o.ltscnt(1, 6));
  auto off = whats(0, 0, 0, 6);
  rdcrtr(off, "SCIN-OFF");
  EXPECT_FALSE(o.lscntl[6]);
  // After SCIN-OFF the slots are filled from the first again. The wavelength is stored as a photon
  // energy in GeV: 4e-5 cm gives about 3.1e-9.
  auto w = whats(4e-5, -100, 0, 6);
  rdcrtr(w, "SCINT-WV");
  EXPECT_DOUBLE_EQ(o.escint(1, 6), OP_HC / 4e-5);
  EXPECT_EQ(o.fscint(1, 6), -100.0);
  ZQXMAT.nmat = 6;
  EXPECT_NO_THROW(stopph());  // -100 is summed like any fraction
  EXPECT_TRUE(o.lopphp[6]);
  EXPECT_FALSE(o.lopphp[5]);
}

TEST_F(OpticalCards, FractionsSummingToOneAbortTheStartUp) {
  // The two fractions, 0.6 and 0.4, add up to 1 without exceeding it, and that is already enough
  // for stopph to abort.
  auto a = whats(3e-9, 0.6, 0, 4);
  rdcrtr(a, "SCINTILL");
  auto b = whats(2e-9, 0.4, 0, 4);
  rdcrtr(b, "SCINTILL");
  ZQXMAT.nmat = 5;
  try {
    stopph();
    FAIL() << "no abort";
  } catch (const RunAborted& e) {
    EXPECT_EQ(e.routine(), "STOPPH");
    EXPECT_EQ(e.reason(), "FSCTOT>1");
  }
}

TEST_F(OpticalCards, CherenkovRangesFromCardsOrTheMaterialWindow) {
  const Opphcm& o = OPPHCM;
  auto om = whats(4e15, 5e15, 6e15, 3);
  rdoppr(om, "OM-LIMIT");
  // The zero in WHAT(1) takes the lower end from the material's window, 4e15, whereas the upper
  // end given here, 5.5e15, replaces the window's 6e15.
  auto c = whats(0, 5.5e15, 0, 3);
  rdcrtr(c, "CEREN-OM");
  // This is hbar in GeV s, from hbar c in GeV fm, the speed of light in cm/s and 1e13 fm per cm.
  // It turns 4e15 rad/s into about 2.6e-9 GeV.
  const double conv = 0.197327053 / 2.99792458e10 / 1e13;
  EXPECT_TRUE(o.lcrnkv[3]);
  EXPECT_DOUBLE_EQ(o.emncer[3], 4e15 * conv);
  EXPECT_DOUBLE_EQ(o.emxcer[3], 5.5e15 * conv);
  auto wv = whats(4e-5, 7e-5, 0, 4);
  rdcrtr(wv, "CEREN-WV");
  // Energy runs against wavelength, so the longer limit, 7e-5 cm, gives the lower energy.
  EXPECT_DOUBLE_EQ(o.emncer[4], OP_HC / 7e-5);
  EXPECT_DOUBLE_EQ(o.emxcer[4], OP_HC / 4e-5);
  auto off = whats(0, 0, 0, 4);
  rdcrtr(off, "CERE-OFF");
  EXPECT_FALSE(o.lcrnkv[4]);
  EXPECT_EQ(o.emxcer[4], 0.0);
}

TEST_F(OpticalCards, RangesOutsideTheTablesAbort) {
  // The first range runs past the end of the tables, the second steps down from 3 to below 1. The
  // loop copies each card because rdoppr writes defaults back into its argument.
  for (auto w : {whats(1, 0, 0, 3, 800), whats(1, 0, 0, 3, -2, -1)}) {
    try {
      rdoppr(w, "");
      FAIL() << "no abort";
    } catch (const RunAborted& e) {
      EXPECT_EQ(e.routine(), "RDOPPR");
      EXPECT_EQ(e.reason(), "MATERIAL INDEX OUT OF RANGE");
    }
  }
  auto p = whats(0, 0, 0, 700, 720);
  EXPECT_THROW(rdcrtr(p, "CERENKOV"), RunAborted);
  // Values the expansions could not raise to the third power are refused.
  auto big = whats(1.5, 2e30);
  EXPECT_THROW(rdoppr(big, ""), RunStopped);
  EXPECT_NE(unit_text(11).find("WHAT(2) = 2.0000E+30 is beyond 1.0E+30 in magnitude"), std::string::npos);
}

// --- properties ---------------------------------------------------------------------

TEST_F(OpticalProperties, WithoutPropertiesAPhotonIsAbsorbedWithinTwoWavelengths) {
  double ab, df, n, vg;
  const double lam = 5.0e-5, om = OP_TWOPIC / lam;
  cmoppr(om, lam, 7, ab, df, n, vg);
  // The absorption coefficient is half the inverse wavelength, 0.5 / 5e-5 = 1e4 per cm, which is a
  // mean free path of two wavelengths.
  EXPECT_DOUBLE_EQ(ab, 1.0e4);
  EXPECT_EQ(df, 0.0);
  EXPECT_EQ(n, 1.0);
  EXPECT_EQ(vg, OP_CLIGHT);
  // Material 2 is the exception and absorbs nothing, although it has no properties either.
  cmoppr(om, lam, 2, ab, df, n, vg);
  EXPECT_EQ(ab, 0.0);
  cmoppr(om, lam, 1, ab, df, n, vg);
  EXPECT_DOUBLE_EQ(ab, 1.0e4);
}

TEST_F(OpticalProperties, ExpansionsInsideAndOutsideTheWindow) {
  auto p = whats(1.5, 0.0, 1e-3, 3);
  rdoppr(p, "");
  // The window must reach beyond twice the centre frequency, since the scattering is also checked
  // there: 2^4 x 1e-3 = 1.6e-2.
  auto lim = whats(1e15, 0, 8e15, 3);
  rdoppr(lim, "OM-LIMIT");
  const Opphcm& o = OPPHCM;
  const double omc = o.omcnop[3];
  EXPECT_DOUBLE_EQ(foptpr(3, OP_TWOPIC / omc, omc, 3), 1e-3);
  EXPECT_DOUBLE_EQ(foptpr(3, OP_TWOPIC / (2 * omc), 2 * omc, 3), 1.6e-2);  // (omega/omega_c)^4
  const double out = 9e15;  // beyond the window
  // Outside its window a material is treated like one without properties: index 1 and an
  // absorption of half the inverse wavelength.
  EXPECT_DOUBLE_EQ(foptpr(2, OP_TWOPIC / out, out, 3), 0.5 * out / OP_TWOPIC);
  EXPECT_EQ(foptpr(1, OP_TWOPIC / out, out, 3), 1.0);
  EXPECT_DOUBLE_EQ(foptvg(OP_TWOPIC / omc, omc, 3), OP_CLIGHT / 1.5);  // c/n at the centre
  auto metal = whats(0, 0, -100, 4);
  rdoppr(metal, "METAL");
  const double lam = 5e-5;
  EXPECT_EQ(foptpr(1, lam, OP_TWOPIC / lam, 4), -2e15);
  EXPECT_DOUBLE_EQ(foptpr(2, lam, OP_TWOPIC / lam, 4), 1e4);
  EXPECT_EQ(foptpr(3, lam, OP_TWOPIC / lam, 4), 1.0);  // the default rflctv
  EXPECT_EQ(foptvg(lam, OP_TWOPIC / lam, 4), OP_CLIGHT);
  EXPECT_EQ(foptsn(lam, OP_TWOPIC / lam), 1.0);
  EXPECT_EQ(foptsn(1e-3, OP_TWOPIC / 1e-3), 0.0);
}

// The group velocity is c over the group index n - lambda dn/dlambda,
// here with dn/dlambda from a central difference of the index itself, for
// expansions in wavelength and in frequency, at the centre and away from
// it. A linear expansion in wavelength, n = 1.33 - 0.05 x, has the group
// index 1.38 everywhere.
TEST_F(OpticalProperties, GroupVelocityFollowsTheGroupIndex) {
  struct Case {
    const char* limit;
    double lo, mid, hi;           // window
    double a0, a1, a2, a3;        // index expansion
    // These must lie inside each window, as the index is 1 outside. In the frequency case 4.2e-5
    // and 6.8e-5 cm are about 4.48e15 and 2.77e15 rad/s, between 2.7e15 and 4.7e15.
    double v1, v2, v3;            // wavelengths (cm) of the checks
  } cases[] = {
      {"WV-LIMIT", 4e-5, 5.5e-5, 7e-5, 1.33, -0.05, 0.0, 0.0, 4.2e-5, 5.5e-5, 6.8e-5},
      {"WV-LIMIT", 4e-5, 5.5e-5, 7e-5, 1.33, -0.05, 0.08, -0.3, 4.2e-5, 5.5e-5, 6.8e-5},
      {"OM-LIMIT", 2.7e15, 3.4e15, 4.7e15, 1.5, 0.02, 0.01, 0.05, 4.2e-5, 5.5e-5, 6.8e-5},
  };
  for (const Case& c : cases) {
    SetUp();
    auto p = whats(c.a0, 0, 0, 3);
    rdoppr(p, "");
    auto d1 = whats(c.a1, 0, 0, 3);
    rdoppr(d1, "&1");
    auto d2 = whats(c.a2, 0, 0, 3);
    rdoppr(d2, "&2");
    auto d3 = whats(c.a3, 0, 0, 3);
    rdoppr(d3, "&3");
    auto lim = whats(c.lo, c.mid, c.hi, 3);
    rdoppr(lim, c.limit);
    for (const double lam : {c.v1, c.v2, c.v3}) {
      // Rounding of about 1e-16 in the index, divided by this relative step, disturbs the group
      // index by roughly 1e-10, well below the tolerance of 1e-7.
      const double h = 1e-6 * lam;
      auto index = [](double l) { return foptpr(1, l, OP_TWOPIC / l, 3); };
      const double slope = (index(lam + h) - index(lam - h)) / (2.0 * h);
      const double group = index(lam) - lam * slope;
      EXPECT_NEAR(OP_CLIGHT / foptvg(lam, OP_TWOPIC / lam, 3), group, 1e-7) << c.limit << " " << lam;
      // This picks the linear case. With x = lambda/lambda_c - 1 the terms in x cancel and leave
      // 1.33 + 0.05, so no difference quotient enters and the tolerance can be much tighter.
      if (c.a2 == 0.0) {
        EXPECT_NEAR(OP_CLIGHT / foptvg(lam, OP_TWOPIC / lam, 3), 1.38, 1e-12) << lam;
      }
    }
  }
}

TEST_F(OpticalProperties, LargestIndexOverTheCherenkovRange) {
  auto one = whats(1.0, 0, 0, 3);
  rdoppr(one, "");
  auto c = whats(0, 0, 0, 3);
  rdcrtr(c, "CERENKOV");
  EXPECT_EQ(rfndmx(3), 1.0);
  EXPECT_FALSE(OPPHCM.lcrnkv[3]);  // never above 1: no Cherenkov light
  // n = 1.3 - 0.1 x - 0.4 x^2/2: a maximum inside the window at x = -0.25.
  auto q = whats(1.3, 0, 0, 4);
  rdoppr(q, "");
  auto d = whats(-0.1, 0, 0, 4);
  rdoppr(d, "&1");
  auto e = whats(-0.4, 0, 0, 4);
  rdoppr(e, "&2");
  // The slope -0.1 - 0.4 x vanishes at x = -0.25, where n = 1.3 + 0.025 - 0.0125 = 1.3125.
  // Comparing the ends of the range alone would miss it.
  EXPECT_DOUBLE_EQ(rfndmx(4), 1.3125);
  // The user index (1.5 for material 9 in this test program) gets a 2 % margin.
  auto u = whats(-100, 0, 0, 9);
  rdoppr(u, "");
  // The margin applies to the excess over 1, not to the whole index: 1 + 1.02 x 0.5 = 1.51.
  EXPECT_DOUBLE_EQ(rfndmx(9), 1.51);
  // The window in wavelength is widened to hold a wider Cherenkov range.
  auto wv = whats(2e-5, 0, 8e-5, 5);
  rdoppr(q, "");
  auto q5 = whats(1.3, 0, 0, 5);
  rdoppr(q5, "");
  rdcrtr(wv, "CEREN-WV");
  // Called for its side effect on the window; the index it returns is not needed here.
  rfndmx(5);
  // The highest energy of the Cherenkov range sets the shortest wavelength of the window, and the
  // lowest energy the longest.
  EXPECT_DOUBLE_EQ(OPPHCM.wvmnop[5], OP_TWOPIC / (OPPHCM.emxcer[5] * OP_EOMEGA));
  EXPECT_DOUBLE_EQ(OPPHCM.wvmxop[5], OP_TWOPIC / (OPPHCM.emncer[5] * OP_EOMEGA));
}

}  // namespace

namespace zqora {
// The test program's refraction index: 1.5 for material 9, the default 1
// elsewhere.
double rfrndx(double, double, int mmat) { return mmat == 9 ? 1.5 : 1.0; }
}  // namespace zqora
