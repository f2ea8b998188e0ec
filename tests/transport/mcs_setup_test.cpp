// The per-material set-up of the Coulomb scattering: its printed block, the
// constants it derives and its errors.
#include <cmath>
#include <regex>
#include <sstream>

#include "transport/mcs_fixture.h"

namespace {

using namespace zqora;
using zqtest::kCopper;
using zqtest::kWater;
using McsSetup = zqtest::McsFixture;

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

TEST_F(McsSetup, PrintsTheBlockOfEveryUsedMaterialOnce) {
  ZQXMAT.medzqx(4, 1) = kCopper;  // a second region of copper is not set up again
  ZQXMAT.nregs = 4;
  mulini();
  const auto out = lines_of(cap.out());
  int n12 = 0, n26 = 0;
  for (const auto& l : out) {
    n12 += l == " **** Subroutine Mulmix: medium n.   12 ****";
    n26 += l == " **** Subroutine Mulmix: medium n.   26 ****";
  }
  EXPECT_EQ(n12, 1);
  EXPECT_EQ(n26, 1);
  // The water block, line by line up to the element table.
  auto it = std::find(out.begin(), out.end(), " **** Subroutine Mulmix: medium n.   26 ****");
  ASSERT_NE(it, out.end());
  EXPECT_EQ(*(it - 1), "");
  EXPECT_EQ(*(it + 1), "");
  EXPECT_EQ(*(it + 2), " Number of elements =   2,  Density=    1.00000     (g/cm**3)");
  EXPECT_EQ(*(it + 3), "0  I         Z              Pa            F_i            Rho_i ");
  EXPECT_EQ(*(it + 4), " Index    Atomic         Atomic       Proportion     Proportion ");
  EXPECT_EQ(*(it + 5), "          Number         Weight        by Number      by weight ");
  EXPECT_EQ(*(it + 6), "");
  EXPECT_EQ(*(it + 7), "    1    1.00000        1.00794       0.666667       0.111894    ");
  EXPECT_EQ(*(it + 8), "    2    8.00000        15.9994       0.333333       0.888106    ");
}

TEST_F(McsSetup, EcutmLinesGiveTheThresholdOfEveryChargedParticle) {
  mulmix(kCopper);
  const std::string out = cap.out();
  // Protons: the kinetic thresholds 0.02 and 1 GeV above the mass dominate.
  const double mp = PAPROP.am[1];
  EXPECT_NEAR(MULHD.ecutm(kCopper, 1, 1), mp + 0.02, 1e-12);
  EXPECT_NEAR(MULHD.ecutm(kCopper, 1, 2), mp + 1.0, 1e-12);
  EXPECT_NE(out.find(" Particle n.:    1  Ecutm (prim. & sec.) =  0.9583     GeV   1.938     GeV,    Hthnsz =  0.9384     GeV\n"),
            std::string::npos)
      << out;
  // Neutral particles get no line and no scattering.
  EXPECT_EQ(out.find(" Particle n.:    8 "), std::string::npos);
  EXPECT_EQ(MULHD.ecutm(kCopper, 8, 1), 1e30);
  // Form-factor threshold from a nuclear radius of 1.12 A^(1/3) fm.
  const double p = 0.05404023906705872 / (std::sin(M_PI / 4) * 1.12 * std::cbrt(63.546));
  EXPECT_NEAR(MULHD.hthnsz(kCopper, 1), std::hypot(p, mp), 1e-12);
  std::smatch m;
  EXPECT_TRUE(std::regex_search(out, m, std::regex(R"( ZTILDE,AE1O3,BLCCRA= +2\.90000E\+01 +3\.99052E\+00 )")));
  EXPECT_TRUE(std::regex_search(out, m, std::regex(R"( BLCC,XCC,TFZQO0,XR0ZQO= )")));
  EXPECT_NE(out.find(" **** Nuclear finite size effects requested and implemented ****"), std::string::npos);
}

TEST_F(McsSetup, ConstantsAgreeWithTheTextbookValues) {
  mulmix(kCopper);
  mulmix(kWater);
  // Radiation lengths (Tsai): copper 12.86 g/cm2, water 36.08 g/cm2.
  EXPECT_NEAR(MULHD.rldzqo[kCopper] * 8.96, 12.86, 0.15);
  EXPECT_NEAR(MULHD.rldzqo[kWater], 36.08, 0.6);
  // Characteristic angle: chi_c^2 = 0.157 Z(Z+1)/A t/(p beta)^2 in MeV,
  // here with Z^2 in place of Z(Z+1) (no electron share).
  const double xc = std::sqrt(0.1569 * 29.0 * 29.0 / 63.546 * 8.96) * 1e-3;
  EXPECT_NEAR(MULHD.xcc[kCopper], xc, 0.002 * xc);
  // The cumulative scattering weights of the water elements end at 1.
  EXPECT_NEAR(ZQXCMP.sumzmf[100], 2.0 / (2.0 + 64.0), 1e-12);
  EXPECT_DOUBLE_EQ(ZQXCMP.sumzmf[101], 1.0);
  EXPECT_NEAR(MULHD.ae1o3[kWater], std::cbrt(15.9994), 1e-12);
}

TEST_F(McsSetup, MeanKEdgeOfTheShowerMedium) {
  // Lead as a third shower medium.
  EMFMAT.nmdemf = 3;
  EMFCMP.metozq[3] = 17;
  mulmix(17);
  mulmix(kWater);
  // The K edges of the fluorescence data (MeV): lead's own, and for water
  // the atom-fraction mean of the hydrogen and oxygen edges (13.6 eV and
  // 532.0 eV).
  EXPECT_NEAR(EMFMAT.avekdg[3], 0.0880045, 1e-9);
  EXPECT_NEAR(EMFMAT.avekdg[2], (2 * 0.0136e-3 + 0.532e-3) / 3, 1e-10);
}

TEST_F(McsSetup, OptionWordAboveTheCorrectionsSwitchesScatteringOff) {
  ZQXMAT.mulflg[kCopper] = 1 << 10;  // highest bit 10: reduced exponent 3
  MULHD.ltopt[kCopper] = true;
  mulmix(kCopper);
  EXPECT_EQ(MULHD.ecutm(kCopper, 1, 1), 1e30);
  EXPECT_EQ(MULHD.ecutm(kCopper, 11, 2), 1e30);
  EXPECT_FALSE(MULHD.ltopt[kCopper]);
  EXPECT_FALSE(MULHD.lsrcrh[kCopper]);
}

TEST_F(McsSetup, SingleScatteringOptionRaisesTheMoliereMinimum) {
  USPLC.lhsnsc = true;
  mulmix(kCopper);
  EXPECT_DOUBLE_EQ(USPLC.atmnh, 6.695178974395889);
}

TEST_F(McsSetup, MissingShowerMediumAborts) {
  EMFMAT.nmdemf = 1;
  zqtest::expect_abort([] { mulmix(kWater); }, "MULMIX", "MEDEM NOT FOUND");
}

TEST_F(McsSetup, TablesKeepTheirPublishedRows) {
  EXPECT_DOUBLE_EQ(USPLC.sindom[150], 0.387901);
  EXPECT_DOUBLE_EQ(USPLC.p2uint[100], 2.09211e-05);
  EXPECT_DOUBLE_EQ(USPLC.tau1nt[0], USPLC.tau1nt[1]);
  EXPECT_DOUBLE_EQ(USPLC.bucint[300], 1.0);
  // B - ln B = L between the published rows.
  const double l = 300.0 / 77.0, b = l * USPLC.bucint[77];
  EXPECT_NEAR(b - std::log(b), l, 1e-12);
}

}  // namespace

