// Inelastic and elastic cross sections of materials and single nuclei: the
// sums over natural isotopes, compounds and one-isotope materials, the
// particles without hadronic cross sections, the ion rules, and the
// refusal of materials outside the model.
#include "nucleus_fixture.h"
#include "records/isotop.h"

namespace xstest {
namespace {

using namespace zqora;

class MaterialXs : public NucleusTest {};

struct Sl {
  double s, l;
};
Sl inelastic(int it, int m, double t) {
  Sl r{};
  siginm(it, m, t, momentum_of(it, t), r.s, r.l);
  return r;
}
Sl elastic(int it, int m, double t) {
  Sl r{};
  sigelm(it, m, t, momentum_of(it, t), r.s, r.l);
  return r;
}
Sl inelastic_nucleus(int it, double z, double a, double t) {
  Sl r{};
  siginh(it, z, a, t, momentum_of(it, t), r.s, r.l);
  return r;
}
Sl elastic_nucleus(int it, double z, double a, double t) {
  Sl r{};
  sigel(it, z, a, t, momentum_of(it, t), r.s, r.l);
  return r;
}

// The abundance-weighted mean of f over the natural isotopes of z.
template <class F>
double natural_mean(int z, F f) {
  const Isotop& t = ISOTOP;
  double s = 0.0, w = 0.0;
  for (int k = t.isondx(1, z); k <= t.isondx(2, z); ++k) {
    s += t.abuiso[k] * f(t.isomnm[k]);
    w += t.abuiso[k];
  }
  return s / w;
}

TEST_F(MaterialXs, NaturalElementsSumTheirIsotopes) {
  // Hydrogen at 2 GeV: hydrogen-1 on the proton inelastic, deuterium on the
  // nucleus path of its family.
  const double t = 2.0, p = momentum_of(1, t);
  const Sl h = inelastic(1, kHydrogen, t);
  const double expected = natural_mean(1, [&](int a) {
    double si = 0, zl = 0;
    nizlnw(1, 1, a, t, p, si, zl);
    return si;
  });
  EXPECT_NEAR(h.s, expected, 1e-9 * expected);
  EXPECT_NEAR(natural_mean(1, [&](int a) { return a == 1 ? shpine(1, p) : xsepro(t, p, 1, 2); }), expected, 1e-9);
  EXPECT_NEAR(h.l, ZQXMAT.rho[kHydrogen] / (ZQXMAT.rho[kHydrogen] * 0.00060221367 / ZQXMAT.amss[kHydrogen] * h.s),
              1e-9 * h.l);
  // Lead for pions: the mean over its four isotopes.
  const Sl pb = inelastic(13, kLead, 0.3);
  EXPECT_NEAR(pb.s, natural_mean(82, [](int a) { return inelastic_nucleus(13, 82, a, 0.3).s; }), 1e-9 * pb.s);
  // A free neutron target: the hadron-neutron inelastic.
  EXPECT_DOUBLE_EQ(inelastic_nucleus(13, 0, 1, 1.0).s, shnine(13, momentum_of(13, 1.0)));
  EXPECT_NEAR(inelastic_nucleus(13, 26, 56, 1.0).l, 56 / (0.00060221367 * inelastic_nucleus(13, 26, 56, 1.0).s), 1e-9);
}

TEST_F(MaterialXs, CompoundsAndOneIsotopeMaterials) {
  // Water: the atom-density-weighted mean of hydrogen and oxygen.
  const int water = 26;
  ZQXMAT.nmat = water;
  compound(water, {kHydrogen, kOxygen}, {0.111894, 0.888106});
  for (bool inel : {true, false}) {
    const auto f = [&](int m) { return inel ? inelastic(1, m, 1.0) : elastic(1, m, 1.0); };
    const double nh = 0.111894 / ZQXMAT.amss[kHydrogen], no = 0.888106 / ZQXMAT.amss[kOxygen];
    // The element values at their own densities are per atom already.
    const double sh = f(kHydrogen).s, so = f(kOxygen).s;
    const Sl w = f(water);
    // (abundances summing to 1 within their rounding)
    EXPECT_NEAR(w.s, (nh * sh + no * so) / (nh + no), 1e-6 * w.s) << inel;
    EXPECT_NEAR(w.l, 1.0 / ((nh * sh + no * so) * 0.00060221367), 1e-6 * w.l) << inel;
  }
  // Carbon made of carbon-13 alone: that nucleus, with the material's own
  // atomic weight in the number density.
  ZQXMAT.mssnum[kCarbon] = 13;
  ZQXMAT.amss[kCarbon] = 13.0033548;
  const Sl c13 = inelastic(1, kCarbon, 0.1), one = inelastic_nucleus(1, 6, 13, 0.1);
  EXPECT_DOUBLE_EQ(c13.s, one.s);
  EXPECT_NEAR(c13.l, 13.0033548 / (0.00060221367 * one.s), 1e-9 * c13.l);
}

TEST_F(MaterialXs, NoHadronicCrossSection) {
  // Electron, photon, muon and a charmed hadron, inelastic and elastic; a
  // 10 MeV pion elastic; code -1 elastic.
  struct Case {
    int it;
    double t;
    bool inel;
  } cases[] = {{3, 1.0, true}, {7, 1.0, true}, {10, 1.0, true}, {45, 1.0, true}, {3, 1.0, false},
               {7, 1.0, false}, {10, 1.0, false}, {45, 1.0, false}, {13, 0.01, false}, {-1, 1.0, false}};
  for (const Case& c : cases)
    for (int m : {kHydrogen, kIron}) {
      const Sl r = c.inel ? inelastic(c.it, m, c.t) : elastic(c.it, m, c.t);
      EXPECT_EQ(r.s, 1e-30) << c.it << " in " << m;
      EXPECT_EQ(r.l, 1e30) << c.it << " in " << m;
    }
}

TEST_F(MaterialXs, NeutralKaonsTakeTheMeanOfKaonAndAntikaon) {
  const double t = 0.5, p = momentum_of(12, t);
  const Sl e = elastic_nucleus(12, 26, 56, t);
  EXPECT_DOUBLE_EQ(e.s, 0.5 * (sknael(24, t, p, 26, 56) + sknael(25, t, p, 26, 56)));
  double si24 = 0, si25 = 0, zl = 0;
  nizlnw(24, 26, 56, t, p, si24, zl);
  nizlnw(25, 26, 56, t, p, si25, zl);
  EXPECT_DOUBLE_EQ(inelastic_nucleus(12, 26, 56, t).s, 0.5 * (si24 + si25));
}

TEST_F(MaterialXs, IonsInMaterials) {
  // Helium-4 ions at 200 MeV per nucleon.
  const int ion = -6;
  const double t = 4 * 0.2, p = momentum_of(ion, t);
  // Inelastic: the nucleus-nucleus cross section of each carbon isotope.
  const Sl c = inelastic(ion, kCarbon, t);
  EXPECT_NEAR(c.s, natural_mean(6, [&](int a) {
                double mp = PAPROP.am[ion], mt = 0, s = 0;
                sigiaa(2, 4, mp, 6, a, mt, t, s);
                return s;
              }),
              1e-9 * c.s);
  // Elastic: nothing without hydrogen-1; in polyethylene a proton of the
  // ion's velocity on helium-4, weighted by the hydrogen-1 atoms only.
  const Sl none = elastic(ion, kCarbon, t);
  EXPECT_EQ(none.s, 1e-30);
  EXPECT_EQ(none.l, 1e30);
  const int ch2 = 26;
  ZQXMAT.nmat = ch2;
  compound(ch2, {kCarbon, kHydrogen}, {0.8, 0.14});
  const double pp = p * 0.93827231 / PAPROP.am[ion], tp = std::hypot(pp, PAPROP.am[1]) - PAPROP.am[1];
  const double v = seprnc(tp, pp, 4, 2);
  const Isotop& iso = ISOTOP;
  const int k1 = iso.isondx(1, 1);
  ASSERT_EQ(iso.isomnm[k1], 1);
  const double n1 = 0.14 / ZQXMAT.amss[kHydrogen] * iso.abuiso[k1];
  double ntot = 0.0;
  for (int k = k1; k <= iso.isondx(2, 1); ++k) ntot += 0.14 / ZQXMAT.amss[kHydrogen] * iso.abuiso[k];
  for (int k = iso.isondx(1, 6); k <= iso.isondx(2, 6); ++k) ntot += 0.8 / ZQXMAT.amss[kCarbon] * iso.abuiso[k];
  const Sl e = elastic(ion, ch2, t);
  EXPECT_NEAR(e.s, n1 * v / ntot, 1e-9 * e.s);
  EXPECT_NEAR(e.l, 0.94 / (0.00060221367 * n1 * v), 1e-9 * e.l);
}

TEST_F(MaterialXs, WaterElasticSumsItsNuclides) {
  const int water = 26;
  ZQXMAT.nmat = water;
  compound(water, {kHydrogen, kOxygen}, {0.111894, 0.888106});
  const double t = 0.15, p = momentum_of(1, t);
  // Hydrogen-1 the proton-proton elastic, deuterium the proton-deuteron
  // elastic, the oxygen isotopes the proton-nucleus elastic.
  const double eh = natural_mean(1, [&](int a) { return a == 1 ? shpela(1, p) : seprnc(t, p, 2, 1); });
  const double eo = natural_mean(8, [&](int a) { return seprnc(t, p, a, 8); });
  const double nh = 0.111894 / ZQXMAT.amss[kHydrogen], no = 0.888106 / ZQXMAT.amss[kOxygen];
  EXPECT_NEAR(elastic(1, water, t).s, (nh * eh + no * eo) / (nh + no), 1e-6 * eh);
}

TEST_F(MaterialXs, MaterialsOutsideTheModelAreRefused) {
  // Tin has ten natural isotopes: 27 tin components make 270 nuclides, 28
  // one too many.
  const int tin = 22, m = 26;
  ASSERT_EQ(ISOTOP.isondx(2, 50) - ISOTOP.isondx(1, 50) + 1, 10);
  ZQXMAT.nmat = m;
  CHZQXM.matnam[m] = "BIGMIX";
  const auto mix = [&](int n) {
    ZQXMAT.icomp[m] = 1;
    ZQXCMP.icompl[m] = n;
    for (int i = 1; i <= n; ++i) {
      ZQXCMP.matnum[i] = tin;
      ZQXCMP.contnt[i] = 0.1;
    }
    ZQXMAT.rho[m] = 0.1 * n;
  };
  mix(27);
  EXPECT_NEAR(inelastic(1, m, 1.0).s, inelastic(1, tin, 1.0).s, 1e-9 * inelastic(1, tin, 1.0).s);
  mix(28);
  zqtest::expect_abort([] { inelastic(1, 26, 1.0); }, "SIGINM", "TOO MANY NUCLIDES");
  zqtest::expect_abort([] { elastic(1, 26, 1.0); }, "SIGELM", "TOO MANY NUCLIDES");
  // A natural element above Z = 100.
  ZQXMAT.ztar[tin] = 101;
  zqtest::expect_abort([] { inelastic(1, 22, 1.0); }, "SIGINM", "NATURAL Z > 100");
  zqtest::expect_abort([] { elastic(1, 22, 1.0); }, "SIGELM", "NATURAL Z > 100");
  const std::string out = cap.out();
  EXPECT_EQ(count(out, " *** SIGINM: material BIGMIX   (#   26) expands to more than 270 nuclides ***"), 1) << out;
  EXPECT_EQ(count(out, " *** SIGELM: material TIN      (#   22) holds a natural element above Z = 100 ***"), 1);
}

}  // namespace
}  // namespace xstest
