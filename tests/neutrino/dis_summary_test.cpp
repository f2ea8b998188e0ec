// The run summary of the deep-inelastic generator on unit 77: the rows of
// the set's limits, the settings chosen from their tables (nothing written
// for a value outside them, "What?" for an unknown nucleon) and the line of
// the partons the lepton may strike.
#include "nu_fixture.h"
#include "runtime/units.h"

namespace zqtest {
namespace {

using namespace zqora;

class SummaryTest : public NuTest {
 protected:
  std::string summary(int nunevt) {
    unit_open(77, (cap.dir.path() / "u77").string(), OpenSpec{});
    nunsum(nunevt);
    flush_all_units();
    return slurp(cap.dir.path() / "u77");
  }
};

bool has(const std::string& text, const std::string& line) {
  return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0;
}

TEST_F(SummaryTest, RowsSettingsAndPartons) {
  Nuncom& nu = NUNCOM;
  nu = Nuncom{};
  nu.pxbmin = 1e-9, nu.xbjmin = 2.5e-3, nu.nxbmil = 7;
  nu.isimid = 1, nu.ipdfid = 4, nu.icncid = 1, nu.iq2sam = 2, nu.inucid = 8, nu.nevtmx = 3;
  nu.mfiprt[2] = nu.mfiprt[4] = nu.mfiprt[17] = nu.mfiprt[7] = 1;
  NIKNCM.ipnikn = 27;
  const std::string s = summary(3);
  for (const char* line :
       {" --> In NUNSUM", "PARAMETER |   DEFAULT   |   ACTUAL   |EXCEEDED # TIMES",
        " PXBMIN   |  0.100E-08  | 0.250E-02  |   7", "  Type of simulation: 1 = random x, random Q2",
        "  Incident lepton type:  mu-nu", "  PDF-set:               4 = GRV98-PA-LO",
        "  Interaction type:      CC", "  Sampled nucleon type:  n", "             SIMULATION SUMMARY",
        "   d     ub          cb gl    ", "  Number of simulated events:            3"}) {
    EXPECT_TRUE(has(s, line)) << line << "\n" << s;
  }
  EXPECT_EQ(s.find("What?"), std::string::npos);
}

TEST_F(SummaryTest, ValuesOutsideTheTablesWriteNothing) {
  Nuncom& nu = NUNCOM;
  nu = Nuncom{};
  nu.isimid = 82, nu.ipdfid = 7, nu.icncid = 3, nu.iq2sam = 5, nu.inucid = 3;
  nu.lyimal = true, nu.yinela = 0.5;
  NIKNCM.ipnikn = 1;
  const std::string s = summary(1);
  for (const char* absent : {"Type of simulation", "Incident lepton type", "PDF-set:", "Interaction type",
                             "Q2 sampled", "following partons"}) {
    EXPECT_EQ(s.find(absent), std::string::npos) << absent;
  }
  EXPECT_TRUE(has(s, " What?")) << s;
  EXPECT_TRUE(has(s, " Upper y-limit broken, y=  0.5")) << s;
}

}  // namespace
}  // namespace zqtest
