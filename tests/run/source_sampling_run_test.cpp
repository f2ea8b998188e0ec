// The primaries of small vacuum runs, read back from the source records of
// the user dump: the beam spot and the beam frame put them where and send
// them the way the cards say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "../../tools/usrdump/usrdump_core.h"

namespace {

using cardtest::card;

constexpr double kFwhm = 2.354820045030949;  // FWHM of a unit Gaussian

// One particle of a source record: code, total energy, weight, position,
// direction.
struct Primary {
  int id = 0;
  double e = 0, w = 0, x[3] = {}, u[3] = {};
};
using Event = std::vector<Primary>;

// The run of `cards` (beam or source cards) for n events in a vacuum
// sphere; the source records of the dump, one event each.
std::vector<Event> source_records(const std::string& cards, int n, std::string& listing) {
  const std::string deck = "TITLE\nPrimaries at their start\n" + cards + cardtest::minimal_geometry() +
                           card("USERDUMP", {"100.0", "49.0", "1.0"}, "srcdump") +
                           card("START", {cardtest::number(n)}) + "STOP\n";
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  listing = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(r.status, 0) << r.err;
  const auto recs = usrdump::read_records((dir / "srcdump").string());
  std::vector<Event> events;
  for (std::size_t k = 0; k + 1 < recs.size(); k += 2) {
    usrdump::Fields head(recs[k]);
    EXPECT_EQ(head.i4(), -static_cast<int>(events.size() + 1));
    const int np = head.i4();
    EXPECT_EQ(recs[k + 1].size(), 36u * np);
    usrdump::Fields f(recs[k + 1]);
    Event ev(np);
    for (Primary& p : ev) {
      p.id = f.i4();
      p.e = f.r4();
      p.w = f.r4();
      for (double& c : p.x) c = f.r4();
      for (double& c : p.u) c = f.r4();
    }
    events.push_back(ev);
  }
  EXPECT_EQ(static_cast<int>(events.size()), n);
  return events;
}

struct Moments {
  double mean = 0, sd = 0, lo = 1e300, hi = -1e300;
};
template <class F>
Moments moments(const std::vector<Event>& events, F value) {
  Moments m;
  double s = 0, s2 = 0;
  for (const Event& ev : events) {
    const double v = value(ev);
    s += v;
    s2 += v * v;
    m.lo = std::min(m.lo, v);
    m.hi = std::max(m.hi, v);
  }
  const double n = static_cast<double>(events.size());
  m.mean = s / n;
  m.sd = std::sqrt(std::max(0.0, (s2 - s * s / n) / (n - 1)));
  return m;
}

// 1 GeV protons whose spot and frame come from the cards. A width on the
// card is a full width for a flat spot and a FWHM for a Gaussian one; the
// beam frame turns its x axis to the geometry y axis and its z axis to the
// geometry x axis (its y axis is then the geometry z axis).
TEST(SourceSamplingRun, BeamSpotsAndFrameFromTheCards) {
  constexpr int kN = 4000;
  const double flat = 1.0 / std::sqrt(12.0);
  struct Axis {
    double mean, sd, half;  // sd 0: exactly the mean; half > 0: the flat edges
  };
  struct Case {
    const char* name;
    std::string cards;
    Axis axes[3];
    double dir[3];
  } cases[] = {
      {"a flat y width alone spreads y only",
       card("BEAM", {"-1.0", "", "", "", "2.0"}, "PROTON"),
       {{0, 0, 0}, {0, 2 * flat, 1.0}, {0, 0, 0}},
       {0, 0, 1}},
      {"Gaussian widths are FWHM",
       card("BEAM", {"-1.0", "", "", "-2.0", "-1.0"}, "PROTON"),
       {{0, 2 / kFwhm, 0}, {0, 1 / kFwhm, 0}, {0, 0, 0}},
       {0, 0, 1}},
      {"spot and direction in the beam frame",
       card("BEAM", {"-1.0", "", "", "-2.0", "3.0"}, "PROTON") + card("BEAMPOS", {"1.0", "2.0", "3.0", "0.0", "0.6"}) +
           card("BEAMAXES", {"0.0", "1.0", "0.0", "1.0", "0.0", "0.0"}),
       {{1, 0, 0}, {2, 2 / kFwhm, 0}, {3, 3 * flat, 1.5}},
       {0.8, 0, 0.6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string listing;
    const std::vector<Event> events = source_records(c.cards, kN, listing);
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kN)) << listing;
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("axis " + std::to_string(i));
      const Axis& a = c.axes[i];
      const Moments m = moments(events, [i](const Event& ev) { return ev[0].x[i]; });
      if (a.sd == 0) {
        EXPECT_EQ(m.lo, a.mean);
        EXPECT_EQ(m.hi, a.mean);
        continue;
      }
      EXPECT_NEAR(m.mean, a.mean, 4 * a.sd / std::sqrt(kN));
      EXPECT_NEAR(m.sd, a.sd, 0.05 * a.sd);
      if (a.half > 0) {
        EXPECT_GE(m.lo, a.mean - a.half - 1e-6);
        EXPECT_LT(m.hi, a.mean + a.half + 1e-6);
        EXPECT_GT(m.hi - m.lo, 1.99 * a.half);
      }
    }
    for (int i = 0; i < 3; ++i) {
      const Moments m = moments(events, [i](const Event& ev) { return ev[0].u[i]; });
      EXPECT_NEAR(m.lo, c.dir[i], 1e-6);
      EXPECT_NEAR(m.hi, c.dir[i], 1e-6);
    }
  }
}

}  // namespace
