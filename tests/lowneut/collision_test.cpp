// The group collision on media of the installed library: the sampled
// collisions of each mode against the library's means (non-absorption,
// gamma generation, transfer row), the capture photon of hydrogen, the
// explicit kinematics of 14N(n,p)14C and 10B(n,alpha)7Li with the Doppler
// shift of the lithium-7 line, an absorbed neutron's residual momentum,
// and the fission quantities (Watt spectrum and the energy split).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lowneut/lowneut_fixture.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/nucdat.h"
#include "records/prvsdc.h"
#include "records/resnuc.h"
#include "runtime/random.h"

namespace {

using namespace zqora;
using namespace lowtest;

constexpr double kProtonMass = 0.93827231, kAlphaMass = 3.72737824;

class Collision : public LowneutTest {
 protected:
  std::vector<int> igsec = std::vector<int>(MXP + 1);

  // The library set up for the given materials, without biasing tables.
  void load(const std::vector<int>& materials) {
    regions(materials);
    lowset();
    PRVSDC.lpvdne(1, 1) = false;
    PAPROP.am[1] = kProtonMass;
    PAPROP.am[-6] = kAlphaMass;
    zq64in(1234, 5678, 0, 0);
  }
  int group_of(double e) { return igsttn(e, 1, LOWNEU.nmgp, BLNKCM.double_ptr(LOWNEU.idxsec + 1)); }

