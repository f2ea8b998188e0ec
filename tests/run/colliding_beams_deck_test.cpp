// The bundled colliding-beam deck: 2000 head-on proton-proton collisions
// made of two chains,
// the product statistics after every 1000 events on the listing and the
// error log, and the energy balance of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/child.h"

namespace zqtest {
namespace {

int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

double value_before(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  const auto start = text.rfind('\n', at) + 1;
  return std::stod(text.substr(start, at - start));
}

TEST(CollidingBeamsDeck, TwoThousandHeadOnProtonCollisions) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/colliding_beams.inp"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = slurp(dir / "fort.11"), err = slurp(dir / "fort.15");
  for (const std::string& log : {out, err}) {
    EXPECT_EQ(occurrences(log, "  N. of events :  1000\n"), 1);
    EXPECT_EQ(occurrences(log, "  N. of events :  2000\n"), 1);
    // Two chains at sqrt(s) = 200 GeV: many products in every collision.
    const std::size_t at = log.find("  <N_sec>      :");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stod(log.substr(at + 16)), 10.0);
    EXPECT_EQ(occurrences(log, "  <N_sec> since last printout :"), 2);
  }
  EXPECT_EQ(occurrences(out, " *** EVFLGT: in-flight event generator not available yet"), 0);
  EXPECT_NE(out.find("Total number of primaries run:           2000 for a weight of: 2.000000E+03"), std::string::npos);
  // Each collision brings the kinetic energy of both beams; in vacuum
  // nearly all of it escapes.
  const double m = 0.93827231, e = 2 * (std::sqrt(1e4 + m * m) - m);
  EXPECT_NEAR(value_before(out, "(100.%) GeV available per beam particle"), e, 0.01);  // printed to 5 digits
  const auto escaping = out.find("GeV particles escaping the system");
  ASSERT_NE(escaping, std::string::npos);
  EXPECT_NEAR(std::stod(out.substr(out.rfind('\n', escaping) + 1, 14)), e, 0.01 * e);
  EXPECT_LT(std::fabs(value_before(out, "GeV missing")), 1e-5 * e);
}

}  // namespace
}  // namespace zqtest
