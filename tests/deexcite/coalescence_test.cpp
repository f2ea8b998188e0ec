// Coalescence of emitted nucleons into light clusters: candidate lists
// prepared in process (nucleons on GENSTK registered as candidates, a
// residual nucleus, the balance of the interaction), then clscst, its step
// groups, fncrst and clscsm, checked against values worked out by hand;
// and the test driver zqevap's coalescence stage run as a program.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cascade/medium_fixture.h"
#include "deexcite/coalesce_event.h"
#include "deexcite/coalescence.h"
#include "deexcite/deexcite.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cmcycl.h"
#include "records/currpt.h"
#include "records/genstk.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgii.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/datadir.h"
#include "support/driver.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using zqtest::abort_reason;

int count_of(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// A proton (code 1) or neutron (8) of momentum p at position x and age t.
struct Nucleon {
  int code;
  double px, py, pz;
  double x, y, z;
  double age;
};

class Coalescence : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dir_.empty()) TearDown();  // a case of a table starts afresh
    dir_ = std::filesystem::temp_directory_path() /
           ("zqora_coal_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    unit_open(11, (dir_ / "out11").string(), OpenSpec{});
    unit_open(15, (dir_ / "out15").string(), OpenSpec{});
    load_nuclear_data();
    static const Clsccm clsccm{};
    static const Nucgii nucgii{};
    static const Parnuc parnuc{};
    static const Incpot incpot{};
    CLSCCM = clsccm;
    NUCGII = nucgii;
    PARNUC = parnuc;
    INCPOT = incpot;
    CMCYCL = Cmcycl{};
    NUCGE3 = Nucge3{};
    NUCFLG = Nucflg{};
    CURRPT = Currpt{};
    RESNUC = Resnuc{};
    CMBLNC = Cmblnc{};
    GENSTK.np = GENSTK.np0 = 0;
    GENSTK.tv = GENSTK.tvcms = GENSTK.tvrecl = GENSTK.tvheav = 0.0;
    CLSCCM.lclscn = CLSCCM.laclsc = true;
    CLSCCM.ndclsc = 1;
    CLSCCM.astkcl = -1e30;
    CLSCCM.nsclsc = 1;
    PARNUC.kpori = 1, PARNUC.ibori = 1;
    CURRPT.ichcur = 6;
    int seed = 1;
    rninit(seed, 1, 0, 0);
    am_nn_ = PART.am[-1], am_pp_ = PART.am[-2];
  }
  void TearDown() override {
    EXPECT_EQ(PART.am[-1], am_nn_);
    EXPECT_EQ(PART.am[-2], am_pp_);
    unit_close(11);
    unit_close(15);
    std::filesystem::remove_all(dir_);
  }
  // What unit n holds; it starts again empty.
  std::string unit(int n) {
    unit_close(n);
    const std::string s = slurp(dir_ / ("out" + std::to_string(n)));
    std::filesystem::remove(dir_ / ("out" + std::to_string(n)));
    unit_open(n, (dir_ / ("out" + std::to_string(n))).string(), OpenSpec{});
    return s;
  }

  // A secondary of generator code k and momentum p on GENSTK, booked in
  // the balance sum of its kind; returns its index.
  static int put(int k, double px, double py, double pz, bool booked = true) {
    Genstk& g = GENSTK;
    const int n = ++g.np;
    const double m = PART.am[k];
    const double p = std::sqrt(px * px + py * py + pz * pz);
    g.kpart[n] = PART.kptoip[k];
    g.plr[n] = p;
    g.tki[n] = std::sqrt(p * p + m * m) - m;
    g.cxr[n] = p > 0 ? px / p : 0.0, g.cyr[n] = p > 0 ? py / p : 0.0, g.czr[n] = p > 0 ? pz / p : 1.0;
    g.wei[n] = 1.0;
    g.cxrpol[n] = -2.0;
    CLSCCM.aclstk[n] = CLSCCM.astkcl;
    CLSCCM.kp2cls[n] = 0;
    if (!booked) return n;
    Cmblnc& b = CMBLNC;
    const bool light = k == 1 || k == 8 || (k <= -3 && k >= -6);
    (light ? b.eintr : b.enucr) += g.tki[n] + m;
    (light ? b.pxintr : b.pxnucr) += p * g.cxr[n];
    (light ? b.pyintr : b.pynucr) += p * g.cyr[n];
    (light ? b.pzintr : b.pznucr) += p * g.czr[n];
    (light ? b.ibintr : b.ibnucr) += PART.ibar[k];
    (light ? b.icintr : b.icnucr) += PART.ich[k];
    return n;
  }
  // A nucleon on GENSTK registered as a candidate; returns its candidate index.
  static int emit(const Nucleon& q) {
    const int n = put(q.code, q.px, q.py, q.pz);
    if (q.code == 1) ++RESNUC.igreyp, CMCYCL.npcycl(RESNUC.igreyp, 2) = 5;
    if (q.code == 8) ++RESNUC.igreyn, CMCYCL.npcycl(RESNUC.igreyn, 1) = 5;
    const Genstk& g = GENSTK;
    ClsCandidate c;
    c.kpp = n, c.code = q.code, c.origin = 1;
    c.px = g.plr[n] * g.cxr[n], c.py = g.plr[n] * g.cyr[n], c.pz = g.plr[n] * g.czr[n];
    c.e = g.tki[n] + PART.am[q.code];
    c.x = q.x, c.y = q.y, c.z = q.z, c.age = q.age;
    return register_candidate(c);
  }
  // The target (a, z) hit by a proton; the residual what the emitted
  // particles left, with excitation u (GeV) and momentum p; the totals
  // from the sums.
  static void residual(int a, int z, double u, double px = 0.0, double py = 0.0, double pz = 0.0) {
    Resnuc& r = RESNUC;
    Cmblnc& b = CMBLNC;
    r.ibtar = a, r.ichtar = z;
    r.ibres = a + 1 - b.ibintr - b.ibnucr;
    r.icres = z + 1 - b.icintr - b.icnucr;
    r.amnres = r.ibres > 0 ? nuclear_mass(r.ibres, r.icres) : 0.0;
    const double m = r.amnres + u;
    r.eres = r.ibres > 0 ? std::sqrt(m * m + px * px + py * py + pz * pz) : 0.0;
    r.pxres = px, r.pyres = py, r.pzres = pz;
    b.ettot = b.eintr + b.enucr + r.eres;
    b.pxttot = b.pxintr + b.pxnucr + px;
    b.pyttot = b.pyintr + b.pynucr + py;
    b.pzttot = b.pzintr + b.pznucr + pz;
  }
  static double nuclear_mass(int a, int z) {
    int izz0 = 0;
    return a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz0);
  }
  static int count_kind(int k) {
    int n = 0;
    for (int i = 1; i <= GENSTK.np; ++i) n += PART.iptokp[GENSTK.kpart[i]] == k;
    return n;
  }
  // GENSTK plus the residual against the totals.
  static void expect_balanced(int a, int z) {
    const Cmblnc& b = CMBLNC;
    const CoalesceSums s = stack_and_residual();
    EXPECT_NEAR(s.e, b.ettot, 1e-11 * b.ettot);
    EXPECT_NEAR(s.px, b.pxttot, 1e-11 * b.ettot);
    EXPECT_NEAR(s.py, b.pyttot, 1e-11 * b.ettot);
    EXPECT_NEAR(s.pz, b.pzttot, 1e-11 * b.ettot);
    EXPECT_EQ(s.a, a + 1);
    EXPECT_EQ(s.z, z + 1);
  }

  std::filesystem::path dir_;
  double am_nn_ = 0, am_pp_ = 0;
};

