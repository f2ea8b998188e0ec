// The neutrino generators' start-up and the tables reader: the set-up line
// and the defaults, the grid rounding, the first and last points in use,
// the allowed and the fatal ends of the file, the zero threshold, the
// option checks, a second read, and a missing file.
#include <cmath>

#include "events/events.h"
#include "nu_tables_fixture.h"
#include "records/nuncom.h"

namespace zqtest {
namespace {

using namespace zqora;

TEST_F(NuTablesTest, StartUpLineDefaultsAndTheFileHeader) {
  NUNCOM = Nuncom{};
  NUNCOM.nq2mal = 7;
  TableFile{}.write(inst / "nunstab.data");
  nuevin(1);
  const std::string out = cap.out();
  EXPECT_NE(out.find("\n\n ****  Neutrino generators initialized  F  T  T ****\n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n\n *** Neutrino xsec file header: TEST TABLES WRITTEN BY THE NEUTR ***\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" *** Neutrino xsec file generated on: 2026-01-01 test                  ***\n"),
            std::string::npos);
  EXPECT_TRUE(NUXSNC.lfrsds);
  const Nuncom& nu = NUNCOM;
  EXPECT_EQ(nu.ipdfid, 4);
  EXPECT_EQ(nu.isimid, 1);
  EXPECT_EQ(nu.iq2sam, 2);
  EXPECT_EQ(nu.iq2exp, 2);
  EXPECT_EQ(nu.ificlc, 1);
  EXPECT_EQ(nu.nq2mal, 0);
  EXPECT_EQ(nu.qselma, -1.0);
  EXPECT_EQ(NIKNCM.iwrsds, 2);
  EXPECT_EQ(NURSCM.fsmnrs, 1.3);
  EXPECT_GT(NURSCM.smxnrs(1, 1, 2), 0.0);
  EXPECT_EQ(cap.err(), "");
  // With icx 0 nothing is read.
  NUXSNC = Nuxsnc{};
  nuevin(0);
  EXPECT_FALSE(NUXSNC.lfrsds);
}

TEST_F(NuTablesTest, GridRoundedToFiveDecimalsAndValuesAsLogarithms) {
  TableFile t;
  t.grid = " 0.123456789, 0.0500004";
  t.value = [](int ch, int it, int j, int ie) { return ie == 3 ? (j == 0 ? 5e-16 : 6e-16) : 0.1 * (ch + 1) * it * (j + 1); };
  ASSERT_EQ(read(t), 0);
  const Nuxsnc& x = NUXSNC;
  EXPECT_DOUBLE_EQ(x.a0rscc(1, 1), 0.12346);
  EXPECT_DOUBLE_EQ(x.dadsnc(2, 2), 0.05);
  EXPECT_DOUBLE_EQ(x.e0chcc(2, 6), std::pow(10.0, 0.12346));
  // Column order CC nu_e, nu_mu, nu_tau, CC anti: projectile 3 is column 1.
  EXPECT_DOUBLE_EQ(x.xsdscc(10, 2, 3), std::log10(0.1 * 2 * 2 * 2));
  EXPECT_DOUBLE_EQ(x.xschnc(10, 1, 2), std::log10(0.1 * 3 * 1 * 8));
  EXPECT_DOUBLE_EQ(x.xsrscc(3, 1, 1), -30.0);  // exactly 5e-16
  EXPECT_DOUBLE_EQ(x.xsrscc(3, 1, 3), std::log10(6e-16));
  EXPECT_EQ(x.nerscc(1, 1), 160);
  EXPECT_EQ(x.merscc(1, 1), 0);
}

TEST_F(NuTablesTest, FirstNonZeroPointPerColumn) {
  TableFile t;
  t.value = [](int ch, int it, int j, int ie) {
    if (ch == 1 && it == 2 && j == 1) return ie >= 7 ? 1.0 : 0.0;  // DIS CC nu_mu on neutrons
    if (ch == 2 && j == 7) return 0.0;                             // charm NC anti-nu: zero everywhere
    return 1.0;
  };
  ASSERT_EQ(read(t), 0);
  EXPECT_EQ(NUXSNC.medscc(2, 3), 7);
  EXPECT_EQ(NUXSNC.medscc(1, 3), 0);
  EXPECT_EQ(NUXSNC.mechnc(1, 2), 160);
  EXPECT_EQ(NUXSNC.mechnc(2, 2), 160);
  EXPECT_EQ(NUXSNC.mechnc(1, 1), 0);
}

TEST_F(NuTablesTest, FileEndingAfterTheResonanceRecordsOfAPoint) {
  TableFile t;
  t.points = 100;
  t.end_after_res = 100;
  t.value = [](int, int, int, int ie) { return ie == 100 ? 2.0 : 1.0; };
  ASSERT_EQ(read(t), 0);
  const Nuxsnc& x = NUXSNC;
  for (int it = 1; it <= 2; ++it) {
    EXPECT_EQ(x.nerscc(it, 4), 99);
    EXPECT_EQ(x.nersnc(it, 1), 99);
    EXPECT_EQ(x.nedscc(it, 6), 99);
    EXPECT_EQ(x.nechnc(it, 2), 99);
  }
  EXPECT_EQ(x.xsrscc(99, 1, 1), 0.0);  // log10(1)
  // The table is used as far as it goes, and the log says where it ended.
  EXPECT_EQ(cap.err(),
            " *** nunstab.data ends after 100 of its 161 energy points: the neutrino cross sections stop there ***\n");
}

TEST_F(NuTablesTest, EndsOutsideTheDeepInelasticRecordsAndBadValuesEndTheRun) {
  struct Case {
    int points;
    const char* replace_from;  // a text of the file replaced by ...
    const char* replace_to;
  };
  const Case cases[] = {
      {100, nullptr, nullptr},       // ends after a complete point
      {161, " 1.4 2.0 1.0 2", " 1.4 2.0 x 2"},  // unreadable value
  };
  for (const Case& c : cases) {
    NUXSNC = Nuxsnc{};
    TableFile t;
    t.points = c.points;
    t.write(inst / "nunstab.data");
    if (c.replace_from != nullptr) {
      std::string s = slurp(inst / "nunstab.data");
      s.replace(s.find(c.replace_from), std::string(c.replace_from).size(), c.replace_to);
      std::ofstream(inst / "nunstab.data") << s;
    }
    int iierr = 0;
    expect_abort([&] { nucsrd(true, iierr); }, "NUCSRD", "NUNSTAB.DATA NOT READABLE");
  }
  // A file cut inside the charm records of a point.
  NUXSNC = Nuxsnc{};
  TableFile{}.write(inst / "nunstab.data");
  std::string s = slurp(inst / "nunstab.data");
  s.resize(s.rfind("* i\n") + 4);
  std::ofstream(inst / "nunstab.data") << s;
  int iierr = 0;
  expect_abort([&] { nucsrd(true, iierr); }, "NUCSRD", "NUNSTAB.DATA NOT READABLE");
}

TEST_F(NuTablesTest, OptionMismatchesAreReportedAndTheTablesUsed) {
  TableFile t;
  t.dis_options = " 4 2 1 0 2";
  t.transition = " 1.4 2.5 1.0 2";
  ASSERT_EQ(read(t, false), 2);
  const std::string expected =
      "  !!!!NUCSRD :  Parameter mismatch\n 4 2 1 0 2\n 4 2 0 0 2\n"
      "  !!!!NUCSRD :  Parameter mismatch\n   1.400    0.2500E+01    0.1000E+01      2\n"
      "   1.400    0.2000E+01    0.1000E+01      2\n";
  EXPECT_EQ(cap.err(), expected);
  EXPECT_NE(cap.out().find(expected), std::string::npos);
  EXPECT_TRUE(NUXSNC.lfrsds);
  EXPECT_EQ(NUXSNC.nedscc(1, 1), 160);
  // The same file with the checks skipped, or read a second time: nothing said.
  NUXSNC = Nuxsnc{};
  EXPECT_EQ(read(t, true), 0);
  std::filesystem::remove(inst / "nunstab.data");
  int iierr = -1;
  nucsrd(false, iierr);
  EXPECT_EQ(iierr, 0);
  EXPECT_EQ(NUXSNC.nedscc(1, 1), 160);
}

TEST_F(NuTablesTest, MissingFileLeavesInertTablesAndIsTriedAgain) {
  // The outside generator's file is never opened without that generator.
  std::ofstream(inst / "nuxstab.data") << "not a table\n";
  int iierr = -1;
  nucsrd(false, iierr);
  EXPECT_EQ(iierr, 1);
  EXPECT_EQ(cap.err(), " !!! error in opening nunstab.data\n");
  EXPECT_NE(cap.out().find(" !!! error in opening nunstab.data\n"), std::string::npos);
  EXPECT_FALSE(NUXSNC.lfrsds);
  EXPECT_EQ(NUXSNC.e0rscc(1, 1), 1e10);
  EXPECT_EQ(NUXSNC.mechnc(2, 2), 1000000000);
  EXPECT_EQ(dsrsin(3, 1, 3, true, 1e5), 0.0);
  TableFile{}.write(inst / "nunstab.data");
  nucsrd(false, iierr);
  EXPECT_EQ(iierr, 0);
  EXPECT_TRUE(NUXSNC.lfrsds);
}

TEST_F(NuTablesTest, NoGeneratorAtAllIsSaidOnBothUnits) {
  NIKNCM.lnunok = false;
  int iierr = -1;
  nucsrd(false, iierr);
  const std::string lines = " no neutrino model available\n use NUNDIS cx \n";
  EXPECT_EQ(cap.err(), lines + " !!! error in opening nunstab.data\n");
  EXPECT_NE(cap.out().find(lines), std::string::npos);
}

// The outside generator's layout: eight skipped records, the grid, two
// more; per point deep-inelastic, resonance and charm with the neutral
// current after each group of three flavours.
TEST_F(NuTablesTest, OutsideGeneratorLayout) {
  NIKNCM.lnuxok = true;
  std::ofstream f(inst / "nuxstab.data");
  for (int i = 0; i < 8; ++i) f << "* header " << i << "\n";
  f << " -1.0 0.04\n* a\n* b\n";
  for (int ie = 0; ie <= 160; ++ie) {
    for (int ch : {3, 2, 4}) {
      for (int it = 1; it <= 2; ++it) {
        f << (it == 1 && ch == 3 ? " 1.0 1" : " 1");
        for (int j = 1; j <= 8; ++j) f << " " << ch * 100 + it * 10 + j;
        f << "\n";
      }
      f << "* skipped\n";
    }
    if (ie == 49) break;  // ends before the deep-inelastic records of point 50
  }
  f.close();
  int iierr = -1;
  nucsrd(false, iierr);
  EXPECT_EQ(iierr, 0);
  const Nuxsnc& x = NUXSNC;
  EXPECT_DOUBLE_EQ(x.xsdscc(0, 1, 3), std::log10(312.0));  // nu_mu: second value
  EXPECT_DOUBLE_EQ(x.xsdsnc(0, 1, 1), std::log10(314.0));  // NC nu: fourth value
  EXPECT_DOUBLE_EQ(x.xsrscc(5, 2, 2), std::log10(225.0));  // anti-nu_e: fifth value
  EXPECT_DOUBLE_EQ(x.xschnc(7, 2, 2), std::log10(428.0));  // NC anti-nu: eighth value
  EXPECT_EQ(x.nedscc(1, 1), 49);
  EXPECT_EQ(cap.out().find("Neutrino xsec file header"), std::string::npos);
}

}  // namespace
}  // namespace zqtest
