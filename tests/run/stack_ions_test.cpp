// Ion codes, the main-stack operations, the user-routine defaults and the
// stand-ins of outside components.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "records/beamcm.h"
#include "records/cmemfl.h"
#include "records/fheavy.h"
#include "records/genthr.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/zqxstk.h"
#include "records/emfstk.h"
#include "records/opphcm.h"
#include "run/outside.h"
#include "run/run.h"
#include "run/user.h"
#include "support/capture.h"

namespace {

using namespace zqora;

// Every test starts from cleared FHEAVY, BEAMCM and PAPROP records, because dcdion and setion fill
// slots in these globals that would otherwise carry over into the next test. Only helium-4, code
// -6, is given properties.
class IonCodes : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override {
    FHEAVY = Fheavy{};
    BEAMCM = Beamcm{};
    PAPROP = Paprop{};
    // GenericHeavyIon repeats this mass and the 0.1 threshold below as literals in its expected
    // value, so change them together.
    PAPROP.am[-6] = 3.72737824;
    PAPROP.ibarch[-6] = 4;
    PAPROP.ichrge[-6] = 2;
    THRSCM.pthrij[-6] = 0.1;
  }
};

// A full code is slot + 100 A + 100,000 Z + 10,000,000 m. Cobalt-60m is 6000 + 2700000 + 10000000
// = 12706000, which splits back into m = 1, Z = 27, A = 60. Read the same way, 10125800 would be
// an isomer with Z = 1 and A = 258; the expected answer is Z = 101 and m = 0.
TEST_F(IonCodes, DecodeTable) {
  struct Row {
    int code, a, z, m;
    const char* why;
  } rows[] = {
      {400 + 200000, 4, 2, 0, "helium-4"},
      {1200 + 600000 + 7, 12, 6, 0, "carbon-12 in slot 7"},
      {6000 + 2700000 + 10000000, 60, 27, 1, "cobalt-60 isomer"},
      {25800 + 100000 + 10000000, 258, 101, 0, "Z above 99 written as Z-100 with m = 1"},
      {-(1200 + 600000), 12, 6, 0, "the sign is ignored"},
  };
  for (const Row& r : rows) {
    // No row expects -1, so an output that usrdci leaves unwritten fails the test.
    int a = -1, z = -1, m = -1;
    usrdci(r.code, a, z, m);
    EXPECT_EQ(a, r.a) << r.why;
    EXPECT_EQ(z, r.z) << r.why;
    EXPECT_EQ(m, r.m) << r.why;
  }
  int a, z, m;
  // Magnitude, not sign, selects the table: -601200 above is split into digits, while -6 is looked
  // up in PAPROP.
  usrdci(-6, a, z, m);  // from the property table
  EXPECT_EQ(a, 4);
  EXPECT_EQ(z, 2);
  EXPECT_EQ(m, 0);
}

// dcdion replaces its argument by minus the slot number, so each call needs a variable holding a
// full code again.
TEST_F(IonCodes, FragmentKinds) {
  int he4 = 400 + 200000;
  const double m6 = FHEAVY.amnhea[6];
  dcdion(he4);
  EXPECT_EQ(he4, -6);
  EXPECT_EQ(FHEAVY.amnhea[6], m6);  // slot 6 already held helium-4

  int c12 = 1200 + 600000;
  dcdion(c12);
  // This code has no slot digits and ends up in slot 29; the next one carries a 7 and goes to slot
  // 7.
  EXPECT_EQ(c12, -29);
  EXPECT_EQ(FHEAVY.icheav[29], 6);
  EXPECT_EQ(FHEAVY.ibheav[29], 12);
  EXPECT_NEAR(FHEAVY.amheav[29], 12 * 0.93149432, 1e-12);  // mass excess 0 by definition

  int c7 = 1200 + 600000 + 7;
  dcdion(c7);
  EXPECT_EQ(c7, -7);
  // The false mass is a marker: recomputing slot 7 would overwrite it.
  FHEAVY.amnhea[7] = 99.0;  // not recomputed for the same nucleus
  int again = 1200 + 600000 + 7;
  dcdion(again);
  EXPECT_EQ(again, -7);
  EXPECT_EQ(FHEAVY.amnhea[7], 99.0);
  // The three variables are reused as outputs here: c7 receives A, c12 receives Z and he4 receives
  // m.
  usrdci(-7, c7, c12, he4);
  EXPECT_EQ(c7, 12);
  EXPECT_EQ(c12, 6);

  int small = 99999;  // not a full ion code
  dcdion(small);
  EXPECT_EQ(small, 99999);

  // An isomer in an occupied slot needs an isotope beam.
  int iso = 6000 + 2700000 + 10000000 + 7;
  // Slot 7 still holds the carbon-12 stored above, and SetUp cleared BEAMCM; the abort depends on
  // both.
  zqtest::expect_abort([&] { dcdion(iso); }, "DCDION", "STOP:IMHELP><0.OR.IHHELP><0");
}