// Nucleons at one point with one velocity (no angular momentum: merit 1).
Nucleon at_rest_together(int code, double dx = 0.0) { return {code, 0.0, 0.0, 0.1 * PART.am[code], 5.0 + dx, 0.0, 0.0, 3.0}; }

struct ClusterCase {
  std::vector<int> codes;
  int kind;
  std::vector<double> draws;  // the merit draws of the tentative clusters in table order
};

// p + n, pp + n, nn + p with the merit draws scripted (no deuteron kick):
// the two deuterons of three nucleons lose to the three-nucleon cluster.
TEST_F(Coalescence, CloseNucleonsFormTheirCluster) {
  const ClusterCase cases[] = {
      {{1, 8}, -3, {0.1}},
      {{1, 1, 8}, -5, {0.1, 0.1, 0.9}},
      {{8, 8, 1}, -4, {0.1, 0.1, 0.9}},
  };
  for (const ClusterCase& c : cases) {
    SetUp();
    CLSCCM.iclflg = 233;
    for (int code : c.codes) emit(at_rest_together(code));
    residual(12, 6, 0.02);
    zqrndm_script(c.draws);
    clscst(1.0, 0);
    EXPECT_FALSE(CMBLNC.lresmp);
    EXPECT_EQ(count_kind(c.kind), 1) << c.kind;
    EXPECT_EQ(GENSTK.np, 1);
    EXPECT_EQ(CLSCCM.npclsc, 1);
    EXPECT_EQ(CLSCCM.kpclsc[1], c.kind);
    EXPECT_EQ(CLSCCM.kclscn[1], 1);
    EXPECT_EQ(CLSCCM.kp2cls[1], 1);
    EXPECT_EQ(CLSCCM.jclscn[1] % 10, 4);
    EXPECT_EQ(RESNUC.ipreeh, 1);
    EXPECT_EQ(RESNUC.igreyp + RESNUC.igreyn, 0);
    EXPECT_EQ(CLSCCM.nsclsc, 2);
    expect_balanced(12, 6);
  }
}

