// The test driver zqincoll: the in-medium cross sections on the tables of a
// real nucleus (carbon unless said), against published free values and the
// limits of the resonance model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/nucmod_driver.h"

namespace zqtest {
namespace {

ChildResult incoll(const TempDir& dir, const std::string& args) { return run_tool(ZQORA_ZQINCOLL, dir, args); }

std::map<std::string, double> values(const TempDir& dir, const std::string& args) {
  const ChildResult r = incoll(dir, args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
  return values_of(r.out);
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (const std::string& l : lines_of(text)) n += l.find(what) != std::string::npos;
  return n;
}

TEST(IncollDriver, PiPlusProtonResonancePeak) {
  TempDir dir;
  auto v = values(dir, "pin --code 13 --targ 1 --rho 0,0 --ekin 0.19 --scan 0.05,0.60,0.002");
  // The spin-3/2 limit at W = M is 189.6 mb; the wavelength moves the peak
  // below T = 0.19 GeV, where pi+ p measures about 200-210 mb.
  EXPECT_NEAR(v.at("fpirbw_peak_ekin_GeV"), 0.174, 0.006);
  EXPECT_NEAR(v.at("fpirbw_peak_mb"), 199.0, 4.0);
  EXPECT_NEAR(v.at("fpirbw_peak_ekin_GeV"), 0.19, 0.02);
  EXPECT_NEAR(v.at("fpirbw_peak_mb") / 205.0, 1.0, 0.1);
  EXPECT_NEAR(v.at("total_mb"), v.at("free_total_mb"), 1e-12 * v.at("free_total_mb"));
  EXPECT_GT(v.at("peak_ekin_GeV"), 0.16);
  EXPECT_LT(v.at("peak_ekin_GeV"), 0.22);
}

TEST(IncollDriver, PionInTheMediumAbsorbs) {
  TempDir dir;
  auto m = values(dir, "pin --code 13 --targ 1 --rho 0.085,0.085 --ekin 0.19");
  auto f = values(dir, "pin --code 13 --targ 1 --rho 0,0 --ekin 0.19");
  EXPECT_GT(m.at("abs_mb"), 0.0);
  EXPECT_LT(m.at("elastic_mb"), f.at("elastic_mb"));
  EXPECT_EQ(f.at("abs_mb"), 0.0);
  auto x = values(dir, "xs --code 13 --ekin 0.19");
  EXPECT_NEAR(x.at("sgabsr8"), 1.0, 1e-12);
  EXPECT_GT(x.at("sigmpa_mb"), 0.0);
}

TEST(IncollDriver, NucleonNucleonElastic) {
  TempDir dir;
  // n p at 100 MeV about 73 mb, p p at 150 MeV about 24 mb.
  EXPECT_NEAR(values(dir, "nn --proj 8 --targ 1 --ekin 0.1").at("sigma_mb") / 73.0, 1.0, 0.05);
  EXPECT_NEAR(values(dir, "nn --proj 1 --targ 1 --ekin 0.15").at("sigma_mb") / 24.0, 1.0, 0.1);
  const double pp = values(dir, "nn --proj 1 --targ 1 --ekin 0.01").at("sigma_mb");
  const double pn = values(dir, "nn --proj 1 --targ 8 --ekin 0.01").at("sigma_mb");
  EXPECT_NEAR(pp, pn / 3.0, 1e-12 * pn);
}

TEST(IncollDriver, PionProductionThreshold) {
  TempDir dir;
  auto below = values(dir, "xs --code 1 --ekin 0.28");
  EXPECT_EQ(below.at("sigmpi_mb"), 0.0);
  EXPECT_EQ(below.at("sigmni_mb"), 0.0);
  auto above = values(dir, "xs --code 1 --ekin 0.40");
  EXPECT_GT(above.at("sigmpi_mb"), 0.0);
  EXPECT_GT(above.at("sigmni_mb"), 0.0);
  // Fermi mode in the centre of carbon: the window spans the threshold.
  auto f = values(dir, "xs --code 1 --ekin 0.2 --fermi");
  EXPECT_LT(f.at("ekemin_GeV"), 0.2);
  EXPECT_GT(f.at("ekemax_GeV"), 0.2);
  EXPECT_GT(f.at("fexnuc1"), 1.0);
}

TEST(IncollDriver, RefusedAndSilentCodes) {
  TempDir dir;
  const ChildResult d = incoll(dir, "xs --code -3 --ekin 0.3");
  EXPECT_EQ(d.status, 1);
  EXPECT_NE(d.err.find("STOP"), std::string::npos) << d.err;
  for (const char* unit : {"fort.11", "fort.15"}) {
    const std::string text = file_text(dir.path() / unit);
    EXPECT_NE(text.find("SIGFER"), std::string::npos) << unit;
    EXPECT_NE(text.find("SIGFER-DEUTERON"), std::string::npos) << unit;
  }
  for (const char* code : {"50", "64"}) {
    for (const auto& [name, value] : values(dir, std::string("xs --code ") + code + " --ekin 0.3")) {
      if (name.starts_with("sig")) {
        EXPECT_EQ(value, 0.0) << code << " " << name;
      }
    }
  }
}

TEST(IncollDriver, KaonWarningsStopAtTwenty) {
  TempDir dir;
  // A K+ of 1.6 GeV/c.
  const double m = 0.493677, t = std::sqrt(1.6 * 1.6 + m * m) - m;
  values(dir, "xs --code 15 --calls 25 --ekin " + std::to_string(t));
  EXPECT_EQ(count(file_text(dir.path() / "fort.15"), " *** Kaon: P_min > 1.5 GeV/c: "), 20);
  EXPECT_EQ(count(file_text(dir.path() / "fort.11"), " *** Kaon: P_min > 1.5 GeV/c: "), 20);
}

TEST(IncollDriver, FreeProtonAndSettings) {
  TempDir dir;
  auto p = values(dir, "--A 1 xs --code 1 --ekin 0.1 --fermi");
  auto c = values(dir, "xs --code 1 --ekin 0.1 --fermi");
  EXPECT_NEAR(p.at("ekemin_GeV"), p.at("ekemax_GeV"), 1e-12);  // no Fermi motion
  EXPECT_LT(c.at("ekemin_GeV"), c.at("ekemax_GeV"));
  // Without the unresolved-window factor the majorant factors are the bare ones.
  auto u = values(dir, "--set lunrnf=0 xs --code 1 --ekin 0.1 --fermi");
  EXPECT_NEAR(c.at("fexnuc1") / u.at("fexnuc1"), 1 + 0.4 / 2.0, 1e-12);
  // Equal arguments, equal lines.
  EXPECT_EQ(incoll(dir, "--seed 3 xs --code 14 --ekin 0.3 --radius 2").out,
            incoll(dir, "--seed 3 xs --code 14 --ekin 0.3 --radius 2").out);
}

TEST(IncollDriver, BadArgumentsGiveTheUsage) {
  TempDir dir;
  for (const char* args : {"", "xs", "xs --code 1", "sigma --code 1 --ekin 1", "xs --code 1 --ekin 1 --bad 2",
                           "pin --code 1 --targ 1 --ekin 0.2", "nn --proj 13 --targ 1 --ekin 0.1",
                           "--set nosuch=1 xs --code 1 --ekin 0.1", "--set lunrnf=2 xs --code 1 --ekin 0.1",
                           "--A 1 --Z 2 xs --code 1 --ekin 0.1"}) {
    const ChildResult r = incoll(dir, args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err.find("usage: zqincoll"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace zqtest
