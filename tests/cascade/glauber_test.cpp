// The Glauber configuration of a high-energy projectile on lead 208: the
// configuration without a Glauber length, the exchange of hit nucleons, the
// record of an ion's entry frame, the strange-pair probability, the sea-pair
// flavours and cluster thresholds, the removal of a cluster, and the
// aborts of impossible states.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cascade/cascade.h"
#include "cascade/glauber.h"
#include "intra/glauber_probe.h"
#include "records/chncmm.h"
#include "records/chnglb.h"
#include "records/inpdat.h"
#include "records/ioprcm.h"
#include "records/lbrctr.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "support/nuclear_load.h"

namespace zqtest {
namespace {

using namespace zqora;

constexpr double kMp = 0.93827231;

void fresh_chnglb() {
  static const Chnglb fresh{};
  CHNGLB = fresh;
}

// Lead 208 current in table set 2 for pi+ of 100 GeV/c.
class Glauber : public ::testing::Test {
 protected:
  zqtools::GlauberProbe probe;
  void SetUp() override {
    blnk_reset(1 << 21);
    load_nuclear_data();
    NCSFTA = Ncsfta{};
    NUCSFT = Nucsft{};
    NUCGEO = Nucgeo{};
    NUCPOT = Nucpot{};
    INCPOT = Incpot{};
    NUCFLG = Nucflg{};
    NUCLEV = Nuclev{};
    NUCGE2 = Nucge2{};
    NUCGE3 = Nucge3{};
    RESNUC = Resnuc{};
    fresh_chnglb();
    reset_sea_state();
    zqtools::glauber_tables("");
    zqtools::glauber_nucleus(probe);
    zq64in(1, 0, 0, 0);
  }
  void TearDown() override { zqrndm_script({}); }
  // The first collision of an entry through the centre at 5 fm depth.
  zqtools::FirstCollision centre_collision() {
    zqtools::FirstCollision f;
    f.z = -2.0, f.r = 2.0, f.isf = zqtools::bin_of(2.0), f.kcode = 1;
    EXPECT_TRUE(zqtools::prepare_partner(probe, f));
    return f;
  }
};

TEST_F(Glauber, NoLengthLeavesTheFirstNucleonAlone) {
  const zqtools::FirstCollision f = centre_collision();
  const Array<double, 1, 2> sgunfl{{3.0, 3.0}};
  double gllncr = 0.0;
  stglau(probe.kproj, probe.ekin, probe.plab, gllncr, probe.bslohp, probe.bslohn, sgunfl, f.isf);
  const Chnglb& g = CHNGLB;
  EXPECT_EQ(g.nhttrg, 1);
  EXPECT_EQ(g.nhtcll, 1);
  EXPECT_EQ(g.nseapr, 0);
  EXPECT_EQ(g.nse0pr, 0);
  EXPECT_EQ(stglau_work().crndst[1], 0.0);
  EXPECT_NEAR(g.xqkprj[1] + g.xdqprj[1], 1.0, 1e-15);
  EXPECT_FALSE(PAREVT.lmlccr);
  EXPECT_EQ(g.ihtprj[1], 13);
  EXPECT_EQ(g.ihttrg[1], 1);
  EXPECT_EQ(NUCGEO.ntargt[2], 1);
  // The valence cluster: the whole projectile on the first nucleon.
  const double e = g.ehtprj[1] + g.ehttrg[1];
  const double pz = g.phprjz[1] + g.phtrgz[1], px = g.phtrgx[1], py = g.phtrgy[1];
  EXPECT_NEAR(g.shtcll[1], e * e - px * px - py * py - pz * pz, 1e-9 * e * e);
  EXPECT_EQ(g.dscrcl[1], 0.0);
}

TEST_F(Glauber, ProtonConfigurationsKeepTheirCounts) {
  // Protons of 100 GeV/c, with the x cuts of the run and with a sea cut
  // lowered so that soft pairs are merged often: the lists agree, the x
  // fractions add up to 1, every kept sea cluster has its mass.
  probe.kproj = 1;
  zqtools::glauber_nucleus(probe);
  const Chncmm chncmm = CHNCMM;
  for (const double acutrf : {chncmm.acutrf, 0.2}) {
    CHNCMM.acutrf = acutrf;
    int with_pairs = 0, merged = 0;
    for (int e = 0; e < 100; ++e) {
      zqtools::FirstCollision f;
      zqtools::glauber_event(probe, f);
      const Chnglb& g = CHNGLB;
      const GlauberWork& w = stglau_work();
      EXPECT_EQ(NUCGEO.ntargt[2], g.nseapr + 1);
      EXPECT_EQ(NUCLEV.nprnuc[2], NUCGEO.ntargt[2]);
      EXPECT_EQ(g.nhttrg, g.nhtcll);
      EXPECT_EQ(PAREVT.lmlccr, g.nseapr > 0);
      double x = g.xqkprj[1] + g.xdqprj[1];
      for (int j = 1; j <= g.nseapr; ++j) x += g.xseprj(j, 1) + g.xasprj(j, 1);
      EXPECT_NEAR(x, 1.0, 1e-12);
      for (int j = 1; j <= NUCGEO.ntargt[2]; ++j) EXPECT_GE(w.crndst[j], 0.0);
      for (int ll = 2; ll <= g.nhtcll; ++ll) EXPECT_GE(g.shtcll[ll], 0.9 * g.smnhtc[ll]);
      with_pairs += g.nseapr > 0;
      merged += g.nse0pr + 1 > g.nhttrg + w.nremov;
    }
    EXPECT_GT(with_pairs, 20) << acutrf;
    if (acutrf < chncmm.acutrf) {
      EXPECT_GT(merged, 5);
    }
  }
  CHNCMM = chncmm;
}

TEST_F(Glauber, AbortsOfImpossibleStates) {
  const zqtools::FirstCollision f = centre_collision();
  const Array<double, 1, 2> sgunfl{{3.0, 3.0}};
  double gllncr = 0.0;
  NUCFLG.linels = false;
  expect_abort([&] { stglau(13, probe.ekin, probe.plab, gllncr, 0, 0, sgunfl, f.isf); }, "STGLAU", "!= LINELS");
  NUCFLG.linels = true;
  // No room for the group of the new hit nucleons.
  NUCGII.nuscin[2] = 260;
  expect_abort([&] { stglau(13, probe.ekin, probe.plab, gllncr, 0, 0, sgunfl, f.isf); }, "STGLAU", "NUSCIN>260");
  NUCGII.nuscin[2] = 0;
  // A momentum far above what the energy allows.
  NUCGE2.ekewll = 1.0;
  expect_abort([&] { stglau(13, probe.ekin, probe.plab, gllncr, 0, 0, sgunfl, f.isf); }, "STGLAU",
               "NONSENSE DLTPPX");
}

TEST_F(Glauber, ListsOutOfStepWithTheSoftPairsStopTheRun) {
  // The level list one entry longer than the hit list: the first soft
  // sea pair merged finds the counts apart. The sea x cut lowered below
  // the soft-pair energy makes soft pairs common.
  probe.kproj = 1;
  zqtools::glauber_nucleus(probe);
  const Chncmm chncmm = CHNCMM;
  CHNCMM.acutrf = 0.2;
  CHNGLB.actadj = CHNGLB.bctadj = 0.0;
  const Array<double, 1, 2> sgunfl{{3.0, 3.0}};
  int aborted = 0;
  for (int e = 0; e < 300 && aborted == 0; ++e) {
    zqtools::FirstCollision f;
    if (!zqtools::first_collision(probe, f) || !zqtools::prepare_partner(probe, f)) continue;
    // A second level entry, a copy of the first partner's.
    NUCLEV.nprnuc[2] = 2;
    NUCLEV.iprnuc(2, 2) = NUCLEV.iprnuc(1, 2), NUCLEV.jprnuc(2, 2) = NUCLEV.jprnuc(1, 2);
    double gllncr = f.gllncr;
    try {
      stglau(1, probe.ekin, probe.plab, gllncr, probe.bslohp, probe.bslohn, sgunfl, f.isf);
    } catch (const RunAborted& a) {
      EXPECT_EQ(a.routine(), "STGLAU");
      EXPECT_EQ(a.reason(), "NONSENSE NSEAPR,NTARGT,NPRNUC");
      ++aborted;
    }
  }
  EXPECT_EQ(aborted, 1);
  CHNCMM = chncmm;
}

TEST_F(Glauber, HtncswExchangesTwoHitNucleons) {
  Nucgeo& n = NUCGEO;
  GlauberPath xp{}, yp{}, zp{}, rp{}, cr{};
  GlauberBins ip{};
  for (int k = 1; k <= 3; ++k) {
    n.knucij(k, 2) = k == 2 ? 8 : 1;
    n.ximpcj(k, 2) = k, n.ekferj(k, 2) = 0.01 * k, n.pzferj(k, 2) = 0.1 * k, n.ekfexj(k, 2) = 0.0;
    n.ekfimj(k, 2) = -1.0 * k, n.pfrimj(k, 2) = 0.2 * k;
    xp[k] = 10.0 * k, cr[k] = 5.0 - k, ip[k] = 3 * k;
  }
  const Nucgeo before = n;
  htncsw(2, 2, xp, yp, zp, rp, cr, ip, true);
  EXPECT_EQ(n.ximpcj(2, 2), before.ximpcj(2, 2));
  EXPECT_EQ(xp[2], 20.0);
  RESNUC.eres = 100.0, RESNUC.pzres = 50.0;
  htncsw(1, 2, xp, yp, zp, rp, cr, ip, true);
  EXPECT_EQ(n.knucij(1, 2), 8);
  EXPECT_EQ(n.ximpcj(1, 2), 2.0);
  EXPECT_EQ(n.ximpcj(2, 2), 1.0);
  EXPECT_EQ(n.pfrimj(1, 2), 0.2);  // not exchanged
  EXPECT_EQ(xp[1], 20.0);
  EXPECT_EQ(cr[1], 3.0);
  EXPECT_EQ(NUCGE2.ximptr, 20.0);
  EXPECT_EQ(NUCGE3.isfcol, 6);
  EXPECT_NEAR(RESNUC.eres, 100.0 + (0.02 + PART.am[8]) - (0.01 + PART.am[1]), 1e-12);
  EXPECT_NEAR(RESNUC.pzres, 50.1, 1e-12);
  EXPECT_NEAR(RESNUC.ptres2, 50.1 * 50.1, 1e-9);
  EXPECT_EQ(n.ekfimj(1, 2), 0.02);  // max(local value, kinetic energy)
}

TEST(GlauberFrame, StioprRecordsTheEntryFrame) {
  Lbrctr& l = LBRCTR;
  l.rrlf11 = 1, l.rrlf12 = 2, l.rrlf13 = 3, l.rrlf21 = 4, l.rrlf22 = 5, l.rrlf23 = 6, l.rrlf31 = 7, l.rrlf32 = 8;
  l.rrlf33 = 9, l.rgiven = 10, l.cosgvn = 11, l.singvn = 12, l.cspgvn = 13, l.snpgvn = 14, l.egiven = 15;
  l.pgiven = 16, l.vgiven = 17;
  stiopr(13);
  const Ioprcm& o = IOPRCM;
  const std::vector<double> got{o.prlf11, o.prlf12, o.prlf13, o.prlf21, o.prlf22, o.prlf23, o.prlf31, o.prlf32, o.prlf33,
                                o.rgivep, o.cosgvp, o.singvp, o.cspgvp, o.snpgvp, o.egivep, o.pgivep, o.vgivep};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(got[i], i + 1.0);
  LBRCTR = Lbrctr{};
  IOPRCM = Ioprcm{};
}

// ---- The strange-pair probability ----

class SeaFlavours : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_chnglb();
    reset_sea_state();
    // The fragmentation defaults, as the first set-up of the process left
    // them.
    static const Inpdat defaults = [] {
      hdrini();
      return INPDAT;
    }();
    INPDAT = defaults;
    derive_paprop();
  }
  void TearDown() override { zqrndm_script({}); }
  // Pair isea of energy e x along z (massless partons) and target nucleon
  // isea + 1 at rest, so that the cluster's squared mass is
  // mp^2 + 2 mp e x; the projectile's valence share with its own cluster.
  static void pair(int isea, double umosq, int flavour) {
    Chnglb& c = CHNGLB;
    const double ex = (umosq - kMp * kMp) / (2.0 * kMp);
    c.exfprj[1] = 100.0, c.pxprjz[1] = 100.0;
    c.xseprj(isea, 1) = c.xasprj(isea, 1) = 0.5 * ex / 100.0;
    c.iqsprj(isea, 1) = flavour;
    c.ihttrg[isea + 1] = 1, c.ehttrg[isea + 1] = kMp;
  }
};

