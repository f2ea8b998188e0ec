// The driver's choice of the collision routine, row by row: the family of
// the colliding particle and the channel flags, the first matching row
// winning, one or several struck nucleons, and the abort reason of every
// family when no flag applies.
#include <gtest/gtest.h>

#include <string>

#include "cascade/cascade.h"
#include "cascade/collision_choice.h"
#include "records/currpt.h"
#include "records/nucflg.h"
#include "records/nucgeo.h"

namespace zqora {
namespace {

// The table fills this struct by position, so a new or moved field means changing every row.
struct Row {
  int family;
  std::string flags;  // the channel flags set, by name
  int ntargt;
  CollisionRoutine routine;
  // Compared only when routine is null and neutrino is false; the text in the neutrino row is
  // never checked.
  const char* none;
  bool neutrino;
  // Separates two family 0 rows with identical flags: 11 expects muoabs, 10 expects nucdcy.
  int kproj;
};

void set_flags(const std::string& flags) {
  Nucflg& f = NUCFLG;
  f.clear_channels();
  // The padding spaces make this a whole-word match: "lelstc linels" is searched as " lelstc
  // linels ". A misspelt name in a row matches nothing and leaves its flag false without any
  // error.
  auto has = [&](const char* n) { return (" " + flags + " ").find(std::string(" ") + n + " ") != std::string::npos; };
  f.lelstc = has("lelstc"), f.linels = has("linels"), f.lchexc = has("lchexc"), f.lstexc = has("lstexc");
  f.lannhl = has("lannhl"), f.labrst = has("labrst"), f.labsrp = has("labsrp"), f.labsth = has("labsth");
  f.lncdcy = has("lncdcy"), f.lnusct = has("lnusct"), f.llpsct = has("llpsct"), f.ldeust = has("ldeust");
}

TEST(CollisionChoice, TableRowByRow) {
  CURRPT.iptcur = 2;
  // Rows with two flags pin the precedence. In family 1, linels alone gives hdncin, but "lelstc
  // linels" gives nucnuc, so lelstc must be tested first. Reordering the names inside a string
  // changes nothing.
  const Row rows[] = {
      {1, "lelstc linels", 1, nucnuc, "", false, 1},
      {1, "linels", 1, hdncin, "", false, 1},
      {1, "linels", 2, hdncgl, "", false, 1},
      {1, "lchexc", 1, nullptr, "Nuc_Int_kind", false, 1},
      {3, "labrst lelstc", 1, pioabs, "", false, 13},
      {3, "labsrp linels", 1, pioabs, "", false, 13},
      {3, "lchexc labsth", 1, pionuc, "", false, 13},
      {3, "labsth linels", 1, piabth, "", false, 13},
      {3, "linels", 3, hdncgl, "", false, 13},
      {3, "", 1, nullptr, "Pion_Int_kind", false, 13},
      {4, "lchexc linels", 1, kaonuc, "", false, 15},
      {4, "linels", 1, hdncin, "", false, 15},
      {4, "lstexc", 1, nullptr, "Kaon_Int_kind", false, 15},
      {5, "lelstc lstexc", 1, kbanuc, "", false, 16},
      {5, "lstexc linels", 1, kbsnuc, "", false, 16},
      {5, "linels", 1, hdncin, "", false, 16},
      {5, "", 1, nullptr, "KaonBar_Int_kind", false, 16},
      {2, "lchexc lannhl", 1, ancnuc, "", false, 2},
      {2, "lannhl linels", 1, anncan, "", false, 2},
      {2, "linels", 2, hdncgl, "", false, 2},
      {2, "", 1, nullptr, "AntiNucleon_Int_kind", false, 2},
      {25, "lelstc", 1, rsnnuc, "", false, 1},
      {25, "linels", 1, hdncin, "", false, 1},
      {25, "lannhl", 1, nullptr, "Reson_Int_kind", false, 1},
      {0, "labrst lncdcy", 1, muoabs, "", false, 11},
      {0, "labrst lncdcy", 1, nucdcy, "", false, 10},
      {-30, "lncdcy ldeust", 1, nucdcy, "", false, 1},
      {-30, "ldeust lnusct", 1, deustr, "", false, 1},
      {-40, "lnusct", 1, nullptr, "Heavy_Int_kind", false, 1},
      {0, "lnusct llpsct", 1, nullptr, "Int_kind", true, 1},
      {0, "llpsct", 1, lpncln, "", false, 1},
      {0, "linels", 1, nullptr, "Int_kind", false, 1},
  };
  int i = 0;
  for (const Row& r : rows) {
    // Counts from 1, so a failure message gives the row's position in the table.
    SCOPED_TRACE(++i);
    set_flags(r.flags);
    NUCGEO.ntargt[2] = r.ntargt;
    const CollisionChoice c = choose_collision(r.family, r.kproj);
    // Routines are compared by address and not run here, so a row needs only flags, ntargt, family
    // and kproj.
    EXPECT_EQ(c.routine, r.routine);
    EXPECT_EQ(c.neutrino, r.neutrino);
    if (r.routine == nullptr && !r.neutrino) {
      EXPECT_STREQ(c.none, r.none);
    }
  }
  // These records are global. The checks above are EXPECTs, which do not leave the test on
  // failure, so this reset is still reached and later tests do not inherit the last row's flags.
  NUCFLG = Nucflg{};
  NUCGEO.ntargt[2] = 0;
}

}  // namespace
}  // namespace zqora
