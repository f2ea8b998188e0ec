// Event-by-event output in whole runs: 20 protons of 200 MeV stopping in
// water with nuclear interactions off, the EVENTDAT file read back by a
// reader written here in Python from the record layout alone, and its
// increments compared with the run summary and the SCORE results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "input/deck_helpers.h"
#include "records/blnkcm.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "run/evtdat.h"
#include "runtime/abort.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "support/balance.h"
#include "support/child.h"
#include "support/water_cylinder.h"
#include "support/python.h"

namespace {

using cardtest::card;

// Reads the unformatted event file and prints "name value" lines: the
// header, per event its number, weight, energy, the sum of contributions
// 1-9 and the unaccounted energy, per distribution the summed gains by
// region, and the numbers of seeds records and of decay-radiation records.
const char* kReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
recs, p = [], 0
while p < len(data):
    n, = struct.unpack_from('<i', data, p)
    recs.append(data[p + 4:p + 4 + n])
    m, = struct.unpack_from('<i', data, p + 4 + n)
    assert m == n, 'framing'
    p += 8 + n
h = recs[0]
title = h[:80].decode().rstrip()
nregs, nsco = struct.unpack_from('<2i', h, 112)
print('title', title.replace(' ', '_'))
print('nregs', nregs)
print('nsco', nsco)
i, events, seeds, decays, c1 = 1, 0, 0, 0, 0.0
gains = {}
while i < len(recs):
    r = recs[i]
    if len(r) == 12 and struct.unpack_from('<2i', r, 4) == (-246811958, -246811958):
        seeds += 1
        assert len(recs[i + 1]) == 40
        i += 2
        continue
    num, = struct.unpack_from('<i', r, 0)
    w, e = struct.unpack_from('<2f', r, 4)
    v = struct.unpack('<12f', recs[i + 1])
    events += 1
    print('event', num, w, e, sum(v[:9]), v[11])
    c1 += v[0]
    i += 2
    if i < len(recs) and len(recs[i]) == 44:
        decays += 1
        i += 1
    for k in range(nsco):
        d, code = struct.unpack('<2i', recs[i])
        g = struct.unpack('<%df' % nregs, recs[i + 1])
        for reg in range(nregs):
            gains[(d, reg + 1)] = gains.get((d, reg + 1), 0.0) + g[reg]
        i += 2
print('events', events)
print('seeds', seeds)
print('decays', decays)
print('c1', repr(c1))
for (d, reg), g in sorted(gains.items()):
    print('gain', d, reg, repr(g))
)PY";