TEST_F(SeaFlavours, FprbssRisesFromTheEtaMass) {
  const double m0 = PART.am[29], mphi = PART.am[96];
  EXPECT_EQ(fprbss(1, m0), 0.0);
  EXPECT_EQ(fprbss(1, 0.5 * m0), 0.0);
  EXPECT_GT(fprbss(1, m0 + 0.1), 0.0);
  EXPECT_NEAR(fprbss(1, 1e4), INPDAT.psssrl / 3.0, 1e-9);
  // One energy scale above the phi mass: atan(1), two thirds of the way.
  EXPECT_NEAR(fprbss(0, mphi + INPDAT.dsssrl), 2.0 / 3.141592653589793 * INPDAT.psssrl / 3.0 * std::atan(1.0), 1e-15);
  EXPECT_EQ(fprbss(0, mphi), 0.0);
}

TEST_F(SeaFlavours, SeafspWithoutPairsDrawsNothing) {
  CHNGLB.nseapr = 0;
  CHNGLB.exfprj[1] = 50.0, CHNGLB.pxprjx[1] = 49.9;
  GlauberPath cut{};
  double xcutfs = 0;
  const double script[] = {0.3};
  zqrndm_script(script);
  seafsp(1, 0.02, xcutfs, cut, 31);
  EXPECT_EQ(zqrndm_script_left(), 1);
  EXPECT_GT(xcutfs, 0.0);
  EXPECT_LE(xcutfs, 0.375);
  // Three pairs: strange below pssbar, then u, then d.
  CHNGLB.nseapr = 3;
  const double p = INPDAT.psssrl / 3.0, pu = 0.5 * (1.0 - p);
  const double three[] = {0.5 * p, p + 0.5 * pu, p + 1.5 * pu};
  zqrndm_script(three);
  seafsp(1, 0.02, xcutfs, cut, 31);
  EXPECT_EQ(CHNGLB.iqsprj(1, 1), 3);
  EXPECT_EQ(CHNGLB.iqsprj(2, 1), 1);
  EXPECT_EQ(CHNGLB.iqsprj(3, 1), 2);
  EXPECT_EQ(cut[1], xcutfs);
  EXPECT_EQ(cut[2], 0.02);
}

