// Whole runs of the boundary-crossing and yield estimators: 10 GeV muons
// through 10 cm of iron into an empty region. Every muon crosses once, so
// the integrals of the result files over energy, solid angle and area are
// one crossing per muon; the energy the crossings carry is the beam energy
// less what the run summary books as left in the iron; a fluence at 30
// degrees to the normal is the current over cos 30. A point isotropic
// source before a plane checks the angle binnings against the uniform
// distribution of the cosine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr double kPi = 3.14159265358979324;

// The deck: the beam direction cosine along x, then the estimator cards.
std::string muon_deck(const char* cosx, const std::string& estimators) {
  return card("TITLE") + "10 GeV muons through 10 cm of iron\n" + card("GLOBAL") + card("BEAM", {"-10.0"}, "MUON+") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0", cosx, "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Iron slab and an empty region behind it\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "RPP void -500.0 500.0 -500.0 500.0 -500.0 500.0\n"
         "RPP slab -100.0 100.0 -100.0 100.0 0.0 10.0\n"
         "RPP behind -100.0 100.0 -100.0 100.0 10.0 20.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -slab -behind\n"
         "iron 5 +slab\n"
         "empty 5 +behind\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"IRON", "iron"}) + card("ASSIGNMA", {"VACUUM", "empty"}) + estimators +
         card("START", {"1000.0"}) + card("STOP");
}

// Edges of a logarithmic energy binning, from the card values.
double log_edge(double lo, double hi, int n, int k) { return lo * std::pow(hi / lo, static_cast<double>(k) / n); }

// The energy per beam particle of a balance line of the run summary.
double balance(const std::string& out, const std::string& label) {
  for (const std::string& l : lines_of(out)) {
    if (l.size() < label.size() || l.compare(l.size() - label.size(), label.size(), label) != 0) continue;
    double v = 0;
    if (std::sscanf(l.c_str(), " %lf", &v) != 1) ADD_FAILURE() << l;
    return v;
  }
  ADD_FAILURE() << "no line" << label;
  return 0;
}

// A point isotropic source (the BEAM card `beam`) at the centre of a vacuum
// sphere "inner" of radius 10 cm inside a vacuum shell "outer" out to 20 cm.
std::string point_source_deck(const std::string& beam, const std::string& estimators, const std::string& primaries) {
  return card("TITLE") + "Point isotropic source in a vacuum sphere\n" + card("GLOBAL") + beam +
         card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Two vacuum spheres\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH s10 0.0 0.0 0.0 10.0\n"
         "SPH s20 0.0 0.0 0.0 20.0\n"
         "END\n"
         "blkhole 5 +blkbody -s20\n"
         "inner 5 +s10\n"
         "outer 5 +s20 -s10\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "inner"}) +
         card("ASSIGNMA", {"VACUUM", "outer"}) + estimators + card("START", {primaries}) + card("STOP");
}

