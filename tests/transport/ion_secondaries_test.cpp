// Nuclei among the secondaries: the full code of the current heavy ion,
// heavy fragments moved to GENSTK, radioactive residuals moved to the main
// stack, ion splitting into nucleons and the deuteron break-up energy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/paprop.h"
#include "nuclear/nuclear.h"
#include "records/cmmdnr.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/ltclcm.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/rdpstk.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "transport/secondaries.h"

namespace {

using namespace zqora;

// The routines under test take most of their input from global records and leave their results
// there, so each test starts from this reset. For the particle lists only the counters go back to
// zero; array entries beyond a counter may hold values from an earlier test and must not be read.
class IonSecondaries : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override {
    derive_paprop();
    FHEAVY = Fheavy{};
    RDPSTK.nprdpr = 0;
    RDCYCM = Rdcycm{};
    GENTHR = Genthr{};
    ZQXSTK.npzqxa = 0;
    ZQXSTK.nstmax = 0;
    ZQXSTK.nparma = 17;
    GENSTK.np = GENSTK.np0 = 0;
    SUMCOU = Sumcou{};
    // Fixed seeds keep the random draws the same from run to run, which the counts in the break-up
    // tests rely on.
    zq64in(4321, 8765, 0, 0);
  }
};

TEST_F(IonSecondaries, CurrentHeavyIonBecomesKind30) {
  PAPROP.ichrge[-2] = 8;
  PAPROP.ibarch[-2] = 16;
  PAPROP.am[-2] = 14.8950815;
  int code = -2;
  sthvio(code);
  // The code packs isomer, charge, mass number and kind as -(im * 10000000 + iz * 100000 + ia *
  // 100 + kind): here 800000 + 1600 + 30 = 801630.
  EXPECT_EQ(code, -801630);
  const Fheavy& f = FHEAVY;
  EXPECT_EQ(f.icheav[30], 8);
  EXPECT_EQ(f.ibheav[30], 16);
  EXPECT_EQ(f.imheav[30], 0);
  EXPECT_EQ(f.ihheav[30], 0);
  EXPECT_EQ(f.amnhea[30], 14.8950815);
  EXPECT_EQ(f.amheav[30], amnama(14.8950815, 16, 8));
  // Eight electrons add 0.004088 GeV to the nuclear mass.
  EXPECT_NEAR(f.amheav[30] - f.amnhea[30], 8 * 0.000511, 1e-5);  // the electrons
}

TEST_F(IonSecondaries, FragmentsMoveToTheSecondaryList) {
  Fheavy& f = FHEAVY;
  f.npheav = 2;
  f.kheavy[1] = 4;  // triton
  f.kheavy[2] = 9;  // carbon-12 in its first isomer
  f.icheav[9] = 6;
  f.ibheav[9] = 12;
  f.imheav[9] = 1;
  f.amheav[9] = 11.18;
  // Most values scale with j, so a fragment copied to the wrong entry shows up in the checks
  // below.
  for (int j = 1; j <= 2; ++j) {
    f.tkheav[j] = 0.01 * j;
    f.pheavy[j] = 0.3 * j;
    f.cxheav[j] = 0.0;
    f.cyheav[j] = 0.6;
    f.czheav[j] = 0.8;
    f.wheavy[j] = 0.5 * j;
    f.agheav[j] = 1e-12 * j;
    f.infhea[j] = 7 * j;
  }
  // Three secondaries are already listed, so the two fragments must land in entries 4 and 5. The
  // -99 shows that npsecn is overwritten with the new total, not added to.
  GENSTK.np = 3;
  int npsecn = -99;
  hv2stk(npsecn, false);
  const Genstk& g = GENSTK;
  EXPECT_EQ(npsecn, 5);
  EXPECT_EQ(g.np, 5);
  // The last fragment first.
  EXPECT_EQ(g.kpart[4], -10601209);
  // A light kind is stored as its bare negative number. Kind 9 needs the packed form: 10000000 for
  // the isomer, 600000 for charge 6, 1200 for mass number 12 and 9 for the kind.
  EXPECT_EQ(g.kpart[5], -4);
  EXPECT_EQ(g.tki[4], 0.02);
  EXPECT_EQ(g.plr[5], 0.3);
  EXPECT_EQ(g.cyr[4], 0.6);
  EXPECT_EQ(g.czr[5], 0.8);
  EXPECT_EQ(g.wei[4], 1.0);
  EXPECT_EQ(g.agesec[5], 1e-12);
  EXPECT_EQ(g.infext[4], 14);
  // No direction cosine can be -2, so this value cannot be mistaken for a real polarisation.
  EXPECT_EQ(g.cxrpol[4], -2.0);
  EXPECT_EQ(g.cyrpol[4], 0.0);
  EXPECT_EQ(f.npheav, 0);
  EXPECT_EQ(f.agheav[1], 0.0);
  EXPECT_EQ(f.infhea[2], 0);
  EXPECT_EQ(f.icheav[9], 0);
  EXPECT_EQ(f.ibheav[9], 0);
  EXPECT_EQ(f.imheav[9], 0);
  EXPECT_EQ(f.amheav[9], 11.18);  // masses stay
  EXPECT_EQ(f.icheav[4], 1);      // light kinds stay
  EXPECT_EQ(f.ibheav[4], 3);
}

