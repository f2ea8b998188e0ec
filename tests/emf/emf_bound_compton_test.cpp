// Compton scattering on bound electrons: the profile file and its
// normalisation, the momentum sampler against -2 p J'(p) of its fit, the
// Doppler-broadened line of water against the library's total profile, the
// suppression by binding in lead against the library's incoherent/KN ratio,
// the free-electron limit, momentum balance with the recoiling atom, and
// the committed profile file as its generator's output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "photon_media.h"
#include "support/child.h"
#include "water_lead.h"
#include "records/cmdpcm.h"
#include "records/comput.h"
#include "records/resnuc.h"
#include "support/capture.h"
#include "support/nuclear_load.h"
#include "support/python.h"

namespace {

using namespace zqora;
using emftest::ChiSquare;
using emftest::kMe;

constexpr double kAlpha = 0.00729735307917286;

// Lead (medium 1) and water (medium 2) with their element materials, the
// nuclear data file for the isotopes, and the profiles not yet loaded.
struct Bound : emftest::PhotonMedia {
  void SetUp() override {
    emftest::PhotonMedia::SetUp();
    emftest::reset_record(CMDPCM);
    load_nuclear_data(true);
    EMFCMP.memfmt[1] = 17;  // lead
    EMFCMP.memfmt[2] = 3;   // hydrogen
    EMFCMP.memfmt[3] = 8;   // oxygen
  }
  // One event; the photon and electron entries (photon first) when accepted.
  static bool scatter(double e, int mmat, bool fluor = false) {
    photon(e);
    bool rej = false;
    compdp(fluor, 0.0, kMe, rej, mmat);
    return !rej;
  }
  static int photon_entry() { return EMFSTK.ichemf[2] == 0 ? 2 : 1; }
};

// --- the profiles -------------------------------------------------------------

TEST_F(Bound, ProfilesOfEveryElementAddUpAndMapOntoTheFluorescenceShells) {
  cmpdin(true, 11);
  const Cmdpcm& d = CMDPCM;
  ASSERT_TRUE(d.lcmdpr && d.lcmfla);
  for (int z = 1; z <= 100; ++z) {
    int sum = 0;
    for (int kk = 1; kk <= d.numshl[z]; ++kk) {
      sum += d.numrel(kk, z);
      EXPECT_NEAR(d.cstfit(1, kk, z) + d.cstfit(4, kk, z) + d.cstfit(7, kk, z), 1.0, 1e-15) << z;
    }
    EXPECT_EQ(sum, z);
    EXPECT_DOUBLE_EQ(d.cumel(d.numshl[z], z), 1.0);
    for (int ks = 1; ks <= 32; ++ks) {
      if (FLUOXR.zelshl(ks, z) > 5e-16)
        EXPECT_GE(d.ksh2nu(ks, z), 1) << z << " " << ks;
      else
        EXPECT_EQ(d.ksh2nu(ks, z), -1000);
    }
  }
  // Oxygen's 2p electrons are the L2 and L3 subshells.
  EXPECT_EQ(d.ksh2nu(3, 8), 3);
  EXPECT_EQ(d.ksh2nu(4, 8), 3);
  // A second call neither reads the file again nor changes anything.
  auto before = std::make_unique<Cmdpcm>(d);
  CHCMPT.hfldir = "/nonexistent/";
  cmpdin(true, 11);
  EXPECT_EQ(std::memcmp(before.get(), &CMDPCM, sizeof(Cmdpcm)), 0);
}

TEST_F(Bound, MissingProfileFileAborts) {
  zqtest::TempDir empty;
  CHCMPT.hfldir = empty.path().string() + "/";
  COMPUT.kfldir = static_cast<int>(CHCMPT.hfldir.str().size());
  setenv("ZQOPRO", CHCMPT.hfldir.str().c_str(), 1);
  zqtest::expect_abort([] { cmpdin(true, 11); }, "CMPDIN", "DATA FILE NOT FOUND");
  zqtest::use_data_directory();
}

// cmpdpi on one shell: the weight renormalisation, the far Gaussian that
// is dropped or refused, and the coefficients that would divide by zero.
TEST_F(Bound, ShellNormalisation) {
  auto run = [](std::vector<double> c, double* f, double* g) {
    f[0] = f[1] = f[2] = g[0] = g[1] = 0.0;
    cmpdpi(c.data(), f, g, 9, 3, 2, 10.7 * 8, 2, 1, 8);
    return c;
  };
  double f[3], g[2];
  // Weights off by 5e-6 come back to a sum of 1; each component integrates
  // to its weight.
  std::vector<double> c = run({0.5 + 5e-6, 1.0, 0.3, 0.3, 2.0, 0.5, 0.2, 0.7, 0.0}, f, g);
  EXPECT_NEAR(c[0] + c[3] + c[6], 1.0, 1e-15);
  EXPECT_NEAR(f[0] * 0.3 * std::log1p(std::exp(1.0 / 0.3)), c[0], 1e-14);
  EXPECT_NEAR(f[1] * 0.5 * std::sqrt(2.0 * M_PI) * 0.5 * std::erfc(-2.0 / (std::sqrt(2.0) * 0.5)), c[3], 1e-14);
  EXPECT_NEAR(f[2] * 0.7, c[6], 1e-15);
  // A Gaussian centred above zero has a negative part: the integral of
  // 2 z (z + y0) e^{-z^2/2} below z = 0 (y0 = 4) over the whole.
  const double neg = std::sqrt(M_PI / 2.0) * std::erf(4.0 / std::sqrt(2.0)) - 4.0, pos = std::sqrt(M_PI / 2.0) + 4.0;
  EXPECT_NEAR(g[0], c[3] * neg / (neg + pos), 1e-15);
  EXPECT_EQ(g[1], 0.0);
  // A Gaussian far beyond 10.7 Z of weight 1e-4 is dropped, the others
  // renormalised; one of 2e-4 is refused.
  c = run({0.6, 1.0, 0.3, 0.3999, 2.0, 0.5, 1e-4, 200.0, 1.0}, f, g);
  EXPECT_EQ(c[6], 0.0);
  EXPECT_EQ(f[2], 0.0);
  EXPECT_NEAR(c[0], 0.6 / (1.0 - 1e-4), 1e-15);
  EXPECT_NEAR(c[0] + c[3], 1.0, 1e-15);
  zqtest::expect_abort([&] { run({0.6, 1.0, 0.3, 0.3998, 2.0, 0.5, 2e-4, 200.0, 1.0}, f, g); }, "CMPDPI",
                       "NONSENSE GAUS2 I>EPS");
  zqtest::expect_abort([&] { run({0.5, 1.0, 0.3, 0.5 - 2e-5, 2.0, 0.5, 0.0, 0.0, 0.0}, f, g); }, "CMPDPI",
                       "CSTNOR != 1");
  zqtest::expect_abort([&] { run({0.5, 1.0, 0.0, 0.5, 2.0, 0.5, 0.0, 0.0, 0.0}, f, g); }, "CMPDPI",
                       "INVALID SHELL/Z COEFFS");
  zqtest::expect_abort([&] { run({0.5, 1.0, 0.3, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0}, f, g); }, "CMPDPI",
                       "INVALID SHELL/Z COEFFS");
}

// --- the momentum sampler -------------------------------------------------------

// The fitted profile of shell kk of element z and its momentum density.
double profile(int z, int kk, double q) {
  const Cmdpcm& d = CMDPCM;
  auto c = [&](int i) { return d.cstfit(i, kk, z); };
  auto second = [&](double cc, double s) {
    return s == 0.0 ? std::exp(-q / cc) : std::exp(-0.5 * (q - cc) * (q - cc) / (s * s));
  };
  double j = 0.0;
  if (d.dpfnct(1, kk, z) > 0.0) j += d.dpfnct(1, kk, z) / (1.0 + std::exp((q - c(2)) / c(3)));
  if (d.dpfnct(2, kk, z) > 0.0) j += d.dpfnct(2, kk, z) * second(c(5), c(6));
  if (d.dpfnct(3, kk, z) > 0.0) j += d.dpfnct(3, kk, z) * second(c(8), c(9));
  return j;
}
double momentum_density(int z, int kk, double p) {
  const double h = 1e-5 * std::max(1.0, p);
  return -2.0 * p * (profile(z, kk, p + h) - profile(z, kk, p - h)) / (2.0 * h);
}

TEST_F(Bound, MomentumSamplesFollowTheFittedDensity) {
  struct Case {
    const char* what;
    std::vector<double> c;
  };
  const Case cases[] = {
      {"Fermi", {1.0, 2.0, 0.4, 0, 0, 0, 0, 0, 0}},
      {"Fermi tail only", {1.0, -1.0, 0.5, 0, 0, 0, 0, 0, 0}},
      {"Fermi with a Gaussian above zero", {0.85, 0.5, 0.3, 0.15, 1.5, 0.6, 0, 0, 0}},
      {"exponential with a Gaussian below zero", {0, 0, 0, 0.6, 0.7, 0.0, 0.4, -0.5, 1.0}},
  };
  // A made-up element slot: Z = 10, shell 1.
  Cmdpcm& d = CMDPCM;
  for (const Case& cs : cases) {
    for (int i = 1; i <= 9; ++i) d.cstfit(i, 1, 10) = cs.c[i - 1];
    for (int i = 1; i <= 3; ++i) d.dpfnct(i, 1, 10) = 0.0;
    d.dpnegi(1, 1, 10) = d.dpnegi(2, 1, 10) = 0.0;
    cmpdpi(&d.cstfit(1, 1, 10), &d.dpfnct(1, 1, 10), &d.dpnegi(1, 1, 10), 9, 3, 2, 107.0, 2, 1, 10);
    const int nb = 40, n = 200000;
    const double pmax = 6.0, w = pmax / nb;
    std::vector<double> counts(nb + 1, 0.0), expected(nb + 1, 0.0);
    for (int i = 0; i < n; ++i) {
      const double p = oepsmp(10, 1, true);
      ASSERT_GE(p, 0.0);
      counts[std::min(nb, static_cast<int>(p / w))] += 1.0;
    }
    double inside = 0.0;
    for (int b = 0; b < nb; ++b) {
      expected[b] = emftest::simpson([&](double p) { return momentum_density(10, 1, p); }, b * w, (b + 1) * w, 20);
      ASSERT_GE(expected[b], -1e-12) << cs.what;
      inside += expected[b];
    }
    // -2 p J'(p) integrates to twice the normalisation of J over q >= 0.
    expected[nb] = std::max(0.0, 2.0 - inside);
    EXPECT_NEAR(inside, 2.0, 0.02) << cs.what;
    const ChiSquare chi(counts, expected);
    EXPECT_LT(chi.chi2, chi.bound) << cs.what;
  }
  zqtest::expect_abort([] { oepsmp(10, 1, false); }, "OEPSMP", "LPDIST=FALSE");
}

// --- the interaction ----------------------------------------------------------

// With p = 0 the kinematics are those of a free electron at rest, with the
// electron's energy lowered by the binding energy (which is deposited).
TEST_F(Bound, ElectronAtRestGivesTheFreeKinematicsLessTheBinding) {
  cmpdin(true, 11);
  Cmdpcm& d = CMDPCM;
  for (int kk = 1; kk <= d.numshl[82]; ++kk) {
    for (int i = 1; i <= 9; ++i) d.cstfit(i, kk, 82) = 0.0;
    d.cstfit(4, kk, 82) = 1.0;
    d.cstfit(5, kk, 82) = 1e-12;  // an exponential of negligible momentum
    d.dpfnct(1, kk, 82) = d.dpfnct(3, kk, 82) = 0.0;
    d.dpfnct(2, kk, 82) = 1e12;
    d.dpnegi(1, kk, 82) = d.dpnegi(2, kk, 82) = 0.0;
  }
  std::vector<double> edges;
  for (int id = 1; id <= FLUOXR.nflndx(1, 82) - FLUOXR.nflndx(1, 81); ++id) {
    const double q = FLUOXR.ziedge[FLUOXR.nflndx(3, 81) + id];
    edges.push_back(FLUOXR.ehydro * q * q);
  }
  const double e0 = 0.5;
  int accepted = 0;
  for (int i = 0; i < 2000; ++i) {
    if (!scatter(e0, 1)) continue;
    ++accepted;
    const int g = photon_entry(), el = 3 - g;
    const Emfstk& s = EMFSTK;
    const double cth = s.wemf[g], e1 = s.etemf[g];
    EXPECT_NEAR(e1, e0 / (1.0 + e0 / kMe * (1.0 - cth)), 1e-9 * e0);
    const double binding = e0 - e1 - (s.etemf[el] - kMe);
    EXPECT_NEAR(binding, EMFTRN.edep, 1e-9 * e0);
    double nearest = 1e30;
    for (double b : edges) nearest = std::min(nearest, std::abs(b - binding));
    EXPECT_LT(nearest, 1e-9 * e0);
    EXPECT_EQ(s.cmpemf[g], 0.0);
    EXPECT_EQ(s.lloemf[g], 4);
    EXPECT_EQ(RESNUC.ichbln, 1);
    EXPECT_EQ(RESNUC.ichtar, 82);
  }
  EXPECT_GT(accepted, 1900);
}

// Every accepted event conserves momentum with the atom's recoil, with and
// without the relaxation products; a residual is written only with products.
TEST_F(Bound, AcceptedEventsConserveMomentumWithTheAtom) {
  int with_products = 0;
  for (int i = 0; i < 20000; ++i) {
    RESNUC.ibres = 0;
    const bool fluor = i % 2 == 0;
    if (!scatter(0.2, 1, fluor)) continue;
    const Emfstk& s = EMFSTK;
    double p[3] = {RESNUC.pxres, RESNUC.pyres, RESNUC.pzres}, e = 0.0;
    for (int k = 1; k <= s.npemf; ++k) {
      p[0] += s.pmemf[k] * s.uemf[k];
      p[1] += s.pmemf[k] * s.vemf[k];
      p[2] += s.pmemf[k] * s.wemf[k];
      e += s.etemf[k] - (s.ichemf[k] == -1 ? kMe : 0.0);
    }
    ASSERT_NEAR(p[0], 0.0, 1e-12 * 0.2);
    ASSERT_NEAR(p[1], 0.0, 1e-12 * 0.2);
    ASSERT_NEAR(p[2], 0.2, 1e-12 * 0.2);
    // Energy: what left plus what stayed in the atom (the recoil takes a
    // negligible share).
    EXPECT_NEAR(e + EMFTRN.edep, 0.2, 1e-6);
    if (s.npemf > 2) {
      ++with_products;
      EXPECT_EQ(RESNUC.ibres, RESNUC.ibtar);
      EXPECT_NEAR(RESNUC.ptres, std::hypot(RESNUC.pxres, RESNUC.pyres, RESNUC.pzres), 1e-15);
    } else {
      EXPECT_EQ(RESNUC.ibres, 0);
    }
  }
  EXPECT_GT(with_products, 100);
}

// The Doppler broadening: the electron-momentum projection of 59.54 keV
// photons scattered at 90 +- 1 degrees in water follows the total Compton
// profile of water (bin integrals of 2 J_H + J_O of the library,
// ComptonProfile, in |p_z| steps of 0.25 atomic units).
TEST_F(Bound, DopplerBroadeningFollowsTheWaterProfile) {
  const double reference[8] = {1.08755, 0.922498, 0.700864, 0.504435, 0.356508, 0.254198, 0.185404, 0.139451};
  const double e0 = 0.05954;
  std::vector<double> counts(8, 0.0);
  const double c90 = std::cos(M_PI / 180.0);
  for (int i = 0; i < 800000; ++i) {
    if (!scatter(e0, 2)) continue;
    const int g = photon_entry();
    const double cth = EMFSTK.wemf[g];
    if (std::abs(cth) > std::sqrt(1.0 - c90 * c90)) continue;
    const double e1 = EMFSTK.etemf[g];
    const double pz = (e0 * e1 * (1.0 - cth) / kMe - (e0 - e1)) / std::sqrt(e0 * e0 + e1 * e1 - 2.0 * e0 * e1 * cth);
    const double q = std::abs(pz) / kAlpha;
    if (q < 2.0) counts[static_cast<int>(q / 0.25)] += 1.0;
  }
  double n = 0.0, r = 0.0;
  for (int b = 0; b < 8; ++b) n += counts[b], r += reference[b];
  ASSERT_GT(n, 5000.0);
  for (int b = 0; b < 8; ++b) EXPECT_NEAR(counts[b] / n, reference[b] / r, 0.1 * reference[b] / r) << b;
}

// Binding: a photon below every binding energy is always rejected and left
// as it was; 20 keV photons in lead never free a K electron, and the
// accepted fraction is near the library's incoherent over Klein-Nishina
// cross section, 0.468 (measured: 0.476).
TEST_F(Bound, BindingSuppressesScattering) {
  for (int i = 0; i < 2000; ++i) {
    photon(5e-6);
    bool rej = false;
    compdp(true, 0.0, kMe, rej, 1);
    ASSERT_TRUE(rej);
    const Emfstk& s = EMFSTK;
    ASSERT_EQ(s.npemf, 1);
    EXPECT_EQ(s.etemf[1], 5e-6);
    EXPECT_EQ(s.wemf[1], 1.0);
    EXPECT_EQ(s.lloemf[1], 3);
    EXPECT_EQ(s.cmpemf[1], 7.0);
    EXPECT_EQ(s.upol[1], -2.0);
    EXPECT_EQ(RESNUC.ichbln, 0);
  }
  const double q = FLUOXR.ziedge[FLUOXR.nflndx(3, 81) + 1], kedge = FLUOXR.ehydro * q * q;
  EXPECT_NEAR(kedge, 0.088, 0.001);
  const int n = 100000;
  int accepted = 0;
  for (int i = 0; i < n; ++i) {
    if (!scatter(0.02, 1)) continue;
    ++accepted;
    ASSERT_LT(EMFTRN.edep, 0.02);
  }
  const double ratio = static_cast<double>(accepted) / n;
  RecordProperty("accepted_fraction", std::to_string(ratio));
  EXPECT_NEAR(ratio, 0.468, 0.15 * 0.468);
}

TEST_F(Bound, FullStackStops) {
  photon(0.5);
  EMFSTK.npemf = MXEMST;
  EMFSTK.etemf[MXEMST] = 0.5;
  EMFSTK.uemf[MXEMST] = EMFSTK.vemf[MXEMST] = 0.0;
  EMFSTK.wemf[MXEMST] = 1.0;
  EMFSTK.upol[MXEMST] = -2.0;
  bool stopped = false;
  for (int i = 0; i < 50 && !stopped; ++i) {
    try {
      bool rej = false;
      compdp(false, 0.0, kMe, rej, 1);
    } catch (const RunStopped& s) {
      stopped = true;
      EXPECT_EQ(s.status(), 1);
    }
  }
  EXPECT_TRUE(stopped);
  EXPECT_NE(cap.out().find(" EMF stack too small! Stop in Compton"), std::string::npos);
}

// A region with the Doppler-broadening option has the profiles read at the
// set-up; without their file the run stops with the abort and status 1.
TEST(BoundComptonRun, ProfilesAreReadAtSetUpAndAbortWithoutTheirFile) {
  const std::string deck =
      emftest::water_lead_deck("20.0", cardtest::card("EMFRAY", {"4.0", "water"}), "", "1.0");
  {
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck, {std::string("ZQOPRO=") + zqtest::kDataDir});
    const std::string listing = zqtest::slurp(dir / "fort.11");
    EXPECT_EQ(r.status, 0) << listing.substr(listing.size() > 3000 ? listing.size() - 3000 : 0);
    EXPECT_NE(listing.find("Pz(q,Z) = T"), std::string::npos);
    EXPECT_EQ(listing.find("CMPDIN"), std::string::npos);
  }
  zqtest::TempDir data, dir;
  for (const auto& f : std::filesystem::directory_iterator(std::string(ZQORA_SOURCE_DIR) + "/data"))
    if (f.path().filename() != "cmpdop.dat") std::filesystem::copy(f.path(), data / f.path().filename());
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck, {"ZQOPRO=" + data.path().string() + "/"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find(" Abort called from CMPDIN reason DATA FILE NOT FOUND"),
            std::string::npos);
}

// The committed profile file holds what the generator writes (hydrogen,
// oxygen and lead regenerated; skipped without the Debian packages).
TEST(BoundComptonData, LongRunningCommittedProfilesAreTheGeneratorOutput) {
  ZQTEST_PYTHON(py, "xraylib", "numpy", "scipy");
  const std::string src = ZQORA_SOURCE_DIR;
  const std::string cmd = py.command() + src + "/tools/cmpdop/gencmpdop.py --check " + src +
                          "/data/cmpdop.dat 1 8 82 > /dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
