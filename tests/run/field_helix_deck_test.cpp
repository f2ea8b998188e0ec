// Charged particles in a uniform magnetic field in vacuum, followed through
// the user dump and compared with the exact helix worked out here: the
// point where the track leaves the field box and the direction it leaves
// with, for both signs of charge, singly and doubly charged particles,
// fields along each axis and oblique ones; and at a boundary between a
// region with the field and one without, the crossing angle seen by a
// boundary-crossing estimator and the straight line that follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/field_box.h"
#include "support/records.h"

namespace {

using cardtest::card;
using cardtest::number;
using Vec = std::array<double, 3>;

constexpr double kCurvature = 0.00299792458;  // 1/cm per (charge x tesla / (GeV/c))

Vec add(const Vec& a, const Vec& b, double f = 1.0) { return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec unit(const Vec& a) {
  const double n = norm(a);
  return {a[0] / n, a[1] / n, a[2] / n};
}

// The exact motion in a uniform field: du/ds = k u x b with k = c q B / p.
struct Helix {
  Vec x0, u0, b;
  double k;
  Vec point(double s) const {
    const double t = k * s;
    const Vec par = {dot(u0, b) * b[0], dot(u0, b) * b[1], dot(u0, b) * b[2]};
    const Vec perp = add(u0, par, -1.0);
    const Vec uxb = cross(u0, b);
    Vec x = add(x0, par, s);
    x = add(x, perp, std::sin(t) / k);
    return add(x, uxb, (1.0 - std::cos(t)) / k);
  }
  Vec direction(double s) const {
    const double t = k * s;
    const Vec par = {dot(u0, b) * b[0], dot(u0, b) * b[1], dot(u0, b) * b[2]};
    const Vec perp = add(u0, par, -1.0);
    return add(add(par, perp, std::cos(t)), cross(u0, b), std::sin(t));
  }
  // Path length at which the helix first leaves the region `inside`.
  template <class Inside>
  double exit_length(Inside inside) const {
    double s = 0.0;
    const double ds = 0.25;
    while (inside(point(s + ds))) s += ds;
    double lo = s, hi = s + ds;
    for (int i = 0; i < 60; ++i) {
      const double m = 0.5 * (lo + hi);
      (inside(point(m)) ? lo : hi) = m;
    }
    return hi;
  }
  // Path length near s0 of the helix point nearest to x, and its distance
  // (golden-section search over 2 cm of path).
  double nearest(const Vec& x, double s0, double& dist) const {
    const auto d = [&](double s) { return norm(add(point(s), x, -1.0)); };
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double lo = s0 - 1.0, hi = s0 + 1.0;
    for (int i = 0; i < 80; ++i) {
      const double a = hi - g * (hi - lo), c = lo + g * (hi - lo);
      if (d(a) < d(c)) hi = c;
      else lo = a;
    }
    const double s = 0.5 * (lo + hi);
    dist = d(s);
    return s;
  }
};

// The track segments of a user dump (its source and deposit records left out).
std::vector<zqtest::DumpEntry> dumped_tracks(const std::string& file) {
  std::vector<zqtest::DumpEntry> out;
  for (zqtest::DumpEntry& e : zqtest::dump_entries(file))
    if (e.first >= 1) out.push_back(std::move(e));
  return out;
}

// The polyline of the first particle of the run, as long as it is the one
// dumped (nothing else is made in vacuum), and the energies it had.
std::vector<Vec> primary_path(const std::vector<zqtest::DumpEntry>& segs, std::vector<float>& energies) {
  std::vector<Vec> path;
  if (segs.empty()) return path;
  path.push_back(segs[0].points[0]);
  for (const zqtest::DumpEntry& s : segs) {
    if (s.code != segs[0].code) break;
    path.insert(path.end(), s.points.begin() + 1, s.points.end());
    energies.push_back(s.etot);
  }
  return path;
}

// A vacuum box |x|, |y|, |z| < 100 cm with the field, in vacuum without it.
std::string box_deck(const std::string& beam, const Vec& field, const std::string& extra = "") {
  return card("TITLE") + "Helix in a vacuum field box\n" + card("GLOBAL") + beam +
         zqtest::field_box_geometry("-100.0 100.0 -100.0 100.0 -100.0 100.0") +
         card("MGNFIELD", {"", "", "", number(field[0]), number(field[1]), number(field[2])}) + extra +
         card("USERDUMP", {"100.0", "", "0.0"}, "dump") + card("START", {"1.0"}) + card("STOP");
}

struct HelixCase {
  const char* name;
  std::string beam;  // BEAM (and HI-PROPE) cards
  double p, charge;  // momentum of the whole particle and its charge
  Vec field, dir;
};

std::string beam_cards(const char* particle, double p, const Vec& dir, const std::string& ion = "") {
  return card("BEAM", {number(p)}, particle) + ion + card("BEAMPOS", {"0.0", "0.0", "0.0", number(dir[0]), number(dir[1])});
}

// Radii from 83 to 667 cm: the particles leave through different faces of
// the box after turns of 17 to 73 degrees. The default boundary precision
// is 0.05 cm: the first point beyond the box is on the helix and at most
// that much path past the exact exit.
TEST(FieldHelixDeck, ExitPointAndDirectionFollowTheHelix) {
  const std::vector<HelixCase> cases = {
      {"proton, field along z", beam_cards("PROTON", 1.0, {1, 0, 0}), 1.0, 1, {0, 0, 1}, {1, 0, 0}},
      {"antiproton, field along x", beam_cards("APROTON", 1.0, {0, 1, 0}), 1.0, -1, {1, 0, 0}, {0, 1, 0}},
      {"mu-, field along y", beam_cards("MUON-", 0.5, {0, 0, 1}), 0.5, -1, {0, 1, 0}, {0, 0, 1}},
      {"mu+, 2 T along -z", beam_cards("MUON+", 0.5, {0.6, 0.8, 0}), 0.5, 1, {0, 0, -2}, {0.6, 0.8, 0}},
      {"e+, 2 T along -z", beam_cards("POSITRON", 0.5, {0.6, 0.8, 0}), 0.5, 1, {0, 0, -2}, {0.6, 0.8, 0}},
      {"e-, oblique field", beam_cards("ELECTRON", 0.5, {0.36, 0.48, 0.8}), 0.5, -1, {0.3, -0.5, 0.8},
       {0.36, 0.48, 0.8}},
      {"alpha, oblique field", beam_cards("4-HELIUM", 4.0, {0.36, 0.48, 0.8}), 4.0, 2, {0.9, -1.5, 2.4},
       {0.36, 0.48, 0.8}},
      {"12C at 1 GeV/c per amu", beam_cards("HEAVYION", 1.0, {1, 0, 0}, card("HI-PROPE", {"6.0", "12.0"})), 12.0, 6,
       {0, 0, 2}, {1, 0, 0}},
  };
  for (const HelixCase& c : cases) {
    SCOPED_TRACE(c.name);
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), box_deck(c.beam, c.field));
    ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
    std::vector<float> energies;
    const std::vector<Vec> path = primary_path(dumped_tracks(zqtest::slurp(dir / "dump")), energies);
    ASSERT_GE(path.size(), 3u);
    // The momentum is kept exactly in vacuum.
    for (float e : energies) EXPECT_EQ(e, energies[0]);

    const double b = norm(c.field);
    const Helix h{{0, 0, 0}, unit(c.dir), unit(c.field), kCurvature * c.charge * b / c.p};
    const auto inside = [](const Vec& x) { return std::max({std::fabs(x[0]), std::fabs(x[1]), std::fabs(x[2])}) < 100.0; };
    const double s_exit = h.exit_length(inside);
    std::size_t k = 0;
    while (k < path.size() && inside(path[k])) ++k;
    ASSERT_LT(k + 1, path.size());
    double dist = 0.0;
    const double s = h.nearest(path[k], s_exit, dist);
    EXPECT_LT(dist, 2e-4) << "point off the helix";
    EXPECT_GE(s - s_exit, -2e-4);
    EXPECT_LE(s - s_exit, 0.05) << "beyond the boundary by more than the precision";
    // Straight on beyond the field, along the helix direction there.
    const Vec out = unit(add(path[k + 1], path[k], -1.0));
    EXPECT_LT(norm(add(out, h.direction(s), -1.0)), 1e-5);
  }
}

