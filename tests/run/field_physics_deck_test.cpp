// Whole runs of charged particles in uniform magnetic fields, compared with
// values worked out here without the program: thousands of turns along the
// field in vacuum (radius, phase and energy after the last turn), the
// track length a track-length estimator scores along a helix, and 150 MeV
// protons stopping in water in 3 T, whose end points are set against an
// integration of the Bethe stopping power with the bending of the local
// momentum.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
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

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

using zqtest::dump_entries;
using zqtest::DumpEntry;

std::string vacuum_box_deck(const std::string& beam, const std::string& box, const std::string& field,
                            const std::string& extra) {
  return card("TITLE") + "Charged particles in a uniform field\n" + card("GLOBAL") + beam +
         zqtest::field_box_geometry(box) + field + extra + card("START", {"1.0"}) +
         card("STOP");
}

// A particle of momentum p and charge q starts at the origin with the
// direction cosine c along a field of b tesla along +x (the rest along +z)
// and winds its way to x = length through a box 3 radii wide: with
// du/ds = k u x b, k = c q B / p, it circles the axis through (0, w / k, 0)
// at the radius w / |k|. Every point it passes in the box keeps that
// radius; where it crosses x = length its phase about the axis is that of
// the exact helix at that x (a pitch or turning rate off by 1e-6 would
// move it by more than the tolerance after these thousands of turns); its
// energy never changes.
TEST(FieldPhysicsDeck, ThousandsOfTurnsKeepRadiusPhaseAndEnergy) {
  struct Case {
    const char* name;
    const char* particle;
    double p, charge, b, c, length;
  };
  const std::vector<Case> cases = {
      {"1 MeV electron, 1 T, 6711 turns", "ELECTRON", 0.00142197, -1, 1.0, 0.001, 20.0},
      {"1 MeV positron, 1 T, 6711 turns", "POSITRON", 0.00142197, 1, 1.0, 0.001, 20.0},
      {"10 MeV proton, 1 T, 174 turns", "PROTON", 0.137248, 1, 1.0, 0.002, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double k = kCurvature * c.charge * c.b / c.p, w = std::sqrt((1.0 - c.c) * (1.0 + c.c));
    const double radius = w / std::fabs(k), half = 3.0 * radius;
    const std::string box = "-1.0 " + number(c.length) + " " + number(-half) + " " + number(half) + " " +
                            number(-half) + " " + number(half);
    const std::string beam = card("BEAM", {number(c.p)}, c.particle) +
                             card("BEAMPOS", {"0.0", "0.0", "0.0", number(c.c), "0.0"});
    const std::string field = card("MGNFIELD", {"", "", "", number(c.b), "0.0", "0.0"});
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(),
                                     vacuum_box_deck(beam, box, field, card("USERDUMP", {"100.0", "", "0.0"}, "dump")));
    ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");

    const auto entries = dump_entries(zqtest::slurp(dir / "dump"));
    std::vector<Vec> path;
    std::set<float> energies;
    for (const DumpEntry& e : entries) {
      if (e.first < 1) continue;
      if (!path.empty() && e.code != entries[1].code) break;
      path.insert(path.end(), e.points.begin() + (path.empty() ? 0 : 1), e.points.end());
      energies.insert(e.etot);
    }
    EXPECT_EQ(energies.size(), 1u) << "the energy changed in vacuum";
    ASSERT_GT(path.size(), 1000u);

    const double yc = w / k;
    const auto off_radius = [&](const Vec& x) { return std::hypot(x[1] - yc, x[2]) - radius; };
    std::size_t n = 0;
    double worst = 0.0;
    for (; n < path.size() && path[n][0] < c.length; ++n) worst = std::max(worst, std::fabs(off_radius(path[n])));
    ASSERT_LT(n, path.size()) << "never reached the end of the box";
    EXPECT_LT(worst, 1e-6 * radius);
    // The exact helix at the x of the first point beyond the box: phase k s
    // with s = x / c, the point start + (sin(ks)/k) u_perp + ((1 - cos ks)/k) u x b.
    const Vec& x = path[n];
    const double t = k * x[0] / c.c;
    const Vec exact = {x[0], (1.0 - std::cos(t)) * w / k, std::sin(t) * w / k};
    EXPECT_LT(std::hypot(x[1] - exact[1], x[2] - exact[2]), 0.01) << "phase after the turns";
  }
}

