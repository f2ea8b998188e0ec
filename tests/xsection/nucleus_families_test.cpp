// The per-nucleus inelastic dispatcher and the tabulated families: where
// each projectile goes, the neutral-kaon means and the low-energy cut, the
// Coulomb barrier of charged pions and its undoing, the joins to the general
// parametrisations, the kaon tables built from the pion data file, the
// antinucleon tables and the warnings of a negative momentum.
#include "nucleus_fixture.h"
#include "records/kaxscm.h"
#include "xsection/nucleus_tables.h"

namespace xstest {
namespace {

using namespace zqora;

class Families : public NucleusTest {};

struct Sz {
  double si, zl;
};
Sz nizlnw_of(int it, double z, double a, double t) {
  Sz r{};
  nizlnw(it, z, a, t, momentum_of(it, t), r.si, r.zl);
  return r;
}

TEST_F(Families, DispatcherSendsEachFamilyToItsParametrisation) {
  const double t = 1.0;
  // Free nucleon targets.
  EXPECT_EQ(nizlnw_of(13, 1, 1, t).si, shpine(13, momentum_of(13, t)));
  EXPECT_EQ(nizlnw_of(13, 0, 1, t).si, shnine(13, momentum_of(13, t)));
  EXPECT_DOUBLE_EQ(nizlnw_of(13, 1, 1, t).zl, 1.0 / (shpine(13, momentum_of(13, t)) * 0.00060221367));
  // Neutral kaons: exactly the mean of K0 and anti-K0, on hydrogen and on
  // nuclei.
  for (int it : {12, 19})
    for (double a : {1.0, 12.0}) {
      const double p = momentum_of(it, t);
      double s24 = 0, s25 = 0, z = 0, s = 0;
      nizlnw(24, 6, a, t, p, s24, z);
      nizlnw(25, 6, a, t, p, s25, z);
      nizlnw(it, 6, a, t, p, s, z);
      EXPECT_EQ(s, 0.5 * (s24 + s25)) << it << " A " << a;
    }
  // Nucleons and pions on nuclei: their reaction cross sections.
  EXPECT_EQ(nizlnw_of(1, 26, 56, 0.1).si, xsepro(0.1, momentum_of(1, 0.1), 26, 56));
  EXPECT_EQ(nizlnw_of(20, 26, 56, 0.1).si, xseneu(0.1, momentum_of(20, 0.1), 26, 56));
  EXPECT_EQ(nizlnw_of(14, 26, 56, 0.3).si, spiain(14, 0.3, momentum_of(14, 0.3), 26, 56));
  EXPECT_EQ(nizlnw_of(2, 26, 56, 0.3).si, sancai(2, 0.3, momentum_of(2, 0.3), 26, 56));
  // An antihyperon gets what nizl gives.
  Sz n{};
  nizl(18, 56, 2.0, momentum_of(18, 2.0), n.si, n.zl);
  const Sz h = nizlnw_of(18, 26, 56, 2.0);
  EXPECT_EQ(h.si, n.si);
  EXPECT_EQ(h.zl, n.zl);
  // No hadronic cross section: electron, photon, muon, a charmed hadron, ions.
  for (int it : {3, 7, 10, 45, -3, -2}) {
    const Sz r = nizlnw_of(it, 26, 56, 1.0);
    EXPECT_EQ(r.si, 1e-30) << it;
    EXPECT_EQ(r.zl, 1e30) << it;
  }
}

TEST_F(Families, LowEnergyCutWithoutPreEquilibrium) {
  for (int it : {13, 15, 2, 9}) {
    NUCFLG.lpreeq = true;
    const Sz on = nizlnw_of(it, 26, 56, 0.04);
    EXPECT_GT(on.si, 5e-16) << it;
    NUCFLG.lpreeq = false;
    const Sz off = nizlnw_of(it, 26, 56, 0.04);
    EXPECT_EQ(off.si, 0.0) << it;
    EXPECT_EQ(off.zl, 1e30) << it;
    EXPECT_GT(nizlnw_of(it, 26, 56, 0.06).si, 5e-16) << it;
  }
}

double pion_reac(int charge, int nucleus, int e) { return nuctables::pion_reac[charge][nucleus][e]; }

TEST_F(Families, CoulombBarrierOfChargedPions) {
  constexpr int kFe = 9, kPb = 18;
  const double e2 = 0.0014399651731164017;
  const double bfe = 26 * e2 / (1.12 * std::cbrt(55.85)), bpb = 82 * e2 / (1.12 * std::cbrt(207.2));
  const auto in = [](int ip, double t, double z, double a) { return spiain(ip, t, momentum_of(ip, t), z, a); };
  // 5 MeV: the positive pion is below the lead barrier, the negative one
  // is interpolated between 0 at -B and the 10 MeV value.
  EXPECT_EQ(in(13, 0.005, 82, 207.2), 0.0);
  EXPECT_NEAR(in(14, 0.005, 82, 207.2), (0.005 + bpb) / (0.01 + bpb) * pion_reac(1, kPb, 1), 1e-9);
  // 15 MeV: on iron (B above 6.67 MeV) between 0 at B and the 20 MeV value;
  // on carbon (B about 3.4 MeV) between the 10 and 20 MeV values; on lead 0.
  ASSERT_GT(bfe, 0.01 * 2 / 3);
  EXPECT_NEAR(in(13, 0.015, 26, 55.85), (0.015 - bfe) / (0.02 - bfe) * pion_reac(0, kFe, 2), 1e-9);
  EXPECT_NEAR(in(13, 0.015, 6, 12.01), 0.5 * (pion_reac(0, 2, 1) + pion_reac(0, 2, 2)), 1e-9);
  EXPECT_EQ(in(13, 0.015, 82, 207.2), 0.0);
  // Below 10 MeV iron follows the same line from 0 at B to the 20 MeV
  // value, so that nothing jumps at 10 MeV (the 10 MeV table value, about
  // four times that line's value there, is not used on either side).
  EXPECT_NEAR(in(13, 0.0095, 26, 55.85), (0.0095 - bfe) / (0.02 - bfe) * pion_reac(0, kFe, 2), 1e-9);
  EXPECT_NEAR(in(13, 0.00999999, 26, 55.85), in(13, 0.01, 26, 55.85), 1e-5 * in(13, 0.01, 26, 55.85));
  // The moved grid point and the cleared values are back after the call: a
  // nucleus of iron's mass with a barrier below 6.67 MeV (Z = 10) takes the
  // iron row's 10 and 20 MeV values again.
  EXPECT_NEAR(in(13, 0.015, 10, 55.85), 0.5 * (pion_reac(0, kFe, 1) + pion_reac(0, kFe, 2)), 1e-9);
  // The neutral pion: the mean of the two tables, with no barrier.
  EXPECT_NEAR(in(23, 0.005, 82, 207.2), 0.5 * 0.5 * (pion_reac(0, kPb, 1) + pion_reac(1, kPb, 1)), 1e-9);
  EXPECT_NEAR(in(23, 0.3, 26, 55.85), 0.5 * (in(13, 0.3, 26, 55.85) + in(14, 0.3, 26, 55.85)), 1e-9);
}

TEST_F(Families, PionsJoinTheGeneralParametrisations) {
  const double m = PAPROP.am[13];
  const double t2 = std::hypot(2.0, m) - m, t50 = std::hypot(50.0, m) - m;
  double si = 0, se = 0, zl = 0;
  // At 50 GeV/c nizl and sigelh alone.
  nizl(13, 63.55, t50, 50.0, si, zl);
  sigelh(13, 29, 63.55, t50, 50.0, se, zl);
  EXPECT_EQ(spiain(13, t50, 50.0, 29, 63.55), si);
  EXPECT_EQ(spiael(13, t50, 50.0, 29, 63.55), se);
  EXPECT_EQ(spiatt(13, t50, 50.0, 29, 63.55), si + se);
  // At 2 GeV/c the table alone: between its 1 and 2 GeV points on copper.
  const double u = (t2 - 1.0) / 1.0;
  EXPECT_NEAR(spiain(13, t2, 2.0, 29, 63.55), (1 - u) * pion_reac(0, 10, 35) + u * pion_reac(0, 10, 36), 1e-9);
  // Telling values.
  EXPECT_DOUBLE_EQ(pion_reac(0, 2, 1), 37.2);
  EXPECT_DOUBLE_EQ(nuctables::pion_elas[1][18][1], 2975.7);
  EXPECT_DOUBLE_EQ(nuctables::pion_elas[0][18][44], 1040.8);
}

TEST_F(Families, KaonTablesFromThePionDataFile) {
  const Kaxscm& x = KAXSCM;
  // On a reference nucleus at a grid momentum, neutral target charge (no
  // barrier): the file's values; the neutral kaons take half the charged
  // difference.
  const int n = 2, m = 4;  // carbon, 0.6 GeV/c
  const double p = x.pkpmax[m], a = x.akaxsc[n];
  const auto t = [&](int ip) { return std::hypot(p, PAPROP.am[ip]) - PAPROP.am[ip]; };
  EXPECT_NEAR(sknain(15, t(15), p, 0, a), x.xskpla(m, 2, n), 1e-9);
  EXPECT_NEAR(sknael(16, t(16), p, 0, a), x.xskmia(m, 1, n), 1e-9);
  const int l = 4;  // 0.6 GeV/c on the neutral grid
  ASSERT_DOUBLE_EQ(x.pkloax[l], p);
  EXPECT_NEAR(sknain(24, t(24), p, 0, a), x.xskloa(l, 2, n) + (x.xskpla(m, 2, n) - x.xskmia(m, 2, n)) / 2, 1e-9);
  // The positive kaon's Coulomb factor (1 - B/T), and 0 at the barrier.
  const double b = 6 * 0.0011519721384931215 / (1.12 * std::cbrt(a));
  EXPECT_NEAR(sknain(15, t(15), p, 6, a), (1 - b / t(15)) * sknain(15, t(15), p, 0, a), 1e-9);
  EXPECT_EQ(sknain(15, b, 0.05, 6, a), 0.0);
  // From 1.5 GeV/c nizl alone.
  double si = 0, zl = 0;
  nizl(24, a, t(24) + 1.0, 1.6, si, zl);
  EXPECT_EQ(sknain(24, t(24) + 1.0, 1.6, 6, a), si);
}

TEST_F(Families, KaonRefusals) {
  zqtest::expect_abort([] { sknain(13, 1.0, 1.1, 6, 12); }, "SKNATT", "UNKNOWN KAON(BAR)");
  // A charged-kaon grid point missing from the neutral-kaon grid, at the
  // first call that builds the tables.
  const Kaxscm saved = KAXSCM;
  KAXSCM.pkloax[4] += 0.01;
  reset_kaon_nucleus_tables();
  zqtest::expect_abort([] { sknain(15, 0.3, 0.6, 6, 12); }, "SKNATT", "NO PKLOAX MATCH");
  KAXSCM = saved;
  reset_kaon_nucleus_tables();
  EXPECT_GT(sknain(15, 0.3, 0.6, 6, 12), 0.0);
}

TEST_F(Families, AntinucleonTables) {
  const auto reac = [](int kind, int nucleus, int e) { return nuctables::anuc_reac[kind][nucleus][e]; };
  // Telling values at the ends of the grid, on carbon and uranium.
  EXPECT_NEAR(sancai(2, 0.001, momentum_of(2, 0.001), 6, 12.01), 1460.4, 1e-9);
  EXPECT_NEAR(sancai(2, 1e7, 1e7, 6, 12.01), 351.0, 1e-6);
  EXPECT_NEAR(sancai(2, 0.001, momentum_of(2, 0.001), 92, 238.03), 22649.8, 1e-6);
  // Deuterium: the tritium and helium columns extrapolated to A = 2 (the
  // deuterium column is never used); 0.5 GeV is grid point 29.
  const double y = (std::log(2.0) - std::log(3.0)) / (std::log(4.0026) - std::log(3.0));
  EXPECT_NEAR(sancai(2, 0.5, momentum_of(2, 0.5), 1, 2.0), reac(0, 1, 29) * std::pow(reac(0, 2, 29) / reac(0, 1, 29), y),
              1e-9);
  // An antineutron at 1e8 GeV: the last half-decade interval extended.
  EXPECT_NEAR(sancai(9, 1e8, 1e8, 6, 12.01), -2 * reac(1, 4, 51) + 3 * reac(1, 4, 52), 1e-6);
  // The total is reaction plus elastic.
  EXPECT_NEAR(sancat(9, 3.0, 3.9, 26, 55.85), sancai(9, 3.0, 3.9, 26, 55.85) + sancae(9, 3.0, 3.9, 26, 55.85), 1e-9);
  zqtest::expect_abort([] { sancai(1, 1.0, 1.7, 6, 12); }, "SANCAT", "UNKNOWN ANTINUCLEON");
}

TEST_F(Families, NegativeMomentumIsReported) {
  spiain(13, 0.1, -0.2, 6, 12.0);  // below carbon: the beryllium bracket
  sancai(2, 0.1, -0.45, 82, 207.2);
  const std::string err = cap.err();
  EXPECT_EQ(count(err, " *** Spitnw: pla, ia, iz el"), 1) << err;
  EXPECT_EQ(count(err, " *** Sancat: pla, ia, iz el"), 1) << err;
  EXPECT_NE(err.find(" *** Spitnw: pla, ia, iz el -0.2 2 4Be\n"), std::string::npos) << err;
  EXPECT_NE(err.find(" *** Sancat: pla, ia, iz el -0.45 21 82Pb\n"), std::string::npos) << err;
  EXPECT_EQ(cap.out().find("pla, ia"), std::string::npos);
}

}  // namespace
}  // namespace xstest
