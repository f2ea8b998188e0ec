// Heavy-fragment transport in-process: the set-up of a real deck (water
// slabs, one of them in a 1 T field, in vacuum) runs in a child of the
// test, which then fills FHEAVY by hand, calls kashea and prints "name
// value" lines: ranges of an alpha and a carbon fragment against the
// proton range at equal velocity, the 7.5 % momentum-loss limit of the
// steps, the ends at birth (at rest, in a black hole, beyond the time
// cut-off), a crossing into vacuum, the energy balance of every fragment
// and the state given back to the caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "input/deck_helpers.h"
#include "input/zqoram.h"
#include "records/cmmdnr.h"
#include "records/dpdxcm.h"
#include "records/fheavy.h"
#include "records/ltclcm.h"
#include "records/resnuc.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/run.h"
#include "runtime/abort.h"
#include "support/child.h"
#include "support/datadir.h"
#include "transport/kashea_step.h"
#include "transport/kaskad_standins.h"

namespace {

using cardtest::card;
using namespace zqora;

constexpr int kBlackHole = 1, kVacuum = 2, kWater = 3, kFieldWater = 4;
constexpr double kMassC12 = 11.174863;  // nuclear mass of carbon-12 (GeV)

// Region 3 water for 0 < z < 50, region 4 water in a 1 T field along x for
// 60 < z < 110, vacuum around them (region 2) inside a black-hole sphere.
std::string deck() {
  return "TITLE\nHeavy fragments in water\nGLOBAL\n" + card("BEAM", {"-0.001"}, "PROTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 water slabs\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 500.0\n"
         "RPP slab -50.0 50.0 -50.0 50.0 0.0 50.0\nRPP fslab -50.0 50.0 -50.0 50.0 60.0 110.0\nEND\n"
         "blkhole 5 +blkbody -void\nvacuum 5 +void -slab -fslab\nwater 5 +slab\nfwater 5 +fslab\nEND\nGEOEND\n" +
         card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"WATER", "water"}) + card("ASSIGNMA", {"WATER", "fwater", "", "", "1.0"}) +
         card("MGNFIELD", {"0.0", "0.0", "0.0", "1.0", "0.0", "0.0"}) + card("START", {"1.0"}) + card("STOP");
}

void out(const std::string& name, double v) { std::printf("%s %.12g\n", name.c_str(), v); }

double deposited() { return SUMCOU.edpsco(3, 1); }
double black_hole() { return SUMCOU.edpsco(5, 1); }
double time_cut() { return SUMCOU.edpsco(9, 1); }
double accounted() { return deposited() + black_hole() + time_cut(); }

// Carbon-12 as fragment kind 7.
void define_carbon() {
  FHEAVY.amnhea[7] = kMassC12;
  FHEAVY.icheav[7] = 6;
  FHEAVY.ibheav[7] = 12;
}

// One fragment of kind k with kinetic energy ek along (0, 0, w) in FHEAVY.
void one_fragment(int k, double ek, double w = 1.0, double age = 0.0) {
  Fheavy& h = FHEAVY;
  h.npheav = 1;
  h.kheavy[1] = k;
  h.tkheav[1] = ek;
  h.pheavy[1] = std::sqrt(ek * (ek + 2.0 * h.amnhea[k]));
  h.cxheav[1] = h.cyheav[1] = 0.0;
  h.czheav[1] = w;
  h.wheavy[1] = 1.0;
  h.agheav[1] = age;
}

// kashea from (0, 0, z) in region reg; the balance of the three sums is
// printed as name_balance (kinetic energy minus what was accounted for).
void transport(const std::string& name, int reg, double z, double ek) {
  const double before = accounted();
  kashea(reg, 1, 0.0, 0.0, 0.0, 0.0, z, false);
  out(name + "_balance", ek - (accounted() - before));
  const Trackr& t = TRACKR;
  out(name + "_end_x", t.xtrack[t.ntrack]);
  out(name + "_end_y", t.ytrack[t.ntrack]);
  out(name + "_end_z", t.ztrack[t.ntrack]);
}

// The step physics alone along a straight path in water: the range as the
// sum of the steps and the largest fraction of the momentum lost in one.
void step_physics(const std::string& name, int k, double ek) {
  heavy::Fragment f;
  heavy::identify(f, k);
  f.ekin = ek;
  f.pla = std::sqrt(ek * (ek + 2.0 * f.mass));
  f.mmat = f.miat = ZQXMAT.medzqx(kWater, 1);
  f.mreg = f.newreg = kWater;
  heavy::reference(f);
  double range = 0.0, worst = 0.0;
  int steps = 0;
  while (f.ekin > 5e-16 && steps < 100000) {
    heavy::start_leg(f);
    double step = 0.0;
    if (heavy::plan_step(f, step) == heavy::Plan::on_spot) break;
    const double p0 = f.pla;
    TRACKR.etrack = f.mass + f.ekin;
    heavy::after_step(f, step, 0.0);
    heavy::reference(f);
    if (!f.lrange) worst = std::max(worst, (p0 - f.pla) / p0);
    range += step;
    ++steps;
  }
  out(name + "_step_range", range);
  out(name + "_worst_loss", worst);
  out(name + "_steps", steps);
}