// A proton on GENSTK and a neutron still counted in the residual: the
// neutron comes out of the residual, the deuteron takes the proton's slot,
// and the cluster's candidate entry and slot point at each other.
TEST_F(Coalescence, ConstituentFromTheResidual) {
  CLSCCM.iclflg = 233;
  emit(at_rest_together(1));
  residual(12, 6, 0.02);
  const Nucleon n = at_rest_together(8);
  const double m = PART.am[8];
  ClsCandidate c;
  c.kpp = 0, c.code = 8;
  c.pz = n.pz, c.e = std::sqrt(m * m + n.pz * n.pz);
  c.x = n.x, c.y = n.y, c.z = n.z, c.age = n.age;
  ASSERT_EQ(register_candidate(c), 2);
  zqrndm_script(std::vector<double>{0.1});
  clscst(1.0, 0);
  ASSERT_FALSE(CMBLNC.lresmp);
  EXPECT_EQ(count_kind(-3), 1);
  EXPECT_EQ(GENSTK.np, 1);
  EXPECT_EQ(RESNUC.ibres, 11);
  EXPECT_EQ(RESNUC.icres, 6);
  ASSERT_EQ(CLSCCM.npclsc, 1);
  EXPECT_EQ(CLSCCM.kpclsc[1], -3);
  EXPECT_EQ(CLSCCM.kclscn[1], 1);
  EXPECT_EQ(CLSCCM.kp2cls[1], 1);
  EXPECT_EQ(CMBLNC.ibintr, 2);
  EXPECT_EQ(count_of(unit(15), "failure"), 0);
  expect_balanced(12, 6);
}

// (nn)+p, (np)+n and (np)+n again: one three-nucleon entry; two like
// nucleons never form anything.
TEST_F(Coalescence, EachSetIsEnteredOnce) {
  for (int code : {8, 8, 1}) emit(at_rest_together(code));
  residual(12, 6, 0.02);
  {
    coal::TwoNucleonMasses masses;
    coal::work().c.final = false;
    coal::survey();
    coal::enumerate();
  }
  const coal::Tentative& t = coal::work().t;
  ASSERT_EQ(t.npreeh, 4);
  const int kinds[] = {-1, -3, -4, -3};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(t.kpcoal[i], kinds[i - 1]) << i;
  EXPECT_EQ(t.nprmvd[3], 3);
  EXPECT_EQ(t.cdrmvd[3], 1 + 2 * 401.0 + 3 * 401.0 * 401.0);

  SetUp();
  for (int code : {8, 8, 1, 1}) emit(at_rest_together(code, 0.0));
  residual(12, 6, 0.02);
  const double nn = PART.am[-1];
  clscst(1.0, 0);
  EXPECT_EQ(PART.am[-1], nn);
  EXPECT_EQ(count_kind(-1) + count_kind(-2), 0);
}

// The later of two overlapping sets wins with probability f2/(f1 + f2)
// once it has passed its own draw.
TEST_F(Coalescence, LaterOverlappingSetWinsInProportion) {
  coal::Tentative& t = coal::work().t;
  t.npreeh = 2;
  t.kprmvd(1, 1) = 1, t.kprmvd(2, 1) = 2;
  t.kprmvd(1, 2) = 2, t.kprmvd(2, 2) = 3;
  const double f1 = 0.5, f2 = 0.8;
  int wins = 0, both = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    t.nprmvd[1] = t.nprmvd[2] = 2;
    t.coafom[1] = f1, t.coafom[2] = f2;
    const bool won = coal::draw(t, 2);
    wins += won;
    both += won && t.alive(1);
  }
  EXPECT_EQ(both, 0);
  EXPECT_NEAR(double(wins) / n, f2 * f2 / (f1 + f2), 0.01);
}

// Relative ages follow the latest positive age seen; they do not raise it.
TEST_F(Coalescence, RelativeAges) {
  Nucleon a = at_rest_together(1), b = at_rest_together(8), c = at_rest_together(8);
  a.age = 7.0, b.age = -2.0, c.age = -1.0;
  emit(a), emit(b), emit(c);
  residual(12, 6, 0.02);
  coal::survey();
  EXPECT_EQ(CLSCCM.aclscn[2], 9.0);
  EXPECT_EQ(CLSCCM.aclscn[3], 8.0);
  EXPECT_EQ(coal::work().c.agemax, 7.0);
}

// A set far apart in space has a merit exponent below -15: dropped with
// no random number drawn.
TEST_F(Coalescence, FarSetIsDroppedWithoutADraw) {
  CLSCCM.iclflg = 233;
  emit({1, 0.05, 0.0, 0.0, 0.0, 300.0, 0.0, 3.0});
  emit({8, -0.05, 0.0, 0.0, 0.0, -300.0, 0.0, 3.0});
  residual(12, 6, 0.02);
  int seed = 1;
  rninit(seed, 7, 0, 0);
  const double expected = zqrndm();
  rninit(seed, 7, 0, 0);
  clscst(1.0, 0);
  EXPECT_EQ(zqrndm(), expected);
  EXPECT_EQ(coal::work().t.npreeh, 1);
  EXPECT_EQ(coal::work().t.coafom[1], 0.0);
  EXPECT_EQ(count_kind(-3), 0);
  EXPECT_EQ(CLSCCM.nsclsc, 3);
}