TEST(CrossingRun, MuonsThroughIronCountOnceEachWithTheirEnergy) {
  const int ne = 800;  // logarithmic, 0.1 to 10 GeV
  const std::string estimators =
      card("USRBDX", {"-1.0", "MUON+", "-47.0", "iron", "empty", "1.0"}, "muons") +
      card("USRBDX", {"10.0", "0.1", "800.0", "0.0", "0.0", "1.0"}, "&") +
      card("USRBDX", {"-1.0", "ENERGY", "-47.0", "iron", "empty", "1.0"}, "energy") +
      card("USRBDX", {"10.0", "0.1", "800.0", "0.0", "0.0", "1.0"}, "&") +
      card("USRYIELD", {"1401.0", "MUON+", "-49.0", "iron", "empty", "1.0"}, "yield") +
      card("USRYIELD", {"10.0", "0.0", "100.0", "1.5708", "0.0", "3.0"}, "&");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), muon_deck("0.0", estimators));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = slurp(dir / "fort.11");

  // Boundary crossings: header, then definition and data of each estimator.
  const auto bdx = usrdump::read_records((dir / "fort.47").string());
  ASSERT_EQ(bdx.size(), 5u);
  EXPECT_EQ(bdx[0].size(), 128u);
  EXPECT_EQ(bdx[1].size(), 78u);
  EXPECT_EQ(bdx[2].size(), 4u * ne);
  const std::vector<float> current = usrdump::reals(bdx[2]), energy = usrdump::reals(bdx[4]);
  double crossings = 0, carried = 0, peak = 0;
  int ipeak = 0;
  for (int ie = 0; ie < ne; ++ie) {
    const double de = log_edge(0.1, 10, ne, ie + 1) - log_edge(0.1, 10, ne, ie);
    const double c = current[ie] * de * 2 * kPi;  // one angle bin of 2 pi sr, area 1 cm2
    crossings += c;
    carried += energy[ie] * de * 2 * kPi;
    if (c > peak) peak = c, ipeak = ie;
  }
  EXPECT_NEAR(crossings, 1.0, 0.002);
  // 10 GeV less the mean loss in 78.7 g/cm2 of iron, about 0.15 GeV.
  EXPECT_LT(log_edge(0.1, 10, ne, ipeak), 9.85);
  EXPECT_GT(log_edge(0.1, 10, ne, ipeak + 1), 9.85);
  // What does not cross is left in the iron by the muons and by the
  // showers of the photons and electrons they make, or leaves it backwards
  // (a few back-scattered electrons and photons escape elsewhere, and so
  // do neutrons of the muons' photonuclear events).
  const double left = 10.0 - balance(out, " GeV hadron and muon dE/dx") - balance(out, " GeV electro-magnetic showers");
  EXPECT_LT(carried, left + 1e-4);
  EXPECT_GT(carried, left - 0.02);

  // The yield: header, beam record, then definition and data.
  const auto yl = usrdump::read_records((dir / "fort.49").string());
  ASSERT_EQ(yl.size(), 4u);
  EXPECT_EQ(yl[0].size(), 128u);
  EXPECT_EQ(yl[1].size(), 28u);
  EXPECT_EQ(yl[2].size(), 70u);
  EXPECT_EQ(yl[3].size(), 4u * 100);
  double muons = 0;
  const double domega = 2 * kPi * (1 - std::cos(1.5708));
  for (float v : usrdump::reals(yl[3])) muons += v * 0.1 * domega;
  EXPECT_NEAR(muons, 1.0, 0.002);
  EXPECT_NE(out.find("      1st variable is: Laboratory Kinetic Energy    \n"), std::string::npos) << out;
  EXPECT_NE(out.find("      2nd variable is: Laboratory Angle (radians)   \n"), std::string::npos) << out;
}

TEST(CrossingRun, FluenceAtThirtyDegreesIsTheCurrentOverTheCosine) {
  // Ten linear angle bins over 2 pi sr: u = 1 - cos 30 deg = 0.134 lies in
  // the second; area 2 cm2. The AUXSCORE card comes first: its first call
  // starts the estimator tables, then sets the filter of the second
  // estimator (muons, which changes nothing here).
  const std::string estimators = card("AUXSCORE", {"1.0", "MUON+", "", "2.0", "2.0"}) +
                                 card("USRBDX", {"-1.0", "MUON+", "-47.0", "iron", "empty", "2.0"}, "current") +
                                 card("USRBDX", {"10.0", "1.0", "10.0", "0.0", "0.0", "10.0"}, "&") +
                                 card("USRBDX", {"99.0", "MUON+", "-47.0", "iron", "empty", "2.0"}, "fluence") +
                                 card("USRBDX", {"10.0", "1.0", "10.0", "0.0", "0.0", "10.0"}, "&");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), muon_deck("0.5", estimators));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = usrdump::read_records((dir / "fort.47").string());
  ASSERT_EQ(recs.size(), 5u);
  double sums[2][10] = {};
  for (int k = 0; k < 2; ++k) {
    const std::vector<float> v = usrdump::reals(recs[2 + 2 * k]);
    ASSERT_EQ(v.size(), 100u);
    for (int ia = 0; ia < 10; ++ia)
      for (int ie = 0; ie < 10; ++ie)
        sums[k][ia] += v[ie + 10 * ia] * (log_edge(1, 10, 10, ie + 1) - log_edge(1, 10, 10, ie)) * (2 * kPi / 10) * 2.0;
  }
  EXPECT_NEAR(sums[0][1], 1.0, 0.002);
  EXPECT_NEAR(sums[1][1], 1.0 / std::cos(kPi / 6), 0.002);
  for (int ia : {0, 2, 3, 9}) EXPECT_EQ(sums[0][ia] + sums[1][ia], 0.0) << ia;
  const std::string out = slurp(dir / "fort.11");
  const std::string filter = "      Secondary selection criterium: generalized particle n.           10 (  MUON+        )";
  ASSERT_NE(out.find(filter), std::string::npos) << out;
  EXPECT_EQ(out.find(filter), out.rfind(filter)) << "once, for the second estimator";
  EXPECT_GT(out.find(filter), out.find("   Bdrx n.   2  \"fluence   \""));
}

