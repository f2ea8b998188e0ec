// The radioactive decay event in-process: the decay data of the telling
// nuclides, the analogue chain and the daughter slots, the activity-mode
// replicas, the line and beta-branch choices of the decay radiations, the
// beta spectra, the break-up of 8Li and 8B, the alpha half-life systematics
// and the momentum closure they use.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "cascade/umfadj.h"
#include "decay/raddecay.h"
#include "decay/radiations.h"
#include "decay_fixture.h"
#include "nuclear/nuclear.h"
#include "raddecay_fixture.h"
#include "records/blnkcm.h"
#include "records/emfswt.h"
#include "records/isotop.h"
#include "records/resnuc.h"
#include "records/thrscm.h"

namespace {

using namespace zqora;

constexpr double kYear = 365.25 * 86400.0;

// Particles as the start-up leaves them, the nuclear data read, the decay
// records fresh, electromagnetic transport on and no time cut-off.
struct Radiations : decaytest::DecayTest {
  void SetUp() override {
    decaytest::DecayTest::SetUp();
    load_nuclear_data();
    raddecaytest::reset_decay_records();
    EMFSWT.lemfon = true;
    CMTIME.tcutof = 1e30;
    smbtpm_reset();
  }
  void TearDown() override { raddecaytest::reset_decay_records(); }
  static int slot(int a, int z) {
    int s = 0;
    exmsaz(a, z, false, s);
    return s;
  }
  static int count(int kpart, int first = 1) {
    int n = 0;
    for (int i = first; i <= GENSTK.np; ++i) n += GENSTK.kpart[i] == kpart;
    return n;
  }
  static void script(std::initializer_list<double> v) { zqrndm_script(std::vector<double>(v)); }
};

// The emission tables of the ground state (a, z) replaced for the lifetime
// of the object by lists written into free words of the work area.
class LinesEdit {
 public:
  struct Row {
    double a, b, c;
  };
  LinesEdit(int a, int z, std::vector<Row> ce, std::vector<Row> gamma, std::vector<Row> beta) : a_(a) {
    exmsaz(a, z, false, s_);
    Isotop& t = ISOTOP;
    saved_ = {t.ncelns(a, s_), t.kcelns(a, s_), t.ngmlns(a, s_), t.kgmlns(a, s_), t.nbtspc(a, s_), t.kbtspc(a, s_)};
    int w = ADDRCM.kblnkl + 1000;
    auto put = [&](const std::vector<Row>& rows, int width, int& n, int& k) {
      n = static_cast<int>(rows.size());
      k = w;
      for (const Row& r : rows) {
        const double v[3] = {r.a, r.b, r.c};
        for (int j = 0; j < width; ++j) BLNKCM.siggtt(++w) = static_cast<float>(v[j]);
      }
    };
    put(ce, 2, t.ncelns(a, s_), t.kcelns(a, s_));
    put(gamma, 2, t.ngmlns(a, s_), t.kgmlns(a, s_));
    put(beta, 3, t.nbtspc(a, s_), t.kbtspc(a, s_));
  }
  ~LinesEdit() {
    Isotop& t = ISOTOP;
    t.ncelns(a_, s_) = saved_[0], t.kcelns(a_, s_) = saved_[1], t.ngmlns(a_, s_) = saved_[2];
    t.kgmlns(a_, s_) = saved_[3], t.nbtspc(a_, s_) = saved_[4], t.kbtspc(a_, s_) = saved_[5];
  }
  LinesEdit(const LinesEdit&) = delete;
  LinesEdit& operator=(const LinesEdit&) = delete;
  int slot() const { return s_; }