TEST_F(IonSecondaries, LoneNucleonFragmentsBecomeNucleons) {
  Fheavy& f = FHEAVY;
  f.npheav = 3;
  f.kheavy[1] = 1, f.kheavy[2] = 2, f.kheavy[3] = 3;
  GENSTK.np = 0;
  int npsecn = 0;
  hv2stk(npsecn, false);
  // The list is taken from its end, so kinds 3, 2, 1 arrive in entries 1, 2, 3. Kinds 1 and 2 are
  // turned into the ordinary particle codes 8 and 1, while the deuteron keeps its negative kind.
  EXPECT_EQ(GENSTK.kpart[1], -3);  // deuteron
  EXPECT_EQ(GENSTK.kpart[2], 1);   // proton
  EXPECT_EQ(GENSTK.kpart[3], 8);   // neutron
}

TEST_F(IonSecondaries, FragmentsFillTheListToItsLastEntry) {
  FHEAVY.npheav = 2;
  FHEAVY.kheavy[1] = FHEAVY.kheavy[2] = 6;
  // Two free entries for two fragments is the exact limit; the second call asks for entry MXP + 1
  // and must abort.
  GENSTK.np = MXP - 2;
  int npsecn = 0;
  hv2stk(npsecn, false);
  EXPECT_EQ(npsecn, MXP);
  FHEAVY.npheav = 1;
  GENSTK.np = MXP;
  zqtest::expect_abort([&] { hv2stk(npsecn, false); }, "HV2STK", "GENSTK STACK EXCEEDED");
}

// Nucleus i of the decay-product stack, with recognisable values.
void waiting_nucleus(int i, int ia, int iz, int im) {
  Rdpstk& r = RDPSTK;
  // Each call makes i the top of the stack, so nuclei have to be added in ascending order from 1.
  r.nprdpr = i;
  r.iardpr[i] = ia;
  r.izrdpr[i] = iz;
  r.imrdpr[i] = im;
  r.t12rdp[i] = 100.0 * i;
  r.exmrdp[i] = 0.001 * i;
  r.xrdprd[i] = 1.0 * i;
  r.yrdprd[i] = 2.0 * i;
  r.zrdprd[i] = 3.0 * i;
  r.wtrdpr[i] = 0.25 * i;
  r.dnrdpr[i] = 0.5 * i;
  r.agrdpr[i] = 1e-6 * i;
  r.nrgrdp[i] = 3 + i;
  r.nltrdp[i] = 10 + i;
  r.nhsrdp[i] = -1;
  r.lordpr[i] = 2 + i;
  r.lourdp[i] = 40 + i;
  r.numrdp[i] = 500 + i;
  r.nevrdp[i] = 60 + i;
  r.indrdp[i] = 1234 + i;
  r.kgrdpr[i] = i - 1;
  for (int j = 1; j <= MXSPUS; ++j) {
    r.sprdpr(j, i) = 0.1 * j + i;
    r.isprdp(j, i) = 100 * i + j;
  }
}

