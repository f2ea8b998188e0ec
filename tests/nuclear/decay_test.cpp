// Decay look-ups: half-lives with daughters and branchings, isomers by
// index and by rank, particle spins.
#include <array>
#include <cmath>
#include <string>

#include "nuclear_fixture.h"
#include "records/global.h"
#include "records/part.h"

namespace zqora {
namespace {

constexpr double kYear = 365.25 * 86400.0;

struct Decay {
  Array<int, 1, 4> ka{}, kz{}, code{};
  Array<double, 1, 4> t12{}, br{};
  double half = 0.0;
  int isomer = 0;
};

Decay decay_of(int a, int z, int isomer = 0) {
  Decay d;
  d.isomer = isomer;
  d.half = tim1o2(a, z, d.ka, d.kz, d.t12, d.br, d.code, d.isomer);
  return d;
}

void expect_empty_from(const Decay& d, int first) {
  for (int i = first; i <= 4; ++i) {
    EXPECT_EQ(d.ka[i], -1) << i;
    EXPECT_EQ(d.t12[i], 1e30) << i;
    EXPECT_EQ(d.code[i], -1000000) << i;
    EXPECT_EQ(d.br[i], 0.0) << i;
  }
}

TEST_F(NuclearData, HalfLivesAndDaughters) {
  // 60Co: 5.27 y, beta- to the stable 60Ni.
  const Decay co = decay_of(60, 27);
  EXPECT_NEAR(co.half / kYear, 5.27, 0.01);
  EXPECT_EQ(co.ka[1], 60);
  EXPECT_EQ(co.kz[1], 28);
  EXPECT_EQ(co.code[1], 20);
  EXPECT_EQ(co.br[1], 1.0);
  EXPECT_GT(co.t12[1], 8e29);
  expect_empty_from(co, 2);
  // A stable ground state.
  const Decay fe = decay_of(56, 26);
  EXPECT_GE(fe.half, 8e29);
  EXPECT_EQ(fe.br[1], 1.0);
  EXPECT_EQ(fe.ka[1], -1);
  expect_empty_from(fe, 2);
  // No decay data: one mode predicted from the Q values (very neutron-rich
  // tin decays by beta-).
  const int a = 140, z = 50;
  ASSERT_LT(ISOTOP.idcnuc(1, a, slot(a, z)), 0);
  const Decay sn = decay_of(a, z);
  EXPECT_EQ(sn.code[1], 20);
  EXPECT_EQ(sn.kz[1], 51);
  EXPECT_EQ(sn.br[1], 1.0);
  expect_empty_from(sn, 2);
  // The number of isomers with the ground state's data.
  const Decay am = decay_of(242, 95, -1);
  EXPECT_EQ(am.isomer, -1);
  EXPECT_EQ(am.half, ISOTOP.t12nuc(242, slot(242, 95)));
  const Decay amm = decay_of(242, 95, 1);
  EXPECT_NEAR(amm.half / kYear, 141.0, 1e-9);
  EXPECT_EQ(amm.code[1], 1);
  EXPECT_EQ(amm.ka[1], 242);
  EXPECT_NEAR(amm.br[1] + amm.br[2], 1.0, 1e-15);
}

// Ground-state half-lives against the standard decay tables, within
// 0.5 %: activation products whose neutron-activation values are far off
// (133Xe, 152Eu, 193Os, 197Pt), long-lived residual nuclei of spallation
// and fission that had no half-life at all (68Ge, 88Zr, 102Rh, 105Ag,
// 106Ru) and actinides built by capture (239Pu, 241Am).
TEST_F(NuclearData, HalfLivesOfTheStandardDecayTables) {
  constexpr double kDay = 86400.0, kHour = 3600.0;
  struct Case {
    int a, z;
    double t12;
  } cases[] = {{133, 54, 5.2475 * kDay}, {152, 63, 13.517 * kYear}, {193, 76, 30.11 * kHour},
               {197, 78, 19.8915 * kHour}, {68, 32, 270.95 * kDay}, {88, 40, 83.4 * kDay},
               {102, 45, 207.3 * kDay},    {105, 47, 41.29 * kDay},   {106, 44, 371.8 * kDay},
               {239, 94, 24110.0 * kYear}, {241, 95, 432.6 * kYear}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.z));
    EXPECT_NEAR(decay_of(c.a, c.z).half, c.t12, 0.005 * c.t12);
  }
}