void print_values() {
  define_carbon();
  step_physics("alpha", 6, 0.8);
  step_physics("carbon", 7, 2.4);

  // Ranges in water through the whole transport.
  one_fragment(6, 0.8);
  transport("alpha", kWater, 0.0, 0.8);
  one_fragment(7, 2.4);
  transport("carbon", kWater, 0.0, 2.4);
  // The same alpha in the field: a curved path of the same length.
  one_fragment(6, 0.8);
  transport("alpha_field", kFieldWater, 60.0, 0.8);

  // Born at rest: no step, nothing to account for.
  one_fragment(6, 0.0);
  transport("at_rest", kWater, 10.0, 0.0);

  // Twelve fragments born in the black hole: eleven messages.
  for (int i = 1; i <= 12; ++i) {
    one_fragment(5, 0.1);
    transport("black_hole", kBlackHole, 600.0, 0.1);
  }
  out("black_hole_sum", black_hole());

  // Older than the time cut-off of the alpha table at birth.
  CMTIME.tctffp[-6] = 1e-9;
  const double cut_before = time_cut();
  one_fragment(6, 0.2, 1.0, 2e-9);
  transport("time_cut", kWater, 10.0, 0.2);
  out("time_cut_sum", time_cut() - cut_before);
  CMTIME.tctffp[-6] = 1e30;

  // A deuteron of 100 MeV (range about 5.8 cm) leaves the slab 1 cm before
  // its end, crosses the vacuum without loss and ends in the black hole
  // with what it had left.
  const double hole_before = black_hole(), dep_before = deposited();
  one_fragment(3, 0.1, -1.0);
  transport("into_vacuum", kWater, 1.0, 0.1);
  out("into_vacuum_hole", black_hole() - hole_before);
  out("into_vacuum_deposit", deposited() - dep_before);

  // The caller's state comes back.
  Trackr& t = TRACKR;
  t.wscrng = 0.25;
  t.cmtrck = 7.5;
  t.spausr[3] = 1.5;
  t.ispusr[2] = 9;
  RESNUC.ibres = 27;
  RESNUC.icres = 13;
  const int cell = LTCLCM.mlattc;
  ZQGSCO.lrnstp = true;
  one_fragment(6, 0.05);
  FHEAVY.npheav = 2;
  FHEAVY.kheavy[2] = 4;
  FHEAVY.tkheav[2] = 0.0;
  FHEAVY.pheavy[2] = 0.0;
  FHEAVY.wheavy[2] = 1.0;
  kashea(kWater, 1, 3e-9, 0.125, 0.0, 0.0, 10.0, false);
  ZQGSCO.lrnstp = false;
  out("saved_ok", t.wscrng == 0.25 && t.cmtrck == 7.5 && t.spausr[3] == 1.5 && t.ispusr[2] == 9 &&
                      RESNUC.ibres == 27 && RESNUC.icres == 13 && LTCLCM.mlattc == cell && CMMDNR.ddnear == 0.125 &&
                      t.atrack == 3e-9 && FHEAVY.npheav == 0);

  // npheav = 0: nothing happens.
  const double all_before = accounted();
  kashea(kWater, 1, 0.0, 0.0, 0.0, 0.0, 0.0, false);
  out("empty_change", accounted() - all_before);
  std::fflush(stdout);

  // The driver hands a carbon fragment popped from the main stack over to
  // the heavy-fragment transport, which ranges it out in the water.
  const double handover_before = deposited();
  Zqxstk& st = ZQXSTK;
  st.npzqxa = 1;
  st.ilozqx[1] = -7;
  st.tkezqx[1] = 2.4;
  st.pmozqx[1] = std::sqrt(2.4 * (2.4 + 2.0 * kMassC12));
  st.txzqx[1] = st.tyzqx[1] = 0.0;
  st.tzzqx[1] = 1.0;
  st.wtzqx[1] = 1.0;
  st.nrgzqx[1] = kWater;
  st.xzqx[1] = st.yzqx[1] = 0.0;
  st.zzqx[1] = 10.0;
  st.agestk[1] = 0.0;
  st.dfnear[1] = 0.0;
  st.lozqx[1] = 2;
  int ierr = 0;
  kaskad(ierr);
  out("handover_deposit", deposited() - handover_before);
  out("handover_end_z", TRACKR.ztrack[TRACKR.ntrack]);
  out("handover_stack", st.npzqxa);
  out("handover_heavy", FHEAVY.npheav);

  // An 800 MeV alpha under a time cut-off of 0.2 ns: its transport ends at
  // the first step that takes its age to the cut-off, with the energy it
  // has left then counted under the cut-off.
  CMTIME.tctffp[-6] = 2e-10;
  const double cut_mid = time_cut(), dep_mid = deposited();
  one_fragment(6, 0.8);
  transport("mid_cut", kWater, 0.0, 0.8);
  out("mid_cut_killed", time_cut() - cut_mid);
  out("mid_cut_deposit", deposited() - dep_mid);
  CMTIME.tctffp[-6] = 1e30;
  std::fflush(stdout);

  // A caller that may not hand fragments over is refused.
  one_fragment(6, 0.1);
  kashea(kWater, 1, 0.0, 0.0, 0.0, 0.0, 10.0, true);
}

