// The chains of the high-energy hadron-nucleus event in-process: pions on
// lead through the dispatcher balance every accepted event and leave the
// particle table and the fragmentation slopes as they found them; the sea
// chains that are not made give their nucleons back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "events/events.h"
#include "events/hadron_nucleus.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/depnuc.h"
#include "records/genthr.h"
#include "records/inpdat.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/capture.h"
#include "support/event_models.h"

namespace zqora {
namespace {

constexpr int kPiPlus = 13;

class Nucevv : public ::testing::Test {
 protected:
  zqtest::Capture* cap = nullptr;
  void SetUp() override {
    cap = new zqtest::Capture;
    prepare_event_models();
    zq64in(97531, 0, 0, 0);
    PAREVT = Parevt{};
    NUCFLG = Nucflg{};
    GENTHR = Genthr{};
  }
  void TearDown() override {
    delete cap;
    unit_open(11, "/dev/null", OpenSpec{});
    unit_open(15, "/dev/null", OpenSpec{});
    PAREVT = Parevt{};
    NUCFLG = Nucflg{};
    GENTHR = Genthr{};
  }
  // The records as the dispatcher leaves them for corevt: generator code
  // kp of momentum p along +z on (A, Z).
  static double prepare(int kp, double p, int a, int z) {
    DEPNUC = Depnuc{};
    return prepare_high_energy(kp, p, a, z);
  }
  static int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
};

// The conservation relations of an accepted event (projectile along +z),
// from the event's sums. Beyond the Fermi account the hadrons carry the
// projectile's momentum, plus, when a sea pair met the last two nucleons,
// the shortfall psea of the pair and the lowered projectile along the
// direction of that chain: a unit vector the event does not hand back, so
// the length of the difference is what is checked.
void expect_conserved(int kproj, double ppproj, double ekproj0) {
  const Cmblnc& b = CMBLNC;
  const Resnuc& r = RESNUC;
  const Nucdat& n = NUCDAT;
  ASSERT_EQ(b.icu, PART.ich[kproj] + r.ktarp);
  ASSERT_EQ(b.ibu, PART.ibar[kproj] + r.ktarp + r.ktarn);
  const double etot = r.ktarp * (n.amnucl[1] - n.ebndng[1]) + r.ktarn * (n.amnucl[2] - n.ebndng[2]) +
                      PART.am[kproj] + ekproj0 + b.efrm;
  ASSERT_LE(std::abs(etot - b.euz), 1e-10 * etot);
  const double dx = b.pux - b.pxfrm, dy = b.puy - b.pyfrm, dz = b.puz - b.pzfrm - ppproj;
  ASSERT_LE(std::abs(std::sqrt(dx * dx + dy * dy + dz * dz) - std::abs(b.psea)), 2e-10 * ppproj);
  if (b.psea != 0.0) return;
  ASSERT_LE(std::abs(dx), 1e-10 * ppproj);
  ASSERT_LE(std::abs(dy), 1e-10 * ppproj);
}

TEST_F(Nucevv, PionsOnLeadBalanceEveryEventAndRestoreTheTables) {
  constexpr double kP = 50.0;
  constexpr int kEvents = 10000;
  const int ip = PART.kptoip[kPiPlus];
  const int kptoip122 = PART.kptoip[122];
  const int q30[3] = {QQUARK.mquark(1, 30), QQUARK.mquark(2, 30), QQUARK.mquark(3, 30)};
  const double slopes[3] = {INPDAT.b1sorl, INPDAT.b2sorl, INPDAT.b3sorl};
  long chains = 0, made_sea = 0, pairs = 0;
  for (int i = 0; i < kEvents; ++i) {
    const double ek = prepare(kPiPlus, kP, 208, 82);
    corevt(82, 208, kPiPlus, kP, ek);
    pairs += CORINC.nsea;
    int nnhad = 0;
    double ekproj = ek;
    nucevv(nnhad, kPiPlus, kP, ekproj, 0.0, 0.0, 1.0);
    ASSERT_EQ(PART.kptoip[122], kptoip122);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(QQUARK.mquark(k + 1, 30), q30[k]);
    ASSERT_EQ(INPDAT.b1sorl, slopes[0]);
    ASSERT_EQ(INPDAT.b2sorl, slopes[1]);
    ASSERT_EQ(INPDAT.b3sorl, slopes[2]);
    if (CMBLNC.lresmp) continue;
    ++chains;
    made_sea += CORINC.nsea;
    ASSERT_LE(ekproj, ek);
    expect_conserved(kPiPlus, kP, ek);
  }
  (void)ip;
  const std::string err = cap->err(), out = cap->out();
  EXPECT_GT(chains, 0.9 * kEvents);
  EXPECT_GT(made_sea, 0);
  EXPECT_LE(made_sea, pairs);
  std::printf("pi+ Pb 50 GeV/c: accepted %ld of %d, sea pairs set up %.4f, sea chains made %.4f per event\n", chains,
              kEvents, double(pairs) / kEvents, double(made_sea) / chains);
  for (const char* m :
       {" Ferevv: valence call,", " Ferevv: impossible to get", " *** Ferevv: Umo < 0", " FEREVV: SEA INT. UMO2 < 0",
        " Ferevv: R2 < Rmin2 for Pt", " Ferevv: Eprojx < Amproj", " Ferevv: insufficient energy",
        " Ferevv: Umo2 < Urmin2", " Ferevv: insufficient Umo for valence-sea", " Ferevv: insufficient Umo for charm",
        " Ferevv: Ijnrea", " *** Ferevv: something went wrong", " NUCEVV-FEREVV CHARGE", " NUCEVV-FEREVV PX",
        " NUCEVV-FEREVV PY", " NUCEVV-FEREVV PZ", " NUCEVV-FEREVV E ", " Nucevv: sea call impossible",
        " Nucevv: valence call impossible", " Nucevt: Pproj < 4"})
    std::printf("  %-45s %d\n", m, count(err, m));
  EXPECT_EQ(count(err, " NUCEVV-FEREVV CHARGE"), 0);
}

// Edge cases on lead at 50 GeV/c from a fixed set-up: no sea pairs; a
// projectile too slow for the sea chains (the nucleons come back and nsea
// ends at 0).
TEST_F(Nucevv, SeaPairsThatAreNotMadeGiveTheirNucleonsBack) {
  struct Case {
    const char* what;
    double p;         // projectile momentum handed to nucevv
    bool drop_pairs;  // nsea set to 0 before the call
  };
  const Case cases[] = {{"no sea pairs", 50.0, true}, {"below the sea-chain momentum", 4.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int tried = 0;
    for (int i = 0; i < 200 && tried < 20; ++i) {
      const double ek = prepare(kPiPlus, 50.0, 208, 82);
      corevt(82, 208, kPiPlus, 50.0, ek);
      if (CORINC.nsea == 0) continue;
      ++tried;
      Corinc& ci = CORINC;
      Resnuc& r = RESNUC;
      if (c.drop_pairs) {
        for (int k = 1; k <= ci.nsea; ++k) {
          if (ci.ijtarg[k] == 1) r.ktarp -= 1, r.znow += 1.0;
          else r.ktarn -= 1;
          r.anow += 1.0;
        }
        ci.ijtarg[1] = ci.ijtarg[ci.nsea + 1];
        ci.nsea = 0;
      }
      const int valence = ci.ijtarg[ci.nsea + 1];
      const int kp = valence == 1 ? 1 : 0;
      const double m = PART.am[kPiPlus];
      double ekproj = std::sqrt(c.p * c.p + m * m) - m;
      CMBLNC.ettot = std::sqrt(c.p * c.p + m * m) + r.amntar;
      CMBLNC.pzttot = CMBLNC.pttot = c.p;
      const double ek0 = ekproj;
      int nnhad = 0;
      nucevv(nnhad, kPiPlus, c.p, ekproj, 0.0, 0.0, 1.0);
      EXPECT_EQ(ci.nsea, 0);
      EXPECT_EQ(ci.ijtarg[1], valence);
      EXPECT_EQ(r.ktarp, kp);
      EXPECT_EQ(r.ktarn, 1 - kp);
      if (CMBLNC.lresmp) continue;
      EXPECT_LE(ekproj, ek0);
      expect_conserved(kPiPlus, c.p, ek0);
    }
    EXPECT_GT(tried, 0);
  }
}

// Helium-4 runs out of nucleons: the last two share what is left of the
// nucleus, the residual excitation is gone, and the event still balances.
TEST_F(Nucevv, HeliumIsUsedUpAndLeavesNoExcitation) {
  int used_up = 0, sea_used_up = 0, accepted = 0;
  for (int i = 0; i < 400; ++i) {
    const double ek = prepare(kPiPlus, 50.0, 4, 2);
    corevt(2, 4, kPiPlus, 50.0, ek);
    int nnhad = 0;
    double ekproj = ek;
    nucevv(nnhad, kPiPlus, 50.0, ekproj, 0.0, 0.0, 1.0);
    if (CMBLNC.lresmp) continue;
    ++accepted;
    expect_conserved(kPiPlus, 50.0, ek);
    if (!DEPNUC.llastn) continue;
    // A used-up nucleus hands its last nucleon to the assembly, which
    // completes the event.
    ++used_up;
    if (CMBLNC.psea != 0.0) ++sea_used_up;
    EXPECT_EQ(CMBLNC.tvgrey, 0.0);
    EXPECT_EQ(CMBLNC.tvgre0, 0.0);
    EXPECT_TRUE(DEPNUC.llast1);
    EXPECT_GE(DEPNUC.eklast, 0.0);
    EXPECT_GE(DEPNUC.ekinc, 0.0);
  }
  EXPECT_GT(accepted, 300);
  EXPECT_GT(used_up, 0);
  EXPECT_GT(sea_used_up, 0);
  std::printf("pi+ He-4 50 GeV/c: used-up nucleus in %d of %d accepted events (%d in a sea collision)\n", used_up,
              accepted, sea_used_up);
}

}  // namespace
}  // namespace zqora