// Code -6 has its own property entry and stays as it is. An ion in a slot is copied into the
// shared entry -2, so dcdion has to fill slot 7 before setion is called.
TEST_F(IonCodes, GenericHeavyIon) {
  int code = -6;
  setion(code);
  EXPECT_EQ(code, -6);
  int c7 = 1200 + 600000 + 7;
  dcdion(c7);
  setion(c7);
  EXPECT_EQ(c7, -2);
  EXPECT_EQ(PAPROP.am[-2], FHEAVY.amnhea[7]);
  EXPECT_EQ(PAPROP.ichrge[-2], 6);
  EXPECT_EQ(PAPROP.ibarch[-2], 12);
  EXPECT_EQ(PAPROP.iparid[-2], 7 + 1200 + 600000);
  EXPECT_EQ(PAPROP.jspinp[-2], 0);  // even A without data
  EXPECT_EQ(PAPROP.iparty[-2], 1);  // even-even
  // The threshold is helium-4's scaled by mass, about 0.3 for carbon-12.
  EXPECT_NEAR(THRSCM.pthrij[-2], 0.1 * PAPROP.am[-2] / 3.72737824, 1e-15);
  // Copying a heavy-ion entry stores the full code of the ion set now.
  ZQXSTK.ilozqx[5] = -2;
  ZQXSTK.nhspnt[5] = 0;
  // Entry -2 describes whichever ion was set last, so a stored -2 would change meaning at the next
  // setion; the full code 601207 does not.
  dplstk(5, 6);
  EXPECT_EQ(ZQXSTK.ilozqx[6], 7 + 1200 + 600000);
}

TEST(MainStack, ProfileHookNeedsTheLastEntryFree) {
  zqtest::Capture cap;
  // With 69,999 entries in use, number 70,000 is still free as scratch space; the checks below
  // show that the count and the track fields come back unchanged.
  ZQXSTK.npzqxa = 69999;
  TRACKR.llouse = 5;
  TRACKR.ispusr[3] = 9;
  estprf(1, 1, 0.0, 0.0, 0.0);
  EXPECT_EQ(ZQXSTK.npzqxa, 69999);
  EXPECT_EQ(TRACKR.llouse, 5);
  EXPECT_EQ(TRACKR.ispusr[3], 9);
  ZQXSTK.npzqxa = 70000;
  zqtest::expect_abort([] { estprf(1, 1, 0.0, 0.0, 0.0); }, "ESTRPF", "STACK EXCEEDED");
  ZQXSTK.npzqxa = 0;
}

TEST(MainStack, FlagsAfterAPop) {
  Zqxstk& s = ZQXSTK;
  s.npzqxa = 3;
  s.lfrphn[3] = s.lraddc[3] = s.lchzqx[3] = true;
  s.igroup[3] = 7;
  s.txpol[3] = 0.5;
  s.aknshr[3] = 0.7;
  // The copy to entry 0 must come before rsfstk, which resets entry 3, and rsfstk before the
  // decrement, since it takes no index and works on the top entry.
  dplstk(3, 0);
  rsfstk();
  --s.npzqxa;
  EXPECT_FALSE(s.lfrphn[3] || s.lraddc[3] || s.lchzqx[3]);
  EXPECT_EQ(s.igroup[3], 0);
  EXPECT_EQ(s.txpol[3], -2.0);
  EXPECT_EQ(s.aknshr[3], -2.0);
  EXPECT_EQ(s.igroup[0], 7);  // entry 0 keeps the popped particle
  EXPECT_EQ(s.txpol[0], 0.5);
  EVTFLG.ntrcks = 42;
  EVTFLG.linevt = true;
  rsevfl();
  EXPECT_FALSE(EVTFLG.linevt);
  // The track counter survives the flag reset, so numbering continues across events.
  EXPECT_EQ(EVTFLG.ntrcks, 42);
  s.npzqxa = 0;
}

