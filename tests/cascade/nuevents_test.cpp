// Outside neutrino events: the event storer (classification, share-out of
// the imbalance, rescaling, tau decay products in the tau rest frame) and
// the batch reader of an outside generator (codes, conservation test,
// correction, the choice of an event).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cascade/encoded_entries.h"
#include "cascade/nuevent_fixture.h"
#include "lowneut/lowneut.h"
#include "records/ndnicm.h"
#include "records/part.h"
#include "records/precmm.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"

namespace zqora {
namespace {

using namespace nutest;

constexpr int kBatch = 1000000;  // the whole event in the buffer: no file reads

struct Buffer {
  std::vector<int> kbuf = std::vector<int>(1500);
  std::vector<float> px = std::vector<float>(1500), py = std::vector<float>(1500), pz = std::vector<float>(1500);
  std::vector<int> mult = std::vector<int>(8000);
  void put(const std::vector<Entry>& es) {
    for (std::size_t i = 0; i < es.size(); ++i) {
      kbuf[i] = es[i].code;
      px[i] = static_cast<float>(es[i].x), py[i] = static_cast<float>(es[i].y), pz[i] = static_cast<float>(es[i].z);
    }
    mult[0] = 0, mult[1] = static_cast<int>(es.size());
  }
  bool store(int ijpapr, double enefix = -1.0) {
    int jrec = 3;
    bool lrsmpl = true;
    tpevst(kbuf.data(), px.data(), py.data(), pz.data(), mult.data(), kBatch, 1500, 7959, jrec, 1, 2, ijpapr, enefix,
           lrsmpl);
    return !lrsmpl;
  }
};

// The stored products against the neutrino of the event es on the nucleon
// at rest: massless, along the direction of the file's (single-precision)
// projectile entry; with e > 0 also its energy to the file's precision.
void expect_balanced(const std::vector<Entry>& es, double e = 0.0) {
  const Ndnicm& d = NDNICM;
  double n[3] = {0, 0, 0};
  for (const Entry& x : es) {
    if (x.code < 0 && x.code > -50000 && PART.ibar[PART.iptokp[-x.code]] == 0)
      n[0] = wrea8(static_cast<float>(x.x)), n[1] = wrea8(static_cast<float>(x.y)), n[2] = wrea8(static_cast<float>(x.z));
  }
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  double et = 0, x = 0, y = 0, z = 0;
  for (int k = 1; k <= d.ncdcsc; ++k) {
    const double m = PART.am[d.kncdcs[k]];
    EXPECT_NEAR(d.etndni[k] * d.etndni[k],
                d.pxndni[k] * d.pxndni[k] + d.pyndni[k] * d.pyndni[k] + d.pzndni[k] * d.pzndni[k] + m * m, 1e-10);
    et += d.etndni[k], x += d.pxndni[k], y += d.pyndni[k], z += d.pzndni[k];
  }
  const double enu = et - PART.am[d.ndnitr];
  if (e > 0.0) {
    EXPECT_NEAR(enu, e, 1e-5 * e);
  }
  EXPECT_NEAR(x, enu * n[0] / len, 1e-12 * enu);
  EXPECT_NEAR(y, enu * n[1] / len, 1e-12 * enu);
  EXPECT_NEAR(z, enu * n[2] / len, 1e-12 * enu);
  EXPECT_NEAR(d.etndni[0], enu, 1e-12 * enu);
  EXPECT_NEAR(d.pxndni[0], x, 1e-12 * enu);
}

class EventStorer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!unit_is_open(11)) unit_open(11, "/dev/null", OpenSpec{});
    if (!unit_is_open(15)) unit_open(15, "/dev/null", OpenSpec{});
  }
  Buffer b;
};

TEST_F(EventStorer, BalancedEventKeepsItsMomentaAndClosesExactly) {
  const double n[3] = {0.3, -0.4, 0.866}, u[3] = {0.2, 0.5, -0.3};
  const auto es = quasi_elastic(27, 11, 2.0, n, u);
  b.put(es);
  ASSERT_TRUE(b.store(27));
  const Ndnicm& d = NDNICM;
  ASSERT_EQ(d.ncdcsc, 2);
  EXPECT_EQ(d.ndnitr, 8);
  EXPECT_EQ(d.jntpcl, 1);
  EXPECT_EQ(d.kncdcs[1], PART.iptokp[11]);
  EXPECT_EQ(d.kncdcs[2], PART.iptokp[1]);
  EXPECT_FALSE(d.lnitdc);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(d.irndni[k], 0);
    EXPECT_NEAR(d.pxndni[k], es[k + 1].x, 2e-6);
    EXPECT_NEAR(d.pyndni[k], es[k + 1].y, 2e-6);
    EXPECT_NEAR(d.pzndni[k], es[k + 1].z, 2e-6);
  }
  expect_balanced(es, 2.0);
}