// A deuteron from the proton at 12 and the neutron at 15: the cluster
// ends in slot 14, np one less, the maps and the emission cycles follow.
TEST_F(Coalescence, FncrstRewritesTheStack) {
  for (int i = 1; i <= 16; ++i) {
    const int code = (i == 3 || i == 7 || i == 12) ? 1 : (i == 5 || i == 15) ? 8 : 13;
    put(code, 0.0, 0.0, 0.1 * i);
  }
  RESNUC.igreyp = 3, RESNUC.igreyn = 2;
  for (int j = 1; j <= 3; ++j) CMCYCL.npcycl(j, 2) = 10 * j;
  for (int j = 1; j <= 2; ++j) CMCYCL.npcycl(j, 1) = 100 * j;
  ClsCandidate a, b;
  a.kpp = 12, a.code = 1, b.kpp = 15, b.code = 8;
  ASSERT_EQ(register_candidate(a), 1);
  ASSERT_EQ(register_candidate(b), 2);
  NUCGII.nexpem[2] = 16;
  NUCGE3.npumfn = 0;
  coal::Work& w = coal::work();
  for (int k = 1; k <= 16; ++k) w.kpldnw[k] = w.kpnwld[k] = k;
  const int kprmvd[4] = {1, 2, 0, 0}, kpprmv[4] = {12, 15, 0, 0};
  const double m = PART.am[-3];
  int kppnew = 0;
  fncrst(-3, 0.0, 0.0, 0.3, std::sqrt(m * m + 0.09), kprmvd, kpprmv, 2, w.kpldnw, w.kpnwld, kppnew);
  EXPECT_EQ(kppnew, 14);
  EXPECT_EQ(GENSTK.np, 15);
  EXPECT_EQ(GENSTK.kpart[14], PART.kptoip[-3]);
  EXPECT_EQ(CLSCCM.kp2cls[14], 2);
  EXPECT_EQ(CLSCCM.kp2cls[16], -1);
  EXPECT_EQ(w.kpldnw[15], 14);
  EXPECT_EQ(w.kpldnw[16], 15);
  EXPECT_EQ(w.kpldnw[13], 12);
  EXPECT_EQ(w.kpnwld[12], 13);
  EXPECT_EQ(CLSCCM.kclscn[1], KCLSRM);
  EXPECT_EQ(CLSCCM.jclscn[1], -1000000);
  EXPECT_EQ(RESNUC.igreyp, 2);
  EXPECT_EQ(RESNUC.igreyn, 1);
  EXPECT_EQ(RESNUC.iprdeu, 1);
  EXPECT_EQ(NUCGII.nexpem[2], 15);  // two explicit emissions became one
  EXPECT_EQ(CMCYCL.npcycl(1, 2), 10);
  EXPECT_EQ(CMCYCL.npcycl(2, 2), 20);
  EXPECT_EQ(CMCYCL.npcycl(3, 2), 0);  // the third proton's entry left
  EXPECT_EQ(CMCYCL.npcycl(1, 1), 100);
  EXPECT_EQ(CMCYCL.npcycl(2, 1), 0);
  EXPECT_NEAR(GENSTK.plr[14], 0.3, 1e-15);
}

// Two protons of one cluster: the later one's rank is lowered once the
// earlier one's entry is gone.
TEST_F(Coalescence, FncrstLowersLaterRanks) {
  put(1, 0, 0, 0.1), put(1, 0, 0, 0.2), put(1, 0, 0, 0.3), put(8, 0, 0, 0.4);
  RESNUC.igreyp = 3, RESNUC.igreyn = 1;
  for (int j = 1; j <= 3; ++j) CMCYCL.npcycl(j, 2) = j;
  CMCYCL.npcycl(1, 1) = 9;
  ClsCandidate a, b, c;
  a.kpp = 2, a.code = 1, b.kpp = 3, b.code = 1, c.kpp = 4, c.code = 8;
  register_candidate(a), register_candidate(b), register_candidate(c);
  coal::Work& w = coal::work();
  for (int k = 1; k <= 4; ++k) w.kpldnw[k] = w.kpnwld[k] = k;
  const int kprmvd[4] = {1, 2, 3, 0}, kpprmv[4] = {2, 3, 4, 0};
  int kppnew = 0;
  fncrst(-5, 0, 0, 0, PART.am[-5], kprmvd, kpprmv, 3, w.kpldnw, w.kpnwld, kppnew);
  EXPECT_EQ(kppnew, 2);
  EXPECT_EQ(GENSTK.np, 2);
  EXPECT_EQ(CMCYCL.npcycl(1, 2), 1);
  EXPECT_EQ(CMCYCL.npcycl(2, 2), 0);
  EXPECT_EQ(CMCYCL.npcycl(1, 1), 0);
}