TEST(UserDefaults, Table) {
  double step = 1.0;
  usimst(1, step);
  EXPECT_EQ(step, 1.0);
  step = 1.5;
  usimst(1, step);
  EXPECT_EQ(step, 0.75);
  int imp = 123456, low = 1, emf = 10000, igcuto = 0, ignona = 0, igdwsc = 0, jwshpp = 0, lpemf = 6;
  double rr = 1.0, pnonan = 0, fdowsc = 0, wwlow = 0, wwhig = 0, wwmul = 0, exptr = 0;
  double elecut = -1e-4, gamcut = 2e-4, elpemf = 1e30, plpemf = 1e30;
  int ir = 1;
  ubsset(ir, rr, imp, low, emf, igcuto, ignona, pnonan, igdwsc, fdowsc, jwshpp, wwlow, wwhig, wwmul, exptr, elecut,
         gamcut, lpemf, elpemf, plpemf);
  EXPECT_EQ(imp, 123456);
  EXPECT_EQ(elecut, -1e-4);  // the shower settings are left as they are
  EXPECT_EQ(lpemf, 6);
  double u, v, w;
  EXPECT_EQ(udcdrl(1, 0, 0, u, v, w), 0.25);
  EXPECT_EQ(w, 1.0);
  // A new track gets the next number, wrapping before the 32-bit limit.
  ZQXSTK.npzqxa = 1;
  // From 2,000,000,000 the counter jumps to -2,000,000,000 and then advances by one, giving
  // -1,999,999,999. A signed 32-bit integer would overflow past 2,147,483,647.
  EVTFLG.ntrcks = 2000000000;
  stuprf(1, 1, 0, 0, 0, 2, 1);
  EXPECT_EQ(ZQXSTK.ispark(11, 1), -1999999999);
  TRACKR.ispusr[11] = 77;
  stuprf(1, 1, 0, 0, 0, 1, 1);  // continues the parent
  EXPECT_EQ(ZQXSTK.ispark(11, 1), 77);
  ZQXSTK.npzqxa = 0;
}

// Shower entries npstrt..npemf inherit the parent's user fields; track
// numbers go to the Compton electron only, to both pair members, and to
// the positive partner of a Bhabha delta ray, wrapping at 2,000,000,000.
TEST(UserDefaults, StupreTrackNumbersAndQuantumEfficiency) {
  struct Case {
    const char* name;
    // Points at the EVTFLG member that names the interaction. Bhabha and Moller share ldltry, so
    // only the charges q1 and q2 tell them apart.
    bool* flag;
    int q1, q2;
    int n1, n2;  // expected track numbers (0: the parent's value)
  };
  Evtflg& f = EVTFLG;
  const Case cases[] = {
      {"Compton", &f.lcmptn, 0, -1, 0, 1},
      {"pair", &f.lpairp, -1, 1, 1, 2},
      {"bremsstrahlung", &f.lbrmsp, -1, 0, 0, 1},
      {"Bhabha", &f.ldltry, 1, -1, 0, 1},
      {"Moller", &f.ldltry, -1, -1, 0, 1},
  };
  for (const Case& c : cases) {
    // Clears the flag of the previous case, and so has to run before this case raises its own.
    rsevfl();
    *c.flag = true;
    EMFSTK.npstrt = 3;
    EMFSTK.npemf = 4;
    EMFSTK.ichemf[3] = c.q1;
    EMFSTK.ichemf[4] = c.q2;
    // The marker -5 is neither the parent's 77 nor an expected number, so an entry that stupre
    // skips is noticed.
    EMFSTK.iespak(11, 3) = EMFSTK.iespak(11, 4) = -5;
    TRACKR.ispusr[11] = 77;
    TRACKR.spausr[2] = 2.5;
    TRACKR.llouse = 9;
    f.ntrcks = 2000000000;
    stupre();
    const int base = -2000000000;
    EXPECT_EQ(EMFSTK.iespak(11, 3), c.n1 ? base + c.n1 : 77) << c.name;
    EXPECT_EQ(EMFSTK.iespak(11, 4), c.n2 ? base + c.n2 : 77) << c.name;
    // The counter advances once per number handed out: a pair uses two and ends at -1,999,999,998,
    // the other cases end at -1,999,999,999.
    EXPECT_EQ(f.ntrcks, base + std::max(c.n1, c.n2)) << c.name;
    EXPECT_EQ(EMFSTK.espark(2, 4), 2.5);
    EXPECT_EQ(EMFSTK.louemf[3], 9);
  }
  rsevfl();
  // rsevfl leaves the counter alone, so it is zeroed by hand for later tests.
  f.ntrcks = 0;
  EMFSTK = Emfstk{};
  TRACKR = Trackr{};
  OPPHCM.wvmnsn = 3e-5;
  OPPHCM.wvmxsn = 6e-5;
  OPPHCM.opsnmx = 0.25;
  // Both limits belong to the sensitive range; just outside it the efficiency is zero.
  EXPECT_EQ(queffc(3e-5, 0.0), 0.25);
  EXPECT_EQ(queffc(6e-5, 0.0), 0.25);
  EXPECT_EQ(queffc(2.9e-5, 0.0), 0.0);
  EXPECT_EQ(queffc(6.1e-5, 0.0), 0.0);
  OPPHCM = Opphcm{};
}