// 1 GeV/c protons in a vacuum box |x|, |y|, |z| < 100 cm with the field
// along z: a track-length estimator in the box scores the arc travelled in
// it, which the exact helix gives by bisection on the box faces, plus at
// most the boundary precision of the field step (0.05 cm) beyond the face
// it leaves through; a chord would score less (the 20 T case winds 32
// times through 2002 cm).
TEST(FieldPhysicsDeck, TrackLengthAlongAHelixIsItsArc) {
  struct Case {
    double b;
    Vec dir;
  };
  for (const Case& c : {Case{1.0, {1, 0, 0}}, Case{1.0, {0.6, 0, 0.8}}, Case{20.0, {0.999, 0, 0.0447102}}}) {
    SCOPED_TRACE(c.b);
    const double n = std::sqrt(dot(c.dir, c.dir));
    const Vec u = {c.dir[0] / n, c.dir[1] / n, c.dir[2] / n};
    const std::string beam = card("BEAM", {"1.0"}, "PROTON") +
                             card("BEAMPOS", {"0.0", "0.0", "0.0", number(u[0]), number(u[1])});
    const std::string field = card("MGNFIELD", {"", "", "", "0.0", "0.0", number(c.b)});
    const double volume = 8e6;
    const std::string track = card("USRTRACK", {"1.0", "PROTON", "-47.0", "bending", number(volume), "1.0"}, "trk") +
                              card("USRTRACK", {"10.0", "0.0"}, "&");
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(),
                                     vacuum_box_deck(beam, "-100.0 100.0 -100.0 100.0 -100.0 100.0", field, track));
    ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
    const std::vector<float> v = zqtest::last_record_reals(zqtest::slurp(dir / "fort.47"));
    ASSERT_EQ(v.size(), 1u);
    const double scored = v[0] * volume * 10.0;  // one bin of 10 GeV

    // The direction the card gives: w from the two cosines written.
    const double ux = std::stod(number(u[0])), uz = std::sqrt(1.0 - ux * ux);
    const double k = kCurvature * c.b;
    const auto point = [&](double s) {
      return Vec{ux * std::sin(k * s) / k, -ux * (1.0 - std::cos(k * s)) / k, uz * s};
    };
    const auto inside = [&](double s) {
      const Vec x = point(s);
      return std::max({std::fabs(x[0]), std::fabs(x[1]), std::fabs(x[2])}) < 100.0;
    };
    double lo = 0.0;
    while (inside(lo + 0.01)) lo += 0.01;
    double hi = lo + 0.01;
    for (int i = 0; i < 60; ++i) (inside(0.5 * (lo + hi)) ? lo : hi) = 0.5 * (lo + hi);
    EXPECT_GE(scored - hi, -5e-4);  // the float of the result file
    EXPECT_LE(scored - hi, 0.05);
  }
}