  // A neutron of energy e along z, weight 1, on material imat.
  LowCollision neutron(int imat, double e) {
    LowCollision c;
    c.ig = group_of(e);
    c.ekneu = e;
    c.planeu = std::sqrt(e * (e + 2.0 * kNeutronMass));
    c.u = 0.0, c.v = 0.0, c.w = 1.0;
    c.wate = 1.0;
    c.imat = imat;
    c.imed = LOWNEU.neumed[imat];
    c.nreg = 3;
    c.igsec = igsec.data();
    return c;
  }
  // Collisions until `want` holds after one, at most n; false when none did.
  template <class F>
  bool collide_until(LowCollision& c, const LowCollision& start, F want, int n = 100000) {
    for (int k = 0; k < n; ++k) {
      c = start;
      eveneu(c);
      if (want(c)) return true;
    }
    return false;
  }
  // The word of the medium's table at `offset` for group ig.
  double word(int imed, int offset, int ig) {
    return BLNKCM.siggtt(static_cast<std::int64_t>(LOWNPT.jxffst[imed]) + offset + ig);
  }
};

// Sums over 1e5 collisions of each mode on hydrogen in water at the group
// of 0.0253 eV: the weight of the neutrons leaving, the weight of the
// photons, the weight into each entry of the transfer row.
TEST_F(Collision, EveryModeReproducesTheLibraryMeans) {
  define_water();
  load({kWater});
  const LowCollision start = neutron(kHydrogen, 2.53e-11);
  const int ig = start.ig, imed = start.imed;
  const int t = ig - LOWNEU.igtmrt[kHydrogen] + 1;
  const double f = t > 0 ? LOWNEU.ablnth(t, kHydrogen) : 1.0;
  const double pnab = 1.0 - f * (1.0 - word(imed, LOWNPT.jnvctg[imed], ig));
  const double pgen = f * word(imed, LOWNPT.jgvctg[imed], ig);
  const int ndsk = BLNKCM.nstor(static_cast<std::int64_t>(LOWNPT.jndwg[imed]) + ig);
  const int ndwsum = BLNKCM.nstor(static_cast<std::int64_t>(LOWNPT.jsdwv[imed]) + ig);
  const std::int64_t row = static_cast<std::int64_t>(LOWNPT.jxffst[imed]) + LOWNPT.jpdwpm[imed] + ndwsum;
  ASSERT_GT(ndsk, 3);
  ASSERT_LT(pnab, 0.999);
  ASSERT_GT(pgen, 1e-3);

  struct Mode {
    const char* name;
    bool analogue, biased;
  } modes[] = {{"analogue", true, false}, {"biased", false, true}, {"standard", false, false}};
  const int n = 100000;
  for (const Mode& m : modes) {
    GLOBAL.lgbana = m.analogue;
    GLOBAL.lgbias = m.biased;
    double wn = 0, wg = 0;
    std::vector<double> into(ndsk + 1, 0.0);
    for (int k = 0; k < n; ++k) {
      LowCollision c = start;
      eveneu(c);
      if (c.wate > 0) {
        wn += c.wate;
        into[c.ig - ig + LOWNPT.nupsc + 1] += c.wate;
      }
      for (int s = 1; s <= GENSTK.np; ++s)
        if (GENSTK.kpart[s] == 7) wg += GENSTK.wei[s];
    }
    const double sn = std::sqrt(pnab * (1.0 - pnab) / n);
    EXPECT_NEAR(wn / n, pnab, 3.0 * sn + 1e-12) << m.name;
    EXPECT_NEAR(wg / n, pgen, 3.0 * std::sqrt(pgen / n) + 1e-12) << m.name;
    for (int d = 1; d <= ndsk; ++d) {
      const double p = pnab * BLNKCM.siggtt(row + d);
      EXPECT_NEAR(into[d] / n, p, 3.0 * std::sqrt(p * (1.0 - p) / n) + 1e-4) << m.name << " entry " << d;
    }
  }
}

// The region biasing of the collision on water's hydrogen and oxygen: the
// non-analogue absorption (survival 0.8 from group 1, the neutron's weight
// times pnab / 0.8) and the biased downscatter (the entries of the transfer
// row beyond a bias group favoured by f per group, the weight divided by
// the entry's factor), in the standard and the biased mode. Whatever the
// weights, each entry of the row must receive on average pnab times its
// library probability and the photons pgen, within four standard errors
// of the weights (which the bias makes larger); entries below 1 % are left
// to the sum.
TEST_F(Collision, RegionBiasingKeepsTheLibraryMeans) {
  define_water();
  load({kWater});
  // The tables' places and the phase switch go back as they were.
  struct Restore {
    Addrcm a = ADDRCM;
    Prvsdc p = PRVSDC;
    ~Restore() { ADDRCM = a, PRVSDC = p; }
  } restore;
  // Region 3's biasing tables beyond the last word taken: group limits and
  // bias groups (integers), survival probabilities and factors (doubles).
  const std::int64_t w = ADDRCM.kblnkl + 2;
  ASSERT_GT(ADDRCM.kblnkl, LOWNPT.jxffst[LOWNEU.neumed[kOxygen]]);
  ASSERT_LT(w + 100, BLNKCM.words());
  ADDRCM.kglbgn = static_cast<std::int32_t>(w);
  ADDRCM.kgdbgn = static_cast<std::int32_t>(w + 10);
  LOWNEU.inabgn = static_cast<int>((w + 20) / 2 + 1);
  LOWNEU.idwbgn = LOWNEU.inabgn + 10;
  LOWNEU.limprn = false;
  PRVSDC.lpvdne(1, 1) = true;

  struct Case {
    const char* name;
    int imat;
    double e;
    double survival;   // 0: no non-analogue absorption
    int below;         // bias group = the neutron's group + below; -1: no biased downscatter
    double factor;
  } cases[] = {
      {"survival 0.8, thermal hydrogen", kHydrogen, 2.53e-11, 0.8, -1, 0.0},
      {"survival 0.8, oxygen at 100 keV", kOxygen, 1e-4, 0.8, -1, 0.0},
      {"downscatter 0.5, oxygen at 100 keV", kOxygen, 1e-4, 0.0, 1, 0.5},
      {"downscatter 1.5, hydrogen at 1 keV", kHydrogen, 1e-6, 0.0, 0, 1.5},
      {"survival 0.8 and downscatter 0.5, oxygen at 100 keV", kOxygen, 1e-4, 0.8, 0, 0.5},
  };
  const int n = 40000;
  for (const Case& k : cases) {
    const LowCollision start = neutron(k.imat, k.e);
    const int ig = start.ig, imed = start.imed;
    BLNKCM.nstor(w + 3) = k.survival > 0 ? 1 : LOWNEU.nmgp + 1;
    BLNKCM.gmstor(LOWNEU.inabgn + 3) = k.survival;
    BLNKCM.nstor(w + 13) = k.below >= 0 ? ig + k.below : 0;
    BLNKCM.gmstor(LOWNEU.idwbgn + 3) = k.factor;
    const int t = ig - LOWNEU.igtmrt[k.imat] + 1;
    const double f = t > 0 ? LOWNEU.ablnth(t, k.imat) : 1.0;
    const double pnab = 1.0 - f * (1.0 - word(imed, LOWNPT.jnvctg[imed], ig));
    const double pgen = f * word(imed, LOWNPT.jgvctg[imed], ig);
    const int ndsk = BLNKCM.nstor(static_cast<std::int64_t>(LOWNPT.jndwg[imed]) + ig);
    const int ndwsum = BLNKCM.nstor(static_cast<std::int64_t>(LOWNPT.jsdwv[imed]) + ig);
    const std::int64_t row = static_cast<std::int64_t>(LOWNPT.jxffst[imed]) + LOWNPT.jpdwpm[imed] + ndwsum;
    ASSERT_GT(ndsk, 2) << k.name;
    if (k.survival > 0) {
      ASSERT_GT(pnab, k.survival) << k.name;  // the neutron's weight grows
    }
    for (bool biased : {false, true}) {
      GLOBAL.lgbana = false;
      GLOBAL.lgbias = biased;
      const std::string what = std::string(k.name) + (biased ? ", biased mode" : ", standard mode");
      double wn = 0, wn2 = 0, wg = 0, wg2 = 0;
      int reweighted = 0;
      std::vector<double> into(ndsk + 1, 0.0), into2(ndsk + 1, 0.0);
      for (int j = 0; j < n; ++j) {
        LowCollision c = start;
        eveneu(c);
        if (c.wate > 0) {
          wn += c.wate;
          wn2 += c.wate * c.wate;
          const int d = c.ig - ig + LOWNPT.nupsc + 1;
          into[d] += c.wate;
          into2[d] += c.wate * c.wate;
          if (std::fabs(c.wate - 1.0) > 1e-9) ++reweighted;
        }
        double g = 0;
        for (int s = 1; s <= GENSTK.np; ++s)
          if (GENSTK.kpart[s] == 7) g += GENSTK.wei[s];
        wg += g;
        wg2 += g * g;
      }
      // Four standard errors of a mean from the sums of x and x^2.
      auto tol = [n](double sx, double sx2) { return 4.0 * std::sqrt(std::max(sx2 / n - (sx / n) * (sx / n), 0.0) / n); };
      EXPECT_GT(reweighted, n / 10) << what;  // the biasing acted
      EXPECT_NEAR(wn / n, pnab, tol(wn, wn2) + 1e-12) << what;
      EXPECT_NEAR(wg / n, pgen, tol(wg, wg2) + 1e-6) << what;
      // Each entry of 1 % or more: a neutron enters it with one weight W,
      // the variance of its mean is p (W - p) / n.
      for (int d = 1; d <= ndsk; ++d) {
        const double p = pnab * BLNKCM.siggtt(row + d);
        if (p < 0.01) continue;
        ASSERT_GT(into[d], 0.0) << what << " entry " << d;
        const double weight = into2[d] / into[d];
        EXPECT_NEAR(into[d] / n, p, 4.0 * std::sqrt(p * std::max(weight - p, 0.0) / n)) << what << " entry " << d;
      }
    }
  }
}

// A capture on hydrogen below 10 eV: one photon of E - E^2/(2 M_d), E the
// neutron energy plus the binding energy, the deuteron recoil left
// locally; the absorbed neutron comes back with group -1, and the residual
// carries the incident momentum less the photon's.
TEST_F(Collision, HydrogenCaptureGivesOnePhotonAndTheResidualTheRestOfTheMomentum) {
  define_water();
  load({kWater});
  GLOBAL.lgbana = true;
  LowCollision c;
  const LowCollision start = neutron(kHydrogen, 1e-9);
  ASSERT_TRUE(collide_until(c, start, [](const LowCollision& x) { return x.ig == -1; }));
  EXPECT_EQ(c.wate, 0.0);
  EXPECT_EQ(c.ekneu, 0.0);
  EXPECT_EQ(c.planeu, 0.0);
  ASSERT_EQ(GENSTK.np, 1);
  EXPECT_EQ(GENSTK.kpart[1], 7);
  const double e = 1e-9 + 0.00222455;
  EXPECT_NEAR(GENSTK.tki[1], e - e * e / (2.0 * 1.87561339), 1e-15);
  EXPECT_NEAR(GENSTK.tv, e * e / (2.0 * 1.87561339), 1e-15);
  const Resnuc& r = RESNUC;
  EXPECT_NEAR(r.pxres, -GENSTK.tki[1] * GENSTK.cxr[1], 1e-15);
  EXPECT_NEAR(r.pyres, -GENSTK.tki[1] * GENSTK.cyr[1], 1e-15);
  EXPECT_NEAR(r.pzres, start.planeu - GENSTK.tki[1] * GENSTK.czr[1], 1e-15);
}

// The reaction of 14N(n,p)14C at thermal energy: Q = 0.62581 MeV shared
// as 14/15 to the proton; the carbon-14 recoil on FHEAVY closes energy and
// momentum.
TEST_F(Collision, NitrogenNpConservesEnergyAndMomentum) {
  load({7});
  GLOBAL.lgbana = true;
  LowCollision c;
  const LowCollision start = neutron(7, 2.53e-11);
  ASSERT_TRUE(collide_until(c, start, [](const LowCollision&) { return FHEAVY.npheav == 1; }));
  ASSERT_EQ(GENSTK.np, 1);
  EXPECT_EQ(GENSTK.kpart[1], 1);
  EXPECT_NEAR(GENSTK.tki[1], 0.58e-3, 0.005e-3);
  EXPECT_EQ(c.ig, -1);
  const Fheavy& f = FHEAVY;
  const int k = f.kheavy[1];
  EXPECT_EQ(f.ibheav[k], 14);
  EXPECT_EQ(f.icheav[k], 6);
  const double m14n = 13.04020688658 + NUCDAT.elbnde[7];
  const double before = start.ekneu + kNeutronMass + m14n;
  const double after = GENSTK.tki[1] + kProtonMass + f.tkheav[1] + f.amnhea[k];
  EXPECT_NEAR(after, before, 1e-9);
  const double p = GENSTK.plr[1];
  EXPECT_NEAR(p * GENSTK.cxr[1] + f.pheavy[1] * f.cxheav[1], 0.0, 1e-9);
  EXPECT_NEAR(p * GENSTK.cyr[1] + f.pheavy[1] * f.cyheav[1], 0.0, 1e-9);
  EXPECT_NEAR(p * GENSTK.czr[1] + f.pheavy[1] * f.czheav[1], start.planeu, 1e-9);
  EXPECT_NEAR(p, std::sqrt(GENSTK.tki[1] * (GENSTK.tki[1] + 2.0 * kProtonMass)), 1e-12);
}

// 10B(n,alpha)7Li* in the analogue mode: the 0.47761 MeV photon of the
// lithium level, emitted in flight, Doppler-shifted by the lithium's
// speed; alpha, lithium and photon close energy and momentum.
TEST_F(Collision, BoronNalphaStacksTheDopplerShiftedLithiumLine) {
  const int boron = 27;
  ZQXMAT.nmat = boron;
  CHZQXM.matnam[boron] = "BORON-10";
  ZQXMAT.aocmbm[boron] = 0.13;
  load({boron});
  GLOBAL.lgbana = true;
  LowCollision c;
  const LowCollision start = neutron(boron, 2.53e-11);
  auto excited = [](const LowCollision&) {
    for (int s = 1; s <= GENSTK.np; ++s)
      if (GENSTK.kpart[s] == 7) return FHEAVY.npheav == 1;
    return false;
  };
  ASSERT_TRUE(collide_until(c, start, excited));
  ASSERT_EQ(GENSTK.np, 2);
  const int g = GENSTK.kpart[1] == 7 ? 1 : 2, a = 3 - g;
  EXPECT_EQ(GENSTK.kpart[a], -6);
  const Fheavy& f = FHEAVY;
  const double mli = f.amnhea[f.kheavy[1]];
  // The lithium moves at about 0.016 c: the line moves by up to 1.6 %.
  const double beta = f.pheavy[1] / std::sqrt(f.pheavy[1] * f.pheavy[1] + mli * mli);
  EXPECT_NE(GENSTK.tki[g], 0.00047761);
  EXPECT_GT(beta, 0.01);
  EXPECT_LE(std::fabs(GENSTK.tki[g] / 0.00047761 - 1.0), 1.05 * beta);
  const double m10b = 9.3244390347 + NUCDAT.elbnde[5];
  const double before = start.ekneu + kNeutronMass + m10b;
  const double after = GENSTK.tki[a] + kAlphaMass + f.tkheav[1] + mli + GENSTK.tki[g];
  EXPECT_NEAR(after, before, 1e-9);
  double pz = f.pheavy[1] * f.czheav[1], px = f.pheavy[1] * f.cxheav[1];
  for (int s = 1; s <= 2; ++s) {
    pz += GENSTK.plr[s] * GENSTK.czr[s];
    px += GENSTK.plr[s] * GENSTK.cxr[s];
  }
  EXPECT_NEAR(pz, start.planeu, 1e-9);
  EXPECT_NEAR(px, 0.0, 1e-9);
}

// Natural uranium (second identifier -2, not a mass number) in the
// analogue mode, with a library that carries no partial kermas: the
// energy left on the spot by a 1 MeV neutron's collision comes from the
// recoil estimates, which take the element's atomic weight for the
// target. An elastic collision leaves the elastic recoil estimate
// (1 - a) 2 M p^2 / ((M + m)^2 + 2 M E), a capture the recoil estimate
// (p + 0.008)^2 / (2 M) of the other non-elastic collisions. With the
// identifier taken for a mass number (M = -2 u) the elastic collision
// left -4.5 MeV and the capture nothing.
TEST_F(Collision, NaturalUraniumRecoilsWithItsAtomicWeightWithoutPartialKermas) {
  const int uranium = 27;
  const double a = 238.02891, amu = 0.93149432;
  ZQXMAT.nmat = uranium;
  CHZQXM.matnam[uranium] = "URANIUM";
  ZQXMAT.amss[uranium] = a;
  ZQXMAT.ztar[uranium] = 92.0;
  ZQXMAT.aocmbm[uranium] = 0.048;
  load({uranium});
  ASSERT_EQ(LOWNEU.id2med[LOWNEU.neumed[uranium]], -2);
  LOWNEU.lexkrp = false;
  GLOBAL.lgbana = true;
  const LowCollision start = neutron(uranium, 1e-3);
  const double e = start.ekneu, p = start.planeu, m = a * amu;
  const double shape = 1.0 - 0.93 * (1.0 - std::exp(-std::pow(1000.0 * e, 0.7) / 1.5));
  struct Case {
    const char* channel;
    bool (*chosen)(const LowCollision&);
    double tv;
  } cases[] = {
      {"elastic", [](const LowCollision& c) { return c.wate > 0.0; },
       shape * 2.0 * m * p * p / ((m + kNeutronMass) * (m + kNeutronMass) + 2.0 * m * e)},
      {"capture", [](const LowCollision& c) { return c.wate == 0.0 && !c.lfsslw; },
       (p + 0.008) * (p + 0.008) * 0.5 / (238.0 * amu)},
  };
  for (const Case& k : cases) {
    LowCollision c;
    ASSERT_TRUE(collide_until(c, start, k.chosen)) << k.channel;
    EXPECT_NEAR(GENSTK.tv, k.tv, 1e-9 * k.tv) << k.channel;
  }
}

TEST(Fisspc, WattMeanOfUranium235AtThermalEnergy) {
  zq64in(1234, 5678, 0, 0);
  const double a = 1012.15, b = 2249.0;
  const double mean = 1.5 / a + b / (4.0 * a * a);
  EXPECT_NEAR(mean, 2.031e-3, 0.001e-3);
  const int n = 100000;
  double s = fisspc(2.53e-11, 92, 235);
  for (int k = 1; k < n; ++k) s += fisdum(2.53e-11);
  EXPECT_NEAR(s / n, mean, 0.01 * mean);
}

// The set is chosen by the last digits of Z and A: equal digits draw the
// same energies from the same random numbers, americium-241 and an unknown
// nucleus take uranium-238.
TEST(Fisspc, SetChosenByTheLastDigits) {
  auto draws = [](int iz, int ia) {
    zq64in(1234, 5678, 0, 0);
    std::vector<double> e{fisspc(1e-4, iz, ia)};
    for (int k = 0; k < 5; ++k) e.push_back(fisdum(1e-4));
    return e;
  };
  EXPECT_EQ(draws(92, 235), draws(2, 15));
  EXPECT_EQ(draws(95, 241), draws(92, 238));
  EXPECT_EQ(draws(92, 0), draws(92, 238));
  EXPECT_NE(draws(92, 235), draws(92, 238));
  EXPECT_NE(draws(94, 239), draws(92, 238));
}

// Without partial kermas a fission share outside [0.11, 0.23] GeV is
// replaced by 0.168 + 0.004 (Z - 92) and the other non-elastic channels
// share what is left, within [5e-16, tvfiss/10].
TEST(Stfspr, UnphysicalFissionEnergyFallsBackToTheEstimate) {
  zqtest::Capture cap;
  reset_record(LOWNEU);
  reset_record(LOWNPT);
  LOWNEU.imd2nr[1] = 1;
  struct Case {
    double tv;
    bool replaced;
  } cases[] = {{0.5, true}, {0.001, true}, {0.15, false}};
  for (const Case& k : cases) {
    double probel = 0.0, tvfiss = 0, tvnxn = 0, tvoine = 0, anudly = -1;
    int ncsdly = 6;
    const double profis = 0.9, pronel = 0.1, probxn = 0.0, tvelsc = 0.0;
    stfspr(1, 1e-6, 0.05, false, 239, 94, 1, 1.0, probel, pronel, probxn, profis, k.tv, tvelsc,
           tvfiss, tvnxn, tvoine, 0.0, anudly, nullptr, ncsdly);
    EXPECT_EQ(ncsdly, 0);
    EXPECT_EQ(anudly, 0.0);
    EXPECT_NEAR(probel, 1.0 - profis - pronel, 1e-15);
    if (!k.replaced) {
      EXPECT_GT(tvfiss, 0.11) << k.tv;
      continue;
    }
    EXPECT_DOUBLE_EQ(tvfiss, 0.168 + 0.004 * 2) << k.tv;
    const double x = std::min(std::max((k.tv - tvfiss * profis) / pronel, 5e-16), tvfiss / 10.0);
    EXPECT_DOUBLE_EQ(tvnxn, x);
    EXPECT_DOUBLE_EQ(tvoine, x);
  }
  EXPECT_NE(cap.err().find(" *** Unphysical Tvfiss: "), std::string::npos);
}

}  // namespace