// A component that no product has gets no share of the imbalance; the
// muon with a soft photon last is rescaled with the two exchanged and
// comes back first.
TEST_F(EventStorer, ZeroComponentAndMuonPhotonExchange) {
  const double n[3] = {0.6, 0.0, 0.8}, u[3] = {-0.5, 0.0, 0.7};
  auto es = quasi_elastic(27, 11, 3.0, n, u);
  b.put(es);
  ASSERT_TRUE(b.store(27));
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(NDNICM.pyndni[k], 0.0);
  expect_balanced(es, 3.0);

  es[3].x -= 0.02;  // the proton gives a photon of 20 MeV along x
  es.push_back({7, 0.02, 0.0, 0.0});
  b.put(es);
  ASSERT_TRUE(b.store(27));
  ASSERT_EQ(NDNICM.ncdcsc, 3);
  EXPECT_EQ(NDNICM.kncdcs[1], PART.iptokp[11]);
  EXPECT_EQ(NDNICM.kncdcs[3], PART.iptokp[7]);
  EXPECT_NEAR(NDNICM.pxndni[3], 0.02, 1e-3);
  expect_balanced(es);
}

TEST_F(EventStorer, FixedEnergyAlongZ) {
  const double n[3] = {0.0, 0.0, 1.0}, u[3] = {0.3, 0.1, 0.9};
  b.put(quasi_elastic(27, 11, 8.0, n, u));
  ASSERT_TRUE(b.store(27, 10.0));
  const Ndnicm& d = NDNICM;
  EXPECT_EQ(d.pxndni[0], 0.0);
  EXPECT_EQ(d.pyndni[0], 0.0);
  EXPECT_NEAR(d.pzndni[0], 10.0, 1e-9);
  EXPECT_NEAR(d.etndni[0], 10.0, 1e-9);
}

// Tau along +z and -z with the decay into nu_tau and pi-: the products in
// the tau rest frame, unrotated along +z, their z components flipped along -z.
TEST_F(EventStorer, TauDecayProductsInTheTauRestFrame) {
  const double u[3] = {0.0, 0.0, 1.0}, w[3] = {0.48, -0.36, 0.8};
  const double mt = mass(42);
  const double e1 = (mt * mt + mass(43) * mass(43) - mass(14) * mass(14)) / (2 * mt);
  const double p = std::sqrt(e1 * e1 - mass(43) * mass(43));
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    const double n[3] = {0.0, 0.0, sign};
    const double uz[3] = {0.0, 0.0, sign * u[2]};
    V4 tau{};
    auto es = quasi_elastic(43, 42, 12.0, n, uz, &tau);
    V4 a{}, c{};
    two_body(tau, mass(43), mass(14), sign * w[0], sign * w[1], sign * w[2], a, c);
    es.push_back({-(43 + 100000), a.x, a.y, a.z});
    es.push_back({-(14 + 100000), c.x, c.y, c.z});
    b.put(es);
    ASSERT_TRUE(b.store(43));
    const Ndnicm& d = NDNICM;
    ASSERT_TRUE(d.lnitdc);
    ASSERT_EQ(d.nnitdc, 2);
    EXPECT_EQ(d.kncdcs[1], PART.iptokp[42]);
    EXPECT_EQ(d.knitdc[1], PART.iptokp[43]);
    EXPECT_EQ(d.knitdc[2], PART.iptokp[14]);
    // Rest frame: (sign w) p; along -z the z axis turns, x and y stay.
    EXPECT_NEAR(d.pxnitd[1], sign * w[0] * p, 1e-4);
    EXPECT_NEAR(d.pynitd[1], sign * w[1] * p, 1e-4);
    EXPECT_NEAR(d.pznitd[1], w[2] * p, 1e-4);
    EXPECT_NEAR(d.etnitd[1] + d.etnitd[2], mt, 1e-12);
    EXPECT_NEAR(d.pxnitd[1] + d.pxnitd[2], 0.0, 1e-12);
    EXPECT_NEAR(d.pznitd[1] + d.pznitd[2], 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(d.amndni[2], mass(14));
    expect_balanced(es, 12.0);
  }
}

