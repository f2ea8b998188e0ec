// The dispatcher's services: the final kinematic balance, the residual put
// on the heavy-fragment list, the muon capture rates, the captures at rest
// on hydrogen and the virtual-photon conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "events/events.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/nucflg.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_services.h"

namespace zqora {
namespace {

void reset_event() {
  GENSTK.np0 = GENSTK.np = 0;
  GENSTK.tvcms = GENSTK.tvrecl = 0.0;
  // The fragments of the event go; the masses of the kinds, which the
  // de-excitation set-up wrote and later tests in this process rely on, stay.
  const Fheavy kinds = FHEAVY;
  FHEAVY = Fheavy{};
  FHEAVY.amnhea = kinds.amnhea;
  FHEAVY.amheav = kinds.amheav;
  RESNUC = Resnuc{};
  CMBLNC = Cmblnc{};
}

// A GENSTK entry of transport code ip with momentum p (GeV/c) along (cx, cy, cz).
void secondary(int ip, double p, double cx, double cy, double cz) {
  Genstk& g = GENSTK;
  const int i = ++g.np;
  const double m = secondary_mass(ip);
  g.kpart[i] = ip;
  g.plr[i] = p;
  g.tki[i] = std::sqrt(p * p + m * m) - m;
  g.cxr[i] = cx, g.cyr[i] = cy, g.czr[i] = cz;
}

// The initial state: energy e, momentum pz along z.
void initial(double e, double pz) {
  Cmblnc& b = CMBLNC;
  b.ettot = e;
  b.pttot = std::abs(pz);
  b.pxttot = b.pyttot = 0.0;
  b.pzttot = pz;
}

struct Sum {
  double e = 0, x = 0, y = 0, z = 0;
};

Sum product_sum() {
  Sum s;
  const Genstk& g = GENSTK;
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    s.e += g.tki[i] + secondary_mass(g.kpart[i]);
    s.x += g.plr[i] * g.cxr[i], s.y += g.plr[i] * g.cyr[i], s.z += g.plr[i] * g.czr[i];
  }
  const Resnuc& r = RESNUC;
  if (r.ibres >= 1) s.e += r.eres, s.x += r.pxres, s.y += r.pyres, s.z += r.pzres;
  return s;
}

TEST(Fixkin, BalancesOrRejectsTheProducts) {
  zqtest::Capture cap;
  const double mp = secondary_mass(1), mpi = secondary_mass(13);
  struct Case {
    const char* what;
    double extra;  // energy of the initial state above the products' (GeV)
    double pi_momentum;
    bool resample;
  };
  const Case cases[] = {
      {"0.005 GeV short in a 1 GeV event: corrected silently", 0.005, 0.3, false},
      {"0.005 GeV over: corrected silently", -0.005, 0.3, false},
      {"nothing to correct", 0.0, 0.3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_event();
    secondary(1, 0.4, 0.0, 0.0, 1.0);
    secondary(13, c.pi_momentum, 0.0, 0.6, 0.8);
    const Sum s = product_sum();
    CMBLNC.ettot = s.e + c.extra;
    CMBLNC.pxttot = s.x, CMBLNC.pyttot = s.y, CMBLNC.pzttot = s.z;
    CMBLNC.pttot = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    fixkin();
    EXPECT_EQ(CMBLNC.lresmp, c.resample);
    const Sum t = product_sum();
    EXPECT_NEAR(t.e, CMBLNC.ettot, 1e-12);
    EXPECT_NEAR(t.y, CMBLNC.pyttot, 1e-12);
    EXPECT_NEAR(t.z, CMBLNC.pzttot, 1e-12);
  }
  EXPECT_EQ(cap.err().find("FIXKIN"), std::string::npos);
  // Masses that add up to exactly the invariant mass: rejected, unchanged.
  reset_event();
  secondary(1, 0.0, 0.0, 0.0, 1.0);
  secondary(13, 0.0, 0.0, 0.0, 1.0);
  initial(mp + mpi, 0.0);
  fixkin();
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(GENSTK.tki[1], 0.0);
}

// Several products, at a few GeV and at hundreds of GeV (where the
// remainder's mass is formed from pairs): the energy and momentum of the
// initial state are met exactly, every mass kept.
TEST(Fixkin, ManyProductsAtLowAndHighEnergy) {
  zqtest::Capture cap;
  for (double scale : {1.0, 150.0}) {
    SCOPED_TRACE(scale);
    reset_event();
    secondary(1, 2.0 * scale, 0.0, 0.0, 1.0);
    secondary(13, 0.7 * scale, 0.6, 0.0, 0.8);
    secondary(14, 0.5 * scale, 0.0, -0.6, 0.8);
    secondary(8, 0.3 * scale, -0.8, 0.0, 0.6);
    secondary(7, 0.2 * scale, 0.0, 0.0, -1.0);
    const Sum s = product_sum();
    CMBLNC.ettot = s.e - 0.02 * scale;
    CMBLNC.pxttot = s.x, CMBLNC.pyttot = s.y, CMBLNC.pzttot = s.z;
    CMBLNC.pttot = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    fixkin();
    ASSERT_FALSE(CMBLNC.lresmp);
    const Sum t = product_sum();
    EXPECT_NEAR(t.e, CMBLNC.ettot, 1e-10 * CMBLNC.ettot);
    EXPECT_NEAR(t.x, CMBLNC.pxttot, 1e-10 * CMBLNC.ettot);
    EXPECT_NEAR(t.z, CMBLNC.pzttot, 1e-10 * CMBLNC.ettot);
    for (int i = 1; i <= GENSTK.np; ++i) {
      const double m = secondary_mass(GENSTK.kpart[i]);
      EXPECT_NEAR(GENSTK.plr[i], std::sqrt(GENSTK.tki[i] * (GENSTK.tki[i] + 2.0 * m)), 1e-12 * scale);
    }
  }
  EXPECT_EQ(cap.err().find("FIXKIN"), std::string::npos);
}

TEST(Fixkin, SlowResidualRecoilFromTheSeries) {
  reset_event();
  const double mp = secondary_mass(1);
  Resnuc& r = RESNUC;
  r.ibres = 56, r.icres = 26;
  r.amnres = 52.0898;  // about iron-56 (GeV)
  GENSTK.tvcms = 0.01;
  // A proton of 0.5 GeV/c against a residual of 0.5 GeV/c: (p/M)^2 < 1e-4.
  secondary(1, 0.5, 0.0, 0.0, 1.0);
  const double mres = r.amnres + GENSTK.tvcms;
  r.pzres = -0.5, r.ptres = 0.5;
  r.eres = std::sqrt(0.25 + mres * mres);
  initial(std::sqrt(0.25 + mp * mp) + r.eres + 0.002, 0.0);
  fixkin();
  ASSERT_FALSE(CMBLNC.lresmp);
  const double exact = std::sqrt(r.ptres * r.ptres + mres * mres) - mres;
  EXPECT_NEAR(r.ekres, exact, 1e-13);
  EXPECT_EQ(GENSTK.tvrecl, r.ekres);
  EXPECT_NEAR(product_sum().e, CMBLNC.ettot, 1e-11);
}

class Stckrs : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_event();
    saved_ = THRSCM;
    THRSCM.liontr = true;
    THRSCM.ethrij[-6] = 0.01;
    Resnuc& r = RESNUC;
    r.ibres = 56, r.icres = 26, r.amnres = 52.0898, r.ammres = 52.1032;
    r.ekres = 0.05;
    r.pxres = 0.0, r.pyres = 0.6, r.pzres = 0.8, r.ptres = 1.0;
  }
  void TearDown() override { THRSCM = saved_; }
  Thrscm saved_;
};

