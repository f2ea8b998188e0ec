// Cards as the parser makes them, names in their WHATs resolved, reach the
// option readers: the keyword table's name kinds and the readers agree.
#include "input/emfcards.h"
#include "input/lowncards.h"
#include "input/mulscards.h"
#include "input/parser.h"
#include "input/physcard.h"
#include "input/scorecards.h"
#include "optcards_fixture.h"
#include "records/cdwrcm.h"
#include "records/part.h"
#include "records/zqxmat.h"

namespace {

using namespace zqora;
using optcards_test::OptCards;

// Parse a fixed-format card in its own pass and hand it to the reader.
CardIo parsed(const std::string& line, void (*reader)(CardIo&)) {
  CardIo io;
  int isw = 0;
  for (int k = 1; k <= MXCDWR; ++k)
    if (CDWRCH.contcd[k].view() == FString<8>(std::string_view(line).substr(0, 8)).view()) isw = k;
  EXPECT_GT(isw, 0) << line;
  bool lskip = false;
  int ncskip = 0, ncread = 0, luinpt = 5;
  cncprs(line, CDWRCM.kpsscd(isw, 1), io.keyword, io.what, io.sdum10, io.isw, lskip, ncskip, ncread, luinpt);
  EXPECT_FALSE(lskip) << line;
  reader(io);
  return io;
}

// Columns: keyword (10), six fields of 10, SDUM.
std::string line(const std::string& kw, std::vector<std::string> f, const std::string& sdum = "") {
  std::string s = kw;
  s.resize(10, ' ');
  f.resize(6);
  for (const auto& x : f) s += std::string(10 - x.size(), ' ') + x;
  return s + sdum;
}

TEST_F(OptCards, ParsedCardsWithNames) {
  parsed(line("LOW-MAT", {"BERYLLIU", "4.0", "-2.0", "296.0", "", "0.1"}, "BERYLLIU"), lwmcrd);
  EXPECT_EQ(LOWNEU.neumed[5], 1);
  EXPECT_EQ(LOWNEU.id3med[1], 296);

  parsed(line("MULSOPT", {"1000031.", "", "", "5.0"}), mlscrd);
  EXPECT_TRUE(MULHD.ltopt[5]);
  EXPECT_EQ(USPLC.mesnsc[5], 9);

  parsed(line("EMFFLUO", {"1.0", "CARBON", "NITROGEN"}), eflcrd);
  EXPECT_EQ(ZQXMAT.mulflg[6], 1 << 30);
  EXPECT_EQ(ZQXMAT.mulflg[7], 1 << 30);
  EXPECT_EQ(ZQXMAT.mulflg[8], 0);

  parsed(line("PHYSICS", {"2.0", "", "", "NEUTRON", "NEUTRON"}, "DECAYS"), phycrd);
  EXPECT_EQ(PART.idcflg[8], 2);

  parsed(line("SCORE", {"ENERGY", "DOSE"}), scrcrd);
  EXPECT_EQ(PAPROP.iscore[1], 208);
  EXPECT_EQ(PAPROP.iscore[2], 228);
}

}  // namespace