// 200 MeV protons along the axis of a water cylinder (radius 10 cm, 30 cm
// long) in vacuum; elastic and inelastic interactions off. Regions: 1 black
// hole, 2 vacuum, 3 water.
std::string proton_deck(const std::string& cards) {
  return "TITLE\nTwenty protons stopping in water\nGLOBAL\n" + card("BEAM", {"-0.2"}, "PROTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + zqtest::water_cylinder_cards() +
         card("THRESHOL", {"", "", "10.0", "10.0"}) + cards + card("START", {"20.0"}) + "STOP\n";
}

struct ReadBack {
  std::map<std::string, std::string> scalar;
  std::vector<std::vector<double>> events;  // number, weight, energy, sum 1-9, unaccounted
  std::map<std::pair<int, int>, double> gains;
};

ReadBack read_back(const zqtest::TempDir& dir, const std::string& file) {
  zqtest::spit(dir / "reader.py", kReader);
  const std::string cmd = zqtest::python_with({}).command() + (dir / "reader.py").string() + " " + (dir / file).string() + " > " +
                          (dir / "reader.out").string();
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  ReadBack rb;
  for (const std::string& line : zqtest::lines_of(zqtest::slurp(dir / "reader.out"))) {
    std::istringstream s(line);
    std::string name;
    s >> name;
    if (name == "event") {
      std::vector<double> v(5);
      for (double& x : v) s >> x;
      rb.events.push_back(v);
    } else if (name == "gain") {
      int d = 0, r = 0;
      double g = 0;
      s >> d >> r >> g;
      rb.gains[{d, r}] = g;
    } else {
      std::string value;
      s >> value;
      rb.scalar[name] = value;
    }
  }
  return rb;
}

// The SCORE result of column k (1..4) in region r, per cm3 and primary.
double score_result(const std::string& out, int r, int k) {
  for (const std::string& line : zqtest::lines_of(out)) {
    if (line.size() < 100 || line.substr(0, 8) != std::string(7 - std::to_string(r).size(), ' ') + std::to_string(r) + " ")
      continue;
    if (line.find("D") == std::string::npos) continue;
    std::string f = line.substr(32 + 24 * (k - 1) + 8, 16);
    for (char& c : f)
      if (c == 'D') c = 'E';
    return std::stod(f);
  }
  return -1.0;
}

TEST(EventData, UnformattedFileReadBackAgreesWithTheSummary) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), proton_deck(card("SCORE") + card("EVENTDAT", {"-30.0"}, "events.dat")));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  const ReadBack rb = read_back(dir, "events.dat");
  EXPECT_EQ(rb.scalar.at("title"), "Twenty_protons_stopping_in_water");
  EXPECT_EQ(rb.scalar.at("nregs"), "3");
  EXPECT_EQ(rb.scalar.at("nsco"), "0");
  EXPECT_EQ(rb.scalar.at("events"), "20");
  EXPECT_GE(std::stoi(rb.scalar.at("seeds")), 1);
  ASSERT_EQ(rb.events.size(), 20u);
  for (std::size_t i = 0; i < 20; ++i) {
    const auto& e = rb.events[i];
    EXPECT_EQ(e[0], double(i + 1));
    EXPECT_EQ(e[1], 1.0);
    EXPECT_NEAR(e[2], 0.2, 1e-7);
    EXPECT_NEAR(e[3], e[2], 1e-4) << "event " << i + 1;
    EXPECT_LT(std::fabs(e[4]), 1e-4) << "event " << i + 1;
  }
  const double dedx = zqtest::balance_value(out, " GeV hadron and muon dE/dx");
  ASSERT_GT(dedx, 0.0) << out;
  EXPECT_NEAR(std::stod(rb.scalar.at("c1")), 20.0 * dedx, 0.001 * 20.0 * dedx);
  EXPECT_EQ(out.find("Event-by-event output (EVENTDAT) not available"), std::string::npos);
}

TEST(EventData, PerRegionGainsAddUpToTheScoreResults) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(),
                                   proton_deck(card("SCORE", {"208.0", "201.0"}) + card("EVENTDAT", {"-30.0"}, "ev")));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  const ReadBack rb = read_back(dir, "ev");
  EXPECT_EQ(rb.scalar.at("nsco"), "2");
  ASSERT_EQ(rb.gains.size(), 6u);
  double deposited = 0.0;
  for (int d = 1; d <= 2; ++d)
    for (int reg = 1; reg <= 3; ++reg) {
      const double total = score_result(out, reg, d) * 20.0;  // regions are 1 cm3 in the printout
      EXPECT_NEAR(rb.gains.at({d, reg}), total, 1e-5 + 1e-5 * std::fabs(total)) << d << " " << reg;
      if (d == 1) deposited += rb.gains.at({d, reg});
    }
  EXPECT_GT(deposited, 3.0);
}

// With the decay of radioactive products on, the prompt radiation of an
// event still accounts for its energy: protons that stop in water without
// nuclear interactions leave no radioactive product, so every event's
// unaccounted energy is nil, as the run summary's missing energy is, and
// each event carries an empty record of decay radiation.
TEST(EventData, PromptRadiationAccountedWhenDecaysAreOn) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), proton_deck(card("RADDECAY", {"2.0"}) + card("EVENTDAT", {"-30.0"}, "ev")));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  const ReadBack rb = read_back(dir, "ev");
  EXPECT_EQ(rb.scalar.at("decays"), "20");
  ASSERT_EQ(rb.events.size(), 20u);
  double unaccounted = 0.0;
  for (const auto& e : rb.events) {
    EXPECT_NEAR(e[3], 0.2, 1e-4) << "event " << e[0];
    EXPECT_LT(std::fabs(e[4]), 1e-4) << "event " << e[0];
    unaccounted += e[4];
  }
  const std::size_t m = out.find(" GeV missing");
  ASSERT_NE(m, std::string::npos) << out;
  EXPECT_NEAR(unaccounted, 20.0 * zqtest::balance_value(out, " GeV missing"), 1e-3);
}