TEST_F(Stckrs, StacksOnlyWhatItMay) {
  zqtest::Capture cap;
  struct Case {
    const char* what;
    int icall;
    double ptres;
    int kinds_in_use;  // fragments of kinds 7, 8, ... already on FHEAVY
    bool stacked;
    const char* warning;
  };
  const Case cases[] = {
      {"from the transport: left alone", 2, 1.0, 0, false, nullptr},
      {"from the primary source", 0, 1.0, 0, true, nullptr},
      {"at rest: along the total momentum", 0, 0.0, 0, true, nullptr},
      {"23 kinds in use: the 24th", 0, 1.0, 23, true, nullptr},
      {"24 kinds in use: no room", 0, 1.0, 24, false, "too many heavy ions types"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    RESNUC.ptres = c.ptres;
    if (c.ptres == 0.0) RESNUC.pxres = RESNUC.pyres = RESNUC.pzres = 0.0;
    initial(10.0, -3.0);
    for (int k = 1; k <= c.kinds_in_use; ++k) FHEAVY.kheavy[++FHEAVY.npheav] = 6 + k;
    stckrs(c.icall, 0.5);
    const Fheavy& f = FHEAVY;
    EXPECT_EQ(f.npheav, c.kinds_in_use + (c.stacked ? 1 : 0));
    EXPECT_EQ(RESNUC.ibres, c.stacked ? 0 : 56);
    if (c.warning) {
      EXPECT_NE(cap.err().find(c.warning), std::string::npos);
    }
    if (!c.stacked) continue;
    const int i = f.npheav, k = f.kheavy[i];
    EXPECT_EQ(k, 7 + c.kinds_in_use);
    EXPECT_EQ(f.ibheav[k], 56);
    EXPECT_EQ(f.icheav[k], 26);
    EXPECT_EQ(FHEAVC.anheav[k], "Resid AZ");
    EXPECT_EQ(f.wheavy[i], 0.5);
    EXPECT_NEAR(f.pheavy[i], std::sqrt(0.05 * (0.05 + 2.0 * 52.0898)), 1e-12);
    EXPECT_NEAR(f.czheav[i], c.ptres > 0.0 ? 0.8 : -1.0, 1e-15);
  }
}

TEST_F(Stckrs, GapsInTheKindNumberingAbort) {
  zqtest::Capture cap;
  FHEAVY.kheavy[++FHEAVY.npheav] = 8;  // kind 7 missing
  zqtest::expect_abort([] { stckrs(0, 1.0); }, "STCKRS", " MXCTR NCTR MISMATCH");
}

TEST(Mumrat, CaptureRatesOfTablesAndFormula) {
  struct Case {
    int z, a;
    double rate;
    double tolerance;
  };
  const Case cases[] = {
      {1, 1, 420.0, 0.0},      {1, 2, 420.0, 0.0},     {1, 3, 420.0, 0.0}, {3, 6, 4680.0, 0.0},
      {3, 7, 2260.0, 0.0},     {5, 10, 2.78e4, 0.0},   {18, 40, 1.41e6, 0.0},
      // 261 x 16.15^4 x (1 - 0.04 - 3.24 / 4)
      {20, 40, 261.0 * std::pow(16.15, 4) * 0.15, 1e-9},
      // Other isotopes of the tabulated elements use the formula.
      {18, 36, 261.0 * std::pow(14.89, 4) * (1.0 - 0.04 - 3.24 / 4.0), 1e-9},
  };
  for (const Case& c : cases) EXPECT_NEAR(gprmkf(c.z, c.a), c.rate, c.tolerance * c.rate) << c.z << " " << c.a;
  EXPECT_NEAR(gprmkf(20, 40), 2.6633e6, 0.0001e6);
  // Within 5 % of the measured 2.557e6 /s of calcium-40.
  EXPECT_NEAR(gprmkf(20, 40) / 2.557e6, 1.0, 0.05);
}

TEST(Mumrat, CascadeOffGivesTheFreeDecayOnly) {
  const Paprop saved = PAPROP;
  PAPROP.tmnlf[11] = 2.197e-6;
  NUCFLG.lpreeq = false;
  int ia = -1, iz = -1;
  double dec = 0, cap = 1;
  mumrat(11, ia, iz, dec, cap);
  EXPECT_EQ(cap, 0.0);
  EXPECT_DOUBLE_EQ(dec, 1.0 / 2.197e-6);
  NUCFLG = Nucflg{};
  PAPROP = saved;
}

// Two products back to back from a capture at rest on a proton.
struct Pair {
  int k1, k2;
  double e1, t2, back;  // first product's energy, second's kinetic energy, cosine between them
};

Pair captured(void (*model)(int, double, double, double, double, double, double), int kproj) {
  reset_event();
  RESNUC.ibtar = RESNUC.ichtar = 1;
  model(kproj, 1e-6, 0.0, 0.0, 0.0, 1.0, 1.0);
  const Genstk& g = GENSTK;
  return Pair{g.kpart[1], g.kpart[2], g.tki[1] + secondary_mass(g.kpart[1]), g.tki[2],
              g.cxr[1] * g.cxr[2] + g.cyr[1] * g.cyr[2] + g.czr[1] * g.czr[2]};
}

TEST(CaptureAtRest, NegativePionsAndMuonsOnHydrogen) {
  zq64in(4711, 0, 0, 0);
  const Part& p = PART;
  const double w = p.am[1] + p.am[14], mn = p.am[8];
  int exchange = 0;
  constexpr int kCalls = 100000;
  for (int n = 0; n < kCalls; ++n) {
    const Pair q = captured(pmprab, 14);
    ASSERT_EQ(q.k2, 8);
    if (q.k1 == 23) {
      ++exchange;
      continue;
    }
    ASSERT_EQ(q.k1, 7);
    ASSERT_NEAR(q.e1, (w * w - mn * mn) / (2.0 * w), 1e-12);
  }
  EXPECT_NEAR(exchange / double(kCalls), 1.546 / 2.546, 0.005);
  EXPECT_NEAR((w * w - mn * mn) / (2.0 * w), 0.12941, 0.00001);

  const double wm = p.am[1] + p.am[11];
  const Pair mu = captured(muprab, 11);
  EXPECT_EQ(mu.k1, 27);
  EXPECT_EQ(mu.k2, 8);
  EXPECT_NEAR(mu.e1, (wm * wm - mn * mn) / (2.0 * wm), 1e-12);
  EXPECT_NEAR(mu.e1, 0.09915, 0.00001);
  EXPECT_NEAR(mu.t2, 0.00522, 0.00001);
  EXPECT_NEAR(mu.back, -1.0, 1e-12);
  EXPECT_EQ(RESNUC.ibres, 0);
}

TEST(CaptureAtRest, AnotherTargetIsReportedAndStillCaptured) {
  zqtest::Capture cap;
  reset_event();
  RESNUC.ibtar = 12, RESNUC.ichtar = 6;
  pmprab(14, 0.1, 0.0, 0.0, 0.0, 1.0, 1.0);
  EXPECT_EQ(GENSTK.np, 2);
  EXPECT_NE(cap.out().find(" **** Pmprab: kproj,ekin,ibtar,ichtar"), std::string::npos);
  EXPECT_NE(cap.err().find(" **** Pmprab: kproj,ekin,ibtar,ichtar"), std::string::npos);
}

class Vph2xx : public ::testing::Test {
 protected:
  void SetUp() override {
    rst2xx();
    reset_event();
    RESNUC.amntar = 52.0898;
  }
  void TearDown() override {
    rst2xx();
    PAREVT = Parevt{};
  }
};

TEST_F(Vph2xx, RealPhotonKeepsItsInvariantMass) {
  const double e0 = 2.0, m = 0.77, big_m = RESNUC.amntar;
  double e = e0, p = e0, tx = 0.0, ty = 0.6, tz = 0.8;
  vph2xx(e, p, m * m, tx, ty, tz);
  EXPECT_NEAR(e, e0 - m * m / (2.0 * big_m), 1e-12);
  EXPECT_NEAR(e * e - p * p, m * m, 1e-10);
  EXPECT_NEAR(ty, 0.6, 1e-12);
  EXPECT_NEAR(tz, 0.8, 1e-12);
  EXPECT_TRUE(PAREVT.lvp2xx);
  // A massless substitute is no conversion.
  rst2xx();
  double e2 = e0, p2 = e0;
  vph2xx(e2, p2, 0.0, tx, ty, tz);
  EXPECT_EQ(e2, e0);
  EXPECT_FALSE(PAREVT.lvp2xx);
}

TEST_F(Vph2xx, ResampledConversionIsUndoneOnce) {
  const double e0 = 3.0, m = secondary_mass(23), big_m = RESNUC.amntar;
  double e = e0, p = e0, tx = 0.0, ty = 0.0, tz = 1.0;
  vph2xx(e, p, m * m, tx, ty, tz);
  sm12xx();
  e = e0, p = e0, tx = 0.0, ty = 0.0, tz = 1.0;
  vph2xx(e, p, m * m, tx, ty, tz);
  // The substitute itself and the target at rest as the event's products.
  Genstk& g = GENSTK;
  g.np = 1;
  g.kpart[1] = 23;
  g.tki[1] = e - secondary_mass(23);
  g.plr[1] = p;
  g.cxr[1] = tx, g.cyr[1] = ty, g.czr[1] = tz;
  Resnuc& r = RESNUC;
  r.ibres = 56, r.amnres = big_m, r.ekres = 0.0;
  GENSTK.tvcms = 0.0;
  const double msub = PAPROP.am[23] > 0.0 ? PAPROP.am[23] : secondary_mass(23);
  PAPROP.am[23] = msub;
  xx2vph();
  EXPECT_FALSE(PAREVT.lvp2xx);
  // Back in the laboratory they carry the photon and the target at rest.
  const double etot = g.tki[1] + msub + r.eres;
  const double pz = g.plr[1] * g.czr[1] + r.pzres;
  EXPECT_NEAR(etot, e0 + big_m, 1e-9);
  EXPECT_NEAR(pz, e0, 1e-9);
}

TEST_F(Vph2xx, NothingPendingAborts) {
  zqtest::Capture cap;
  zqtest::expect_abort([] { xx2vph(); }, "VPH2XX", "LVP2XX=FALSE || NTRNS<=0");
}

}  // namespace
}  // namespace zqora
