// The primaries of small vacuum runs, read back from the source records of
// the user dump: the beam spot, the beam frame and the colliding-beam source
// put them where and send them the way the cards say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "input/paprop.h"
#include "records/paprop.h"
#include "records/part.h"
#include "support/child.h"
#include "../../tools/usrdump/usrdump_core.h"

namespace {

using cardtest::card;
using zqora::PAPROP;

constexpr double kFwhm = 2.354820045030949;  // FWHM of a unit Gaussian
constexpr double kPi = 3.141592653589793;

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

// The colliding-beam source: all products of an interaction start at its
// point, which is spread by Gaussians of the given standard deviations
// around the BEAMPOS position (cut at the given number of them), and carry
// the sum of the two beam momenta, whose crossing angle the cards set; with
// a divergence the sum spreads by the beam momentum times the divergence,
// in the crossing plane and across it.
TEST(SourceSamplingRun, CollidingBeamsInteractionPointAndCrossing) {
  zqora::PART = zqora::Part{};
  PAPROP = zqora::Paprop{};
  zqora::compute_discard_energies();
  zqora::derive_paprop();
  constexpr int kN = 1500;
  const double s30 = 0.5, c30 = std::sqrt(3.0) / 2;
  // Standard deviation of a unit Gaussian cut at 2: sqrt(1 - 2 c g(c) / (2 G(c) - 1)).
  const double cut2 = std::sqrt(1 - 4 * std::exp(-2.0) / std::sqrt(2 * kPi) / std::erf(2 / std::sqrt(2.0)));
  struct Case {
    const char* name;
    std::string cards;
    double sigma[3], bound;  // interaction-point widths, cut in widths (0: none)
    double sum[3], spread[3];
  } cases[] = {
      {"asymmetric crossing in the y-z plane",
       card("SPECSOUR", {"5.0", "0.05", "90.0", "4.0", "0.1"}, "CROSSASY") +
           card("SPECSOUR", {"0.02", "0.5", "2.0"}, "&"),
       {0.02, 0.5, 2.0},
       0,
       {0, 5 * std::sin(0.05) + 4 * std::sin(0.1), 5 * std::cos(0.05) - 4 * std::cos(0.1)},
       {0, 0, 0}},
      {"symmetric crossing at 30 degrees, point cut at two widths",
       card("SPECSOUR", {"5.0", "0.1", "30.0"}, "CROSSSYM") + card("SPECSOUR", {"0.3", "0.3", "0.3", "2.0"}, "&"),
       {0.3 * cut2, 0.3 * cut2, 0.3 * cut2},
       2 * 0.3,
       {10 * std::sin(0.1) * c30, 10 * std::sin(0.1) * s30, 0},
       {0, 0, 0}},
      {"head-on vector beams with the divergence of beam 1",
       card("SPECSOUR", {"0.0", "0.0", "5.0", "0.0", "0.0", "-5.0"}, "PPSOURCE") +
           card("SPECSOUR", {"", "", "", "", "", ""}, "&") + card("SPECSOUR", {"", "0.004", "0.002"}, "&&"),
       {0, 0, 0},
       0,
       {0, 0, 0},
       {5 * 0.004, 5 * 0.002, 0}},
  };
  const double at[3] = {1.0, -2.0, 5.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string listing;
    const std::vector<Event> events =
        source_records(card("BEAM", {"5.0"}, "PROTON") + card("BEAMPOS", {"1.0", "-2.0", "5.0"}) + c.cards, kN, listing);
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kN)) << listing;
    for (const Event& ev : events) {
      ASSERT_FALSE(ev.empty());
      for (const Primary& p : ev) {
        ASSERT_TRUE(p.id >= -6 && p.id <= 64) << p.id;  // products of a proton-proton collision
        for (int i = 0; i < 3; ++i) ASSERT_EQ(p.x[i], ev[0].x[i]);
      }
    }
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("axis " + std::to_string(i));
      const Moments x = moments(events, [i](const Event& ev) { return ev[0].x[i]; });
      if (c.sigma[i] == 0) {
        EXPECT_NEAR(x.lo, at[i], 1e-6);
        EXPECT_NEAR(x.hi, at[i], 1e-6);
      } else {
        EXPECT_NEAR(x.mean, at[i], 4 * c.sigma[i] / std::sqrt(kN));
        EXPECT_NEAR(x.sd, c.sigma[i], 0.06 * c.sigma[i]);
      }
      if (c.bound > 0) {
        EXPECT_GE(x.lo, at[i] - c.bound - 1e-6);
        EXPECT_LE(x.hi, at[i] + c.bound + 1e-6);
      }
      const Moments p = moments(events, [i](const Event& ev) {
        double s = 0;
        for (const Primary& q : ev) {
          const double m = PAPROP.am[q.id];
          s += std::sqrt(std::max(0.0, (q.e - m) * (q.e + m))) * q.u[i];
        }
        return s;
      });
      if (c.spread[i] == 0) {
        EXPECT_NEAR(p.lo, c.sum[i], 2e-3);
        EXPECT_NEAR(p.hi, c.sum[i], 2e-3);
      } else {
        EXPECT_NEAR(p.mean, c.sum[i], 4 * c.spread[i] / std::sqrt(kN));
        EXPECT_NEAR(p.sd, c.spread[i], 0.06 * c.spread[i]);
      }
    }
  }
}

