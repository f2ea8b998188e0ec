// Reaction thresholds of the nuclides and the de-excitation set-up: its
// summary, its checks and the options it settles.
#include <cmath>
#include <sstream>
#include <string>

#include "nuclear/structure.h"
#include "nuclear_fixture.h"
#include "records/frbkcm.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/parevt.h"
#include "support/child.h"

namespace zqora {
namespace {

double threshold_mev(int k, int a, int z) { return 1000 * ISOTOP.thrnci(k, a, z - ISOTOP.inwaps[a] + 1); }
int channel(int k, int a, int z) { return ISOTOP.ithnci(k, a, z - ISOTOP.inwaps[a] + 1); }

TEST_F(NuclearData, ReactionThresholds) {
  // Photon thresholds: the neutron separation energy of 208Pb, the alpha
  // separation of 56Fe (above its lowered barrier); 12C is treated.
  EXPECT_NEAR(threshold_mev(0, 208, 82), 7.37, 0.05);
  EXPECT_EQ(channel(0, 208, 82), 1);
  EXPECT_NEAR(threshold_mev(0, 56, 26), 7.61, 0.05);
  EXPECT_EQ(channel(0, 56, 26), 6);
  EXPECT_NEAR(threshold_mev(0, 12, 6), 7.37, 0.05);
  EXPECT_EQ(channel(0, 12, 6), 6);
  // Neutrons on 12C first excite its 4.44 MeV level (with the recoil).
  EXPECT_NEAR(threshold_mev(1, 12, 6), 4.4391 * 13 / 12, 0.01);
  EXPECT_EQ(channel(1, 12, 6), 0);

  struct Case {
    const char* what;
    int a, z;
    int max_code;  // highest channel code that may give a threshold
  };
  const Case cases[] = {
      {"deuteron: p and n only", 2, 1, 2}, {"triton", 3, 1, 2}, {"helium-4 adds deuterons", 4, 2, 3},
      {"lithium-6 adds t and 3He", 6, 3, 5}, {"beryllium-9 adds alphas", 9, 4, 6},
  };
  for (const Case& c : cases) {
    for (int k = 0; k <= 2; ++k) {
      EXPECT_LE(channel(k, c.a, c.z), c.max_code) << c.what << " k=" << k;
      EXPECT_GE(channel(k, c.a, c.z), k == 0 ? 1 : 0) << c.what << " k=" << k;
      EXPECT_LT(threshold_mev(k, c.a, c.z), 1e30) << c.what;
    }
  }
  // Light nuclei with fewer than two levels start the nucleon channels at
  // a level of 0.1 GeV: 3H has none, so its neutron threshold is lower.
  EXPECT_LT(threshold_mev(1, 3, 1), 100.0);

  // Every treated nuclide has a photon threshold; a slot without a mass,
  // the free nucleons and Z > 100 are not treated.
  const Isotop& t = ISOTOP;
  int treated = 0;
  for (int a = 1; a <= MXNUCA; ++a)
    for (int s = 1; s <= MXNUCZ; ++s) {
      const int z = t.inwaps[a] + s - 1;
      const bool mass = std::fabs(t.waps(a, s)) >= 5e-16 || (a == 12 && z == 6);
      const bool expect = mass && a >= 2 && z <= 100;
      if (!expect) {
        EXPECT_EQ(t.thrnci(0, a, s), -1e30) << a << " " << z;
        EXPECT_EQ(t.ithnci(2, a, s), -1) << a << " " << z;
        continue;
      }
      ++treated;
      EXPECT_LT(t.thrnci(0, a, s), 1e30) << a << " " << z;
      if (z == 100) {
        EXPECT_NE(t.ithnci(2, a, s), 1) << a;
      }
    }
  EXPECT_GT(treated, 2000);
}

// Protons on natural odd nuclei first excite the published first excited
// level (MeV), with the recoil: E1 (1 + m_p / M) to 0.2 %. The level comes
// from the level block (63Cu, 65Cu, 31P, 45Sc), from a row of the built-in
// lowest-level table whose first level is the block's (109Ag), or from a
// measured row (27Al, 23Na, 56Fe); without a first level the channel was
// open from 0 MeV.
TEST_F(NuclearData, InelasticThresholdsOfOddNucleiAtTheirFirstLevel) {
  struct Case {
    int a, z;
    double e1;
  } cases[] = {{63, 29, 0.670}, {65, 29, 0.771}, {31, 15, 1.266}, {45, 21, 0.0124}, {109, 47, 0.0880},
               {27, 13, 0.844}, {23, 11, 0.440}, {56, 26, 0.847}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(channel(2, c.a, c.z), 0);
    EXPECT_NEAR(threshold_mev(2, c.a, c.z), c.e1 * (1 + 1.0 / c.a), 2e-3 * c.e1);
    double e1 = 0, e2 = 0, con = 0;
    eexlvl(c.a, c.z, e1, e2, con);
    EXPECT_NEAR(e1 * 1000, c.e1, 1e-3 * c.e1);
  }
}

// The value written after a summary label.
double summary_value(const std::string& out, const std::string& label) {
  const auto at = out.find(label);
  if (at == std::string::npos) return -1e30;
  std::istringstream in(out.substr(at + label.size()));
  double v = 0;
  in >> v;
  return v;
}

TEST(DeexcitationSetup, SummaryOfARun) {
  zqtest::TempDir dir;
  const std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp");
  const auto r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_NE(out.find(" **** Maximum Fermi momentum"), std::string::npos) << out.substr(0, 2000);
  // The summary comes after the nuclear-data lines, after two empty lines.
  const auto pf = out.find("  **** Maximum Fermi momentum  :");
  EXPECT_LT(out.find("Original Gilbert/Cameron pairing energy used"), pf);
  EXPECT_EQ(out.substr(pf - 3, 3), "\n\n\n");
  EXPECT_NE(out.find("  **** Maximum Fermi momentum  :   0.2683713 GeV/c ****\n\n"), std::string::npos);
  EXPECT_NEAR(summary_value(out, "Maximum Fermi momentum  :"),
              std::cbrt(9 * M_PI / 8) * 0.197327053 / 1.12, 1e-7);
  EXPECT_NE(out.find("  **** Average binding energy  :   0.007680063 GeV   ****\n"), std::string::npos);
  EXPECT_EQ(out.find(" *** Inconsistent"), std::string::npos);
  // The reference nuclei in table order, six lines each.
  std::size_t at = pf;
  for (const char* nucleus : {"11-B  ", "12-C  ", "16-O  ", "56-Fe ", "107-Ag", "208-Pb", "238-U "})
    for (const char* prefix : {"Excess  mass  for ", "Cameron E. m. for ", "Cam.El. E. m. for ",
                               "My.&Sw. E. m. for ", "Atomic  mass  for ", "Nuclear mass  for "}) {
      const auto next = out.find(std::string(" **** ") + prefix + nucleus + ": ", at);
      ASSERT_NE(next, std::string::npos) << prefix << nucleus;
      at = next;
    }
  EXPECT_NE(out.find(" **** Nuclear mass  for 12-C  :   11.17487 GeV   ****"), std::string::npos);
  // Binding energy per nucleon and the formula excesses from the printout.
  auto per_nucleon = [&](const char* label, int a, int z) {
    const double ex = summary_value(out, std::string("Excess  mass  for ") + label + ": ") * 1000;
    return (z * 7.28898906 + (a - z) * 8.07131 - ex) / a;
  };
  EXPECT_NEAR(per_nucleon("56-Fe ", 56, 26), 8.790, 0.01);
  EXPECT_NEAR(per_nucleon("208-Pb", 208, 82), 7.867, 0.01);
  for (const char* label : {"56-Fe ", "208-Pb"}) {
    const double ex = summary_value(out, std::string("Excess  mass  for ") + label + ": ");
    EXPECT_NEAR(summary_value(out, std::string("Cameron E. m. for ") + label + ": "), ex, 0.005) << label;
    EXPECT_NEAR(summary_value(out, std::string("My.&Sw. E. m. for ") + label + ": "), ex, 0.005) << label;
  }
  // Evaporation is on by default.
  const auto ev = out.find("  **** Evaporation from residual nucleus activated **** \n");
  EXPECT_GT(ev, at);
  EXPECT_NE(out.find("  **** Evaporated \"heavies\" transport    activated **** \n"), std::string::npos);
}

TEST_F(NuclearData, OptionsWithoutEvaporationAndWithBreakUp) {
  const Parevt pe = PAREVT;
  static Frbkcm fb;  // static: the record holds megabytes of channel tables
  fb = FRBKCM;
  const Evaflg ef = EVAFLG;
  const Nucflg nf = NUCFLG;
  // Evaporation off: the summary ends after the reference nuclei and the
  // dependent options are cleared.
  PAREVT.levprt = false;
  FRBKCM.lfrmbk = true;
  const std::size_t before = cap.out().size();
  NUCFLG.lpreeq = false;
  NCSFTA.nextis = 7;
  incini();
  std::string out = cap.out().substr(before);
  EXPECT_EQ(out.find("activated"), std::string::npos);
  const auto last = out.rfind("\n  **** Nuclear mass  for 238-U : ");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(out.find('\n', last + 1), out.size() - 2) << out.substr(last);
  EXPECT_FALSE(PAREVT.ldeexg || PAREVT.lheavy || FRBKCM.lfrmbk);
  EXPECT_EQ(EVAFLG.ievfss, 0);
  EXPECT_EQ(NCSFTA.nextis, 7);
  EXPECT_EQ(PAREVT.latmss, !FRBKCM.lncmss);
  // Evaporation and break-up on: the break-up line, then its tables in
  // the set-up's convention; the pre-equilibrium index is cleared.
  PAREVT = pe;
  FRBKCM.lfrmbk = true;
  FRBKCM.lncmss = true;
  NUCFLG.lpreeq = true;
  NCSFTA.kasftb[2480] = 5;
  const std::size_t mid = cap.out().size();
  incini();
  out = cap.out().substr(mid);
  EXPECT_NE(out.find("  **** Fermi Break Up        requested & activated **** \n"), std::string::npos);
  EXPECT_EQ(NCSFTA.nextis, 0);
  EXPECT_EQ(NCSFTA.kasftb[2480], -1);
  EXPECT_FALSE(PAREVT.latmss);
  PAREVT = pe;
  FRBKCM = fb;
  EVAFLG = ef;
  NUCFLG = nf;
}

}  // namespace
}  // namespace zqora
