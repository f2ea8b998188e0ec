// The mass service and the mass formulae on the committed nuclear data:
// standard excesses and binding energies, the edge cases of the service,
// the mass conversions and the quality of the fitted shell terms.
#include <cmath>
#include <cstdio>
#include <string>

#include "nuclear_fixture.h"
#include "records/cmshpr.h"
#include "records/evapix.h"

namespace zqora {
namespace {

constexpr double kNeutron = 8.071309999999986, kHydrogen = 7.28898905999988;

TEST_F(NuclearData, ExcessesAndBindingOfStandardNuclei) {
  // Atomic mass excesses of the standard mass evaluation (MeV).
  EXPECT_NEAR(excess(56, 26), -60.61, 0.02);
  EXPECT_NEAR(excess(208, 82), -21.75, 0.02);
  EXPECT_NEAR(excess(238, 92), 47.31, 0.02);
  auto per_nucleon = [](int a, int z) { return (z * kHydrogen + (a - z) * kNeutron - excess(a, z)) / a; };
  EXPECT_NEAR(per_nucleon(56, 26), 8.790, 0.005);
  EXPECT_NEAR(per_nucleon(208, 82), 7.867, 0.005);
  // The nuclear convention carries the electron masses and binding.
  EXPECT_NEAR(excess(56, 26, true) - excess(56, 26),
              56 * 0.2554130637881215 - 26 * 0.51099906 + NUCDAT.elbnde[26] * 1000.0, 1e-9);
}

struct Case {
  const char* what;
  double aa, z;
  bool nuclear;
  double expected;
  int izz0;
};

TEST_F(NuclearData, EdgeCasesOfTheMassService) {
  const Isotop& t = ISOTOP;
  const double u_nuclear_free = 7 * 8.326723063788108 + 3 * 7.0334030637880005;
  int k242 = t.inwism[241] + 1;
  while (t.izwism[k242] != 95) ++k242;
  const Case cases[] = {
      {"12C, atomic", 12, 6, false, 0.0, slot(12, 6)},
      {"free neutron, atomic", 1, 0, false, t.waps(1, 1), 1},
      {"free neutron, nuclear", 1, 0, true, 8.326723063788108, 1},
      {"free proton, atomic", 1, 1, false, t.waps(1, 2), 2},
      {"free proton, nuclear", 1, 1, true, 7.0334030637880005, 2},
      {"two neutrons", 2, 0, false, 2 * t.waps(1, 1), -1},
      {"three protons", 3, 3, false, 3 * t.waps(1, 2), -1},
      {"5Be from the formula", 5, 4, false, enrgxx(5, 4), -1},
      {"A = 331 from the formula, no cap", 331, 120, false, enrgxx(331, 120), -1},
      {"10H unbound: free nucleons + 0.5", 10, 1, false, 9 * t.waps(1, 1) + t.waps(1, 2) + 0.5, -1},
      {"10Li nuclear: never above the free nucleons", 10, 3, true, std::min(excess(10, 3, true), u_nuclear_free),
       slot(10, 3)},
      {"242mAm, the first isomer of charge 95", 1242, 95, false, t.wapism[k242], k242},
  };
  for (const Case& c : cases) {
    int izz0 = 0;
    EXPECT_EQ(exmsaz(c.aa, c.z, c.nuclear, izz0), c.expected) << c.what;
    EXPECT_EQ(izz0, c.izz0) << c.what;
  }
  int izz0 = 0;
  EXPECT_EQ(exmazm(242, 95, 1, false, izz0), t.wapism[k242]);
  EXPECT_EQ(izz0, k242);
  // Isomers are counted among those of the same charge: mass 99 has the
  // technetium isomer, none of ruthenium.
  zqtest::expect_abort([] { excess(1099, 44); }, "EXMSAZ", "INVALID ISOMER REQUESTED");
  zqtest::expect_abort([] { excess(2242, 95); }, "EXMSAZ", "INVALID ISOMER REQUESTED");
  zqtest::expect_abort([] { int s; exmazm(99, 44, 1, false, s); }, "EXMAZM", "NO IM_TH ISOMER AVAILABLE");
  zqtest::expect_abort([] { excess(5, 6); }, "EXMSAZ", "EXMSAZ:KA0-KZ0");
  EXPECT_NE(cap.out().find(" ZQORA stopped in Exmsaz: mass number =< atomic number !!"), std::string::npos);
  zqtest::expect_abort([] { excess(5, -1); }, "EXMSAZ", "EXMSAZ:KZ0<0");
  zqtest::expect_abort([] { excess(1400, 50); }, "EXMSAZ", "ISOMER MASS NUMBER OUTSIDE 1..330");
}

TEST_F(NuclearData, UnboundLightNucleusWithoutTableValue) {
  // A nucleus with 0 < Z < A < 5 whose slot holds no value: free nucleons
  // plus 0.5 MeV.
  Isotop& t = ISOTOP;
  const double kept = t.waps(4, slot(4, 3));
  t.waps(4, slot(4, 3)) = 0.0;
  int izz0 = 0;
  EXPECT_EQ(exmsaz(4, 3, false, izz0), t.waps(1, 1) + 3 * t.waps(1, 2) + 0.5);
  EXPECT_EQ(izz0, -1);
  t.waps(4, slot(4, 3)) = kept;
}

TEST_F(NuclearData, ExtrapolatedNucleiKeepTheFormulaDifference) {
  // Beyond the tables of its mass: the anchor's value plus the formula's
  // difference from it.
  const Isotop& t = ISOTOP;
  const int a = 150, zlo = std::min(t.inwexp(1, a), t.inwadm(1, a));
  const double e1 = excess(a, zlo);
  EXPECT_NEAR(excess(a, zlo - 2), e1 + enrgxx(a, zlo - 2) - enrgxx(a, zlo), 1e-9);
  int izz0 = 0;
  exmsaz(a, zlo - 2, false, izz0);
  EXPECT_EQ(izz0, -1);
}

TEST_F(NuclearData, MassConversions) {
  const double amn = excess(56, 26, true) * 0.001 + 56 * 0.9312389069362119;
  const double ama = amnama(amn, 56, 26);
  EXPECT_NEAR(ama, excess(56, 26) * 0.001 + 56 * 0.93149432, 1e-12);
  EXPECT_NEAR(amaamn(ama, 56, 26), amn, 1e-12);
  // At or above the free-nucleon sum: the free masses.
  EXPECT_EQ(amnama(60.0, 56, 26), 26 * FHEAVY.amheav[2] + 30 * FHEAVY.amheav[1]);
  EXPECT_EQ(amaamn(60.0, 56, 26), 30 * 0.93956563 + 26 * 0.93827231);
  EXPECT_EQ(amnama(1.0, 2, 2), 2 * FHEAVY.amheav[2]);
  EXPECT_EQ(amaamn(1.0, 3, 0), 3 * 0.93956563);
}

double rms_against_measured(double (*formula)(double, double), int& n) {
  const Isotop& t = ISOTOP;
  double sum = 0.0;
  n = 0;
  for (int a = 16; a <= MXNUCA; ++a)
    for (int z = t.inwexp(1, a); z <= t.inwexp(2, a); ++z) {
      const double m = t.waps(a, z - t.inwaps[a] + 1);
      if (std::fabs(m) < 1e-30 && !(a == 12 && z == 6)) continue;
      const double d = formula(a, z) - m;
      sum += d * d;
      ++n;
    }
  return std::sqrt(sum / n);
}

TEST_F(NuclearData, FittedShellTermsReproduceTheMeasuredMasses) {
  int n1 = 0, n6 = 0;
  const double r1 = rms_against_measured(enrg, n1), r6 = rms_against_measured(enrgms, n6);
  std::printf("rms over %d measured masses with A >= 16: formula 1 %.3f MeV, formula 6 %.3f MeV\n", n1, r1, r6);
  EXPECT_GT(n1, 2800);
  // The separable shell terms of formula 1 cannot follow its asymmetry
  // errors far from stability: 1.52 MeV is their least-squares floor.
  EXPECT_LT(r1, 1.55);
  EXPECT_LT(r6, 1.0);
  // The systematic table is formula 6 itself, evaluated by the generator.
  const Isotop& t = ISOTOP;
  double worst = 0.0;
  for (int a = 5; a <= MXNUCA; ++a)
    for (int z = t.inwadm(1, a); z <= t.inwadm(2, a); ++z)
      worst = std::max(worst, std::fabs(t.tfexms(a, z - t.inwaps[a] + 1) - enrgms(a, z)));
  EXPECT_LT(worst, 1e-9);
}

TEST_F(NuclearData, EdgeCasesOfTheFormulae) {
  const double exh = ISOTOP.waps(1, 2), exn = ISOTOP.waps(1, 1), bnd = exh + exn - 13.1357;
  EXPECT_DOUBLE_EQ(enrg(6, 5), 3 * exh + 14.9312 + bnd / 2);
  EXPECT_DOUBLE_EQ(enrg(6, 1), 3 * exn + 14.9498 + bnd / 2);
  for (int a = 2; a <= 300; a += 7)
    for (int z = std::max(1, a - 200); z < a && z <= 120; z += 3) EXPECT_LE(enrg(a, z), exh * z + exn * (a - z)) << a << " " << z;
  // Past the end of the droplet tables the parity is kept: Z = 99 reads the
  // entries of 97, Z = 100 those of 98; formula 6 at Z = 131 reads 129.
  Cmshpr& c = CMSHPR;
  const double e99 = enrgce(250, 99), e100 = enrgce(250, 100), e131 = enrgms(330, 131);
  c.szgica[97] += 1.0;
  c.szgica[98] += 2.0;
  c.szmysw[129] += 1.0;
  const double h = EVAPIX.a21o3[330] * EVAPIX.a21o3[330] / 1.5874010519681996;
  EXPECT_NEAR(enrgce(250, 99) - e99, 1.0, 1e-9);
  EXPECT_NEAR(enrgce(250, 100) - e100, 2.0, 1e-9);
  EXPECT_NEAR(enrgms(330, 131) - e131, EVAPIX.a21o3[131] * EVAPIX.a21o3[131] / h, 1e-9);
  c.szgica[97] -= 1.0;
  c.szgica[98] -= 2.0;
  c.szmysw[129] -= 1.0;
  // A proton-only system counts each proton as a hydrogen atom.
  EXPECT_NEAR(energy(3, 3), excess(3, 3, true) - 3 * 0.2554130637881215 + 3 * 0.51099906 - 3000 * NUCDAT.elbnde[1],
              1e-12);
  const int kept = EVAFLG.imssfr;
  EVAFLG.imssfr = 7;
  zqtest::expect_abort([] { enrgxx(56, 26); }, "ENRGXX", "UNKNOWN MASS FORMULA");
  EVAFLG.imssfr = kept;
  zqtest::expect_abort([] { enrgce(10, 0.2); }, "ENRGCE", "Z < 1 IN THE DROPLET FORMULA");
}

}  // namespace
}  // namespace zqora