TEST(OutsideStubs, NeutralOrStopping) {
  zqtest::Capture cap;
  std::string name;
  rg2nwr(7, name);
  // Names are padded with blanks to eight characters, which the eight-digit number below fills
  // exactly.
  EXPECT_EQ(name, "7       ");
  rg2nwr(12345678, name);
  EXPECT_EQ(name, "12345678");
  evdini({}, "");
  EXPECT_EQ(GENTHR.vqjhdt, 1.0e30);
  bool ok = true;
  fnuxex(ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(rgvlwr(3), 1.0);
  zqtest::expect_abort([] { eventu(1, 1, 1, 0, 0, 1, 1, 1); }, "EVENTU", "DUMMY EVENTU CALLED");
  zqtest::expect_abort([] { f2ckmt(0.1, 1.0, 2212); }, "F2CKMT", "DUMMY F2 CALLED");
  // evuini stops by throwing RunStopped. Catching it here lets the test go on to check the message
  // in both captured streams, while a normal return counts as a failure.
  try {
    evuini({}, "");
    ADD_FAILURE() << "evuini did not stop";
  } catch (const RunStopped&) {
  }
  EXPECT_NE(cap.out().find("1 No such EventU(ser) particle interaction model.  Please provide one."),
            std::string::npos);
  EXPECT_NE(cap.err().find("No such EventU(ser)"), std::string::npos);
}

}  // namespace

namespace {

TEST(UserDefaults, MagneticFieldOfTheCard) {
  // Nonzero starting values show that magfld really writes its zeros when the card gives no field.
  double bx = 9, by = 9, bz = 9, b = 9;
  int idisc = 5;
  CMEMFL.bifuni = 0.0;
  CMEMFL.umgfld = CMEMFL.vmgfld = CMEMFL.wmgfld = 0.0;
  magfld(1, 2, 3, bx, by, bz, b, 1, idisc);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(bx + by + bz, 0.0);
  EXPECT_EQ(idisc, 0);
  CMEMFL.bifuni = 1.5;
  CMEMFL.wmgfld = 1.0;
  magfld(1, 2, 3, bx, by, bz, b, 1, idisc);
  // The strength is returned in b and the direction separately, so bz is the cosine 1.0 and not a
  // component of 1.5.
  EXPECT_EQ(b, 1.5);
  EXPECT_EQ(bz, 1.0);
  // CMEMFL is global, so the field is switched off again for whatever test runs next.
  CMEMFL.bifuni = 0.0;
  CMEMFL.wmgfld = 0.0;
}

}  // namespace