// The threshold of a strange cluster: (m_K0 + m_Sigma-)^2 / 0.85 with no
// energy term (xctadj 0).
double strange_threshold() {
  const double s = PART.am[24] + PART.am[20];
  return s * s / 0.85;
}

TEST_F(SeaFlavours, AStrangeClusterShortOfMass) {
  // No charm (pccbmj 0), the strange probability from fprbss (digit 4 of
  // issmnm 0), strangeness kept only on pair 1 (digit 3).
  INPDAT.pccsrl = 0.0, INPDAT.dccsrl = 1.0;
  CHNGLB.issmnm = 101;
  const GlauberPath crndst{};
  const double u = 0.8 * strange_threshold();  // above the light threshold
  struct Case {
    int icl;
    double lower;  // the number that lowers s sbar
    int flavour;   // kept flavour, 0: removed
  };
  for (const Case& c : {Case{2, 0.3, 1}, Case{2, 0.7, 2}, Case{3, 0.3, 0}}) {
    reset_sea_state();
    pair(c.icl - 1, u, 0);
    const double script[] = {0.0, c.lower};
    zqrndm_script(script);
    bool ldscrd = false, lfrsea = true;
    seafsl(1, c.icl, crndst, 0.0, ldscrd, lfrsea);
    EXPECT_EQ(ldscrd, c.flavour == 0) << c.icl;
    if (c.flavour == 0) {
      EXPECT_TRUE(lfrsea);  // s sbar passed on
      EXPECT_EQ(zqrndm_script_left(), 1);
      // The next cluster (the caller clears lfrsea after the removal)
      // starts as strange without a draw and keeps it with mass enough.
      pair(1, 2.0 * strange_threshold(), 0);
      lfrsea = false;
      seafsl(1, 2, crndst, 0.0, ldscrd, lfrsea);
      EXPECT_FALSE(ldscrd);
      EXPECT_EQ(CHNGLB.iqsprj(1, 1), 3);
      EXPECT_EQ(zqrndm_script_left(), 1);
    } else {
      EXPECT_EQ(CHNGLB.iqsprj(c.icl - 1, 1), c.flavour) << c.lower;
      EXPECT_NEAR(CHNGLB.shtcll[c.icl], u, 1e-9);
    }
  }
  // Without the pair-1 rule a strange pair 2 is lowered as well.
  CHNGLB.issmnm = 1;
  reset_sea_state();
  pair(2, u, 0);
  const double script[] = {0.0, 0.3};
  zqrndm_script(script);
  bool ldscrd = false, lfrsea = true;
  seafsl(1, 3, crndst, 0.0, ldscrd, lfrsea);
  EXPECT_FALSE(ldscrd);
  EXPECT_EQ(CHNGLB.iqsprj(2, 1), 1);
}

