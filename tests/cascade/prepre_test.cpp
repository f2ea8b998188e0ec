// The exciton pre-equilibrium stage, in process on a hand-made iron-like
// nucleus (its table-set values written directly) and through the test
// driver on the per-isotope model of real nuclei.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cascade/preeq.h"
#include "input/paprop.h"
#include "xsection/xsection.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cmcycl.h"
#include "records/cospre.h"
#include "records/currpt.h"
#include "records/genstk.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/nucsfx.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/child.h"
#include "support/driver.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// One call of the stage on a residual at rest.
struct Config {
  int a = 56, z = 26, nn = 1, np = 1, nh = 1;
  double e = 0.05;
  double px = 0;  // residual momentum along x (GeV/c)
};

class Prepre : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("zqora_prepre_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    unit_open(11, (dir_ / "out11").string(), OpenSpec{});
    unit_open(15, (dir_ / "out15").string(), OpenSpec{});
    load_nuclear_data();
    static bool ready = false;
    if (!ready) {
      derive_paprop();
      shxini(1);
      incini();
    }
    ready = true;
    static const Parnuc parnuc{};
    static const Nucgii nucgii{};
    static const Nucgeo nucgeo{};
    PARNUC = parnuc;
    NUCGII = nucgii;
    NUCGEO = nucgeo;
    NUCFLG = Nucflg{};
    NUCGE2 = Nucge2{};
    NUCGE3 = Nucge3{};
    CURRPT = Currpt{};
    PAREVT = Parevt{};
    COSPRE = Cospre{};
    CLSCCM = Clsccm{};
    CMCYCL = Cmcycl{};
    int seed = 1;
    rninit(seed, 7, 0, 0);
  }
  void TearDown() override {
    unit_close(11);
    unit_close(15);
    std::filesystem::remove_all(dir_);
  }

  // The nucleus of table set 2 and the residual at rest with c's excitation.
  void prepare(const Config& c) {
    Currpt& cp = CURRPT;
    cp.iptcur = 2, cp.ibcur = c.a, cp.ichcur = c.z, cp.abcur = c.a, cp.zzcur = c.z;
    Nucgeo& g = NUCGEO;
    const double n = c.a - c.z, a13 = std::cbrt(double(c.a));
    g.radtot[2] = 1.16 * a13 + 2.5;
    g.bnenrg(1, 2) = 0.0102, g.bnenrg(2, 2) = 0.0112, g.bnenrg(3, 2) = 0.0107;
    g.ekfcen(1, 2) = 0.034, g.ekfcen(2, 2) = 0.037;
    g.ekfave[2] = 0.026, g.rhoave[2] = 0.11, g.rhocen[2] = 0.16;
    const double h = double(c.a) * c.a / (c.z * c.z + n * n);
    g.hhlp(1, 2) = std::pow(c.z * h / c.a, 2.0 / 3.0);
    g.hhlp(2, 2) = std::pow(n * h / c.a, 2.0 / 3.0);
    g.acoll[2] = c.a - c.nh, g.zcoll[2] = c.z - c.nh * double(c.z) / c.a;
    g.rhoncj(1, 1, 2) = 0.11 * c.z / c.a, g.rhoncj(1, 2, 2) = 0.11 * n / c.a;
    g.rhoimj(1, 2) = 0.11, g.ekfimj(1, 2) = 0.026;
    NUCSFX.cparsf[2] = 1.1 * a13, NUCSFX.aparsf[2] = 0.55;
    NUCLEV.hlanuc(1, 2) = NUCLEV.hlanuc(2, 2) = 0.02;
    Resnuc& r = RESNUC;
    r = Resnuc{};
    r.ibres = r.ibtar = c.a, r.icres = r.ichtar = c.z;
    r.anow = c.a, r.znow = c.z;
    int izz = 0;
    r.amnres = 0.001 * exmsaz(c.a, c.z, true, izz) + 0.9312389069362119 * c.a;
    r.amntar = r.amnres;
    r.eres = std::hypot(r.amnres + c.e, c.px);
    r.pxres = c.px, r.ptres = c.px, r.ptres2 = c.px * c.px;
    if (c.px > 0) {
      // A proton projectile came in along z.
      PARNUC.kpori = 1, PARNUC.ekori = 0.2;
      PARNUC.pzori = std::sqrt(0.2 * (0.2 + 2 * NUCDAT.amnucl[1]));
    }
    GENSTK.np = GENSTK.np0 = 0;
    GENSTK.tvcms = c.e;
    CMBLNC = Cmblnc{};
    CMBLNC.umoini = r.eres, CMBLNC.acmini = r.amnres;
    COSPRE.lemiss = false;
  }

  // The stage on c handed over after icycl cycles; the final hole number
  // and cycle count.
  std::pair<int, int> run(const Config& c, int icycl = 1) {
    prepare(c);
    double wee = 1;
    int nneut = c.nn, nprot = c.np, nhole = c.nh, ncrhl = 0, nneu0 = c.nn, npro0 = c.np;
    prepre(wee, nneut, nprot, nhole, ncrhl, nneu0, npro0, icycl);
    return {nhole, icycl};
  }

  // Energy, charge and baryon number of the last event against c.
  void expect_balanced(const Config& c) {
    const Genstk& g = GENSTK;
    const Resnuc& r = RESNUC;
    double e = r.amnres + g.tvcms + r.ekres, px = r.pxres, py = r.pyres, pz = r.pzres;
    int q = r.icres, b = r.ibres;
    for (int i = 1; i <= g.np; ++i) {
      const int kp = PART.iptokp[g.kpart[i]];
      e += g.tki[i] + PART.am[kp];
      px += g.plr[i] * g.cxr[i], py += g.plr[i] * g.cyr[i], pz += g.plr[i] * g.czr[i];
      q += PART.ich[kp], b += PART.ibar[kp];
    }
    int izz = 0;
    const double e0 = std::hypot(0.001 * exmsaz(c.a, c.z, true, izz) + 0.9312389069362119 * c.a + c.e, c.px);
    EXPECT_NEAR(e, e0, 1e-12 * e0);
    EXPECT_NEAR(std::sqrt((px - c.px) * (px - c.px) + py * py + pz * pz), 0.0, 1e-12);
    EXPECT_EQ(q, c.z);
    EXPECT_EQ(b, c.a);
  }

  // A 30 MeV proton the cascade captured in PARNUC slot kCaptured at
  // (1, 2, 3) fm, flying along (0.6, 0, 0.8), bound by binding.
  static constexpr int kCaptured = 5;
  void capture_proton(double binding) {
    Parnuc& p = PARNUC;
    const int j = kCaptured;
    const double m = NUCDAT.amnucl[1], t = 0.03, pp = std::sqrt(t * (t + 2 * m));
    p.nnucts[2] = 1;
    p.inucts(1, 2) = j;
    p.kpnucl[j] = -1;
    p.ennuc[j] = m + t, p.pnucl[j] = pp, p.rstnuc[j] = binding;
    p.pxnucl[j] = 0.6 * pp, p.pynucl[j] = 0, p.pznucl[j] = 0.8 * pp;
    p.xstnuc[j] = 1, p.ystnuc[j] = 2, p.zstnuc[j] = 3;
    p.freepa[j] = p.taufpa[j] = 1;
    p.rhnucl(j, 1) = 0.07, p.rhnucl(j, 2) = 0.08, p.ekfnuc[j] = 0.03;
  }

  std::string abort_reason(const Config& c, std::string* routine = nullptr) {
    try {
      for (int i = 0; i < 300; ++i) run(c);
    } catch (const RunAborted& a) {
      if (routine) *routine = a.routine();
      return a.reason();
    }
    return "";
  }

  std::filesystem::path dir_;
};