TEST_F(IonSecondaries, RadioactiveResidualsGoOnTheMainStack) {
  // Without this switch gtrdpr empties the list and stacks nothing, as the next test shows.
  RDCYCM.ldordc = true;
  waiting_nucleus(1, 24, 11, 0);
  waiting_nucleus(2, 60, 27, 1);
  gtrdpr();
  const Zqxstk& z = ZQXSTK;
  EXPECT_EQ(RDPSTK.nprdpr, 0);
  // A fatal check, because the loop below reads both entries.
  ASSERT_EQ(z.npzqxa, 2);
  EXPECT_EQ(z.nstmax, 2);
  EXPECT_EQ(z.ilozqx[1], 1102400);  // the first on the bottom
  EXPECT_EQ(z.ilozqx[2], 12706000);
  for (int i = 1; i <= 2; ++i) {
    // The kinetic energy slot carries t12rdp with its sign reversed, and the momentum slot carries
    // exmrdp, so an entry of this sort cannot be read as a moving particle.
    EXPECT_EQ(z.tkezqx[i], -100.0 * i);
    EXPECT_EQ(z.pmozqx[i], 0.001 * i);
    EXPECT_EQ(z.xzqx[i], 1.0 * i);
    EXPECT_EQ(z.zzqx[i], 3.0 * i);
    EXPECT_EQ(z.dfnear[i], 0.5 * i);
    EXPECT_EQ(z.agestk[i], 1e-6 * i);
    EXPECT_EQ(z.txzqx[i], 1.0);
    EXPECT_EQ(z.tyzqx[i], 0.0);
    EXPECT_EQ(z.txpol[i], -2.0);
    EXPECT_EQ(z.txnor[i], -2.0);
    EXPECT_EQ(z.wtzqx[i], 0.25 * i);
    EXPECT_EQ(z.nrgzqx[i], 3 + i);
    EXPECT_EQ(z.nlattc[i], 10 + i);
    EXPECT_TRUE(z.lraddc[i]);
    EXPECT_EQ(z.lozqx[i], 2 + i);
    EXPECT_EQ(z.louse[i], 40 + i);
    EXPECT_EQ(z.numpar[i], 500 + i);
    EXPECT_EQ(z.nevent[i], 60 + i);
    // indrdp and kgrdpr share one negative number: nucleus 1 gives -1235, nucleus 2 gives -(1236 +
    // 1000000) = -1001236.
    EXPECT_EQ(z.igroup[i], -(1234 + i + 1000000 * (i - 1)));
    EXPECT_EQ(z.raddly[i], 0.0);
    EXPECT_FALSE(z.lfrphn[i]);
    EXPECT_EQ(z.sparek(11, i), 1.1 + i);
    EXPECT_EQ(z.ispark(3, i), 100 * i + 3);
  }
}

TEST_F(IonSecondaries, ResidualsDroppedWithoutDecayAndRefusedOnAFullStack) {
  waiting_nucleus(1, 24, 11, 0);
  gtrdpr();
  EXPECT_EQ(ZQXSTK.npzqxa, 0);
  EXPECT_EQ(RDPSTK.nprdpr, 0);

  RDCYCM.ldordc = true;
  waiting_nucleus(1, 24, 11, 0);
  waiting_nucleus(2, 24, 11, 0);
  // One entry is free for two waiting nuclei.
  ZQXSTK.npzqxa = MFSTCK - 1;
  zqtest::expect_abort([] { gtrdpr(); }, " GTRDPR", "ZQORA STACK EXCEEDED");
  EXPECT_NE(cap.out().find("\n\n\n  *** Zqora stack exceeded in Gtrdpr. Execution terminated ***\n"),
            std::string::npos)
      << cap.out();
}