TEST_F(SeaFlavours, TheThresholdItself) {
  // A u ubar pair on a proton (issmnm 1000: the flavour seafsp gave it, no
  // charm): threshold (mp + m_pi0)^2 + 0.1 xctadj m_Delta, or that over
  // 0.85, whichever is larger.
  INPDAT.pccsrl = 0.0, INPDAT.dccsrl = 1.0;
  CHNGLB.issmnm = 1000;
  const GlauberPath crndst{};
  const double s = PART.am[1] + PART.am[23], xctadj = 2.0;
  const double urmin2 = std::max(s * s + 0.1 * xctadj * PART.am[53], s * s / 0.85);
  bool ldscrd = false, lfrsea = true;
  auto decide = [&] {
    reset_sea_state();
    lfrsea = true;
    const double script[] = {0.1};
    zqrndm_script(script);
    seafsl(1, 2, crndst, xctadj, ldscrd, lfrsea);
  };
  pair(1, 0.9 * urmin2 * (1 - 1e-12), 1);
  decide();
  EXPECT_TRUE(ldscrd);
  EXPECT_FALSE(lfrsea);
  pair(1, 0.9 * urmin2 * (1 + 1e-12), 1);
  decide();
  EXPECT_FALSE(ldscrd);
  EXPECT_EQ(CHNGLB.iqsprj(1, 1), 1);
  EXPECT_NEAR(CHNGLB.smnhtc[2], urmin2, 1e-14);
  // Exactly at 0.9 of the threshold, found among the neighbouring x of
  // the pair's quark: kept.
  bool exact = false;
  for (int step = -40; step <= 40 && !exact; ++step) {
    pair(1, 0.9 * urmin2, 1);
    double& x = CHNGLB.xseprj(1, 1);
    for (int i = 0; i < std::abs(step); ++i) x = std::nextafter(x, step > 0 ? 1.0 : 0.0);
    decide();
    if (CHNGLB.iqsprj(1, 1) == 1 && !ldscrd && CHNGLB.shtcll[2] == 0.9 * CHNGLB.smnhtc[2]) exact = true;
    if (ldscrd) {
      // Refused: the mass lay below; it must not equal the limit.
      const double e = 100.0 * (CHNGLB.xseprj(1, 1) + CHNGLB.xasprj(1, 1)) + kMp;
      const double p = 100.0 * (CHNGLB.xseprj(1, 1) + CHNGLB.xasprj(1, 1));
      EXPECT_LT(e * e - p * p, 0.9 * urmin2) << step;
    }
  }
  if (!exact) GTEST_SKIP() << "no pair energy gives the threshold exactly";
}