struct FragmentRun {
  int status = -1;
  std::string listing, log, err;
  std::map<std::string, double> v;
};

const FragmentRun& run() {
  static FragmentRun r = [] {
    zqtest::TempDir dir;
    const zqtest::ChildResult c = zqtest::run_child(dir.path(), [] {
      reset_input_state_for_tests();
      zqtest::use_data_directory();
      const int st = run_program([] { zqoram(0); });
      return st != 0 ? st : run_program(print_values);
    }, deck());
    FragmentRun f;
    f.status = c.status;
    f.listing = zqtest::slurp(dir / "fort.11");
    f.log = zqtest::slurp(dir / "fort.15");
    f.err = c.err;
    std::istringstream in(c.out);
    std::string name;
    double value;
    while (in >> name >> value) f.v[name] = value;
    return f;
  }();
  return r;
}

double value(const std::string& name) {
  const auto& v = run().v;
  const auto it = v.find(name);
  EXPECT_NE(it, v.end()) << name;
  return it == v.end() ? -1.0 : it->second;
}

// PSTAR: 201.4 MeV protons (the speed of an 800 MeV alpha) have a range of
// 26.3 g/cm2 in water; an alpha of equal speed goes (m_alpha / m_p) / 4 as
// far, a carbon ion (m_C / m_p) / 36 as far.
TEST(Kashea, RangesAtEqualVelocity) {
  const double mp = 0.93827231, malpha = 3.72737824, proton_range = 26.3;
  EXPECT_NEAR(0.8 * mp / malpha, 0.2014, 0.0001);
  const double alpha = proton_range * malpha / mp / 4.0, carbon = proton_range * kMassC12 / mp / 36.0;
  EXPECT_NEAR(alpha, 26.1, 0.05);
  EXPECT_NEAR(carbon, 8.70, 0.01);
  EXPECT_NEAR(value("alpha_end_z"), alpha, 0.02 * alpha);
  EXPECT_NEAR(value("carbon_end_z"), carbon, 0.03 * carbon);
  EXPECT_NEAR(value("alpha_step_range"), value("alpha_end_z"), 1e-6);
  EXPECT_NEAR(value("carbon_step_range"), value("carbon_end_z"), 1e-6);
  // No scattering: the fragments stay on the axis.
  EXPECT_EQ(value("alpha_end_x"), 0.0);
  EXPECT_EQ(value("alpha_end_y"), 0.0);
  // In the field the alpha bends towards +y (v x B along +y) and ends
  // closer to its start than its range.
  EXPECT_GT(value("alpha_field_end_y"), 0.1);
  const double chord = std::hypot(value("alpha_field_end_y"), value("alpha_field_end_z") - 60.0);
  EXPECT_LT(chord, value("alpha_step_range"));
  EXPECT_GT(chord, 0.95 * value("alpha_step_range"));
}

TEST(Kashea, MomentumLossPerStepAtMostSevenAndAHalfPercent) {
  for (const char* name : {"alpha", "carbon"}) {
    SCOPED_TRACE(name);
    EXPECT_LE(value(std::string(name) + "_worst_loss"), 0.075 * (1.0 + 1e-9));
    EXPECT_GT(value(std::string(name) + "_worst_loss"), 0.07);
    EXPECT_GT(value(std::string(name) + "_steps"), 20);
  }
}

// Every fragment's kinetic energy is deposited, taken by the black hole or
// counted under the time cut-off, to rounding.
TEST(Kashea, EnergyOfEveryFragmentAccountedFor) {
  for (const char* name :
       {"alpha", "carbon", "alpha_field", "at_rest", "black_hole", "time_cut", "into_vacuum"}) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(value(std::string(name) + "_balance"), 0.0, 1e-12);
  }
}