class IonSplitting : public IonSecondaries {
 protected:
  void SetUp() override {
    // The base set-up must run first, since it resets GENTHR and SUMCOU and would wipe the values
    // given below.
    IonSecondaries::SetUp();
    GENTHR.lionsp = true;
    Trackr& t = TRACKR;
    t = Trackr{};
    t.cxtrck = 0.0;
    t.cytrck = 0.6;
    t.cztrck = 0.8;
    t.cxtrpl = -2.0;
    t.atrack = 2e-9;
    t.ltrack = 3;
    t.llouse = 9;
    t.ihspnt = -1;
    t.spausr[2] = 0.5;
    t.ispusr[4] = 44;
    CMMDNR.ddnear = 0.7;
    LTCLCM.newlat = 5;
    RDCYCM.dlrdcy = 0.0;
    // The three counters add up to 1 + 2 + 3 = 6, the event number expected on each nucleon.
    SUMCOU.numdec = 1;
    SUMCOU.ntstar = 2;
    SUMCOU.neulow = 3;
  }
};

TEST_F(IonSplitting, AlphaBecomesTwoProtonsAndTwoNeutrons) {
  double wee = 0.3;
  doiosp(-6, 0.4, 2, 3, 1.0, 2.0, 3.0, wee);
  // A zero weight tells the caller that the ion is gone; its old weight of 0.3 has passed to each
  // nucleon.
  EXPECT_EQ(wee, 0.0);
  const Zqxstk& z = ZQXSTK;
  ASSERT_EQ(z.npzqxa, 4);
  EXPECT_EQ(z.nstmax, 4);
  for (int n = 1; n <= 4; ++n) {
    const bool proton = n <= 2;
    EXPECT_EQ(z.ilozqx[n], proton ? 1 : 8);
    // The 0.4 GeV is shared equally among four nucleons, and each momentum then follows from the
    // nucleon's own mass as sqrt(T (T + 2m)).
    EXPECT_NEAR(z.tkezqx[n], 0.1, 1e-15);
    const double m = proton ? 0.93827231 : 0.93956563;
    EXPECT_NEAR(z.pmozqx[n], std::sqrt(0.1 * (0.1 + 2 * m)), 1e-7);
    EXPECT_EQ(z.wtzqx[n], 0.3);
    EXPECT_EQ(z.tyzqx[n], 0.6);
    EXPECT_EQ(z.tzzqx[n], 0.8);
    EXPECT_EQ(z.txpol[n], -2.0);
    EXPECT_EQ(z.xzqx[n], 1.0);
    EXPECT_EQ(z.zzqx[n], 3.0);
    EXPECT_EQ(z.agestk[n], 2e-9);
    EXPECT_EQ(z.lozqx[n], 3);  // same generation as the ion
    EXPECT_EQ(z.louse[n], 9);
    EXPECT_EQ(z.numpar[n], 17);
    EXPECT_EQ(z.nevent[n], 6);
    EXPECT_EQ(z.igroup[n], 0);
    EXPECT_EQ(z.cmpath[n], 0.0);
    EXPECT_EQ(z.nlattc[n], 5);
    EXPECT_EQ(z.sparek(2, n), 0.5);
    EXPECT_EQ(z.ispark(4, n), 44);
    EXPECT_FALSE(z.lraddc[n]);
  }
}

TEST_F(IonSplitting, RegionSignAndSafetyByPlace) {
  // Differing regions mean a boundary: the new region is stored as positive and the safety
  // distance is zero. Equal regions give a negative number and keep ddnear. A negative mreg marks
  // the set-up, which keeps ddnear but stores a positive region.
  struct Case {
    const char* what;
    int mreg, newreg;
    int region;
    double dnear;
  } cases[] = {
      {"at a boundary", 2, 3, 3, 0.0},
      {"inside a region", 3, 3, -3, 0.7},
      {"at the set-up in a region", -3, 3, 3, 0.7},
  };
  for (const Case& c : cases) {
    ZQXSTK.npzqxa = 0;
    double wee = 1.0;
    doiosp(-3, 0.2, c.mreg, c.newreg, 0.0, 0.0, 0.0, wee);
    ASSERT_EQ(ZQXSTK.npzqxa, 2) << c.what;
    for (int n = 1; n <= 2; ++n) {
      EXPECT_EQ(ZQXSTK.nrgzqx[n], c.region) << c.what;
      EXPECT_EQ(ZQXSTK.dfnear[n], c.dnear) << c.what;
    }
  }
}