// Residuals too light for the stage come back untouched.
TEST_F(Prepre, LightResidualsReturnAtOnce) {
  for (const auto& [a, z] : {std::pair{3, 1}, std::pair{4, 1}, std::pair{5, 1}, std::pair{6, 5}}) {
    Config c;
    c.a = a, c.z = z;
    const auto [nhole, icycl] = run(c);
    EXPECT_EQ(GENSTK.np, 0) << a << "," << z;
    EXPECT_EQ(RESNUC.ibres, a);
    EXPECT_EQ(GENSTK.tvcms, 0.05);
    EXPECT_EQ(nhole, 1);
    EXPECT_EQ(icycl, 1);
  }
}

// Every event closes in energy, momentum, charge and baryon number, and
// the stage emits only neutrons and protons.
TEST_F(Prepre, EventsCloseAndEmitNucleonsOnly) {
  int emitted = 0;
  for (const Config& c : {Config{}, Config{56, 26, 2, 1, 1, 0.1}, Config{56, 26, 2, 2, 3, 0.08}}) {
    for (int ev = 0; ev < 150; ++ev) {
      run(c);
      expect_balanced(c);
      for (int i = 1; i <= GENSTK.np; ++i) {
        EXPECT_TRUE(GENSTK.kpart[i] == 1 || GENSTK.kpart[i] == 8);
        EXPECT_GT(GENSTK.tki[i], 0.0);
        EXPECT_EQ(GENSTK.wei[i], 1.0);
      }
      emitted += GENSTK.np;
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(emitted, 100);
}

// A moving residual handed over before its first cycle, with one hole:
// the first emission is the leading nucleon of a quasi-elastic collision,
// a second one in the same cycle its partner. With many holes the
// Legendre directions follow, in each frame option. Every event balances.
TEST_F(Prepre, LeadingNucleonAndPartnerBalance) {
  const Config c{56, 26, 1, 1, 1, 0.08, 0.3};
  int two = 0;
  for (int ev = 0; ev < 300; ++ev) {
    run(c, 0);
    expect_balanced(c);
    two += GENSTK.np >= 2 && CMCYCL.npcycl(1, 1) + CMCYCL.npcycl(1, 2) > 0;
    if (HasFailure()) return;
  }
  EXPECT_GT(two, 0);
}

TEST_F(Prepre, AngularFramesOfAMovingResidualBalance) {
  const Config c{56, 26, 2, 2, 3, 0.1, 0.3};
  for (int opt = 1; opt <= 4; ++opt) {
    NUCFLG.iadflg = opt;
    int emitted = 0;
    for (int ev = 0; ev < 100; ++ev) {
      run(c);
      expect_balanced(c);
      emitted += GENSTK.np;
      if (HasFailure()) return;
    }
    EXPECT_GT(emitted, 30) << opt;
  }
}

// A cold residual (the holes' energy above the excitation) and the
// exciton limit stop the stage before its chain.
TEST_F(Prepre, ColdResidualAndExcitonLimitStopBeforeTheChain) {
  Config c;
  prepare(c);
  NUCGII.nhlexp[2] = 1;
  NUCGII.holexp(1, 2) = 0.06;
  double wee = 1;
  int nn = 1, np = 1, nh = 1, cr = 0, n0 = 1, p0 = 1, ic = 1;
  prepre(wee, nn, np, nh, cr, n0, p0, ic);
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_EQ(ic, 1);
  // Exciton limit 3 with three excitons: an even stop option returns at
  // once, an odd one grants one more step.
  NUCGII = Nucgii{};
  NUCFLG.aexcmx = 3;
  NUCFLG.iexctf = 0;
  EXPECT_EQ(run(c).second, 1);
  NUCFLG.iexctf = 1;
  EXPECT_GE(run(c).second, 2);
}

// An internal transition adds a particle-hole pair per pass without
// emission: with emission made impossible (a binding of 45 MeV on both
// kinds) the stage runs its transitions up to the exciton limit, 3 -> 9
// excitons in three transitions, each pass after the first a new cycle.
TEST_F(Prepre, InternalTransitionsRaiseTheHolesToTheLimit) {
  Config c;
  prepare(c);
  NUCFLG.aexcmx = 9;
  NUCFLG.iexctf = 1;
  NUCGEO.bnenrg(1, 2) = NUCGEO.bnenrg(2, 2) = 0.045;
  const auto [nhole, icycl] = run(c);
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_EQ(nhole, 1 + 3);
  EXPECT_EQ(icycl, 1 + 3);
}

// A nucleon the cascade captured is offered alone in the first pass with
// its own direction; one that cannot leave is set aside without a new
// cycle. An exciton limit at the configuration's own size keeps the chain
// to that one pass (the captured nucleon is still owed a pass).
TEST_F(Prepre, CapturedNucleonFirstWithItsOwnDirection) {
  const Config c;
  int emitted = 0;
  for (const double binding : {0.0102, 0.5}) {
    for (int ev = 0; ev < 60; ++ev) {
      NUCFLG.aexcmx = 3;
      NUCFLG.iexctf = 200;
      prepare(c);
      capture_proton(binding);
      double wee = 1;
      int nn = 1, np = 1, nh = 1, cr = 0, n0 = 1, p0 = 1, ic = 1;
      prepre(wee, nn, np, nh, cr, n0, p0, ic);
      EXPECT_EQ(ic, 2);
      EXPECT_EQ(nh, 1);
      if (binding > 0.1) {
        EXPECT_EQ(GENSTK.np, 0);
        continue;
      }
      ASSERT_LE(GENSTK.np, 1);
      if (GENSTK.np == 0) continue;
      ++emitted;
      EXPECT_EQ(GENSTK.kpart[1], 1);
      EXPECT_NEAR(GENSTK.cxr[1], 0.6, 1e-12);
      EXPECT_NEAR(GENSTK.cyr[1], 0.0, 1e-12);
      EXPECT_NEAR(GENSTK.czr[1], 0.8, 1e-12);
      EXPECT_EQ(CMCYCL.npcycl(1, 2), -2);
      expect_balanced(c);
    }
  }
  EXPECT_GT(emitted, 5);
}

// With coalescence on (and no coalescence pass) every emitted nucleon is
// registered in emission order: linked both ways with its GENSTK entry, at
// a point on the sphere of 1.7 A^(1/3) fm ahead of its flight, with its
// laboratory momentum and an age relative to its emission cycle; the
// residual's angular momentum is what those points and momenta carry
// away. With coalescence off nothing is registered.
TEST_F(Prepre, EmittedNucleonsBecomeCoalescenceCandidates) {
  const Config c{56, 26, 2, 2, 3, 0.1};
  const double rt = 1.7 * std::cbrt(56.0);
  const double tl = std::cbrt(56.0) * 0.7 + 4.0;
  int registered = 0;
  for (const bool on : {true, false}) {
    for (int ev = 0; ev < 60; ++ev) {
      prepare(c);
      CLSCCM = Clsccm{};
      CLSCCM.lclscn = on;
      CLSCCM.ndclsc = 1000;
      double wee = 1;
      int nneut = c.nn, nprot = c.np, nhole = c.nh, ncrhl = 0, nneu0 = c.nn, npro0 = c.np, icycl = 1;
      prepre(wee, nneut, nprot, nhole, ncrhl, nneu0, npro0, icycl);
      const Genstk& g = GENSTK;
      const Clsccm& k = CLSCCM;
      if (!on) {
        EXPECT_EQ(k.npclsc, 0);
        for (int i = 1; i <= g.np; ++i) EXPECT_EQ(k.kp2cls[i], 0);
        continue;
      }
      ASSERT_EQ(k.npclsc, g.np);
      EXPECT_EQ(k.nsclsc, g.np);
      double lx = 0, ly = 0, lz = 0;
      for (int i = 1; i <= g.np; ++i) {
        const int kp = PART.iptokp[g.kpart[i]];
        EXPECT_EQ(k.kclscn[i], i);
        EXPECT_EQ(k.kp2cls[i], i);
        EXPECT_EQ(k.kpclsc[i], kp);
        EXPECT_EQ(k.iclscn[i], 0);
        EXPECT_EQ(k.jclscn[i], 10);
        const double px = g.plr[i] * g.cxr[i], py = g.plr[i] * g.cyr[i], pz = g.plr[i] * g.czr[i];
        EXPECT_NEAR(k.pxclsc[i], px, 1e-15);
        EXPECT_NEAR(k.pyclsc[i], py, 1e-15);
        EXPECT_NEAR(k.pzclsc[i], pz, 1e-15);
        const double e = std::sqrt(g.plr[i] * g.plr[i] + std::pow(NUCDAT.amnucl[kp == 1 ? 1 : 2], 2)) -
                         NUCDAT.amnucl[kp == 1 ? 1 : 2] + PART.am[kp];
        EXPECT_NEAR(k.eclscn[i], e, 1e-12);
        const double x = k.xclscn[i], y = k.yclscn[i], z = k.zclscn[i];
        EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), rt, 1e-12);
        EXPECT_GE(x * g.cxr[i] + y * g.cyr[i] + z * g.czr[i], 0.0);
        // Age: -t (1 + xi) / v with t = tl, or 1.5 tl in the first cycles.
        const double a = -k.aclscn[i] * (g.plr[i] / k.eclscn[i]) / tl;
        EXPECT_GE(a, 1.0);
        EXPECT_LT(a, 3.0);
        EXPECT_EQ(k.aclstk[i], k.aclscn[i]);
        lx += y * pz - z * py, ly += z * px - x * pz, lz += x * py - y * px;
      }
      EXPECT_NEAR(RESNUC.anxres, -lx, 1e-12);
      EXPECT_NEAR(RESNUC.anyres, -ly, 1e-12);
      EXPECT_NEAR(RESNUC.anzres, -lz, 1e-12);
      registered += g.np;
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(registered, 50);
  EXPECT_EQ(slurp(dir_ / "out11").find("not available"), std::string::npos);
}

// A captured nucleon keeps its PARNUC slot and its own point, pushed out
// along its flight to the sphere (without smearing, tens digit 0 of the
// option); its age is its own plus the time to get there, at a speed of
// at most c.
TEST_F(Prepre, CapturedNucleonIsACandidateAtItsOwnPoint) {
  const Config c;
  const double rt = 1.7 * std::cbrt(56.0);
  int emitted = 0;
  for (int ev = 0; ev < 60 && emitted < 5; ++ev) {
    NUCFLG.aexcmx = 3;
    NUCFLG.iexctf = 200;
    prepare(c);
    capture_proton(0.0102);
    PARNUC.agenuc[kCaptured] = 7;
    CLSCCM = Clsccm{};
    CLSCCM.lclscn = true;
    CLSCCM.ndclsc = 1000;
    CLSCCM.iclflg = 1203;
    double wee = 1;
    int nn = 1, np = 1, nh = 1, cr = 0, n0 = 1, p0 = 1, ic = 1;
    prepre(wee, nn, np, nh, cr, n0, p0, ic);
    if (GENSTK.np == 0) continue;
    ++emitted;
    const Clsccm& k = CLSCCM;
    ASSERT_EQ(k.npclsc, 1);
    EXPECT_EQ(k.iclscn[1], kCaptured);
    EXPECT_EQ(k.jclscn[1], 11);
    EXPECT_EQ(k.kclscn[1], 1);
    EXPECT_EQ(k.kp2cls[1], 1);
    EXPECT_EQ(k.kpclsc[1], 1);
    const double dx = k.xclscn[1] - 1, dy = k.yclscn[1] - 2, dz = k.zclscn[1] - 3;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    EXPECT_NEAR(std::hypot(k.xclscn[1], k.yclscn[1], k.zclscn[1]), rt, 1e-12);
    EXPECT_NEAR(dx, 0.6 * len, 1e-12);
    EXPECT_NEAR(dy, 0.0, 1e-12);
    EXPECT_NEAR(dz, 0.8 * len, 1e-12);
    EXPECT_GE(k.aclscn[1] - 7, len);
    EXPECT_EQ(k.aclstk[1], k.aclscn[1]);
  }
  EXPECT_GE(emitted, 5);
}

// With coalescence on as the card sets it (a pass after every emission
// once two secondaries exist) each pass contains the nucleon just emitted;
// clusters form, and every event still closes. A single emission never
// triggers a pass.
TEST_F(Prepre, CoalescencePassesAfterEachEmission) {
  const Config c{56, 26, 2, 2, 3, 0.1};
  int clusters = 0, passes = 0, single = 0;
  for (int ev = 0; ev < 400; ++ev) {
    prepare(c);
    CMBLNC.ettot = RESNUC.eres;
    CLSCCM = Clsccm{};
    CLSCCM.lclscn = CLSCCM.laclsc = true;
    CLSCCM.ndclsc = 1;
    CLSCCM.astkcl = -1e30;
    CLSCCM.nsclsc = 1;
    double wee = 1;
    int nneut = c.nn, nprot = c.np, nhole = c.nh, ncrhl = 0, nneu0 = c.nn, npro0 = c.np, icycl = 1;
    prepre(wee, nneut, nprot, nhole, ncrhl, nneu0, npro0, icycl);
    ASSERT_FALSE(CMBLNC.lresmp);
    expect_balanced(c);
    const Genstk& g = GENSTK;
    int baryons = 0;
    for (int i = 1; i <= g.np; ++i) {
      const int kp = PART.iptokp[g.kpart[i]];
      baryons += PART.ibar[kp];
      clusters += kp <= -3 && kp >= -6;
    }
    if (baryons == 1) {
      ++single;
      EXPECT_EQ(CLSCCM.nsclsc, 1);
    } else if (baryons > 1) {
      ++passes;
      EXPECT_EQ(CLSCCM.nsclsc, g.np + 1);
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(single, 0);
  EXPECT_GT(passes, 50);
  EXPECT_GT(clusters, 0);
}

TEST_F(Prepre, Aborts) {
  struct Case {
    int iexctf, itaucm, iadflg;
    Config c;
    const char* routine;
    const char* reason;
  };
  const Case cases[] = {
      {-220007, 5, 4, {}, "PREPRE", "M/LEXCTF>0.NEQV.IEXCTF>0"},
      {220005, 5, 4, {}, "PREPRE", "M/LEXCTF>0.NEQV.JEXCTF>=6"},
      {1020007, 5, 4, {}, "PREPRE", "MEXCTF>0&&LEXCTF=<0"},
      {220007, 0, 4, {}, " PREPRE", "PREPRE-ITAUCM"},
      {220007, 6, 4, {}, " PREPRE", "PREPRE-ITAUCM"},
      {7, 5, 9, {56, 26, 2, 2, 3, 0.1}, "PREPRE", "IADFLG"},
      {220007, 5, 4, {56, 26, 0, 1, 0, 0.05}, "PREPRE", "NHOLE==0"},
  };
  for (const Case& k : cases) {
    NUCFLG.iexctf = k.iexctf, NUCFLG.itaucm = k.itaucm, NUCFLG.iadflg = k.iadflg;
    std::string routine;
    EXPECT_EQ(abort_reason(k.c, &routine), k.reason) << k.iexctf << " " << k.itaucm << " " << k.iadflg;
    EXPECT_EQ(routine, k.routine) << k.reason;
  }
}

// The diagnostic block of every emission attempt with ievt -100000.
TEST_F(Prepre, DiagnosticBlockOnItsUnit) {
  CMCYCL.ievt = -100000;
  CMCYCL.lout = 16;
  unit_open(16, (dir_ / "out16").string(), OpenSpec{});
  run(Config{});
  unit_close(16);
  const std::string t = slurp(dir_ / "out16");
  EXPECT_NE(t.find("   **** Jemiss:"), std::string::npos) << t;
  EXPECT_NE(t.find("   **** Icycl, Nneut, Nprot, Nhole:"), std::string::npos);
  EXPECT_NE(t.find("   **** A, Z, Eex:"), std::string::npos);
  EXPECT_NE(t.find("   **** Flammx, Ratec, Ratei:"), std::string::npos);
  CMCYCL.ievt = 0;
}

// ---- The test driver ----

zqtest::ChildResult zqcasc(const zqtest::TempDir& dir, const std::vector<std::string>& args) {
  return zqtest::run_test_driver(dir.path(), ZQORA_ZQCASC, args);
}

const std::vector<std::string> kFigures = {"events",
                                           "neutrons_per_event",
                                           "protons_per_event",
                                           "mean_neutron_energy_GeV",
                                           "mean_proton_energy_GeV",
                                           "mean_final_excitation_GeV",
                                           "mean_cycles",
                                           "max_energy_error",
                                           "charge_violations",
                                           "baryon_violations"};

struct PreeqRun {
  std::map<std::string, double> v;
  long spectrum_n = 0, spectrum_p = 0;
};

// Figures and spectra of one run; the spectrum lines must follow the
// figures in 2 MeV steps from 0, neutrons first.
PreeqRun preeq_run(const std::vector<std::string>& args) {
  zqtest::TempDir dir;
  const auto r = zqcasc(dir, args);
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = zqtest::lines_of(r.out);
  PreeqRun out;
  EXPECT_GE(lines.size(), kFigures.size());
  for (std::size_t i = 0; i < kFigures.size() && i < lines.size(); ++i)
    EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), kFigures[i]);
  out.v = zqtest::values_of(r.out);
  int next_n = 0, next_p = 0;
  for (std::size_t i = kFigures.size(); i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const bool n = l.rfind("spectrum_n_", 0) == 0;
    EXPECT_TRUE(n || l.rfind("spectrum_p_", 0) == 0) << l;
    const int edge = std::stoi(l.substr(11, l.find(' ') - 11));
    EXPECT_EQ(edge, n ? next_n : next_p) << l;
    (n ? next_n : next_p) += 2;
    (n ? out.spectrum_n : out.spectrum_p) += std::stol(l.substr(l.find(' ') + 1));
  }
  return out;
}

// Iron at 50 MeV with one particle of each kind and one hole, lead at
// 100 MeV with two neutrons, a proton and a hole: balanced events, spectra
// that hold every emitted nucleon, more neutrons per proton on lead.
TEST(ZqcascPreeq, IronAndLeadCloseAndLeadFavoursNeutrons) {
  const std::vector<std::string> fe = {"--preeq", "--residual", "56,26", "--excitation", "0.05",
                                       "--excitons", "1,1,1", "--events", "4000", "--seed", "1"};
  const PreeqRun a = preeq_run(fe);
  const PreeqRun b = preeq_run({"--preeq", "--residual", "208,82", "--excitation", "0.1", "--excitons", "2,1,1",
                           "--events", "4000", "--seed", "1"});
  for (const PreeqRun* r : {&a, &b}) {
    auto v = r->v;
    EXPECT_EQ(v["events"], 4000.0);
    EXPECT_LE(v["max_energy_error"], 1e-9);
    EXPECT_EQ(v["charge_violations"], 0.0);
    EXPECT_EQ(v["baryon_violations"], 0.0);
    EXPECT_GT(v["neutrons_per_event"], 0.1);
    EXPECT_GT(v["protons_per_event"], 0.01);
    EXPECT_NEAR(r->spectrum_n, v["neutrons_per_event"] * 4000, 0.5);
    EXPECT_NEAR(r->spectrum_p, v["protons_per_event"] * 4000, 0.5);
    EXPECT_GT(v["mean_cycles"], 1.0);
  }
  // A proton leaves with more energy than a neutron: the Coulomb barrier.
  EXPECT_GT(a.v.at("mean_proton_energy_GeV"), a.v.at("mean_neutron_energy_GeV"));
  EXPECT_LT(a.v.at("mean_final_excitation_GeV"), 0.05);
  EXPECT_LT(b.v.at("mean_final_excitation_GeV"), 0.1);
  const double rfe = a.v.at("neutrons_per_event") / a.v.at("protons_per_event");
  const double rpb = b.v.at("neutrons_per_event") / b.v.at("protons_per_event");
  EXPECT_GT(rpb, 2.0 * rfe);
  // Equal arguments, equal lines.
  zqtest::TempDir d1, d2;
  EXPECT_EQ(zqcasc(d1, fe).out, zqcasc(d2, fe).out);
}

TEST(ZqcascPreeq, LightResidualEmitsNothing) {
  const PreeqRun r = preeq_run({"--preeq", "--residual", "4,1", "--excitation", "0.05", "--excitons", "1,1,1",
                           "--events", "50"});
  EXPECT_EQ(r.v.at("neutrons_per_event"), 0.0);
  EXPECT_EQ(r.v.at("protons_per_event"), 0.0);
  EXPECT_EQ(r.v.at("mean_final_excitation_GeV"), 0.05);
  EXPECT_EQ(r.v.at("mean_cycles"), 1.0);
  EXPECT_EQ(r.spectrum_n + r.spectrum_p, 0);
}

TEST(ZqcascPreeq, BadArgumentsGiveTheUsageLine) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--preeq", "--residual", "56,26", "--excitation", "0.05"},
           {"--preeq", "--residual", "56", "--excitation", "0.05", "--excitons", "1,1,1"},
           {"--preeq", "--residual", "56,26", "--excitation", "-1", "--excitons", "1,1,1"},
           {"--preeq", "--residual", "56,26", "--excitation", "0.05", "--excitons", "1,1"},
           {"--preeq", "--residual", "56,26", "--excitation", "0.05", "--excitons", "1,1,1,1"}}) {
    zqtest::TempDir dir;
    const auto r = zqcasc(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("usage: zqcasc"), std::string::npos) << args[2];
  }
}

}  // namespace