TEST(Kashea, EndsAtBirthAndInVacuum) {
  const FragmentRun& r = run();
  // Eleven messages for twelve fragments born in the black hole, all their
  // energy taken by it.
  int messages = 0;
  for (std::size_t at = r.listing.find(" **** Heavy ion in the black hole!!"); at != std::string::npos;
       at = r.listing.find(" **** Heavy ion in the black hole!!", at + 1))
    ++messages;
  EXPECT_EQ(messages, 11);
  EXPECT_NE(r.listing.find("    Type"), std::string::npos);
  EXPECT_NEAR(value("black_hole_sum"), 12 * 0.1, 1e-12);
  EXPECT_NEAR(value("time_cut_sum"), 0.2, 1e-15);
  // The deuteron left its slab with part of its energy and lost none of it
  // in the vacuum.
  EXPECT_GT(value("into_vacuum_hole"), 0.01);
  EXPECT_NEAR(value("into_vacuum_hole") + value("into_vacuum_deposit"), 0.1, 1e-12);
  EXPECT_LT(value("into_vacuum_end_z"), -400.0);
}

// The alpha starts at 0.8 GeV with the speed 0.5676 c (3.403 cm in
// 0.2 ns) and may not come to rest: it moves until its age reaches the
// cut-off and ends at the end of that step, well before its range.
TEST(Kashea, TimeCutEndsAFragmentInFlight) {
  const double v0t = 0.56762 * 2.99792458e10 * 2e-10;
  EXPECT_NEAR(v0t, 3.4034, 0.001);
  EXPECT_GT(value("mid_cut_end_z"), 0.98 * v0t);
  EXPECT_LT(value("mid_cut_end_z"), 0.9 * value("alpha_end_z"));
  EXPECT_GT(value("mid_cut_killed"), 0.5);
  EXPECT_NEAR(value("mid_cut_killed") + value("mid_cut_deposit"), 0.8, 1e-12);
  EXPECT_NEAR(value("mid_cut_balance"), 0.0, 1e-12);
}

TEST(Kashea, DriverHandsAFragmentOver) {
  EXPECT_NEAR(value("handover_deposit"), 2.4, 1e-12);
  EXPECT_NEAR(value("handover_end_z"), 10.0 + value("carbon_end_z"), 1e-9);
  EXPECT_EQ(value("handover_stack"), 0.0);
  EXPECT_EQ(value("handover_heavy"), 0.0);
}

TEST(Kashea, CallersStateComesBackAndRefusal) {
  const FragmentRun& r = run();
  EXPECT_EQ(value("saved_ok"), 1.0) << r.err;
  EXPECT_EQ(value("empty_change"), 0.0);
  EXPECT_EQ(r.status, 1) << r.listing.substr(r.listing.size() > 3000 ? r.listing.size() - 3000 : 0) << r.log << r.err;
  EXPECT_NE(r.listing.find("KASHEA"), std::string::npos);
  EXPECT_NE(r.listing.find("LIHCLL = TRUE"), std::string::npos);
}

// A carbon fragment of 20 MeV per nucleon stopping in scintillating water
// (3 % of the deposit as light, no optical properties): the photons made
// along its steps carry 3 % of what it deposits (before, none: its steps
// handed the scintillation an empty deposit).
TEST(Kashea, FragmentScintillatesWithItsDeposit) {
  std::string text = deck();
  text.insert(text.find("START"), card("OPT-PROD", {"3.0E-8", "0.03", "0.0", "WATER"}, "SCINTILL"));
  zqtest::TempDir dir;
  const zqtest::ChildResult c = zqtest::run_child(dir.path(), [] {
    reset_input_state_for_tests();
    zqtest::use_data_directory();
    const int st = run_program([] { zqoram(0); });
    return st != 0 ? st : run_program([] {
      define_carbon();
      SUMCOU = Sumcou{};
      one_fragment(7, 0.24);
      kashea(kWater, 1, 0.0, 0.0, 0.0, 0.0, 0.0, false);
      out("deposit", deposited());
      out("photons", SUMCOU.numoph);
    });
  }, text);
  ASSERT_EQ(c.status, 0) << c.err;
  std::istringstream in(c.out);
  std::map<std::string, double> v;
  std::string name;
  double x;
  while (in >> name >> x) v[name] = x;
  const double light = v["photons"] * 3e-8;
  ASSERT_GT(v["deposit"], 0.2);
  EXPECT_NEAR(light / (v["deposit"] + light), 0.03, 0.01 * 0.03);
}

}  // namespace