TEST_F(IonSplitting, RoomOnTheMainStackAndTheSwitch) {
  // An alpha needs four entries: 69986 + 4 = 69990 still fits, 69987 + 4 does not. When refused,
  // the ion keeps its weight and goes on whole.
  for (const auto& [entries, split] : {std::pair{69986, true}, std::pair{69987, false}}) {
    ZQXSTK.npzqxa = entries;
    double wee = 1.0;
    doiosp(-6, 0.4, 3, 3, 0.0, 0.0, 0.0, wee);
    EXPECT_EQ(ZQXSTK.npzqxa, split ? 69990 : entries);
    EXPECT_EQ(wee, split ? 0.0 : 1.0);
    EXPECT_EQ(cap.err().find("*** Doiosp: ion splitting  not performed for missing room in Zqora stack ***") !=
                  std::string::npos,
              !split);
  }
  // An optical photon inside the window has no nucleons: it goes on.
  ZQXSTK.npzqxa = 0;
  double wee = 1.0;
  doiosp(-1, 0.4, 3, 3, 0.0, 0.0, 0.0, wee);
  EXPECT_EQ(wee, 1.0);
  EXPECT_EQ(ZQXSTK.npzqxa, 0);
  GENTHR.lionsp = false;
  zqtest::expect_abort([&] { doiosp(-6, 0.4, 3, 3, 0.0, 0.0, 0.0, wee); }, "DOIOSP", ".NOT.LIONSP");
}

// Oxygen (material 8): c = 10.9 A^(2/3) / Z and the whole depth
// c (E^1.925 + 0.18 E^2.85) of a 0.2 GeV deuteron; it breaks up with
// probability 1 - exp(-depth), at most at its own energy per nucleon.
TEST_F(IonSplitting, DeuteronBreakUpEnergy) {
  GENTHR.iflspi = 3;
  GENTHR.emxspi = 0.5;
  const double c = 10.9 * std::pow(15.9994, 2.0 / 3.0) / 8.0;
  // With c about 8.65 the depth is about 0.406, so some 67 % of the deuterons should survive.
  const double depth = c * (std::pow(0.2, 1.925) + 0.18 * std::pow(0.2, 2.85));
  const int n = 20000;
  int zero = 0;
  for (int i = 0; i < n; ++i) {
    const double e = rndied(-3, 0.2, 8);
    if (e == 0.0) ++zero;
    EXPECT_GE(e, 0.0);
    EXPECT_LE(e, 0.1);
  }
  const double p = std::exp(-depth);
  // The count of survivors is binomial; four standard deviations are about 267 around an expected
  // 13300 or so.
  EXPECT_NEAR(zero, n * p, 4 * std::sqrt(n * p * (1 - p)));
  // Far below the depth of one break-up: never.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(rndied(-3, 1e-5, 8), 0.0);
}

TEST_F(IonSplitting, DeuteronBreakUpRefusals) {
  GENTHR.iflspi = 3;
  GENTHR.emxspi = 0.5;
  zqtest::expect_abort([] { rndied(-6, 0.2, 8); }, "RNDIED", "KPROJ!=-3");
  // 1.01 GeV over two nucleons is 0.505, just above the limit of 0.5.
  zqtest::expect_abort([] { rndied(-3, 1.01, 8); }, "RNDIED", "EK/N>EMXSPI");
  GENTHR.iflspi = 1;
  zqtest::expect_abort([] { rndied(-3, 0.2, 8); }, "RNDIED", "IFLSPI!=3");
  // A 10 GeV deuteron in lead: the iteration diverges for most depths
  // beyond the first few mean free paths.
  GENTHR.iflspi = 3;
  // 10 GeV is exactly 5 per nucleon, which the limit still admits, so the call gets as far as the
  // iteration.
  GENTHR.emxspi = 5.0;
  bool aborted = false;
  // Whether the iteration diverges depends on the depth drawn, so the call is repeated until one
  // aborts.
  for (int i = 0; i < 200 && !aborted; ++i) {
    try {
      rndied(-3, 10.0, 17);
    } catch (const RunAborted& e) {
      aborted = true;
      // Checking the reason keeps a refusal of the arguments from passing as a failed iteration.
      EXPECT_EQ(e.reason(), "NOT CONVERGED!");
    }
  }
  EXPECT_TRUE(aborted);
}

}  // namespace