 private:
  int a_ = 0, s_ = 0;
  std::vector<int> saved_;
};

TEST_F(Radiations, HalfLivesAndChainOfTheDecayData) {
  Array<int, 1, 4> ka{}, kz{}, idc{};
  Array<double, 1, 4> t12{}, br{};
  int is = 0;
  EXPECT_NEAR(tim1o2(137, 55, ka, kz, t12, br, idc, is) / kYear, 30.08, 0.005 * 30.08);
  // 137Cs feeds the 137mBa isomer (A + 1000) and the ground state.
  EXPECT_EQ(ka[1], 1137);
  EXPECT_NEAR(br[1], 0.944, 1e-12);
  EXPECT_EQ(ka[2], 137);
  EXPECT_NEAR(br[2], 0.056, 1e-12);
  EXPECT_NEAR(t12[1], 2.6 * 60.0, 0.05 * 156.0);
  is = 0;
  EXPECT_NEAR(tim1o2(60, 27, ka, kz, t12, br, idc, is) / kYear, 5.271, 0.005 * 5.271);
  EXPECT_EQ(ka[1], 60);
  EXPECT_EQ(kz[1], 28);
}

TEST_F(Radiations, AnalogueChainAgesAndDaughters) {
  // 90Sr -> 90Y -> 90Zr: the first decay time is one half-life for 0.5.
  Array<int, 1, 4> ka{}, kz{}, idc{};
  Array<double, 1, 4> t12{}, br{};
  int is = 0;
  const double t1 = tim1o2(90, 38, ka, kz, t12, br, idc, is);
  RDCYCM.lardcy = true;
  script({0.5});
  rdcyev(90, 38, 0, t1, 0.0, slot(90, 38), 2.0, true, false);
  const Rddgtr& t = RDDGTR;
  ASSERT_EQ(t.ndaugh, 2);
  EXPECT_EQ(t.iadgtr[1], 90);
  EXPECT_EQ(t.izdgtr[1], 39);
  EXPECT_EQ(t.izdgtr[2], 40);
  EXPECT_EQ(t.brctot[1], 1.0);
  EXPECT_EQ(t.brctot[2], 1.0);
  ASSERT_EQ(GENSTK.np, 4);  // two beta pairs
  double a90y = 0.0;
  for (int i = 1; i <= GENSTK.np; ++i) {
    EXPECT_EQ(GENSTK.wei[i], 2.0);
    if (GENSTK.infext[i] == 38090) EXPECT_DOUBLE_EQ(GENSTK.agesec[i], t1);
    else a90y = GENSTK.agesec[i];
  }
  EXPECT_GT(a90y, t1);
  EXPECT_EQ(GENSTK.infext[3], 39090);
  EXPECT_EQ(RESNUC.ichbln, 2);
}

TEST_F(Radiations, CaesiumChainThroughTheIsomerAndAStableNucleus) {
  RDCYCM.lardcy = true;
  Array<int, 1, 4> ka{}, kz{}, idc{};
  Array<double, 1, 4> t12{}, br{};
  int is = 0;
  const double t1 = tim1o2(137, 55, ka, kz, t12, br, idc, is);
  int through = 0;
  for (int k = 0; k < 20; ++k) {
    GENSTK.np = 0;
    script({0.5});
    rdcyev(137, 55, 0, t1, 0.0, slot(137, 55), 1.0, true, false);
    for (int i = 1; i <= GENSTK.np; ++i) {
      if (GENSTK.infext[i] == 55137) {
        EXPECT_DOUBLE_EQ(GENSTK.agesec[i], t1);
      } else {
        // The barium-137m products come minutes after.
        ASSERT_EQ(GENSTK.infext[i], 1056137);
        EXPECT_GT(GENSTK.agesec[i] - t1, 0.0);
        EXPECT_LT(GENSTK.agesec[i] - t1, 3600.0);
        ++through;
      }
    }
  }
  EXPECT_GT(through, 0);
  // A stable nucleus: nothing, but the stacks are cleared and the target
  // describes it.
  GENSTK.np = 5;
  rdcyev(60, 28, 0, 1e30, -0.0645, slot(60, 28), 1.0, true, false);
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_EQ(RDDGTR.ndaugh, 0);
  EXPECT_EQ(RESNUC.ibtar, 60);
  EXPECT_EQ(RESNUC.ichtar, 28);
  EXPECT_DOUBLE_EQ(RESNUC.ammtar, 60 * 0.93149432 - 0.0645);
}

TEST_F(Radiations, InvalidSlotPassesItsShareOnAndCutOffStopsTheChain) {
  // Slot 1 (fission, no daughter) takes 0.3: 0.1 selects the beta- slot.
  raddecaytest::DecayDataEdit edit(60, 27, 1000.0, {{13, 0.3}, {raddecaytest::kModeBminus, 0.7}});
  RDCYCM.lardcy = true;
  script({0.5, 0.1});
  rdcyev(60, 27, 0, 1000.0, 0.0, slot(60, 27), 1.0, false, false);
  EXPECT_EQ(GENSTK.np, 0);  // no radiations without ldordy
  ASSERT_EQ(RDDGTR.ndaugh, 1);
  EXPECT_EQ(RDDGTR.izdgtr[1], 28);
  // A decay time beyond the cut-off ends the chain before it emits.
  CMTIME.tcutof = 100.0;
  script({0.5});
  rdcyev(60, 27, 0, 1000.0, 0.0, slot(60, 27), 1.0, true, false);
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_EQ(RDDGTR.ndaugh, 0);
}

TEST_F(Radiations, ActivityModeReplicasCarryTheDaughterIndex) {
  raddecaytest::set_profile({{kYear, 1.0}});
  raddecaytest::set_cooling({0.0});
  RDCYCM.nxidau = MXRDAU;
  RDCYCM.nrpdcy = 3;
  RDDGTR.iacact = -1;
  rdcyev(60, 27, 0, 5.27 * kYear, 0.0, slot(60, 27), 6.0, true, false);
  const Rddgtr& t = RDDGTR;
  ASSERT_GE(t.ndaugh, 1);
  EXPECT_EQ(t.iadgtr[1], 60);
  EXPECT_EQ(count(3), 3);  // the decaying nucleus's beta, three times
  for (int i = 1; i <= GENSTK.np; ++i) {
    EXPECT_DOUBLE_EQ(GENSTK.wei[i], 6.0 / 3.0 * t.brctot[1]);
    EXPECT_EQ(GENSTK.agesec[i], -1.0);
  }
  // The same nuclide again: the tables held are reused.
  const int nd = t.ndaugh;
  RDDGTR.ndcact = nd;
  rdcyev(60, 27, 0, 5.27 * kYear, 0.0, slot(60, 27), 6.0, false, false);
  EXPECT_EQ(t.ndaugh, nd);
}

// Conversion lines are alternatives to one another and to the intense gamma
// line they replace: with a line of 0.9 (emitted for xi up to 0.9) and
// conversion lines of 0.08 and 0.015, these take xi in (0.9, 0.98] and
// (0.98, 0.995]. Lines that cannot fit above the gamma line (0.3 and 0.4)
// start as high as they fit, at 1 - 0.7.
TEST_F(Radiations, LineChoicesFollowOneUniformNumber) {
  struct Case {
    std::vector<LinesEdit::Row> ce;
    double xi;
    int electrons, photons;
    double tki;  // energy of the electron, when one
  };
  const std::vector<LinesEdit::Row> fitting = {{0.08, 0.001, 0}, {0.015, 0.002, 0}},
                                    crowded = {{0.3, 0.001, 0}, {0.4, 0.002, 0}};
  const Case cases[] = {
      {fitting, 0.35, 0, 1, 0.0},   {fitting, 0.89, 0, 1, 0.0},    {fitting, 0.95, 1, 0, 0.001},
      {fitting, 0.99, 1, 0, 0.002}, {fitting, 0.999, 0, 0, 0.0},   {crowded, 0.2, 0, 1, 0.0},
      {crowded, 0.35, 1, 1, 0.001}, {crowded, 0.95, 1, 0, 0.002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xi);
    LinesEdit lines(60, 27, c.ce, {{0.9, 0.5, 0}}, {});
    GENSTK.np = 0;
    RESNUC.ichbln = 0;
    script({c.xi});
    slgmbt(60, 27, 0, lines.slot(), 7.0, 1.0, true);
    ASSERT_EQ(count(3), c.electrons);
    EXPECT_EQ(count(7), c.photons);
    EXPECT_EQ(RESNUC.ichbln, c.electrons);
    if (c.electrons == 0) continue;
    EXPECT_FLOAT_EQ(GENSTK.tki[1], static_cast<float>(c.tki));
    EXPECT_EQ(GENSTK.infext[1], 27060);
    EXPECT_EQ(GENSTK.agesec[1], 7.0);
  }
}

TEST_F(Radiations, BetaBranchesAndTheirFailures) {
  {
    LinesEdit lines(60, 27, {}, {}, {{0.6, 0.1, 0.5}, {0.5, -0.1, 0.5}});
    zqtest::expect_abort([&] { slgmbt(60, 27, 0, lines.slot(), 0.0, 1.0, true); }, "SLGMBT", "BRBETP+BRBETM>1");
  }
  {
    // A broken spectrum is reported and ignored; the other is a pure beta-.
    LinesEdit lines(60, 27, {}, {}, {{1.0, -0.1, 0.0}, {1.0, -0.1, 0.3}});
    slgmbt(60, 27, 0, lines.slot(), 0.0, 1.0, false);
    EXPECT_NE(cap.err().find(" *** Slgmbt: A  60 Z  27 E_end "), std::string::npos) << cap.err();
    ASSERT_EQ(GENSTK.np, 2);
    EXPECT_EQ(GENSTK.kpart[1], 3);
    EXPECT_EQ(GENSTK.kpart[2], 6);
    EXPECT_NEAR(GENSTK.tki[1] + GENSTK.tki[2], 0.3, 1e-7);
  }
  GENSTK.np = 0;
  EMFSWT.lemfon = false;
  slgmbt(60, 27, 0, slot(60, 27), 0.0, 1.0, true);
  slgmbt(8, 3, 0, slot(8, 3), 0.0, 1.0, true);
  EXPECT_EQ(GENSTK.np, 0);
}

TEST_F(Radiations, FermiFunctionAndRecoilCorrection) {
  const double alpha = 0.00729735307917286, pi = std::numbers::pi;
  const double w = 1.0 / std::sqrt(1.0 - alpha * alpha);
  EXPECT_NEAR(frfunc(w, alpha * w, -1, 1, false), 2.0 * pi / (1.0 - std::exp(-2.0 * pi)), 1e-12);
  EXPECT_EQ(frfunc(2.0, 1.5, 0, 60, true), 1.0);
  EXPECT_EQ(frfunc(1.0, 0.0, 28, 60, true), 0.0);
  EXPECT_GT(frfunc(1.0, 0.0, -28, 60, true), 1e10);
  EXPECT_EQ(rccrbt(0.001, 0.0, 0.01, -28, 60), 1.0);
  // 8B: an endpoint 1 MeV below the largest gives b = 96.
  int s = 0;
  auto m = [&](int z) { return exmsaz(8, z, false, s) * 0.001 + 8 * 0.93149432; };
  const double me = 0.00051099906, end = m(5) - m(4) - 2 * me - 0.001, ek = 0.004;
  const double m8 = 8 * 0.93149432, h = (2.0 / 3.0) / m8, b = 96.0;
  const double want = 1.0 - (11.5 - b) * (end + me) * h + (5.0 - 2.0 * b) * (ek + me) * h -
                      (12.5 - 2.0 * b) * 8.704001310696121e-8 / m8 / (ek + me);
  EXPECT_NEAR(rccrbt(ek, 0.0, end, 4, 8), want, 1e-12);
  zqtest::expect_abort([&] { rccrbt(ek, 0.0, end - 0.02, -4, 8); }, "RCCRBT", "300:INVALID EEXCUR");
}

TEST_F(Radiations, CobaltSpectrumMeansAndTheCachedMajorant) {
  const int n = 100000;
  const double end = 0.3179e-3;
  double sum = 0.0, bare = 0.0, ek = 0.0, p = 0.0;
  for (int i = 0; i < n; ++i) {
    smbtpm(ek, p, end, 0.0, -28, 60, true, true, true, false);
    ASSERT_LE(ek, end);
    sum += ek;
    smbnai(ek, p, end);
    ASSERT_GE(ek, 0.0);
    ASSERT_LE(ek, end);
    bare += ek;
  }
  EXPECT_EQ(smbtpm_majorants(), 1);
  EXPECT_NEAR(sum / n, 95.8e-6, 0.01 * 95.8e-6);
  EXPECT_NEAR(bare / n, 114e-6, 0.01 * 114e-6);
  smbtpm(ek, p, 0.5e-3, 0.0, -28, 60, true, true, true, false);
  EXPECT_EQ(smbtpm_majorants(), 2);
  // The check scan finds the majorant large enough for electrons and
  // positrons of light and heavy daughters, low and high endpoints.
  struct Spectrum {
    double end;
    int z, a;
  };
  for (const Spectrum& c : {Spectrum{0.0186e-3, -2, 3}, Spectrum{0.546e-3, 10, 22}, Spectrum{2.28e-3, -40, 90},
                            Spectrum{1.17e-3, -84, 210}, Spectrum{14.0e-3, 4, 8}})
    smbtpm(ek, p, c.end, 0.0, c.z, c.a, true, true, true, true);
  EXPECT_EQ(cap.err().find("WPMMAX"), std::string::npos) << cap.err();
}

TEST_F(Radiations, BreakUpOfLithium8AndBoron8) {
  int s = 0;
  const double mbe = exmsaz(8, 4, true, s) * 0.001 + 8 * 0.9312389069362119;
  for (int iz : {3, 5}) {
    double exmin = 1.0;
    for (int k = 0; k < 10000; ++k) {
      GENSTK.np = 0;
      RESNUC.ichbln = 0;
      slgmbt(8, iz, 0, slot(8, iz), 0.0, 1.0, true);
      ASSERT_EQ(GENSTK.np, 4);
      int charge = 0, baryons = 0;
      double e = 0.0, px = 0.0, py = 0.0, pz = 0.0;
      for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(GENSTK.infext[i], 1000 * iz + 8);
        const int kp = PART.iptokp[GENSTK.kpart[i]];
        charge += PART.iich[kp];
        baryons += PART.iibar[kp];
        if (i >= 3) {
          const double ei = GENSTK.tki[i] + PART.am[kp], pi = GENSTK.plr[i];
          e += ei, px += pi * GENSTK.cxr[i], py += pi * GENSTK.cyr[i], pz += pi * GENSTK.czr[i];
        }
      }
      EXPECT_EQ(GENSTK.kpart[1], iz == 3 ? 3 : 4);
      EXPECT_EQ(GENSTK.kpart[3], -6);
      ASSERT_EQ(charge, iz);
      ASSERT_EQ(baryons, 8);
      exmin = std::min(exmin, std::sqrt(e * e - px * px - py * py - pz * pz) - mbe);
    }
    EXPECT_GE(exmin, 0.10e-3 - 1e-9);
  }
  EXPECT_EQ(cap.err().find("Spdcev failure"), std::string::npos);
  zqtest::expect_abort([] { spdcev(8, 3, 1, 0, 0, 0, 0, 1, 1, 0); }, "SPDCEV", "ISOMER NOT YET SUPPORTED");
  zqtest::expect_abort([] { spdcev(9, 3, 0, 0, 0, 0, 0, 1, 1, 0); }, "SPDCEV", "CALLED FOR AN UNKNOWN ISOTOPE");
}

