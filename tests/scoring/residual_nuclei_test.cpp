// The residual nuclei of an interaction and their scoring: the list that
// stprnc makes from RESNUC and HIGFIS (isomeric states chosen or split by
// weight, recoils recomputed for the isomer masses, the evaporated light
// nuclei and the fragments, the user hook), the decay stack, and the cells
// of the RESNUCLE estimators that usrsrn fills.
#include <cmath>
#include <vector>

#include "estim_fixture.h"
#include "nuclear/nuclear.h"
#include "records/cmmdnr.h"
#include "records/higfis.h"
#include "records/isotop.h"
#include "records/rdcycm.h"
#include "records/rdpstk.h"
#include "records/resnuc.h"
#include "records/rsnccm.h"
#include "records/scexfl.h"
#include "records/scohlp.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/user.h"
#include "scoring/stprnc.h"
#include "scoring/usrsrn.h"
#include "support/nuclear_load.h"

namespace zqtest {
namespace {

// What the user routines of this test executable do: the density weighting
// returns a factor and may drop a contribution, the residual-nucleus hook
// multiplies the weight; both note what they saw.
struct UserRoutines {
  bool active = false;  // only the tests of this file use them; elsewhere they are the defaults
  double factor = 1.0;
  int drop_estimator = 0;  // set lsczer in the per-estimator call of this estimator
  int drop_entry = 0;      // set lsczer in the per-nucleus call of this entry
  double rnc_factor = 1.0;
  std::vector<int> rnc_states;  // states passed to the hook, in order
  std::vector<int> contexts;    // 100 iscrng + jscrng, then iprsdl, per comscw call
};
UserRoutines user;

}  // namespace
}  // namespace zqtest

namespace zqora {

double comscw(int, double, double, double, int, double, int, int) {
  if (!zqtest::user.active) return 1.0;
  zqtest::user.contexts.push_back(100 * SCOHLP.iscrng + SCOHLP.jscrng);
  zqtest::user.contexts.push_back(RSNCCM.iprsdl);
  const bool per_entry = RSNCCM.iprsdl > 0;
  if (!per_entry && SCOHLP.jscrng == zqtest::user.drop_estimator) SCOHLP.lsczer = true;
  if (per_entry && RSNCCM.iprsdl == zqtest::user.drop_entry) SCOHLP.lsczer = true;
  return zqtest::user.factor;
}

void usrrnc(int, int, int is, double, double, double, int, double& wee, int) {
  if (!zqtest::user.active) return;
  zqtest::user.rnc_states.push_back(is);
  wee *= zqtest::user.rnc_factor;
}

}  // namespace zqora