TEST(EventData, FormattedOnTheMainOutput) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), proton_deck(card("SCORE") + card("EVENTDAT", {"0.0"})));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find(" **** Event-Data ****"), std::string::npos);
  EXPECT_NE(out.find("  No. of regions."), std::string::npos);
  std::size_t events = 0;
  for (std::size_t p = out.find("  Event #"); p != std::string::npos; p = out.find("  Event #", p + 1)) ++events;
  EXPECT_EQ(events, 20u);
  EXPECT_NE(out.find("      Contributions to the energy deposition "), std::string::npos);
  EXPECT_EQ(out.find("Seeds after event"), std::string::npos);
  // Written on its own formatted file, the seeds lines appear.
  zqtest::TempDir dir2;
  ASSERT_EQ(zqtest::run_zqora(dir2.path(), proton_deck(card("SCORE") + card("EVENTDAT", {"31.0"}, "ev.txt"))).status, 0);
  const std::string text = zqtest::slurp(dir2 / "ev.txt");
  EXPECT_NE(text.find("Twenty protons stopping in water"), std::string::npos);
  const std::size_t s = text.find("  Seeds after event #");
  ASSERT_NE(s, std::string::npos) << text;
  const std::string seeds = zqtest::lines_of(text.substr(s))[1];
  EXPECT_EQ(seeds.substr(0, 4), " ***");
  EXPECT_EQ(seeds.size(), 4u + 80u + 3u);
}

// A file name that exists can never be opened new: the open is retried on
// the following units up to 99, then the run stops.
TEST(EventData, OpenRetriedThenRefused) {
  zqtest::TempDir dir;
  zqtest::spit(dir / "ev", "taken\n");
  const auto r = zqtest::run_zqora(dir.path(), proton_deck(card("SCORE") + card("EVENTDAT", {"-97.0"}, "ev")));
  EXPECT_EQ(r.status, 1);
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_NE(out.find("***** I/O unit   97 cannot be opened to write formatted (unformatted) event-data  *****"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("***** because of an unrecognized error, try with  unit   98 *****"), std::string::npos);
  EXPECT_NE(out.find(" *** EVENTDAT: no unit from 97 to 99 could be opened ***"), std::string::npos);
  EXPECT_EQ(zqtest::slurp(dir / "ev"), "taken\n");
}

// Units the run itself uses are refused at the card.
TEST(EventData, ReservedUnitsRefused) {
  for (const char* unit : {"-2.0", "15.0", "-11.0", "120.0"}) {
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), proton_deck(card("EVENTDAT", {unit}, "ev")));
    EXPECT_EQ(r.status, 1) << unit;
    EXPECT_NE(zqtest::slurp(dir / "fort.11").find("cannot take the event data ***"), std::string::npos) << unit;
  }
}

// Copies for four distributions over many regions do not fit a small work
// area: the allocation message and a stop with status 1.
TEST(EventData, WorkAreaRefusal) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_child(dir.path(), [] {
    return zqora::run_program([] {
      using namespace zqora;
      blnk_reset(2000);
      ADDRCM.kblnkl = 1001;
      ZQXMAT.nregs = 1000;
      Array<double, 1, 6> what{};
      what[1] = -30.0;
      evtdat(what, FString<10>("ev"));
      evtset();
    });
  });
  EXPECT_EQ(r.status, 1);
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_NE(out.find(" **** Insufficient dynamic allocation for Event-data    998 cells available when   8006 requested ****"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" **** Zqora stopped in evtdat: increase the blank common dimension ****"), std::string::npos);
}

}  // namespace
