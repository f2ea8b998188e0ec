// The optical-photon transport on the geometry of a real deck (water, an
// absorber without optical properties behind it, vacuum around, black
// hole outside): the step record of the caller kept, the time cut at the
// pop, escapes, absorption where there are no optical properties, the
// flush before a Cherenkov walk and the wavelength-shifting failures. Each
// case runs in a child process after the deck has set up the geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "support/child.h"
#include "input/zqoram.h"
#include "optical/optical.h"
#include "records/cmmdnr.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/paprop.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/zqxstk.h"
#include "runtime/abort.h"
#include "support/datadir.h"

namespace {

using namespace zqora;

// The test program's wavelength shifter: 0 none (the default), 1 three
// photons of more energy than the absorbed one, 2 two photons of 0.4 of it.
int shift_mode = 0;

constexpr int kWater = 3, kAbsorber = 4, kVacuum = 2;

// The example deck of Cherenkov light in water: water (region 3, index
// 1.33), the aluminium absorber behind it (region 4), vacuum (2) and the
// black hole (1).
// One muon is enough to set the geometry up.
std::string deck() {
  const std::string text = zqtest::slurp(ZQORA_SOURCE_DIR "/examples/cherenkov_water.inp");
  return std::regex_replace(text, std::regex("^START .*$", std::regex::multiline), "START            1.0");
}

// A photon of 2.5 eV on the stack at (x, y, z) in region mreg.
void push(double x, double y, double z, double u, double v, double w, int mreg, double age = 0.0) {
  Opphst& s = OPPHST;
  const int i = ++s.lstopp;
  s.poptph[i] = 2.5e-9;
  s.wtopph[i] = 1.0;
  s.xoptph[i] = x, s.yoptph[i] = y, s.zoptph[i] = z;
  s.txopph[i] = u, s.tyopph[i] = v, s.tzopph[i] = w;
  s.txpopp[i] = -2.0, s.typopp[i] = s.tzpopp[i] = 0.0;
  s.donear[i] = 0.0;
  s.agopph[i] = age;
  s.cmpopp[i] = 0.0;
  s.nregop[i] = mreg;
  s.nlatop[i] = 0;
  s.loopph[i] = 1;
}

struct Result {
  int status = -1;
  std::string listing, log;
  std::map<std::string, double> v;
};

// Run the deck, then `body` in the same process; body prints "name value".
Result after_deck(void (*body)()) {
  static void (*the_body)() = nullptr;
  the_body = body;
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_child(dir.path(), [] {
    reset_input_state_for_tests();
    zqtest::use_data_directory();
    const int st = run_program([] { zqoram(0); });
    if (st != 0) return st;
    SUMCOU = Sumcou{};
    return run_program(the_body);
  }, deck());
  Result out;
  out.status = r.status;
  out.listing = zqtest::slurp(dir / "fort.11");
  out.log = zqtest::slurp(dir / "fort.15");
  std::istringstream in(r.out);
  std::string name;
  double value;
  while (in >> name >> value) out.v[name] = value;
  return out;
}

void print(const char* name, double v) { std::printf("%s %.15g\n", name, v); }

TEST(OpticalTransport, EmptyStackAndTheCallersStepRecord) {
  const Result r = after_deck([] {
    TRACKR.etrack = 123.0;
    EVTFLG.loppsc = true;
    kasoph(0);
    print("empty_etrack", TRACKR.etrack);
    print("empty_flag", EVTFLG.loppsc);
    // A charged step of three segments, its cells and safety distance.
    Trackr& t = TRACKR;
    t.jtrack = 10, t.ntrack = 3, t.ctrack = 2.5, t.etrack = 7.0, t.wtrack = 0.5, t.atrack = 1e-9;
    for (int i = 0; i <= 3; ++i) t.xtrack[i] = 0.1 * i, t.ttrack[i > 0 ? i : 1] = 0.8;
    MULBOU.nulttc = 2, MULBOU.multtc[2] = 9, MULBOU.tslttc[1] = 0.7;
    LTCLCM.mlattc = 0, LTCLCM.mlatm1 = 5;
    CMMDNR.ddnear = 7.5;
    for (int i = 0; i < 5; ++i) push(0.0, 0.0, 5.0, 0.3, 0.0, std::sqrt(0.91), kWater);
    kasoph(1);
    print("same", t.jtrack == 10 && t.ntrack == 3 && t.ctrack == 2.5 && t.etrack == 7.0 && t.wtrack == 0.5 &&
                      t.atrack == 1e-9 && t.xtrack[3] == 0.1 * 3 && MULBOU.nulttc == 2 && MULBOU.multtc[2] == 9 &&
                      MULBOU.tslttc[1] == 0.7 && LTCLCM.mlatm1 == 5 && CMMDNR.ddnear == 7.5);
    print("stack", OPPHST.lstopp);
    print("absorbed", SUMCOU.wophsc(1, 1));
    print("deposit", SUMCOU.edpsco(2, 1));
  });
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(r.v.at("empty_etrack"), 123.0);
  EXPECT_EQ(r.v.at("empty_flag"), 1.0);  // nothing is touched
  EXPECT_EQ(r.v.at("same"), 1.0);
  EXPECT_EQ(r.v.at("stack"), 0.0);
  EXPECT_EQ(r.v.at("absorbed"), 5.0);  // all reach the absorber
  EXPECT_NEAR(r.v.at("deposit"), 5 * 2.5e-9, 1e-22);
}

TEST(OpticalTransport, TimeCutEscapeAndAbsorptionWithoutProperties) {
  const Result r = after_deck([] {
    push(0.0, 0.0, 5.0, 0.0, 0.0, 1.0, kWater, 2e30);  // beyond the photon time cut
    kasoph(0);
    print("timecut", SUMCOU.wophsc(4, 1));
    print("wekill", SUMCOU.wekill(-1, 1));
    print("timecut_e", SUMCOU.edpsco(9, 1));
    push(0.0, 0.0, -5.0, 0.0, 0.0, -1.0, kVacuum);  // out through the vacuum
    kasoph(0);
    print("escaped", SUMCOU.wophsc(3, 1));
    print("escaped_e", SUMCOU.edpsco(5, 1));
    push(0.0, 0.0, 10.5, 1.0, 0.0, 0.0, kAbsorber);
    kasoph(0);
    print("absorbed", SUMCOU.wophsc(1, 1));
    print("path", TRACKR.cmtrck);
  });
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(r.v.at("timecut"), 1.0);
  EXPECT_EQ(r.v.at("wekill"), 1.0);
  EXPECT_NEAR(r.v.at("timecut_e"), 2.5e-9, 1e-22);
  EXPECT_EQ(r.v.at("escaped"), 1.0);
  EXPECT_NEAR(r.v.at("escaped_e"), 2.5e-9, 1e-22);
  EXPECT_EQ(r.v.at("absorbed"), 1.0);
}

TEST(OpticalTransport, CherenkovWalkEmptiesANearlyFullStackFirst) {
  const Result r = after_deck([] {
    for (int i = 0; i < 1995; ++i) push(0.0, 0.0, 10.5, 0.0, 0.0, 1.0, kAbsorber);
    // A muon step of 0.03 cm: about 6 photons, an estimate of about 16.
    Trackr& t = TRACKR;
    t.jtrack = 10, t.ptrack = 10.0, t.etrack = std::sqrt(100.0 + PAPROP.am[10] * PAPROP.am[10]);
    t.wtrack = t.wscrng = 1.0, t.ctrack = 0.03, t.ntrack = t.mtrack = 1, t.iprodc = 1;
    t.xtrack[0] = t.ytrack[0] = 0.0, t.ztrack[0] = 5.0;
    t.xtrack[1] = t.ytrack[1] = 0.0, t.ztrack[1] = 5.03, t.ttrack[1] = 0.03, t.dtrack[1] = 0.0;
    MULBOU.nulttc = 0;
    CMMDNR.ddnear = 0.0;
    double dedxck = 0.0;
    crnkvp(kWater, kWater, 0.0, false, dedxck);
    print("left", OPPHST.lstopp);
    print("absorbed", SUMCOU.wophsc(1, 1));
  });
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_LT(r.v.at("left"), 30.0);
  EXPECT_EQ(r.v.at("absorbed"), 1995.0);
}

TEST(OpticalTransport, WavelengthShiftingFailuresStopTheRun) {
  Result r = after_deck([] {
    shift_mode = 1;
    push(0.0, 0.0, 10.5, 0.0, 0.0, 1.0, kAbsorber);
    kasoph(0);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.listing.find("KASOPH"), std::string::npos);
  EXPECT_NE(r.listing.find("SECONDARY E > INITIAL E"), std::string::npos);
  r = after_deck([] {
    shift_mode = 2;
    for (int i = 0; i < 1999; ++i) push(0.0, 0.0, 10.5, 0.0, 0.0, 1.0, kAbsorber);
    kasoph(0);
  });
  EXPECT_EQ(r.status, 1);
  const std::string text = "\n *** Optical photon stack overflow in absorption by       -1, execution terminated ***\n\n";
  EXPECT_NE(r.listing.find(text), std::string::npos);
  EXPECT_NE(r.log.find(text), std::string::npos);
}

}  // namespace

namespace zqora {
void wvlnsh(double ekphot, double, int, int, int& nwvshp, double* wvshph, double* dwvshp, int) {
  nwvshp = 0;
  if (shift_mode == 1) {
    nwvshp = 3;
    for (int j = 0; j < 3; ++j) wvshph[j] = 0.5 * ekphot, dwvshp[j] = 0.0;
  } else if (shift_mode == 2) {
    nwvshp = 2;
    for (int j = 0; j < 2; ++j) wvshph[j] = 0.4 * ekphot, dwvshp[j] = 1e-9;
  }
}
}  // namespace zqora