namespace {

using McsSetupFano = zqtest::McsFixture;

TEST_F(McsSetupFano, FanoCorrectionIsReportedAndUsed) {
  using namespace zqora;
  MULHD.lhfano[zqtest::kWater] = true;
  MULHD.lmlrgh = false;  // the iterated lowest-energy solution
  DPDXCM.t0dpdx[zqtest::kWater] = 0.001;
  mulmix(zqtest::kWater);
  const std::string out = cap.out();
  EXPECT_NE(out.find(" **** Atomic electron contribution accounted via the Fano correction  ****"),
            std::string::npos);
  // f_Fano = (2/3 (ln 1127.27 + 3.6) + 8/3 (ln(1127.27/8^(4/3)) + 5.1))/(10/3).
  EXPECT_NE(out.find("\n **** f_Fano = 9.609E+00, Z_Fano = 6.600E+00                          ****\n"),
            std::string::npos);
  EXPECT_EQ(out.find("not converged"), std::string::npos);
  // Z_Fano of water: (2 + 64)/(2 + 8) in atoms of one molecule.
  EXPECT_NEAR(MULHD.zdfano[zqtest::kWater], 6.6, 1e-9);
  double ee = 1.4, tt = 1.0, ps = 0, ss = 0, u = 0, v = 0, w = 1;
  bool lm = false, llda = false, la = false, ls = false;
  mulhad(1, ee, zqtest::kWater, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lm, llda, la, ls, false, 2, 2);
  EXPECT_TRUE(lm);
  EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
}

}  // namespace