namespace zqtest {
namespace {

using namespace zqora;

constexpr double kAmu = 0.9312389069362119;

// Isomer table of the test: two isomers of 60Co (excitations 0.0586 and
// 0.2 MeV), one of 207Pb and five of 100Zr.
struct Isomer {
  int a, z;
  double e;
};
constexpr Isomer kIsomers[] = {{60, 27, 0.0586}, {60, 27, 0.2},   {100, 40, 0.1}, {100, 40, 0.2},
                               {100, 40, 0.3},   {100, 40, 0.4},  {100, 40, 0.5}, {207, 82, 1.633}};

// One entry of the list: A, Z, state and weight.
struct Entry {
  int a, z, s;
  double w;
};

class ResidualTest : public EstimTest {
 protected:
  // The nuclear data file as read, kept for the whole suite.
  static const Isotop* saved;
  static void SetUpTestSuite() {
    load_nuclear_data();
    if (saved == nullptr) saved = new Isotop(ISOTOP);
  }
  void SetUp() override {
    EstimTest::SetUp();
    ISOTOP = *saved;
    install_isomers();
    static const Rsnccm fresh_rsnccm{};
    static const Rdpstk fresh_rdpstk{};
    RSNCCM = fresh_rsnccm;
    RDPSTK = fresh_rdpstk;
    RESNUC = Resnuc{};
    HIGFIS = Higfis{};
    RDCYCM = Rdcycm{};
    SCEXFL = Scexfl{};
    SCOHLP = Scohlp{};
    TRACKR = Trackr{};
    EVTFLG = Evtflg{};
    SUMCOU = Sumcou{};
    user = UserRoutines{};
    user.active = true;
    stprnc_reset();
  }
  void TearDown() override {
    user = UserRoutines{};
    ISOTOP = *saved;
    EstimTest::TearDown();
  }
  void install_isomers() {
    Isotop& t = ISOTOP;
    t.inwism.fill(0);
    int k = 0;
    for (int a = 1; a <= MXNUCA; ++a) {
      for (const Isomer& i : kIsomers) {
        if (i.a != a) continue;
        ++k;
        int slot = 0;
        t.izwism[k] = i.z;
        t.wapism[k] = exmsaz(i.a, i.z, false, slot) + i.e;
        t.t12ism[k] = 600.0;
        for (int m = 1; m <= 4; ++m) t.idcism(m, k) = m == 1 ? 1 : 0;
        t.brdism(1, k) = 1.0;
      }
      t.inwism[a] = k;
    }
  }
  // The residual nucleus (a, z) of nuclear mass M0 = a amu + its mass
  // excess, moving with kinetic energy t along (0.6, 0, 0.8).
  void residual(int a, int z, double t, int state = 0, int hyperons = 0) {
    Resnuc& r = RESNUC;
    r.ibres = a, r.icres = z, r.ismres = state, r.ihyres = hyperons;
    int slot = 0;
    r.amnres = a * kAmu + exmazm(a, z, 0, true, slot) * 0.001;
    r.ekres = t;
    r.ptres = std::sqrt(t * (t + 2.0 * r.amnres));
    r.pxres = 0.6 * r.ptres, r.pyres = 0.0, r.pzres = 0.8 * r.ptres;
  }
  std::vector<Entry> entries() {
    std::vector<Entry> v;
    for (int i = 1; i <= RSNCCM.nprsdl; ++i)
      v.push_back({RSNCCM.iarsdl[i], RSNCCM.izrsdl[i], RSNCCM.isrsdl[i], RSNCCM.wersdl[i]});
    return v;
  }
  // How the run ends inside f.
  std::string ending(const std::function<void()>& f) {
    try {
      f();
    } catch (const RunAborted& e) {
      return "abort " + e.routine() + ": " + e.reason();
    }
    return "none";
  }
};

const Isotop* ResidualTest::saved = nullptr;

bool operator==(const Entry& x, const Entry& y) {
  return x.a == y.a && x.z == y.z && x.s == y.s && std::fabs(x.w - y.w) < 1e-15;
}
void PrintTo(const Entry& e, std::ostream* os) {
  *os << "(" << e.a << "," << e.z << ",s" << e.s << ",w" << e.w << ")";
}

TEST_F(ResidualTest, WeightSplitOverTheIsomersWithTheirRecoils) {
  RDCYCM.lismpt = true;
  const double t = 0.01;
  residual(60, 27, t);
  stprnc(1, 2, 3, 4, 1.0, 1100);
  ASSERT_EQ(entries(), (std::vector<Entry>{{60, 27, 0, 1.0 / 3}, {60, 27, 1, 1.0 / 3}, {60, 27, 2, 1.0 / 3}}));
  EXPECT_EQ(RSNCCM.ekrsdl[1], t);
  EXPECT_EQ(RSNCCM.pzrsdl[1], RESNUC.pzres);
  const double m0 = RESNUC.amnres;
  for (int k = 1; k <= 2; ++k) {
    const double mk = m0 + kIsomers[k - 1].e * 0.001;
    const double tk = m0 + t - mk;
    const double pk = std::sqrt(tk * (tk + 2 * mk));
    EXPECT_NEAR(RSNCCM.ekrsdl[k + 1], tk, 1e-12) << k;
    EXPECT_NEAR(RSNCCM.pxrsdl[k + 1], 0.6 * pk, 1e-12) << k;
    EXPECT_EQ(RSNCCM.pyrsdl[k + 1], 0.0) << k;
    EXPECT_NEAR(RSNCCM.pzrsdl[k + 1], 0.8 * pk, 1e-12) << k;
  }
  EXPECT_EQ(RSNCCM.iprsdl, 0);

  // The user hook sees the isomers as they are appended, then the ground
  // state, and its factor scales each weight.
  SCEXFL.lufrnc = true;
  user.rnc_factor = 2.0;
  stprnc(1, 2, 3, 4, 1.0, 1100);
  EXPECT_EQ(user.rnc_states, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(entries(), (std::vector<Entry>{{60, 27, 0, 2.0 / 3}, {60, 27, 1, 2.0 / 3}, {60, 27, 2, 2.0 / 3}}));
}

TEST_F(ResidualTest, AnalogueChoiceOfTheState) {
  RDCYCM.lismpt = true;
  RDCYCM.lardcy = true;
  residual(60, 27, 0.01);
  int count[3] = {};
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    stprnc(0, 0, 0, 1, 1.0, 1100);
    ASSERT_EQ(RSNCCM.nprsdl, 1);
    ASSERT_EQ(RSNCCM.wersdl[1], 1.0);
    const int s = RSNCCM.isrsdl[1];
    ASSERT_TRUE(s >= 0 && s <= 2) << s;
    ++count[s];
    if (s == 0) {
      EXPECT_EQ(RSNCCM.ekrsdl[1], 0.01);
    } else {
      EXPECT_LT(RSNCCM.ekrsdl[1], 0.01);
    }
  }
  for (int s = 0; s < 3; ++s) EXPECT_NEAR(count[s], n / 3.0, 4 * std::sqrt(n * 2.0 / 9.0)) << s;
}

// Nuclei that keep their state, each as one entry of the full weight.
TEST_F(ResidualTest, NucleiThatAreNotSplit) {
  struct Row {
    const char* what;
    int a, z, state, hyperons;
    bool isomers;
  } rows[] = {{"207Pb", 207, 82, 0, 0, true},
              {"given isomeric state", 60, 27, 1, 0, true},
              {"hypernucleus", 60, 27, 0, 1, true},
              {"isomer production off", 60, 27, 0, 0, false}};
  for (const Row& r : rows) {
    RDCYCM.lismpt = r.isomers;
    residual(r.a, r.z, 0.001, r.state, r.hyperons);
    stprnc(0, 0, 0, 1, 0.5, 1100);
    EXPECT_EQ(entries(), (std::vector<Entry>{{r.a, r.z, r.state, 0.5}})) << r.what;
    EXPECT_EQ(RSNCCM.ihrsdl[1], r.hyperons) << r.what;
    EXPECT_EQ(RSNCCM.ekrsdl[1], 0.001) << r.what;
  }
}

TEST_F(ResidualTest, IsomerHeavierThanTheRecoilEnergyIsLeftAtRest) {
  RDCYCM.lismpt = true;
  residual(60, 27, 1e-5);  // below the 0.0586 MeV of the first isomer
  stprnc(0, 0, 0, 1, 1.0, 1100);
  ASSERT_EQ(RSNCCM.nprsdl, 3);
  for (int i = 2; i <= 3; ++i) {
    EXPECT_EQ(RSNCCM.ekrsdl[i], 0.0);
    EXPECT_EQ(RSNCCM.pxrsdl[i], 0.0);
    EXPECT_EQ(RSNCCM.pzrsdl[i], 0.0);
  }
}

TEST_F(ResidualTest, EvaporatedNucleiAndFragments) {
  residual(16, 8, 0.002);
  RESNUC.ievdeu = 2;
  RESNUC.ievalp = 1;
  stprnc(0, 0, 0, 1, 0.7, -1100);
  EXPECT_EQ(entries(), (std::vector<Entry>{{16, 8, 0, 0.7}, {2, 1, 0, 0.7}, {2, 1, 0, 0.7}, {4, 2, 0, 0.7}}));
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(RSNCCM.ekrsdl[i] + RSNCCM.pzrsdl[i], 0.0) << i;
  // A positive caller code: the residual alone.
  stprnc(0, 0, 0, 1, 0.7, 1100);
  EXPECT_EQ(RSNCCM.nprsdl, 1);

  // Fission fragments at rest, a fragment of mass rounding to 0 left out;
  // no residual.
  RESNUC = Resnuc{};
  HIGFIS.nfiss = 3;
  HIGFIS.afiss[1] = 95.0, HIGFIS.zfiss[1] = 38.0;
  HIGFIS.afiss[2] = 0.4, HIGFIS.zfiss[2] = 0.0;
  HIGFIS.afiss[3] = 139.0, HIGFIS.zfiss[3] = 54.0, HIGFIS.ismfis[3] = 1;
  const std::vector<Entry> fragments = {{95, 38, 0, 0.7}, {139, 54, 1, 0.7}};
  RESNUC.lrnfss = true;
  stprnc(0, 0, 0, 1, 0.7, -1100);
  EXPECT_EQ(entries(), fragments);
  RESNUC.lrnfss = false;
  RESNUC.lfragm = true;
  stprnc(0, 0, 0, 1, 0.7, -1100);
  EXPECT_EQ(entries(), fragments);
  // A low-energy neutron fission is told by the track.
  RESNUC.lfragm = false;
  stprnc(0, 0, 0, 1, 0.7, -1006);
  EXPECT_EQ(RSNCCM.nprsdl, 0);
  TRACKR.lfsssc = true;
  stprnc(0, 0, 0, 1, 0.7, -1006);
  EXPECT_EQ(entries(), fragments);
}

TEST_F(ResidualTest, DaughterOfADecayAndProductsOfOne) {
  RDCYCM.ldordc = true;
  RDCYCM.lismpt = true;
  residual(60, 27, 0.001);
  stprnc(0, 0, 0, 1, 0.25, 999999);
  EXPECT_EQ(entries(), (std::vector<Entry>{{60, 27, 0, 0.25}}));
  EXPECT_EQ(RSNCCM.ekrsdl[1], 0.0);
  EXPECT_EQ(RDPSTK.nprdpr, 0);
  // A particle of a decay followed with cooling-time weights leaves
  // nothing, unless the event is itself the decay.
  RDCYCM.lrddcy = true;
  stprnc(0, 0, 0, 1, 0.25, 1100);
  EXPECT_EQ(RSNCCM.nprsdl, 0);
  EVTFLG.lrdcay = true;
  stprnc(0, 0, 0, 1, 0.25, 1100);
  EXPECT_EQ(RSNCCM.nprsdl, 3);
}

TEST_F(ResidualTest, RadioactiveEntriesGoOntoTheDecayStack) {
  RDCYCM.ldordc = true;
  RDCYCM.lardcy = true;
  RDCYCM.nrpdcy = 3;
  TRACKR.atrack = 2e-9;
  TRACKR.ktrack = 5;
  TRACKR.ltrack = 3;
  TRACKR.llouse = 7;
  TRACKR.spausr[2] = 1.5;
  TRACKR.ispusr[11] = 9;
  CMMDNR.ddnear = -1.0;
  SUMCOU.numdec = 1, SUMCOU.ntstar = 2, SUMCOU.neulow = 4;
  ZQXSTK.nparma = 17;
  residual(60, 27, 0.001);
  RESNUC.ievpro = 1;  // a stable proton: not pushed
  stprnc(1.0, 2.0, 3.0, 6, 0.9, -1100);
  ASSERT_EQ(RSNCCM.nprsdl, 2);
  int k = 0, slot = 0, jsp = 0, jpt = 0, a = 60, z = 27, s = 0;
  double t12 = 0, exm = 0;
  ismrch(a, z, s, k, t12, exm, jsp, jpt);
  ASSERT_GT(k, 0);
  ASSERT_LT(t12, 1e30);
  ASSERT_EQ(RDPSTK.nprdpr, 3);
  const Rdpstk& d = RDPSTK;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(d.wtrdpr[i], 0.3) << i;
    EXPECT_EQ(d.t12rdp[i], t12);
    EXPECT_EQ(d.exmrdp[i], exm * 0.001);
    EXPECT_EQ(d.xrdprd[i] + d.yrdprd[i] + d.zrdprd[i], 6.0);
    EXPECT_EQ(d.dnrdpr[i], 0.0);
    EXPECT_EQ(d.agrdpr[i], 2e-9);  // the irradiation times are 0 until the profile is sampled
    EXPECT_EQ(d.sprdpr(2, i), 1.5);
    EXPECT_EQ(d.isprdp(11, i), 9);
    EXPECT_EQ(d.iardpr[i] * 1000 + d.izrdpr[i], 60027);
    EXPECT_EQ(d.imrdpr[i], 0);
    EXPECT_EQ(d.kgrdpr[i], 5);
    EXPECT_EQ(d.lordpr[i], 3);
    EXPECT_EQ(d.lourdp[i], 7);
    EXPECT_EQ(d.nrgrdp[i], 6);
    EXPECT_EQ(d.nevrdp[i], 7);
    EXPECT_EQ(d.numrdp[i], 17);
    EXPECT_EQ(d.indrdp[i], k);
    EXPECT_EQ(d.nhsrdp[i], -1);  // no navigation history in the program's own geometry
  }
  (void)slot;
  // Outside analogue mode: one copy of the whole weight; a stable nucleus
  // gives none.
  RDCYCM.lardcy = false;
  RDPSTK.nprdpr = 0;
  residual(16, 8, 0.001);
  stprnc(0, 0, 0, 1, 0.9, 1100);
  EXPECT_EQ(RDPSTK.nprdpr, 0);
  residual(60, 27, 0.001);
  stprnc(0, 0, 0, 1, 0.9, 1100);
  ASSERT_EQ(RDPSTK.nprdpr, 1);
  EXPECT_EQ(RDPSTK.wtrdpr[1], 0.9);
}

TEST_F(ResidualTest, DecayStackAborts) {
  RDCYCM.ldordc = true;
  residual(60, 27, 0.001, 0, 1);
  EXPECT_EQ(ending([] { stprnc(0, 0, 0, 1, 1.0, 1100); }), "abort STPRNC: IIHRES != 0");
  residual(60, 27, 0.001);
  RDPSTK.nprdpr = MXRDPR;
  EXPECT_EQ(ending([] { stprnc(0, 0, 0, 1, 1.0, 1100); }), "abort  STPRNC: STACK EXCEEDED");
  EXPECT_NE(cap.out().find("\n\n  *** Radioactive product stack exceeded in Stprnc. Execution terminated\n"),
            std::string::npos)
      << cap.out();
}

TEST_F(ResidualTest, FullListAndTooManyIsomersAreReportedOnce) {
  RESNUC.ievalp = 60;
  stprnc(0, 0, 0, 1, 1.0, -1100);
  stprnc(0, 0, 0, 1, 1.0, -1100);
  EXPECT_EQ(RSNCCM.nprsdl, MXRSDL);
  const std::string full = " *** STPRNC: more than  50 residual nuclei in one interaction, the others are dropped ***\n";
  EXPECT_EQ(cap.out(), full);
  EXPECT_EQ(cap.err(), full);
  RESNUC.ievalp = 0;
  RDCYCM.lismpt = true;
  residual(100, 40, 0.001);
  stprnc(0, 0, 0, 1, 1.0, 1100);
  stprnc(0, 0, 0, 1, 1.0, 1100);
  ASSERT_EQ(RSNCCM.nprsdl, 5);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(RSNCCM.isrsdl[i], i - 1);
  EXPECT_EQ(RSNCCM.wersdl[5], 0.2);
  const std::string cap4 = " *** STPRNC: A = 100, Z =  40 has   5 isomers, only the first 4 are produced ***\n";
  EXPECT_EQ(cap.out(), full + cap4);
}

// --- Scoring ---------------------------------------------------------------

class ResidualScoring : public ResidualTest {
 protected:
  // One estimator of 12 Z rows and 11 N - Z columns per kind and region.
  void define(int kind, int region, int n = 1) {
    for (int i = 0; i < n; ++i) rsncli(W(kind, -21, 12, 11, region), "r");
  }
  double& cell(int n, int z, int j) { return BLNKCM.gmstor(USRSNC.kbursn[n] + z + USRSNC.izrhgh[n] * (j - 1)); }
  double total(int n) {
    double s = 0;
    const long cells = static_cast<long>(USRSNC.izrhgh[n]) * USRSNC.imrhgh[n] + USRSNC.nismrs[n];
    for (long k = 1; k <= cells; ++k) s += BLNKCM.gmstor(USRSNC.kbursn[n] + k);
    return s;
  }
  void nuclei(std::initializer_list<Entry> list) {
    RSNCCM.nprsdl = 0;
    for (const Entry& e : list) {
      const int i = ++RSNCCM.nprsdl;
      RSNCCM.iarsdl[i] = e.a, RSNCCM.izrsdl[i] = e.z, RSNCCM.isrsdl[i] = e.s, RSNCCM.wersdl[i] = e.w;
    }
  }
  void score(int region, double w = 1.0) { usrsrn(1, 0, 0, 0, region, w, 1100, 1, 0.0); }
};

TEST_F(ResidualScoring, MatrixCellOfEachNucleusInsideTheBins) {
  define(3, 1);
  rsnset();
  struct Row {
    int a, z;
    int j;  // expected column, 0: outside
  } rows[] = {{16, 8, 5}, {4, 4, 1}, {5, 5, 0}, {1, 0, 0}, {28, 13, 0}, {9, 1, 0}, {8, 1, 11}, {24, 12, 5}};
  for (const Row& r : rows) {
    const double before = total(1);
    nuclei({{r.a, r.z, 0, 1.0}});
    score(1);
    if (r.j == 0) {
      EXPECT_EQ(total(1), before) << r.a << " " << r.z;
    } else {
      EXPECT_EQ(cell(1, r.z, r.j), 1.0) << r.a << " " << r.z;
      EXPECT_EQ(total(1), before + 1.0) << r.a << " " << r.z;
    }
  }
}

TEST_F(ResidualScoring, RegionsKindsAndShares) {
  define(1, 5);   // high-energy products of region 5
  define(2, 5);   // low-energy neutron products of region 5
  define(3, -1);  // all products of every region
  rsnset();
  nuclei({{16, 8, 0, 1.0 / 3}, {16, 8, 1, 1.0 / 3}, {16, 8, 2, 1.0 / 3}});
  score(5);
  EXPECT_NEAR(cell(1, 8, 5), 1.0, 1e-15);  // isomers without isomer scoring join their ground state
  EXPECT_EQ(total(2), 0.0);
  EXPECT_NEAR(total(3), 1.0, 1e-15);
  score(4);
  EXPECT_NEAR(total(1), 1.0, 1e-15);
  EXPECT_NEAR(total(3), 2.0, 1e-15);
  TRACKR.ktrack = 3;  // inside the low-energy neutron transport
  score(5, 2.0);      // each entry adds 2 x 1/3 / 2
  EXPECT_NEAR(total(1), 1.0, 1e-15);
  EXPECT_NEAR(total(2), 1.0, 1e-15);
  EXPECT_NEAR(total(3), 3.0, 1e-15);
  EXPECT_EQ(SCOHLP.iscrng, 0);
  EXPECT_EQ(SCOHLP.jscrng, 0);
  EXPECT_EQ(RSNCCM.iprsdl, 3);
}

TEST_F(ResidualScoring, IsomerCells) {
  PAREVT.lismrs = true;
  rsncli(W(3, -21, 30, 15, 1), "cobalt");  // A max = 70: isomers 1 and 2 (60Co)
  rsncli(W(3, -21, 28, 11, 1), "small");   // A max = 62: the same two
  rsnset();
  ASSERT_EQ(USRSNC.nismrs[1], 2);
  USRSNC.nismrs[2] = 1;  // as if its matrix reached only the first
  nuclei({{60, 27, 0, 0.5}, {60, 27, 2, 0.25}});
  score(1);
  auto isomer = [&](int n, int k) {
    return BLNKCM.gmstor(USRSNC.kbursn[n] + USRSNC.izrhgh[n] * USRSNC.imrhgh[n] + k);
  };
  EXPECT_EQ(cell(1, 27, 60 - 54 + 5), 0.5);
  EXPECT_EQ(isomer(1, 2), 0.25);
  EXPECT_EQ(isomer(1, 1), 0.0);
  EXPECT_EQ(total(1), 0.75);
  EXPECT_EQ(total(2), 0.5);  // its isomer 2 has no cell
}

TEST_F(ResidualScoring, UserWeighting) {
  SCEXFL.lufden = true;
  define(3, 1, 2);
  rsnset();
  nuclei({{16, 8, 0, 0.5}, {12, 6, 0, 0.5}});
  user.factor = 3.0;
  user.drop_estimator = 2;
  score(1);
  EXPECT_EQ(total(1), 3.0);
  EXPECT_EQ(total(2), 0.0);
  EXPECT_EQ(user.contexts, (std::vector<int>{301, 0, 302, 0}));
  // After the selection, per nucleus: only that nucleus is dropped.
  SCEXFL.lufden = false;
  SCEXFL.lufdeo = true;
  user.drop_estimator = 0;
  user.drop_entry = 2;
  user.contexts.clear();
  score(1);
  EXPECT_EQ(total(1), 3.0 + 1.5);
  EXPECT_EQ(cell(1, 6, 5), 1.5);  // from the first scoring only
  EXPECT_EQ(user.contexts, (std::vector<int>{301, 1, 301, 2, 302, 1, 302, 2}));
}

}  // namespace
}  // namespace zqtest
