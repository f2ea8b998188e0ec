// Start-up: the start values and the prologue of the main driver.
#include <cmath>
#include <cstdio>

#include "input/zeroin.h"
#include "records/ctitle.h"
#include "records/dcdrbs.h"
#include "records/mathcm.h"
#include "records/part.h"
#include "runctl_helpers.h"

namespace zqtest {
namespace {

using namespace zqora;

TEST(StartUp, StartValuesAndBanner) {
  TempDir dir;
  ChildResult r = run_child(dir.path(), [] {
    zqoram_start_up(0);
    int bad = 0;
    // A failed check prints its name and is counted. The count becomes the exit status, so the
    // parent sees zero only if all passed, and it shows the printed names otherwise.
    auto check = [&](bool ok, const char* what) {
      if (!ok) {
        std::printf("%s\n", what);
        ++bad;
      }
    };
    check(ZQXMAT.medzqx(1, 1) == -1 && ZQXMAT.medzqx(20000, 2) == -1, "regions unassigned");
    check(DPDXCM.gaspfl[3] == 1.0 && DPDXCM.gaspfl[20] == 1.0 && DPDXCM.gaspfl[11] == 0.0 &&
              DPDXCM.gaspfl[2] == 0.0 && DPDXCM.gaspfl[26] == 0.0,
          "gases at 1 atm: the thin predefined elements");
    check(DPDXCM.rhorfl[710] == 1.0 && DPDXCM.kwdpdx[5] == -10000, "stopping-power defaults");
    check(LOWNEU.tmnmln[7] == -1.0 && LOWNEU.tmrtln[7] == 1.0, "neutron temperatures");
    check(ZQXMAT.dmgene[400] == 3.0e-8, "damage threshold");
    // The factorial of 25 is about 1.551e25, so the last entry is tested by a lower bound.
    check(MATHCM.fctnum[0] == 1.0 && MATHCM.fctnum[5] == 120.0 && MATHCM.fctnum[25] > 1.55e25, "factorials");
    check(CMTIME.tctffp[-6] == 1e30 && CMTIME.tctffp[64] == 1e30, "no time cut");
    check(RRCOUN.extext[1] == 1.0 && RRCOUN.extimp[64] == 1.0, "biasing factors");
    check(BLNTMP.nxxrgn == 1000, "region slots");
    // The stopping-power slots are not particle codes: slot 5 holds the logarithm of the mass of
    // code 10.
    check(std::fabs(PAPROP.am[1] - 0.93827) < 1e-4 && DPDXCM.almass[1] == std::log(PAPROP.am[1]) &&
              DPDXCM.almass[5] == std::log(PAPROP.am[10]),
          "masses of the stopping-power slots");
    check(GLOBAL.lzqora && GLOBAL.lflgeo && GLOBAL.lgbana && !GLOBAL.lgbias, "global switches");
    check(CTITLE.runtit.view() == std::string(80, ' '), "blank title");
    check(CTITLE.runtim.view().substr(0, 7) == " DATE: " && CTITLE.runtim.view().substr(15, 9) == ",  TIME: ",
          "run date");
    DCDRBS.ldcdrb[-6] = DCDRBS.ldcdrb[64] = true;  // as a second start-up would find them
    zeroin();
    check(!DCDRBS.ldcdrb[-6] && !DCDRBS.ldcdrb[64] && PART.idcflg[13] == 1, "decays unbiased, default option");
    return bad;
  });
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> l = lines_of(slurp(dir / "fort.11"));
  // This must hold before the first and last lines are accessed, since the file could be empty.
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], " " + std::string(72, '*'));
  EXPECT_EQ(l.back().substr(0, 8), "  DATE: ");
  for (const std::string& x : l) EXPECT_EQ(x.find("ZQORA"), std::string::npos) << x;
}

}  // namespace
}  // namespace zqtest