// A point isotropic source at the centre of a vacuum sphere of radius 10
// cm inside a vacuum shell out to 20 cm: every neutron leaves the sphere
// once, along the normal. The fluence on the sphere is 1/(4 pi r^2) per
// primary whichever way round a two-way estimator names the two regions
// (a crossing along the normal can give |cos| a rounding above 1, and the
// reverse crossing must stay in the last angle bin), and the track-length
// fluence in the sphere is its radius over its volume.
TEST(CrossingRun, PointSourceFluenceOnASphereInBothDirections) {
  const double area = 4 * kPi * 100, volume = 4 * kPi * 1000 / 3;
  char a[16], v[16];
  std::snprintf(a, sizeof a, "%.4f", area);
  std::snprintf(v, sizeof v, "%.4f", volume);
  const std::string estimators =
      card("USRBDX", {"111.0", "NEUTRON", "-47.0", "inner", "outer", a}, "forward") +
      card("USRBDX", {"1.5", "0.5", "1.0", "0.0", "0.0", "1.0"}, "&") +
      card("USRBDX", {"111.0", "NEUTRON", "-47.0", "outer", "inner", a}, "reverse") +
      card("USRBDX", {"1.5", "0.5", "1.0", "0.0", "0.0", "1.0"}, "&") +
      card("USRBDX", {"112.0", "NEUTRON", "-47.0", "outer", "inner", a}, "revlog") +
      card("USRBDX", {"1.5", "0.5", "1.0", "0.0", "0.01", "3.0"}, "&") +
      card("USRTRACK", {"1.0", "NEUTRON", "-48.0", "inner", v, "1.0"}, "track") +
      card("USRTRACK", {"1.5", "0.5"}, "&");
  TempDir dir;
  const ChildResult r =
      run_zqora(dir.path(), point_source_deck(card("BEAM", {"-1.0", "", "7000.0"}, "NEUTRON"), estimators, "2000.0"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // One energy bin of 1 GeV; one angle bin of 4 pi sr, or three logarithmic
  // ones of which the reverse crossings along the normal fill the last,
  // 0.71 to 4 pi sr (u from 0.113 to 2).
  const auto bdx = usrdump::read_records((dir / "fort.47").string());
  ASSERT_EQ(bdx.size(), 7u);
  const double fluence = 1 / area;
  EXPECT_NEAR(usrdump::reals(bdx[2])[0] * 4 * kPi, fluence, 1e-6 * fluence);
  EXPECT_NEAR(usrdump::reals(bdx[4])[0] * 4 * kPi, fluence, 1e-6 * fluence);
  const std::vector<float> revlog = usrdump::reals(bdx[6]);
  ASSERT_EQ(revlog.size(), 3u);
  const double g = std::sqrt(4 * kPi / 0.01);
  EXPECT_EQ(revlog[0] + revlog[1], 0.0f);
  EXPECT_NEAR(revlog[2] * (4 * kPi - 0.01 * g), fluence, 1e-5 * fluence);
  const auto trk = usrdump::read_records((dir / "fort.48").string());
  ASSERT_EQ(trk.size(), 3u);
  EXPECT_NEAR(usrdump::reals(trk[2])[0], 10 / volume, 1e-6 * 10 / volume);
}

// Thermal neutrons from the same point source: below the group limit every
// estimator scores them in their energy group, per unit of that group's
// width as the group record of its file gives the edges. Each neutron
// crosses the sphere of 10 cm once along its normal and runs 10 cm in the
// shell, so the one group holding 0.0253 eV gets, per primary, one crossing
// over 2 pi sr and 4 pi 10^2 cm2, 10 cm over the shell's volume, and one
// crossing per unit of the second variable's 1 GeV interval.
TEST(CrossingRun, ThermalPointSourceFillsOneGroupPerUnitGroupWidth) {
  const double area = 4 * kPi * 100, volume = 4 * kPi * 7000 / 3;
  char a[16], v[16];
  std::snprintf(a, sizeof a, "%.4f", area);
  std::snprintf(v, sizeof v, "%.3f", volume);
  const std::string estimators =
      card("USRBDX", {"1.0", "NEUTRON", "-47.0", "inner", "outer", a}, "current") +
      card("USRBDX", {"0.02", "1E-14", "10.0", "0.0", "0.0", "1.0"}, "&") +
      card("USRTRACK", {"-1.0", "NEUTRON", "-48.0", "outer", v, "10.0"}, "track") +
      card("USRTRACK", {"0.02", "1E-14"}, "&") +
      card("USRYIELD", {"101.0", "NEUTRON", "-49.0", "inner", "outer", "1.0"}, "yield") +
      card("USRYIELD", {"0.02", "0.0", "10.0", "1.0", "0.0", "11.0"}, "&");
  TempDir dir;
  const ChildResult r = run_zqora(
      dir.path(), point_source_deck(card("BEAM", {"-2.53E-11", "", "7000.0"}, "NEUTRON"), estimators, "200.0"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  struct Case {
    const char* file;
    double per_width;  // the group's value times its width (GeV)
  };
  const Case cases[] = {{"fort.47", 1 / (2 * kPi * area)}, {"fort.48", 10 / volume}, {"fort.49", 1.0}};
  for (const Case& c : cases) {
    const auto recs = usrdump::read_records((dir / c.file).string());
    ASSERT_GE(recs.size(), 2u) << c.file;
    // The group record: the count, then its edges from the top down.
    const std::vector<float> edges = usrdump::reals(recs[recs.size() - 2]);
    const std::vector<float> cells = usrdump::reals(recs.back());
    const std::size_t groups = edges.size() - 2, first = cells.size() - groups;
    int filled = 0;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (cells[k] == 0.0f) continue;
      ++filled;
      ASSERT_GE(k, first) << c.file << ": an energy bin above the groups";
      const std::size_t g = k - first;
      const double width = static_cast<double>(edges[g + 1]) - edges[g + 2];
      EXPECT_LE(edges[g + 2], 2.53e-11) << c.file;
      EXPECT_GT(edges[g + 1], 2.53e-11) << c.file;
      EXPECT_NEAR(cells[k] * width, c.per_width, 1e-4 * c.per_width) << c.file << " group " << g + 1;
    }
    EXPECT_EQ(filled, 1) << c.file;
  }
}

// Protons of 2 GeV/c from a point isotropic source cross from the inner
// sphere into the shell once each. Their directions are isotropic about the
// beam axis z: the cosine of the angle to it is uniform on [-1, 1], and each
// variable of a yield estimator has a distribution known in closed form:
// the angle (1/(4 pi) per sr, binned in solid angle from limits in degrees;
// weighted by 1/(2 pi sin theta), flat in the angle), the pseudorapidity
// (cos theta = tanh eta), the rapidity (tanh y = pL/E), the transverse
// momentum and, in the centre-of-mass frame of a 10 GeV/c proton on a
// proton along z, the rapidity less that of the frame and the Feynman x
// (pL* is linear in pL). Measured from the sphere's normal, every crossing
// is at 0, or at pi for the estimator naming the regions the other way
// round. The second variable is the kinetic energy, 1.27 GeV, over [1, 1.5)
// GeV, or an angle over a hemisphere given in degrees. The whole range of
// every estimator holds all the crossings it counts, each of its bins the
// share worked out here; the cross section the results are multiplied by is
// the inelastic one of protons on hydrogen at 10 GeV/c, about 30 mb.
TEST(CrossingRun, YieldsOfAnIsotropicSourceInTheLabAndCentreOfMassFrames) {
  constexpr double kN = 100000, kM = 0.93827231, kP = 2.0, kDeg = kPi / 180;
  const double e = std::hypot(kP, kM), e0 = std::hypot(10.0, kM), rs = std::sqrt(2 * kM * kM + 2 * kM * e0);
  const double gamma = (e0 + kM) / rs, gb = 10.0 / rs, ycm = std::atanh(gb / gamma);
  // The share of the crossings whose cosine to the axis is below c.
  auto cos_below = [](double c) { return (std::clamp(c, -1.0, 1.0) + 1) / 2; };
  enum Bins { kLinear, kSolidAngle, kLogarithmic };
  struct Row {
    const char *name, *what1, *from, *to, *ixusyl;
    double lo, hi;  // card limits of the first variable
    int bins;
    Bins form;
    double unit;                        // of the card limits: 1, or a degree in radians
    const char *second_hi, *second_lo;  // card limits of the second variable
    double second;                      // its interval, which the results are per
    std::function<double(double)> cdf;  // share of the crossings (or weighted share) below x
  };
  const double kT = e - kM;
  const std::vector<Row> rows = {
      {"angle", "124.0", "inner", "outer", "3.0", 0, 180, 6, kSolidAngle, kDeg, "1.5", "1.0", 0.5,
       [&](double x) { return 1 - cos_below(std::cos(x)); }},
      {"weighted", "137.0", "inner", "outer", "3.0", 30, 150, 4, kLinear, kDeg, "1.5", "1.0", 0.5,
       [](double x) { return x / (4 * kPi); }},
      {"eta", "105.0", "inner", "outer", "3.0", -3, 3, 12, kLinear, 1, "1.5", "1.0", 0.5,
       [&](double x) { return cos_below(std::tanh(x)); }},
      {"ylab", "103.0", "inner", "outer", "3.0", -1.6, 1.6, 16, kLinear, 1, "1.5", "1.0", 0.5,
       [&](double x) { return cos_below(e * std::tanh(x) / kP); }},
      {"ycms", "104.0", "inner", "outer", "3.0", -3.2, 0, 16, kLinear, 1, "1.5", "1.0", 0.5,
       [&](double x) { return cos_below(e * std::tanh(x + ycm) / kP); }},
      {"xf", "108.0", "inner", "outer", "3.0", -4.5, 0.5, 10, kLinear, 1, "1.5", "1.0", 0.5,
       [&](double x) { return cos_below((x * rs / 2 + gb * e) / (gamma * kP)); }},
      {"pt", "109.0", "inner", "outer", "3.0", 0, 2, 8, kLinear, 1, "1.5", "1.0", 0.5,
       [](double x) { return 1 - std::sqrt(std::max(kP * kP - x * x, 0.0)) / kP; }},
      {"forward", "124.0", "inner", "outer", "6.0", 0, 180, 6, kSolidAngle, kDeg, "1.5", "1.0", 0.5,
       [](double x) { return x > 0 ? 1.0 : 0.0; }},
      {"reverse", "124.0", "outer", "inner", "6.0", 0, 180, 6, kSolidAngle, kDeg, "1.5", "1.0", 0.5,
       [](double x) { return x > kPi - 1e-9 ? 1.0 : 0.0; }},
      {"hemisphere", "2401.0", "inner", "outer", "3.0", 1, 1.5, 1, kLinear, 1, "90.0", "0.0", 2 * kPi,
       [&](double x) { return x > kT ? 0.5 : 0.0; }},
      {"energy", "1399.0", "inner", "outer", "3.0", 0.1, 10, 20, kLogarithmic, 1, "3.1415927", "0.0", 4 * kPi,
       [&](double x) { return x > kT ? 1.0 : 0.0; }},
  };
  std::string estimators = card("USRYIELD", {"1.0", "1.0", "10.0", "0.0", "0.0", "1.0"}, "BEAMDEF");
  for (const Row& r : rows)
    estimators += card("USRYIELD", {r.what1, "PROTON", "-21.0", r.from, r.to, "1.0"}, r.name) +
                  card("USRYIELD",
                       {cardtest::number(r.hi), cardtest::number(r.lo), std::to_string(r.bins) + ".0", r.second_hi,
                        r.second_lo, r.ixusyl},
                       "&");
  // The energy estimator again, multiplied by the cross section of the
  // reference beam in material 3 and divided by a user factor of 2.
  estimators += card("USRYIELD", {"1399.0", "PROTON", "-21.0", "inner", "outer", "2.0"}, "sigma") +
                card("USRYIELD", {"10.0", "0.1", "20.0", "3.1415927", "0.0", "1.0"}, "&");
  TempDir dir;
  const std::string beam = card("BEAM", {"2.0", "", "7000.0"}, "PROTON");
  const ChildResult r = run_zqora(dir.path(), point_source_deck(beam, estimators, cardtest::number(kN)));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = usrdump::read_records((dir / "fort.21").string());
  ASSERT_EQ(recs.size(), 2 + 2 * (rows.size() + 1));

  for (size_t k = 0; k < rows.size(); ++k) {
    const Row& row = rows[k];
    const std::vector<float> v = usrdump::reals(recs[3 + 2 * k]);
    ASSERT_EQ(v.size(), static_cast<size_t>(row.bins)) << row.name;
    double total = 0;
    for (int i = 0; i < row.bins; ++i) {
      double a = row.lo + (row.hi - row.lo) * i / row.bins, b = row.lo + (row.hi - row.lo) * (i + 1) / row.bins;
      if (row.form == kLogarithmic)
        a = log_edge(row.lo, row.hi, row.bins, i), b = log_edge(row.lo, row.hi, row.bins, i + 1);
      a *= row.unit, b *= row.unit;
      const double share = row.cdf(b) - row.cdf(a);
      const double per = row.form == kSolidAngle ? 2 * kPi * (std::cos(a) - std::cos(b)) : b - a;
      const double got = v[i] * per * row.second;
      EXPECT_NEAR(got, share, 4 * std::sqrt(share / kN) + 1e-6) << row.name << " bin " << i;
      total += got;
    }
    EXPECT_NEAR(total, row.cdf(row.hi * row.unit) - row.cdf(row.lo * row.unit), 4 * std::sqrt(1 / kN)) << row.name;
  }

  usrdump::Fields a(recs[2 + 2 * rows.size()]);
  a.i4();
  a.chars(10);
  for (int i = 0; i < 5; ++i) a.i4();
  EXPECT_FLOAT_EQ(a.r4(), 2.0f);
  const double sigma = a.r4();
  EXPECT_GT(sigma, 28.0);
  EXPECT_LT(sigma, 32.0);
  const std::vector<float> energy = usrdump::reals(recs[3 + 2 * (rows.size() - 1)]),
                           scaled = usrdump::reals(recs.back());
  ASSERT_EQ(scaled.size(), energy.size());
  for (size_t i = 0; i < energy.size(); ++i) EXPECT_NEAR(scaled[i], energy[i] * sigma / 2, 1e-5 * scaled[i]) << i;
  char adopted[128];
  std::snprintf(adopted, sizeof adopted,
                "      user normalization:  2.0000E+00, adopted cross section (if any): %11.4E mb\n", sigma);
  EXPECT_NE(slurp(dir / "fort.11").find(adopted), std::string::npos) << adopted;
}


// A point isotropic source 1 cm before a plane of 2 x 10^4 cm a side: half
// the neutrons cross it, and since the cosine of their angle to its normal
// is uniform, the crossings per unit of solid angle about the normal are
// 1/(4 pi) per primary, whatever the angle; the fluence, which counts each
// crossing by 1/cos, is (1/2) ln((1 - u1)/(1 - u2)) per primary over the
// angle bin from u1 to u2 (u = 1 - cos, the solid angle over 2 pi). Results
// are per GeV, per sr and per cm2 of the area on the card; the 1 GeV
// neutrons must fill one energy bin only, and the reverse half of a two-way
// estimator nothing.
TEST(CrossingRun, IsotropicSourceBeforeAPlaneGivesOneOverFourPiPerSteradian) {
  const std::string deck =
      card("TITLE") + "Point isotropic source before a plane\n" + card("GLOBAL") +
      card("BEAM", {"-1.0", "", "7000.0"}, "NEUTRON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
      card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 A plane 1 cm from the source\n"
      "SPH blkbody 0.0 0.0 0.0 100000.0\n"
      "RPP near -10000.0 10000.0 -10000.0 10000.0 -10000.0 1.0\n"
      "RPP far -10000.0 10000.0 -10000.0 10000.0 1.0 2.0\n"
      "END\n"
      "blkhole 5 +blkbody -near -far\n"
      "near 5 +near\n"
      "far 5 +far\n"
      "END\n" +
      card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "near", "far"}) +
      card("USRBDX", {"1.0", "NEUTRON", "-47.0", "near", "far", "1.0"}, "linear") +
      card("USRBDX", {"2.2", "0.2", "4.0", "0.0", "0.0", "5.0"}, "&") +
      card("USRBDX", {"-2.0", "NEUTRON", "-47.0", "near", "far", "1.0"}, "logarithm") +
      card("USRBDX", {"5.0", "0.5", "3.0", "0.0", "0.1", "4.0"}, "&") +
      card("USRBDX", {"101.0", "NEUTRON", "-47.0", "near", "far", "2.0"}, "fluence") +
      card("USRBDX", {"2.2", "0.2", "4.0", "5.0265482", "0.0", "4.0"}, "&") +
      card("USRBDX", {"11.0", "NEUTRON", "-47.0", "near", "far", "1.0"}, "two-way") +
      card("USRBDX", {"2.2", "0.2", "4.0", "0.0", "0.0", "2.0"}, "&") + card("START", {"400000.0"}) + card("STOP");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = usrdump::read_records((dir / "fort.47").string());
  ASSERT_EQ(recs.size(), 9u);

  const double g = std::cbrt(2 * kPi / 0.1);  // ratio of the logarithmic angle bins
  const double u0 = 0.1 / (2 * kPi);          // top of the first of them
  struct Case {
    const char* name;
    int ne, ie;             // energy bins, and the one holding 1 GeV
    double de, area;        // its width (GeV) and the area on the card
    std::vector<double> u;  // edges of the angle bins in u
    bool fluence;
  };
  const Case cases[] = {
      {"linear", 4, 1, 0.5, 1.0, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}, false},
      {"logarithm", 3, 0, 0.5 * (std::cbrt(10.0) - 1), 1.0, {0.0, u0, u0 * g, u0 * g * g, 1.0}, false},
      {"fluence", 4, 1, 0.5, 2.0, {0.0, 0.2, 0.4, 0.6, 0.8}, true},
      {"two-way", 4, 1, 0.5, 1.0, {0.0, 1.0, 2.0}, false},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const std::vector<float> v = usrdump::reals(recs[2 + 2 * k]);
    const int na = static_cast<int>(c.u.size()) - 1;
    ASSERT_EQ(v.size(), static_cast<std::size_t>(c.ne * na)) << c.name;
    for (int ia = 0; ia < na; ++ia) {
      const double u1 = c.u[ia], u2 = c.u[ia + 1];
      // Crossings (or 1/cos-weighted crossings) per primary in the bin, and
      // the mean of the squared weights, for the statistical error.
      double share = 0.0, square = 0.0;
      if (u2 <= 1.0 && c.fluence) {
        share = 0.5 * std::log((1 - u1) / (1 - u2));
        square = 0.5 * (1 / (1 - u2) - 1 / (1 - u1));
      } else if (u2 <= 1.0) {
        share = square = 0.5 * (u2 - u1);
      }
      const double got = v[c.ie + c.ne * ia] * c.de * c.area * 2 * kPi * (u2 - u1);
      // Five standard deviations at 400,000 primaries.
      EXPECT_NEAR(got, share, 5 * std::sqrt(square / 400000.0)) << c.name << " angle bin " << ia;
      for (int ie = 0; ie < c.ne; ++ie)
        if (ie != c.ie) {
          EXPECT_EQ(v[ie + c.ne * ia], 0.0f) << c.name << " energy bin " << ie << " angle bin " << ia;
        }
    }
  }
}

}  // namespace
}  // namespace zqtest