// The mean end point of 150 MeV protons stopping in water, with and without
// a field of 3 T across the beam, against the continuous-slowing-down path
// of the Bethe stopping power (I = 75 eV, Z/A = 0.55508, the values the
// program prints for water) bent by the local momentum: the path ends
// 2.362 cm aside and 15.514 cm deep (15.767 cm without field). Multiple
// scattering shortens the mean depth by the same factor in both runs (the
// depth ratio is compared) and leaves the mean deflection alone; the
// momentum of each field sub-step is the one at its start, which over the
// default sub-steps bends the protons 2 % less than the integration (0.4 %
// at 1 T; smaller sub-steps converge on it). Only protons that stop without
// a nuclear interaction count: their histories hold only the proton and
// its delta electrons.
TEST(FieldPhysicsDeck, ProtonsStoppingInWaterBendAsTheStoppingPowerSays) {
  constexpr double mp = 0.93827208, me = 0.00051099895;
  // Bethe stopping power of water, GeV/cm, T in GeV.
  const auto stopping = [&](double t) {
    const double g = 1.0 + t / mp, b2 = 1.0 - 1.0 / (g * g);
    const double wmax = 2.0 * me * b2 * g * g / (1.0 + 2.0 * g * me / mp + (me / mp) * (me / mp));
    const double i = 75e-9;
    return 0.307075e-3 * 0.55508 / b2 * (0.5 * std::log(2.0 * me * b2 * g * g * wmax / (i * i)) - b2);
  };
  // Fourth-order Runge-Kutta in path length on (y, z, u_y, u_z, T), field along +x.
  const auto integrate = [&](double field, double& yend, double& zend) {
    std::array<double, 5> s = {0.0, 0.0, 0.0, 1.0, 0.15};
    const auto f = [&](const std::array<double, 5>& q) {
      const double t = std::max(q[4], 1e-7), p = std::sqrt(t * (t + 2.0 * mp)), k = kCurvature * field / p;
      return std::array<double, 5>{q[2], q[3], k * q[3], -k * q[2], -stopping(t)};
    };
    // Down to 50 keV (a micrometre of range left), above the energy where
    // the formula without shell corrections turns negative; near the end
    // each step loses at most 2 % of the energy.
    while (s[4] > 5e-5) {
      const double h = std::min(1e-3, 0.02 * s[4] / stopping(s[4]));
      const auto a = f(s);
      std::array<double, 5> t1, t2, t3;
      for (int i = 0; i < 5; ++i) t1[i] = s[i] + 0.5 * h * a[i];
      const auto b = f(t1);
      for (int i = 0; i < 5; ++i) t2[i] = s[i] + 0.5 * h * b[i];
      const auto c = f(t2);
      for (int i = 0; i < 5; ++i) t3[i] = s[i] + h * c[i];
      const auto d = f(t3);
      for (int i = 0; i < 5; ++i) s[i] += h / 6.0 * (a[i] + 2.0 * b[i] + 2.0 * c[i] + d[i]);
    }
    yend = s[0];
    zend = s[1];
  };
  double y3 = 0.0, z3 = 0.0, y0 = 0.0, z0 = 0.0;
  integrate(3.0, y3, z3);
  integrate(0.0, y0, z0);
  ASSERT_NEAR(y3, 2.362, 0.002);
  ASSERT_NEAR(z3, 15.514, 0.002);
  ASSERT_NEAR(z0, 15.767, 0.002);

  const auto mean_end = [&](bool field, double& ymean, double& zmean, double& ysigma) {
    const std::string deck =
        card("TITLE") + "Protons stopping in water in a field\n" + card("DEFAULTS", {}, "PRECISIO") +
        card("BEAM", {"-0.15"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
        "  0 0 water\n"
        "SPH blkbody 0.0 0.0 0.0 100000.0\n"
        "SPH void 0.0 0.0 0.0 50000.0\n"
        "RPP tank -50.0 50.0 -50.0 50.0 0.0 60.0\n"
        "END\n"
        "blkhole 5 +blkbody -void\n"
        "vacuum 5 +void -tank\n"
        "tank 5 +tank\n"
        "END\n" +
        card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
        card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
        card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "tank", "", "", field ? "1.0" : ""}) +
        (field ? card("MGNFIELD", {"", "", "", "3.0", "0.0", "0.0"}) : "") +
        card("USERDUMP", {"100.0", "", "0.0"}, "dump") + card("START", {"1000.0"}) + card("STOP");
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
    const auto entries = dump_entries(zqtest::slurp(dir / "dump"));
    std::vector<Vec> ends;
    for (std::size_t i = 0; i < entries.size();) {
      // One history: from its source record to the next.
      std::size_t j = i + 1;
      while (j < entries.size() && entries[j].first >= 0) ++j;
      bool clean = true, started = false;
      Vec last{};
      float etot = 0.0f;
      for (std::size_t m = i + 1; m < j && clean; ++m) {
        const DumpEntry& e = entries[m];
        if (e.first < 1) continue;
        if (e.code != 1 && e.code != 3) clean = false;
        if (e.code != 1) continue;
        if (started && e.points.front() != last) clean = false;
        started = true;
        last = e.points.back();
        etot = e.etot;
      }
      if (clean && started && etot - mp < 0.01) ends.push_back(last);
      i = j;
    }
    ASSERT_GT(ends.size(), 600u);
    double sy = 0.0, sz = 0.0, syy = 0.0;
    for (const Vec& e : ends) {
      sy += e[1];
      sz += e[2];
      syy += e[1] * e[1];
    }
    const double n = static_cast<double>(ends.size());
    ymean = sy / n;
    zmean = sz / n;
    ysigma = std::sqrt((syy / n - ymean * ymean) / n);
  };
  double ym3 = 0.0, zm3 = 0.0, sig3 = 0.0, ym0 = 0.0, zm0 = 0.0, sig0 = 0.0;
  mean_end(true, ym3, zm3, sig3);
  mean_end(false, ym0, zm0, sig0);
  // Four standard deviations (some 0.02 cm) and the 2 % of the sub-steps.
  EXPECT_NEAR(ym3, y3, 4.0 * sig3 + 0.02 * y3);
  EXPECT_NEAR(ym0, 0.0, 4.0 * sig0);
  // The depths scatter by 0.29 cm (straggling and scattering): four
  // standard deviations of the ratio of two means of some 780 protons.
  EXPECT_NEAR(zm3 / zm0, z3 / z0, 0.004);
}

}  // namespace