TEST_F(SeaFlavours, AValenceClusterShortOfMassIsReported) {
  Capture cap;
  Chnglb& c = CHNGLB;
  c.ihtprj[1] = 13, c.ihttrg[1] = 1;
  c.ehtprj[1] = 0.2, c.phprjz[1] = 0.1, c.ehttrg[1] = kMp;
  c.xqkprj[1] = 0.5, c.xdqprj[1] = 0.5, c.exfprj[1] = 0.2;
  const GlauberPath crndst{};
  bool ldscrd = false, lfrsea = true;
  seafsl(1, 1, crndst, 1.0, ldscrd, lfrsea);
  EXPECT_TRUE(ldscrd);
  EXPECT_GT(c.smnhtc[1], 0.0);  // stored all the same
  for (const std::string& text : {cap.out(), cap.err()}) {
    EXPECT_NE(text.find(" Seafsl: impossible to get"), std::string::npos) << text;
    EXPECT_NE(text.find(" enough invariant mass for interaction"), std::string::npos) << text;
  }
}

TEST_F(SeaFlavours, AbortsOfTheSeaModule) {
  const GlauberPath crndst{};
  bool ldscrd = false, lfrsea = true;
  // A pair without the flavour seafsp should have given it.
  CHNGLB.issmnm = 2000;
  pair(1, 5.0, 0);
  expect_abort([&] { seafsl(1, 2, crndst, 0.0, ldscrd, lfrsea); }, "SEAFSL", "IQSPRJ<=0");
  // A strange flavour passed on from pair 2 may not reach the valence
  // cluster.
  INPDAT.pccsrl = 0.0, INPDAT.dccsrl = 1.0;
  CHNGLB.issmnm = 101;
  reset_sea_state();
  pair(2, 0.8 * strange_threshold(), 0);
  const double script[] = {0.0};
  zqrndm_script(script);
  lfrsea = true;
  seafsl(1, 3, crndst, 0.0, ldscrd, lfrsea);
  ASSERT_TRUE(ldscrd && lfrsea);
  lfrsea = false;
  expect_abort([&] { seafsl(1, 1, crndst, 0.0, ldscrd, lfrsea); }, "SEAFSL", "ISEA=0,ISEASV!=0");
}