// A colliding-beam interaction on a nucleus leaves hadrons, light fragments
// and ions on the stack together: each is written into the source record of
// the user dump as itself, so the total energies of every event add up to
// those of the two beams (a 10 GeV/c proton on a carbon-12 nucleus of
// 36 GeV/c coming the other way), whatever particle ends the list. They used
// to take the identity and mass of the last entry, an ion in about every
// second event.
TEST(SourceSamplingRun, CollidingBeamsOnANucleusDumpEveryProductAsItself) {
  zqora::PART = zqora::Part{};
  PAPROP = zqora::Paprop{};
  zqora::compute_discard_energies();
  zqora::derive_paprop();
  const double mp = 0.93827231;
  const double mc12 = 12 * 0.93149410242 - 6 * 0.00051099895;  // nuclear mass, electron binding left out
  const double beams = std::sqrt(0.3 * 0.3 + 10.0 * 10.0 + mp * mp) + std::sqrt(36.0 * 36.0 + mc12 * mc12);
  constexpr int kN = 40;
  std::string listing;
  const std::vector<Event> events = source_records(
      card("BEAM", {"10.0"}, "PROTON") + card("SPECSOUR", {"0.3", "0.0", "10.0", "0.0", "0.0", "-36.0"}, "PPSOURCE") +
          card("SPECSOUR", {"", "", "", "", "", "12.0"}, "&") + card("SPECSOUR", {"6.0"}, "&&"),
      kN, listing);
  ASSERT_EQ(events.size(), static_cast<std::size_t>(kN)) << listing;
  int hadrons = 0, fragments = 0;
  for (std::size_t k = 0; k < events.size(); ++k) {
    SCOPED_TRACE("event " + std::to_string(k + 1));
    double e = 0;
    for (const Primary& p : events[k]) {
      EXPECT_TRUE(p.id >= -30 && p.id <= 64 && p.id != 0) << p.id;
      hadrons += p.id >= 1;
      fragments += p.id < -6;
      e += p.e;
    }
    EXPECT_NEAR(e, beams, 1e-4);
  }
  EXPECT_GT(hadrons, 2 * kN);
  EXPECT_GT(fragments, kN / 4);
}

// Beam 1 of the colliding-beam source must be a particle the interaction
// models collide with a nucleus. A lepton, a photon or a charmed hadron,
// named on the source card or taken from the BEAM card, stops the run at
// the input with a message; the run used to die of a floating-point
// exception in the first interaction.
TEST(SourceSamplingRun, CollidingBeamsRefuseABeamParticleWithoutNuclearInteractions) {
  const std::string crossing = card("SPECSOUR", {"7.0", "0.01", "0.0"}, "CROSSSYM");
  auto beam1 = [&](const char* code) { return crossing + card("SPECSOUR", {"", "", "", "", code}, "&"); };
  const std::string field = " *** SPECSOUR: WHAT(5) of the first continuation card = ";
  const std::string tail = " cannot be beam 1, which must be an ion or a hadron without charm ***";
  struct Case {
    const char* name;
    std::string cards, line;
  } cases[] = {
      {"photon", card("BEAM", {"7.0"}, "PROTON") + beam1("7.0"), field + "7 (PHOTON)" + tail},
      {"muon", card("BEAM", {"7.0"}, "PROTON") + beam1("10.0"), field + "10 (MUON+)" + tail},
      {"charmed meson", card("BEAM", {"7.0"}, "PROTON") + beam1("45.0"), field + "45 (D+)" + tail},
      {"electron of the BEAM card", card("BEAM", {"7.0"}, "ELECTRON") + crossing,
       " *** SPECSOUR: the BEAM card particle (ELECTRON)" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string deck = "TITLE\nColliding beams\n" + c.cards + cardtest::minimal_geometry() +
                             card("START", {"5.0"}) + "STOP\n";
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string listing = zqtest::slurp(dir / "fort.11");
    EXPECT_NE(listing.find(c.line + "\n"), std::string::npos) << listing.substr(listing.size() > 600 ? listing.size() - 600 : 0);
  }
}

}  // namespace
