// Run set-up order and announcements, generator selection, and the
// per-region SCORE accumulators and table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "records/genflg.h"
#include "records/global.h"
#include "records/paprop.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "run/run.h"
#include "support/capture.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

TEST(RunSetup, AnalogueAndBiasedAnnouncements) {
  struct Case {
    bool lgbare, lgbana, lgbias;
    const char* box;
    bool ana_after;
  } cases[] = {
      {true, true, false, " FULLY ANALOGUE RUN ", true},
      {true, false, false, " ANALOGUE FLAG FORCED BY ", true},  // forced by the user
      {false, false, true, " FULLY BIASED   RUN ", false},
      {false, true, false, " FULLY ANALOGUE RUN ", true},
  };
  load_nuclear_data();
  for (const Case& c : cases) {
    zqtest::Capture cap;
    GLOBAL = Global{};
    GLOBAL.lgbana = c.lgbana;
    GLOBAL.lgbias = c.lgbias;
    ZQXMAT.nregcg = 5;
    for (int r = 1; r <= ZQXMAT.nregs; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = 2;  // all vacuum
    zqinit(c.lgbare);
    EXPECT_NE(cap.out().find(c.box), std::string::npos) << c.box;
    EXPECT_EQ(GLOBAL.lgbana, c.ana_after) << c.box;
    EXPECT_EQ(ZQXMAT.nregs, 5);
  }
  zqtest::Capture cap;
  GLOBAL = Global{};
  GLOBAL.lgbana = false;
  zqinit(false);
  EXPECT_EQ(cap.out().find("!!!!!!!!!!"), std::string::npos);  // neither: no box
  EXPECT_FALSE(ZQGSCO.lfluxs);  // no fluence estimators
}

TEST(RunSetup, GeneratorSelection) {
  zqtest::Capture cap;
  GENFLG = Genflg{};
  GENFLG.levpgn = false;
  GENFLG.laltgn = false;
  zqtest::expect_abort([] { evxini({}, ""); }, "EVXINI", "UNKNOWN GENERATOR");
  GENFLG.laltgn = true;
  EXPECT_THROW(evxini({}, ""), RunStopped);
  EXPECT_NE(cap.out().find("No such EventU(ser) particle interaction model."), std::string::npos);
  GENFLG = Genflg{};
}

class Score : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override {
    PAPROP = Paprop{};
    TRACKR = Trackr{};
    SUMCOU = Sumcou{};
    ZQXMAT.nregs = 2;
    reset_score_accumulators();
    PAPROP.ichrge[8] = 0;
    PAPROP.ichrge[1] = 1;
  }
  // The values of region r in the printed table.
  std::vector<double> row(int r) {
    const std::string o = cap.out();
    std::vector<double> v;
    char key[32];
    std::snprintf(key, sizeof key, "\n %6d ", r);
    std::size_t p = o.find(key);
    if (p == std::string::npos) return v;
    // Past the region number and its name (columns 1 to 17).
    std::istringstream in(o.substr(p + 1 + 17, o.find('\n', p + 1) - p - 1 - 17));
    std::string tok;
    for (double x; in >> tok;) {
      for (char& ch : tok)
        if (ch == 'D') ch = 'E';
      x = std::stod(tok);
      v.push_back(x);
    }
    return v;
  }
};

TEST_F(Score, ColumnsSelectTheirContributions) {
  PAPROP.iscore = {{208, 211, 229, 222}};  // ENERGY, EM-ENRGY, UNB-ENER, NEU-BALA
  SUMCOU.weipri = 4.0;
  TRACKR.wscrng = 2.0;
  TRACKR.wninou = 3.0;
  gensco(208, 1.0, true, 1, 0, 1);  // a hadronic deposit
  gensco(211, 2.0, true, 1, 0, 1);  // an electromagnetic deposit
  gensco(8, 1.0, false, 2, 1, 2);   // a neutron star: NEU-BALA adds wninou
  genout();
  const std::vector<double> r1 = row(1), r2 = row(2);
  ASSERT_EQ(r1.size(), 5u);  // volume and four columns
  EXPECT_DOUBLE_EQ(r1[1], 3.0 / 4.0);  // per unit weight and cm3 (volume 1)
  EXPECT_DOUBLE_EQ(r1[2], 2.0 / 4.0);
  EXPECT_DOUBLE_EQ(r1[3], 1.5);        // (1 + 2) / wscrng, not per weight
  EXPECT_DOUBLE_EQ(r2[4], 3.0 / 4.0);
  EXPECT_NE(cap.out().find("Total (integrated over volume):"), std::string::npos);
}

TEST_F(Score, UnbiasedElectromagneticColumnTakesOnlyShowerDeposits) {
  PAPROP.iscore = {{230, 201, 0, 0}};  // UNB-EMEN, ALL-PART
  SUMCOU.weipri = 4.0;
  TRACKR.wscrng = 2.0;
  gensco(208, 1.0, true, 1, 0, 1);  // a hadronic deposit: not in UNB-EMEN
  gensco(211, 3.0, true, 1, 0, 1);  // an electromagnetic deposit, over wscrng
  gensco(231, 5.0, true, 1, 0, 1);  // a momentum deposit: in no column
  genout();
  const std::vector<double> r1 = row(1);
  ASSERT_EQ(r1.size(), 5u);
  EXPECT_DOUBLE_EQ(r1[1], 1.5);  // not per weight
  EXPECT_EQ(r1[2], 0.0);         // deposits are no stars
}

TEST_F(Score, StarsOfFamilies) {
  PAPROP.iscore = {{224, 223, 219, 201}};  // KAONS0, HAD-NEUT, FISSIONS, ALL-PART
  PAPROP.lhadro[8] = true;
  SUMCOU.weipri = 1.0;
  gensco(8, 1.0, false, 1, 1, 1);  // a neutron star: KAONS0 and HAD-NEUT alike
  TRACKR.ktrack = 1;               // inside a radioactive decay: only fission-type columns
  TRACKR.lfsssc = true;
  gensco(8, 1.0, false, 1, 1, 1);
  genout();
  const std::vector<double> r1 = row(1);
  ASSERT_EQ(r1.size(), 5u);
  EXPECT_EQ(r1[1], 1.0);
  EXPECT_EQ(r1[2], 1.0);
  EXPECT_EQ(r1[3], 1.0);
  EXPECT_EQ(r1[4], 1.0);
}

}  // namespace