// ---- The removal of a cluster ----

class ClusterRemoval : public SeaFlavours {
 protected:
  // n sea pairs of x 0.1 each (quark 0.04, antiquark 0.06), flavour j for
  // pair j up to 3, and their nucleons and clusters; the valence partons
  // share the rest.
  static void configuration(int n) {
    Chnglb& c = CHNGLB;
    c.nhtprj = 1;
    c.nseapr = c.nseprj[1] = n;
    c.nhttrg = c.nhtcll = c.khttrg[1] = n + 1;
    c.xqkprj[1] = 0.3, c.xdqprj[1] = 0.7 - 0.1 * n;
    c.exfprj[1] = c.pxprjz[1] = 100.0;
    c.ehtprj[1] = 100.0, c.phprjz[1] = 100.0;
    for (int j = 1; j <= n; ++j) c.xseprj(j, 1) = 0.04, c.xasprj(j, 1) = 0.06, c.iqsprj(j, 1) = std::min(j, 3);
    for (int k = 1; k <= n + 1; ++k) {
      c.ihttrg[k] = 1, c.ehttrg[k] = kMp, c.mhtrpr(k, 1) = 1;
      c.shtcll[k] = 100.0 * k, c.smnhtc[k] = 1.0, c.dscrcl[k] = 0.5 * k;
      NUCGEO.knucij(k, 2) = k, NUCGEO.ximpcj(k, 2) = k;
    }
    NUCGEO.ntargt[2] = NUCLEV.nprnuc[2] = n + 1;
    CURRPT.iptcur = 2;
  }
  static double x_sum() {
    const Chnglb& c = CHNGLB;
    double x = c.xqkprj[1] + c.xdqprj[1];
    for (int j = 1; j <= c.nseapr; ++j) x += c.xseprj(j, 1) + c.xasprj(j, 1);
    return x;
  }
};