TEST_F(NuclearData, BranchingsRescaledOrCompletedByTheFourthMode) {
  Isotop& t = ISOTOP;
  const int a = 64, s = slot(64, 29);
  const auto kept_codes = std::array{t.idcnuc(1, a, s), t.idcnuc(2, a, s), t.idcnuc(3, a, s), t.idcnuc(4, a, s)};
  const auto kept_br = std::array{t.brdecy(1, a, s), t.brdecy(2, a, s), t.brdecy(3, a, s)};
  auto set = [&](std::array<int, 4> c, std::array<double, 3> b) {
    for (int i = 1; i <= 4; ++i) t.idcnuc(i, a, s) = c[i - 1];
    for (int i = 1; i <= 3; ++i) t.brdecy(i, a, s) = b[i - 1];
  };
  set({20, 14, 0, 0}, {0.3, 0.2, 0.0});
  Decay d = decay_of(64, 29);
  EXPECT_DOUBLE_EQ(d.br[1], 0.6);
  EXPECT_DOUBLE_EQ(d.br[2], 0.4);
  EXPECT_EQ(d.kz[2], 28);
  set({20, 14, 2, 1}, {0.5, 0.2, 0.1});
  d = decay_of(64, 29);
  EXPECT_NEAR(d.br[4], 0.2, 1e-15);
  EXPECT_EQ(d.br[1] + d.br[2] + d.br[3] + d.br[4], 1.0);
  set({20, 14, 0, 0}, {0.8, 0.5, 0.0});
  zqtest::expect_abort([] { decay_of(64, 29); }, "TIM1O2", "BRCDTT>1");
  set({kept_codes[0], kept_codes[1], kept_codes[2], kept_codes[3]}, kept_br);
}

TEST_F(NuclearData, MissingIsomer) {
  GLOBAL.lzqora = true;
  zqtest::expect_abort([] { decay_of(60, 27, 1); }, "TIM1O2", " STOP: TIM1O2-ISOMER-NOT-FOUND");
  GLOBAL.lzqora = false;
  const Decay d = decay_of(60, 27, 1);
  EXPECT_EQ(d.half, -1e30);
  EXPECT_EQ(d.isomer, 1000000);
}

TEST_F(NuclearData, IsomersByIndexAndByRank) {
  const Isotop& t = ISOTOP;
  int k = t.inwism[98] + 1;  // the technetium-99 isomer
  int ia = 0, iz = 0, is = 0, kis = k, jsp = 0, jpt = 0;
  double t12 = 0.0, exm = 0.0;
  ismrch(ia, iz, is, kis, t12, exm, jsp, jpt);
  EXPECT_EQ(ia, 99);
  EXPECT_EQ(iz, 43);
  EXPECT_EQ(is, 1);
  EXPECT_NEAR(t12, 6.0 * 3600.0, 1.0);
  EXPECT_NEAR(exm - excess(99, 43), 0.1427, 1e-4);
  EXPECT_EQ(jsp, 1);
  EXPECT_EQ(jpt, -1);
  ia = 99, iz = 43, is = 1, kis = 0;
  ismrch(ia, iz, is, kis, t12, exm, jsp, jpt);
  EXPECT_EQ(kis, k);
  // Absent: the sentinel values.
  ia = 99, iz = 44, is = 1, kis = 0;
  ismrch(ia, iz, is, kis, t12, exm, jsp, jpt);
  EXPECT_EQ(kis, 0);
  EXPECT_EQ(t12, -1e30);
  EXPECT_EQ(exm, 1e30);
  EXPECT_EQ(jsp, -100000);
  // The ground state: its slot, half-life and spin.
  ia = 208, iz = 82, is = 0, kis = 0;
  ismrch(ia, iz, is, kis, t12, exm, jsp, jpt);
  EXPECT_EQ(kis, slot(208, 82));
  EXPECT_EQ(exm, excess(208, 82));
  EXPECT_GE(t12, 8e29);
  EXPECT_EQ(jsp, 0);
  EXPECT_EQ(jpt, 1);
}

TEST_F(NuclearData, ParticleSpins) {
  int js = 0, ip = 0, ib = 0, ic = 0;
  spnprt(451, js, ip, ib, ic);
  EXPECT_EQ(js, -1);
  EXPECT_EQ(ip, 0);
  EXPECT_EQ(ib, 0);
  EXPECT_EQ(ic, 0);
  // A generator particle without a transport code: the generator table's
  // charge and baryon number.
  int kp = 1;
  while (kp <= 450 && (PART.kptoip[kp] != 0 || PART.iich[kp] == 0)) ++kp;
  ASSERT_LE(kp, 450);
  spnprt(kp, js, ip, ib, ic);
  EXPECT_EQ(js, -1);
  EXPECT_EQ(ic, PART.iich[kp]);
  EXPECT_EQ(ib, PART.iibar[kp]);
}

}  // namespace
}  // namespace zqora