// The four aborts of fncrst, each with its message.
TEST_F(Coalescence, FncrstAborts) {
  struct Case {
    int kind;
    int code2;
    double weight2;
    bool bad_link;
    const char* reason;
    const char* message;
  };
  const Case cases[] = {
      {-3, 8, 0.5, false, "FNCRST-WEI-WEFAST", " *** Fncrst: wei .ne. wefast"},
      {-3, 13, 1.0, false, "FNCRST-KPART-KFASTH", " *** Fncrst: impossible coalescing particle"},
      {-4, 8, 1.0, false, "FNCRST-IBCHCK-ICCHCK", " *** Fncrst: ibchck, icchck, kfasth"},
      {-3, 8, 1.0, true, "KP2CLS(KPPA)!=KPA", nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    put(1, 0, 0, 0.1);
    const int n2 = put(c.code2, 0, 0, 0.2);
    GENSTK.wei[n2] = c.weight2;
    ClsCandidate a, b;
    a.kpp = 1, a.code = 1, b.kpp = 2, b.code = c.code2;
    register_candidate(a), register_candidate(b);
    if (c.bad_link) CLSCCM.kp2cls[1] = 2;
    coal::Work& w = coal::work();
    for (int k = 1; k <= 2; ++k) w.kpldnw[k] = w.kpnwld[k] = k;
    const int kprmvd[4] = {1, 2, 0, 0}, kpprmv[4] = {1, 2, 0, 0};
    int kppnew = 0;
    EXPECT_EQ(abort_reason([&] { fncrst(c.kind, 0, 0, 0, 2.0, kprmvd, kpprmv, 2, w.kpldnw, w.kpnwld, kppnew); }),
              c.reason);
    if (c.message != nullptr) {
      EXPECT_EQ(count_of(unit(15), c.message), 1) << c.reason;
      EXPECT_EQ(count_of(unit(11), c.message), 1) << c.reason;
    }
  }
}

// A final call with a single-proton residual: the proton goes on GENSTK
// at the centre, as a new candidate with its emission cycle.
TEST_F(Coalescence, SingleProtonResidualIsReleased) {
  emit({8, 0.6, 0.0, 0.0, 0.0, 0.0, 0.0, 4.0});  // too fast to coalesce with it
  residual(0, 0, 0.0);
  RESNUC.ibtar = 1, RESNUC.ichtar = 0;  // the neutron and the proton of p + n
  RESNUC.ibres = 1, RESNUC.icres = 1;
  const double m = PART.am[1], pz = 0.1;
  RESNUC.eres = std::sqrt(m * m + pz * pz), RESNUC.pzres = pz;
  CMBLNC.ettot = CMBLNC.eintr + RESNUC.eres;
  CMBLNC.pzttot = CMBLNC.pzintr + pz;
  CLSCCM.icycls = 6;
  const double u = 0.25;
  zqrndm_script(std::vector<double>{u});
  const double beta = pz / RESNUC.eres;
  clscst(1.0, 1);
  ASSERT_FALSE(CMBLNC.lresmp);
  ASSERT_EQ(GENSTK.np, 2);
  EXPECT_EQ(GENSTK.kpart[2], 1);
  EXPECT_NEAR(GENSTK.plr[2], pz, 1e-14);
  EXPECT_EQ(RESNUC.ibres, 0);
  EXPECT_EQ(RESNUC.igreyp, 1);
  EXPECT_EQ(CMCYCL.npcycl(1, 2), 7);
  ASSERT_EQ(CLSCCM.npclsc, 2);
  EXPECT_EQ(CLSCCM.jclscn[2], 3);
  EXPECT_EQ(CLSCCM.xclscn[2], 0.0);
  EXPECT_NEAR(CLSCCM.aclscn[2], 4.0 + u * 4.0 / beta, 1e-9);
  EXPECT_EQ(CLSCCM.kp2cls[2], 2);
  expect_balanced(1, 0);
}

// A three-proton residual a little below three proton masses: at rest in
// its frame without message, with the message, or resampling.
TEST_F(Coalescence, ThreeProtonResidualRanges) {
  struct Case {
    double d;  // in units of ettot
    bool message, resample;
  };
  const Case cases[] = {{-1e-15, false, false}, {-5e-15, true, false}, {-5e-14, true, true}, {0.0, false, false}};
  for (const Case& c : cases) {
    SetUp();
    emit({8, 0.8, 0.0, 0.0, 0.0, 0.0, 0.0, 4.0});
    Resnuc& r = RESNUC;
    r.ibtar = 3, r.ichtar = 2;
    r.ibres = 3, r.icres = 3;
    const double ettot = 10.0;
    const double w = 3.0 * PART.am[1] + c.d * ettot;
    const double pz = 0.2;
    r.eres = std::sqrt(w * w + pz * pz), r.pzres = pz;
    CMBLNC.ettot = ettot;  // the rest of the energy is taken by other secondaries
    const int pion = put(7, 0, 0, 0, false);
    GENSTK.tki[pion] = GENSTK.plr[pion] = ettot - CMBLNC.eintr - r.eres;
    CMBLNC.enucr = GENSTK.tki[pion];
    CMBLNC.pxttot = CMBLNC.pxintr;
    CMBLNC.pzttot = CMBLNC.pzintr + pz + GENSTK.plr[pion];
    CMBLNC.pznucr = GENSTK.plr[pion];
    unit(15);  // reopened empty
    clscst(1.0, 1);
    const std::string log = unit(15);
    EXPECT_EQ(CMBLNC.lresmp, c.resample) << c.d;
    EXPECT_EQ(count_of(log, "initial sqrt(s) < N x mass"), c.message ? 1 : 0) << c.d << log;
    EXPECT_EQ(count_of(log, "resampling!!"), c.resample ? 1 : 0) << c.d;
    if (c.resample) continue;
    EXPECT_EQ(r.ibres, 0);
    EXPECT_EQ(count_kind(1), 3);
    EXPECT_EQ(r.igreyp, 3);
    if (c.d < 0.0) {
      // At rest in the residual frame: all three with one velocity.
      for (int k = 3; k <= 5; ++k) EXPECT_NEAR(GENSTK.plr[k], pz / 3.0, 1e-9);
    }
    EXPECT_NEAR(std::hypot(CLSCCM.xclscn[3], std::hypot(CLSCCM.yclscn[3], CLSCCM.zclscn[3])),
                1.12 * std::cbrt(3.0), 1e-12);
  }
}

// A bound deuteron residual goes on GENSTK and, untaken, comes back as the
// residual; an unbound one stays the residual; a slightly heavy bound one
// resamples.
TEST_F(Coalescence, DeuteronResidual) {
  struct Case {
    double excess;  // GeV above the deuteron mass
    bool resample;
  };
  const Case cases[] = {{0.0, false}, {0.003, false}, {0.001, true}};
  for (const Case& c : cases) {
    SetUp();
    emit({8, 0.9, 0.0, 0.0, 0.0, 0.0, 0.0, 4.0});
    Resnuc& r = RESNUC;
    r.ibtar = 2, r.ichtar = 0;
    r.ibres = 2, r.icres = 1;
    r.amnres = PART.am[-3];
    const double w = PART.am[-3] + c.excess;
    r.eres = std::sqrt(w * w + 0.01), r.pxres = 0.1;
    CMBLNC.ettot = CMBLNC.eintr + r.eres;
    CMBLNC.pxttot = CMBLNC.pxintr + 0.1;
    clscst(1.0, 1);
    EXPECT_EQ(CMBLNC.lresmp, c.resample) << c.excess;
    EXPECT_EQ(count_of(unit(15), "res. heavy mass/sqrt(s) unbalance"), c.resample ? 1 : 0);
    if (c.resample) continue;
    EXPECT_EQ(r.ibres, 2);
    EXPECT_EQ(r.icres, 1);
    EXPECT_EQ(GENSTK.np, 1);
    EXPECT_EQ(CLSCCM.npclsc, 1);
    EXPECT_EQ(r.ipreeh, 0);
    EXPECT_EQ(r.iprdeu, 0);
    EXPECT_NEAR(r.eres, std::sqrt(w * w + 0.01), 1e-12);
    EXPECT_EQ(CMBLNC.ibintr, 1);
  }
}

// The excitation of a recoiling residual matched to its levels.
TEST_F(Coalescence, LevelSnapping) {
  double e1 = 0, e2 = 0, econ = 0;
  eexlvl(11, 5, e1, e2, econ);
  ASSERT_GT(e2, e1);
  struct Case {
    double exc, eexrmx, expected;
  };
  const Case cases[] = {
      {0.4 * e1, 1.0, 0.0},
      {0.9 * e1, 0.9 * e1, 0.0},
      {0.6 * e1, 1.0, e1},
      {0.5 * (e1 + e2) + 1e-6, 0.99 * e2, e1},
      {1.05 * e2, 1.0, e2},
      {1.2 * e2, 1.0, 1.2 * e2},
  };
  for (const Case& c : cases) EXPECT_EQ(coal::snap_to_levels(c.exc, c.eexrmx, 11, 5), c.expected) << c.exc;
}

// The messages of the checks, each once, and the run-stopping errors.
TEST_F(Coalescence, MessagesAndAborts) {
  // A set whose energy is below half the cluster mass: the sanity line.
  emit(at_rest_together(1));
  emit(at_rest_together(8));
  CLSCCM.eclscn[1] = CLSCCM.eclscn[2] = 0.3;
  residual(12, 6, 0.02);
  clscst(1.0, 0);
  EXPECT_EQ(count_of(unit(11), " *** Clscst_2:Npreeh,Umrmvd(Npreeh),Kpcoal(Npreeh)"), 1);
  EXPECT_EQ(count_of(unit(15), " *** Clscst_2:Npreeh,Umrmvd(Npreeh),Kpcoal(Npreeh)"), 1);

  // A sound pair extended by a candidate of negative energy: the line of an
  // extension (and those of its two pairs).
  SetUp();
  emit(at_rest_together(1));
  emit(at_rest_together(8));
  emit(at_rest_together(8));
  CLSCCM.eclscn[3] = -1.0;
  residual(12, 6, 0.02);
  clscst(1.0, 0);
  const std::string out11 = unit(11), out15 = unit(15);
  for (const std::string* s : {&out11, &out15}) {
    EXPECT_EQ(count_of(*s, " *** Clscst_1:Npreeh,Umrmvd(Npreeh),Kpcoal(Npreeh)"), 1);
    EXPECT_EQ(count_of(*s, " *** Clscst_2:Npreeh,Umrmvd(Npreeh),Kpcoal(Npreeh)"), 2);
  }

  // An emptied residual with energy left over.
  SetUp();
  emit(at_rest_together(1));
  emit({8, 0.9, 0, 0, 0, 0, 0, 3.0});
  residual(1, 0, 0.0);
  CMBLNC.ettot += 0.01;
  clscst(1.0, 1);
  EXPECT_EQ(count_of(unit(15), " *** Clscst: initial energy/momentum unbalance"), 1);

  // A one-nucleon residual off its mass shell.
  SetUp();
  emit({8, 0.9, 0, 0, 0, 0, 0, 3.0});
  residual(1, 0, 0.0);
  RESNUC.ibres = 1, RESNUC.icres = 1, RESNUC.eres = PART.am[1] + 0.01;
  CMBLNC.ettot = CMBLNC.eintr + RESNUC.eres;
  clscst(1.0, 1);
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(count_of(unit(15), " *** Clscst: initial mass/sqrt(s) unbalance"), 1);

  // A charged secondary missing from the balance: charge failure after a
  // cluster; a photon missing from it: the energy line only.
  for (int code : {13, 7}) {
    SetUp();
    CLSCCM.iclflg = 233;
    emit(at_rest_together(1));
    emit(at_rest_together(8));
    residual(12, 6, 0.02);
    put(code, 0.0, 0.1, 0.0, false);
    zqrndm_script(std::vector<double>{0.1});
    clscst(1.0, 0);
    EXPECT_EQ(count_kind(-3), 1);
    const std::string log = unit(15);
    if (code == 13) {
      EXPECT_TRUE(CMBLNC.lresmp);
      EXPECT_EQ(count_of(log, " *** Clscst:charge/baryon conservation failure, resampling!!"), 1);
      EXPECT_EQ(count_of(unit(11), " *** Clscst:charge/baryon conservation failure, resampling!!"), 1);
    } else {
      EXPECT_FALSE(CMBLNC.lresmp);
      EXPECT_EQ(count_of(log, " *** Clscst:energy/momentum conservation failure!!"), 1);
    }
  }

  // The residual's quantum numbers against the balance; a residual moving
  // at least as fast as light.
  SetUp();
  emit(at_rest_together(1));
  emit(at_rest_together(8));
  residual(12, 6, 0.02);
  RESNUC.ibtar = 13;
  EXPECT_EQ(abort_reason([] { clscst(1.0, 0); }), "STOP:CLSCST-IBCHCK-ICCHCK");
  SetUp();
  emit(at_rest_together(1));
  emit(at_rest_together(8));
  residual(12, 6, 0.02);
  CMBLNC.pxttot += 20.0;
  EXPECT_EQ(abort_reason([] { clscst(1.0, 0); }), "IMPOSSIBLE AMSTAR");
}

// Beyond 400 candidates nothing is registered, with one line per run.
TEST_F(Coalescence, FullCandidateList) {
  CLSCCM.npclsc = MXCLSC - 1;
  const int a = emit(at_rest_together(1));
  const int b = emit(at_rest_together(8));
  const int c = emit(at_rest_together(8));
  EXPECT_EQ(a, MXCLSC);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(CLSCCM.kp2cls[2], 0);
  EXPECT_EQ(CLSCCM.aclstk[2], -1e30);
  set_emission_cycle(451, 1, 3);
  set_emission_cycle(452, 2, 3);
  EXPECT_EQ(CMCYCL.npcycl(450, 1), 0);
  // Once per run and list (a list may have been reported earlier in the run).
  EXPECT_LE(count_of(unit(15), " *** Clscst: coalescence lists full"), 2);
  emit(at_rest_together(8));
  set_emission_cycle(453, 1, 3);
  EXPECT_EQ(count_of(unit(15), " *** Clscst: coalescence lists full"), 0);
}

// The entry gate: a residual of neutrons only changes nothing.
TEST_F(Coalescence, NeutronResidualReturnsAtOnce) {
  emit(at_rest_together(1));
  emit(at_rest_together(8));
  residual(3, 0, 0.0);
  RESNUC.ibres = 3, RESNUC.icres = 0;
  clscst(1.0, 1);
  EXPECT_EQ(CLSCCM.nsclsc, 1);
  EXPECT_EQ(GENSTK.np, 2);
}

// The displacement of a registered position.
TEST_F(Coalescence, Smearing) {
  ClsCandidate n;
  n.kpp = 0, n.code = 1, n.slot = 3;
  n.pz = 0.3, n.e = 1.0;
  PARNUC.slcnuc[3] = 4.0;
  struct Case {
    int iclflg;
    bool cascade, folded;
    double min, max;  // bounds of the displacement
  };
  const double sigma = std::sqrt(8.0 / M_PI);
  const Case cases[] = {
      {1230, true, false, 0.0, 0.0},      // units digit 0 in the cascade
      {1203, false, false, 0.0, 0.0},     // tens digit 0 in the exciton stage
      {1231, true, true, sigma, sigma},   // the last collision only
      {1232, true, true, 0.0, 0.0},       // even digit, folded density
      {1233, true, true, sigma, 100.0},   // with the momentum term
      {1213, false, false, sigma, 100.0}, // the exciton stage's digit
  };
  for (const Case& c : cases) {
    CLSCCM.npclsc = 0;
    CLSCCM.iclflg = c.iclflg;
    NUCFLG.lcascd = c.cascade;
    INCPOT.lrhfl1[2] = c.folded;
    INCPOT.irhfl1 = 1;
    const int k = register_candidate(n);
    const double d = std::hypot(CLSCCM.xclscn[k], std::hypot(CLSCCM.yclscn[k], CLSCCM.zclscn[k]));
    EXPECT_GE(d, c.min - 1e-12) << c.iclflg;
    EXPECT_LE(d, c.max + 1e-12) << c.iclflg;
  }
  n.slot = 0;
  CLSCCM.iclflg = 1233;
  const int k = register_candidate(n);
  EXPECT_EQ(CLSCCM.xclscn[k], 0.0);
}

// The run tables and the record's initial values.
TEST_F(Coalescence, InitialData) {
  const Clsccm c{};
  EXPECT_EQ(c.iclflg, 1233);
  EXPECT_EQ(c.ndclsc, 100);
  EXPECT_EQ(c.bnclmx[-3], 8.0);
  EXPECT_EQ(c.pclscn(1, -6), 0.37);
  EXPECT_EQ(c.rclscn(3, -4), 8.0);
  EXPECT_EQ(c.dbscly, 0.0);
  emit(at_rest_together(1));
  emit(at_rest_together(8));
  residual(12, 6, 0.02);
  clscst(1.0, 0);
  const coal::RunTables& t = coal::work().tab;
  const double clmx[] = {4.5, 5, 5, 9, 9, 9};
  for (int k = -6; k <= -1; ++k) EXPECT_EQ(t.clmxbn[k], clmx[k + 6]) << k;
  EXPECT_EQ(t.basmxp[4], 64481201.0);
  EXPECT_NEAR(t.enbndn[-3], 0.0022246, 2e-6);
  EXPECT_EQ(t.enbndn[-1], t.enbndn[-6]);
}

// The test driver's coalescence stage.
class ZqevapCoalesce : public ::testing::Test {
 protected:
  std::map<std::string, double> run(std::vector<std::string> extra) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zqora_zqcoal_" + std::to_string(::getpid()) + "_" + std::to_string(++n_));
    std::filesystem::create_directories(dir);
    std::vector<std::string> args{"--stage", "coalesce", "--A", "12", "--Z", "6", "--U", "30", "--seed", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    const zqtest::ChildResult r = zqtest::run_test_driver(dir, ZQORA_ZQEVAP, args);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r.status, 0) << r.err;
    return zqtest::values_of(r.out);
  }
  int n_ = 0;
};

TEST_F(ZqevapCoalesce, CarbonNucleons) {
  auto v = run({"--protons", "4", "--neutrons", "4", "--events", "4000"});
  EXPECT_EQ(v["events"], 4000);
  EXPECT_GT(v["deuterons"], 0.01);
  EXPECT_EQ(v["like_nucleon_clusters"], 0);
  EXPECT_EQ(v["charge_violations"], 0);
  EXPECT_EQ(v["baryon_violations"], 0);
  EXPECT_LE(v["max_energy_error"], 1e-11);
  EXPECT_LE(v["max_momentum_error"], 1e-11);
  EXPECT_LT(v["resamplings"], 40);
  for (const auto& like : {std::vector<std::string>{"--protons", "0", "--neutrons", "6"},
                           std::vector<std::string>{"--protons", "6", "--neutrons", "0"}}) {
    auto w = run(like);
    EXPECT_EQ(w["deuterons"] + w["tritons"] + w["helium3"] + w["alphas"], 0.0);
    EXPECT_EQ(w["charge_violations"] + w["baryon_violations"], 0.0);
  }
}

}  // namespace
