// Multiple scattering in a slab much thinner than the step the particle
// would take, run by the real program: a pencil beam crosses the slab and
// a fluence mesh 1 m downstream records the projected positions, i.e. the
// projected angles times 1 m. The steps are cut short by the slab's far
// boundary, so the width must not depend on how the boundary shortened them.
// The reference widths are the median of |x| of the projected Moliere
// distribution (three terms, screening angle from the Thomas-Fermi atom
// with the Coulomb correction), worked out independently of the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;

struct SlabCase {
  const char* particle;
  const char* energy;      // BEAM WHAT(1): minus the kinetic energy (GeV)
  const char* material;
  const char* thickness;   // cm
  const char* detector_z;  // thickness + 100 cm
  const char* half_width;  // half width of the mesh (cm)
  const char* primaries;
  double moliere_median;   // median |x| at the mesh (cm)
};

// Median of |x| of a histogram of nb bins, symmetric about 0 over
// [-half, half], by interpolation in the cumulative of |x|.
double median_abs(const std::vector<float>& v, double half) {
  const std::size_t nb = v.size(), h = nb / 2;
  std::vector<double> w(h);
  double total = 0.0;
  for (std::size_t i = 0; i < h; ++i) {
    w[i] = static_cast<double>(v[h + i]) + static_cast<double>(v[h - 1 - i]);
    total += w[i];
  }
  const double dx = 2.0 * half / static_cast<double>(nb);
  double c = 0.0;
  for (std::size_t i = 0; i < h; ++i) {
    const double next = c + w[i] / total;
    if (next >= 0.5) return dx * (static_cast<double>(i) + (0.5 - c) / (next - c));
    c = next;
  }
  return -1.0;
}

double slab_median(const SlabCase& s) {
  const std::string deck =
      card("TITLE") + "Multiple scattering in a thin slab\n" + card("GLOBAL") + card("BEAM", {s.energy}, s.particle) +
      card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 thin slab\n"
      "SPH blkbody 0.0 0.0 0.0 100000.0\n"
      "SPH void 0.0 0.0 0.0 10000.0\n"
      "RPP slab -5000.0 5000.0 -5000.0 5000.0 0.0 " +
      std::string(s.thickness) +
      "\nEND\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -slab\n"
      "target 5 +slab\n"
      "END\n" +
      card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {s.material, "target"}) +
      // 240 x bins, one y bin, a 10 um thick layer of vacuum 1 m behind the slab.
      card("USRBIN", {"10.0", s.particle, "-21.0", s.half_width, "5000.0", std::string(s.detector_z) + "1"}, "det") +
      card("USRBIN", {std::string("-") + s.half_width, "-5000.0", s.detector_z, "240.0", "1.0", "1.0"}, "&") +
      card("START", {s.primaries}) + card("STOP");
  zqtest::TempDir dir;
  if (zqtest::run_zqora(dir.path(), deck).status != 0) return -2.0;
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.21"));
  if (recs.size() != 3) return -3.0;
  const std::vector<float> x = zqtest::reals_of(recs[2]);
  if (x.size() != 240) return -4.0;
  return median_abs(x, std::stod(s.half_width));
}

// 100 GeV muons through 1 % of a radiation length of copper (a step of
// the order of a centimetre cut to 1.4 mm), and 10 GeV protons through
// 10 % of one of beryllium (steps of 10 cm cut to 3.5 cm): the first
// came out 10 % too wide, the second 5 % too narrow.
TEST(McsThinSlabRun, ProjectedWidthMatchesMoliere) {
  const SlabCase cases[] = {
      {"MUON-", "-100.0", "COPPER", "0.1435", "100.1435", "0.0235", "20000.0", 0.002716},
      {"PROTON", "-10.0", "BERYLLIU", "3.528", "103.528", "0.2169", "10000.0", 0.02401},
  };
  for (const auto& s : cases) {
    const double m = slab_median(s);
    EXPECT_NEAR(m / s.moliere_median, 1.0, 0.035) << s.particle << " in " << s.material << ": median |x| " << m
                                                   << " cm, Moliere " << s.moliere_median << " cm";
  }
}

}  // namespace