TEST_F(ClusterRemoval, HandBackRules) {
  // The x of the pair of cluster 2 goes to the valence partons (V) or to
  // another pair (P), by the mode isrdfl and the pair count N; the number
  // drawn is 0.1 (below 1/N) or 0.9.
  struct Case {
    int isrdfl, n;
    double xi;
    char to;
  };
  const Case cases[] = {
      {0, 1, 0.9, 'V'}, {4, 1, 0.9, 'V'}, {5, 1, 0.9, 'V'}, {0, 2, 0.1, 'V'}, {0, 2, 0.9, 'P'},
      {0, 3, 0.9, 'P'}, {1, 2, 0.9, 'V'}, {1, 3, 0.9, 'V'}, {2, 2, 0.1, 'P'}, {2, 3, 0.1, 'P'},
      {3, 2, 0.1, 'P'}, {3, 3, 0.1, 'V'}, {3, 3, 0.9, 'P'}, {4, 2, 0.1, 'P'}, {4, 3, 0.9, 'V'},
      {4, 4, 0.9, 'V'}, {5, 2, 0.1, 'P'}, {5, 3, 0.1, 'P'}, {7, 3, 0.1, 'P'},
  };
  for (const Case& c : cases) {
    fresh_chnglb();
    configuration(c.n);
    CHNGLB.isrdfl = c.isrdfl;
    const double valence = CHNGLB.xqkprj[1] + CHNGLB.xdqprj[1];
    const double script[] = {c.xi};
    zqrndm_script(script);
    shftcl(2, 1, false);
    zqrndm_script({});
    const Chnglb& g = CHNGLB;
    const double gained = g.xqkprj[1] + g.xdqprj[1] - valence;
    const std::string row = std::to_string(c.isrdfl) + " " + std::to_string(c.n) + " " + std::to_string(c.xi);
    EXPECT_NEAR(gained, c.to == 'V' ? 0.1 : 0.0, 1e-15) << row;
    EXPECT_NEAR(x_sum(), 1.0, 1e-15) << row;
    EXPECT_EQ(g.nseapr, c.n - 1) << row;
    EXPECT_EQ(g.nhttrg, c.n) << row;
    EXPECT_EQ(g.nhtcll, c.n) << row;
    EXPECT_EQ(g.nseprj[1], c.n - 1) << row;
    EXPECT_EQ(NUCGEO.ntargt[2], c.n) << row;
    EXPECT_EQ(NUCLEV.nprnuc[2], c.n) << row;
    // Nucleon 3 and its cluster moved down into slot 2.
    if (c.n >= 2) {
      EXPECT_EQ(NUCGEO.knucij(2, 2), 3) << row;
      EXPECT_EQ(g.dscrcl[2], 1.5) << row;
    }
  }
}

TEST_F(ClusterRemoval, HandOverToAHigherPairRebuildsItsCluster) {
  // Three pairs, mode 2: the x of pair 1 goes to pair 2 (uniform over the
  // other pairs, r = 0), whose cluster is rebuilt; after the shift it is
  // pair 1 with cluster 2.
  configuration(3);
  CHNGLB.isrdfl = 2;
  RESNUC.eres = 10.0;
  shftcl(2, 1, true);
  const Chnglb& g = CHNGLB;
  EXPECT_NEAR(g.xseprj(1, 1) + g.xasprj(1, 1), 0.2, 1e-15);
  EXPECT_EQ(g.iqsprj(1, 1), 2);
  const double e = 100.0 * 0.2 + kMp;
  EXPECT_NEAR(g.shtcll[2], e * e - 20.0 * 20.0, 1e-9);
  EXPECT_NEAR(RESNUC.eres, 10.0 - kMp, 1e-12);
}

TEST_F(ClusterRemoval, TheListBoundStopsTheRun) {
  configuration(30);
  NUCLEV.nprnuc[2] = 31;
  CHNGLB.isrdfl = 1;
  expect_abort([] { shftcl(30, 1, false); }, "SHFTCL", "TMPLEV BOUND");
}

}  // namespace
}  // namespace zqtest