TEST_F(EventStorer, TauInThirdPlaceMovesFirst) {
  const double n[3] = {0.0, 0.6, 0.8}, u[3] = {0.1, 0.2, 0.9};
  V4 tau{};
  auto es = quasi_elastic(43, 42, 9.0, n, u, &tau);
  const Entry t = es[2];
  es[2] = {7, 0.0, 0.0, 0.001};  // a soft photon first
  es[3].z -= 0.001;
  es.push_back(t);
  V4 a{}, c{};
  two_body(tau, mass(43), mass(14), 1.0, 0.0, 0.0, a, c);
  es.push_back({-(43 + 100000), a.x, a.y, a.z});
  es.push_back({-(14 + 100000), c.x, c.y, c.z});
  b.put(es);
  ASSERT_TRUE(b.store(43));
  EXPECT_EQ(NDNICM.kncdcs[1], PART.iptokp[42]);
  EXPECT_EQ(NDNICM.kncdcs[3], PART.iptokp[7]);
  EXPECT_EQ(NDNICM.kncdcs[2], PART.iptokp[1]);
  EXPECT_NEAR(NDNICM.etnitd[1] + NDNICM.etnitd[2], mass(42), 1e-12);
}

// Events that cannot be stored are refused whole; a projectile of the
// wrong kind and decay products without a tau stop the run.
TEST_F(EventStorer, RefusedEventsAndStops) {
  const double n[3] = {0.0, 0.0, 1.0}, u[3] = {0.0, 1.0, 0.0};
  const auto good = quasi_elastic(27, 11, 2.0, n, u);
  struct Case {
    const char* what;
    std::vector<Entry> es;
    double enefix = -1.0;
  };
  auto with = [&](int at, Entry e) {
    auto es = good;
    es[at] = e;
    return es;
  };
  auto without = [&](int at) {
    auto es = good;
    es.erase(es.begin() + at);
    return es;
  };
  const Case refused[] = {
      {"a pion first", with(2, {13, good[2].x, good[2].y, good[2].z})},
      {"a code above 64", with(3, {65, good[3].x, good[3].y, good[3].z})},
      {"a decay code outside the table", [&] {
         auto es = good;
         es.push_back({-(99 + 100000), 0.1, 0.0, 0.0});
         return es;
       }()},
      {"one product", without(3)},
      {"no struck nucleon", without(0)},
      {"masses above the invariant mass at a fixed energy", [&] {
         auto es = quasi_elastic(27, 11, 0.2, n, u);  // lambda in place of the proton
         es[3].code = 17;
         return es;
       }(), 0.2},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    b.put(c.es);
    EXPECT_FALSE(b.store(27, c.enefix));
  }
  auto many = good;
  for (int k = 0; k < 100; ++k) many.push_back({7, 0.0, 0.0, 0.0});
  b.put(many);
  EXPECT_FALSE(b.store(27)) << "more than 100 products";

  b.put(good);
  try {
    b.store(28);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.text(), "STOP:TPEVST-IJPAPR-KBUF");
    EXPECT_EQ(e.status(), 1);
  }
  auto decay = good;
  decay.push_back({-(43 + 100000), 0.1, 0.0, 0.0});
  decay.push_back({-(14 + 100000), -0.1, 0.0, 0.0});
  b.put(decay);
  try {
    b.store(27);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.text(), " STOP:TPEVST-LNITDC.AND.KTAUOU=<0");
  }
}

// ---- Batches of an outside generator ----

struct BatchEntry {
  int code;  // sign x (iflag x 100000 + |particle number|)
  double x, y, z;
};

void set_event(int k, const std::vector<BatchEntry>& es, int counted) {
  Precmm& r = PRECMM;
  for (std::size_t i = 0; i < es.size(); ++i) {
    const int at = static_cast<int>(i) + 1;
    r.icovik(at, k) = es[i].code;
    r.xr1vik(at, k) = static_cast<float>(es[i].x);
    r.xr2vik(at, k) = static_cast<float>(es[i].y);
    r.xr3vik(at, k) = static_cast<float>(es[i].z);
  }
  r.nouvik[k] = counted;
  r.lusvik[k] = false;
}

// nu_mu n -> mu- p with the final state's pz raised by `excess` GeV/c.
std::vector<BatchEntry> qe_batch_event(double excess = 0.0) {
  return {{2102112, 0, 0, 0}, {2100014, 0, 0, 2.0}, {100013, 0.3, 0.1, 1.2 + excess}, {102212, -0.3, -0.1, 0.8}};
}

class Batches : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!unit_is_open(11)) unit_open(11, "/dev/null", OpenSpec{});
    if (!unit_is_open(15)) unit_open(15, "/dev/null", OpenSpec{});
    PRECMM = Precmm{};
  }
  void TearDown() override { PRECMM = Precmm{}; }
  void take(int nev) {
    PRECMM.nevvik = nev;
    PRECMM.lupvik = true;
    icoll = -5;
  }
  int choose(double xi) {
    const double s[] = {xi};
    zqrndm_script(s);
    int jcoll = 0;
    extgni(b.kbuf.data(), b.px.data(), b.py.data(), b.pz.data(), b.mult.data(), 1500, 59959, icoll, jcoll);
    return jcoll;
  }
  Buffer b;
  int icoll = 0;
};