// A 1 GeV/c proton in 1 T along z (radius 333.56 cm) starts at the origin
// along +x in a field region that ends at x = 50 cm; beyond it, vacuum
// without field. It crosses the plane with u_x = sqrt(1 - (50/R)^2) =
// 0.988702: a fluence estimator scores 1/u_x = 1.011427 times a current
// one. It then goes straight on and leaves the box at x = 100 cm at
// y = -11.3492 cm.
TEST(FieldHelixDeck, CrossingOutOfTheFieldRegion) {
  const std::string deck =
      card("TITLE") + "Out of the field region\n" + card("GLOBAL") + beam_cards("PROTON", 1.0, {1, 0, 0}) +
      card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 Two halves\n"
      "SPH blkbody 0.0 0.0 0.0 100000.0\n"
      "SPH void 0.0 0.0 0.0 50000.0\n"
      "RPP fa -100.0 50.0 -100.0 100.0 -100.0 100.0\n"
      "RPP fb 50.0 100.0 -100.0 100.0 -100.0 100.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -fa -fb\n"
      "bendA 5 +fa\n"
      "plainB 5 +fb\n"
      "END\n" +
      card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {"VACUUM", "bendA", "", "", "1.0"}) + card("ASSIGNMA", {"VACUUM", "plainB"}) +
      card("MGNFIELD", {"", "", "", "0.0", "0.0", "1.0"}) +
      card("USRBDX", {"101.0", "PROTON", "-47.0", "bendA", "plainB", "1.0"}, "fluence") +
      card("USRBDX", {"10.0", "0.0", "1.0", "", "", "1.0"}, "&") +
      card("USRBDX", {"1.0", "PROTON", "-47.0", "bendA", "plainB", "1.0"}, "current") +
      card("USRBDX", {"10.0", "0.0", "1.0", "", "", "1.0"}, "&") + card("USERDUMP", {"100.0", "", "0.0"}, "dump") +
      card("START", {"1.0"}) + card("STOP");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");

  const double R = 1.0 / kCurvature, ux = std::sqrt(1.0 - (50.0 / R) * (50.0 / R)), uy = -50.0 / R;
  const double y_cross = -(R - std::sqrt(R * R - 50.0 * 50.0));
  const double y_exit = y_cross + 50.0 * uy / ux;
  ASSERT_NEAR(1.0 / ux, 1.011427, 1e-6);
  ASSERT_NEAR(y_exit, -11.3492, 1e-4);

  const auto bdx = zqtest::records_of(zqtest::slurp(dir / "fort.47"));
  ASSERT_EQ(bdx.size(), 5u);
  const double fluence = zqtest::reals_of(bdx[2])[0], current = zqtest::reals_of(bdx[4])[0];
  ASSERT_GT(current, 0.0f);
  EXPECT_NEAR(fluence / current, 1.0 / ux, 1e-5);

  std::vector<float> energies;
  const std::vector<Vec> path = primary_path(dumped_tracks(zqtest::slurp(dir / "dump")), energies);
  std::size_t k = 0;
  while (k < path.size() && path[k][0] < 100.0 - 1e-4) ++k;
  ASSERT_LT(k, path.size());
  EXPECT_NEAR(path[k][0], 100.0, 1e-4);
  // The crossing lies at most 0.05 cm of path beyond the plane; the
  // direction there has turned by at most 0.05 / R more.
  EXPECT_NEAR(path[k][1], y_exit, 0.05 / R * 50.0 / (ux * ux * ux) + 2e-4);
}

}  // namespace