TEST(AlphaHalfLife, FourClassSystematics) {
  EXPECT_NEAR(std::log10(alpt12(212, 84, 9.0)), -6.9166, 5e-5);
  EXPECT_NEAR(std::log10(alpt12(210, 83, 5.0)), 8.7929, 5e-5);
  // Only the parity of N differs: the even-odd class.
  EXPECT_NEAR(std::log10(alpt12(211, 84, 9.0)),
              -26.65 - 1.0859 * std::pow(211.0, 1.0 / 6.0) * std::sqrt(84.0) + 1.5848 * 84.0 / 3.0, 1e-12);
}

TEST(Umfadj, ClosesThreeBodiesToTheRequestedMass) {
  double e[3], m[3] = {0.0005, 0.0, 3.7}, px[3] = {0.003, -0.001, -0.002}, py[3] = {0.001, 0.002, -0.003},
               pz[3] = {-0.002, 0.001, 0.001};
  double uma = 0.0;
  for (int k = 0; k < 3; ++k) {
    e[k] = std::sqrt(m[k] * m[k] + px[k] * px[k] + py[k] * py[k] + pz[k] * pz[k]);
    uma += e[k];
  }
  const double umo = uma + 0.002;
  umfadj(e, m, px, py, pz, 3, uma, umo);
  EXPECT_EQ(uma, umo);
  EXPECT_NEAR(e[0] + e[1] + e[2], umo, 1e-12);
  for (double* v : {px, py, pz}) EXPECT_NEAR(v[0] + v[1] + v[2], 0.0, 1e-12);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(e[k] * e[k] - px[k] * px[k] - py[k] * py[k] - pz[k] * pz[k], m[k] * m[k], 1e-12);
}

// Three products whose masses alone exceed the invariant mass cannot be
// closed: the rescaling stops the run instead of iterating without end.
TEST(Umfadj, MassesAboveTheInvariantMassStopTheRun) {
  double m[3] = {0.938, 0.938, 0.14}, px[3] = {0.1, -0.05, -0.05}, py[3] = {0.0, 0.02, -0.02}, pz[3] = {0.0, 0.0, 0.0};
  double e[3], uma = 0.0;
  for (int k = 0; k < 3; ++k) {
    e[k] = std::sqrt(m[k] * m[k] + px[k] * px[k] + py[k] * py[k] + pz[k] * pz[k]);
    uma += e[k];
  }
  EXPECT_THROW(umfadj(e, m, px, py, pz, 3, uma, 1.9), RunStopped);
}

}  // namespace