TEST_F(Batches, CodesOfTheEntries) {
  set_event(1, {{-2100211, 0, 0, 1.0}, {2102212, 0, 0, 0}, {1100999, 5, 5, 5}, {100211, 0.1, 0, 0.3},
                {6100211, 0.2, 0, 0}, {-100211, -0.1, 0, 0.3}, {102112, 0, 0, 0.4}},
            5);
  take(1);
  EXPECT_EQ(choose(0.3), 1);
  EXPECT_EQ(icoll, 1);
  const std::vector<int> codes = {-14, -1, 13, -100013, 14, 8};
  ASSERT_EQ(b.mult[1], 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.kbuf[i], codes[i]) << i;
  EXPECT_FLOAT_EQ(b.px[3], 0.2f);  // the decay entry keeps its momentum
}

TEST_F(Batches, ConservationTestAndCorrection) {
  // Final-state energy about 2.5 GeV: 0.5 % of it is kept and corrected,
  // 2 % is discarded, as is a charge of +1.
  set_event(1, qe_batch_event(0.0126), 4);
  set_event(2, qe_batch_event(0.0504), 4);
  set_event(3, {{2102112, 0, 0, 0}, {2100014, 0, 0, 2.0}, {-100013, 0.3, 0.1, 1.2}, {102212, -0.3, -0.1, 0.8}}, 4);
  set_event(4, qe_batch_event(), 4);
  std::string log;
  unit_open(11, "fort.11", OpenSpec{});
  take(4);
  EXPECT_EQ(choose(0.0), 1);
  unit_close(11);
  log = [] {
    std::string s, line;
    unit_open(11, "fort.11", OpenSpec{FileStatus::Old});
    while (unit_read(11, line)) s += line + "\n";
    unit_close(11);
    return s;
  }();
  unit_open(11, "/dev/null", OpenSpec{});
  EXPECT_EQ(icoll, 2);
  std::size_t found = 0, at = 0;
  while ((at = log.find(" *** Extgni: event discarded ***", at)) != std::string::npos) ++found, ++at;
  EXPECT_EQ(found, 2u);
  // Slot by slot: two discarded slots with empty entries.
  EXPECT_EQ(b.mult[1], 4);
  EXPECT_EQ(b.mult[2], 4);
  EXPECT_EQ(b.mult[3], 4);
  EXPECT_EQ(b.mult[4], 8);
  double z = 0;
  for (int i = 2; i < 4; ++i) z += b.pz[i];
  EXPECT_NEAR(z, 2.0, 1e-6);
  EXPECT_EQ(b.kbuf[6], 11);  // slot 4's muon right after slot 1
  EXPECT_TRUE(PRECMM.lusvik[2]);
  EXPECT_TRUE(PRECMM.lusvik[3]);
  EXPECT_FALSE(PRECMM.lupvik);
}

TEST_F(Batches, ChoicePrefersUnusedEvents) {
  for (int k = 1; k <= 3; ++k) set_event(k, qe_batch_event(), 4);
  take(3);
  const struct {
    double xi;
    int slot;
  } cases[] = {{0.1, 1}, {0.4, 2}, {0.5, 3}, {0.9, 3}};
  for (const auto& c : cases) {
    for (int k = 1; k <= 3; ++k) PRECMM.lusvik[k] = false;
    EXPECT_EQ(choose(c.xi), c.slot) << c.xi;
    EXPECT_EQ(PRECMM.nokvik, c.slot);
  }
  // Slot 3 used: the two others first, then every accepted event again.
  for (int k = 1; k <= 3; ++k) PRECMM.lusvik[k] = k == 3;
  EXPECT_EQ(choose(0.9), 2);
  EXPECT_EQ(choose(0.9), 1);
  EXPECT_EQ(choose(0.9), 3);
  EXPECT_EQ(PRECMM.nokvik, 1);
}

TEST_F(Batches, UnknownNumberAndEmptyBatch) {
  set_event(1, {{100999, 0, 0, 1}}, 1);
  take(1);
  try {
    choose(0.5);
    ADD_FAILURE() << "no abort";
  } catch (const RunAborted& e) {
    EXPECT_EQ(e.routine(), "EXTGNI");
    EXPECT_EQ(e.reason(), " JETCOD");
  }
  take(0);
  int jcoll = 0;
  extgni(b.kbuf.data(), b.px.data(), b.py.data(), b.pz.data(), b.mult.data(), 1500, 59959, icoll, jcoll);
  EXPECT_EQ(jcoll, 0);  // no accepted event: no choice
  EXPECT_EQ(icoll, 0);
}

}  // namespace
}  // namespace zqora
