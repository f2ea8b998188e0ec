// Whole runs of the activity mode against the decay law worked out here:
// a nuclide whose activity is negligible at every cooling time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "../input/deck_helpers.h"

namespace {

using cardtest::card;

double lambda(double t12) { return std::log(2.0) / t12; }

// The record that follows the description record of estimator `name`
// (the cooling-time record of a RESNUCLE estimator skipped) and holds n
// values. Description records: RESNUCLE 38 bytes, USRBIN 86 bytes, the
// name after the estimator's number.
std::vector<float> values_of(const std::string& path, const std::string& name, std::size_t n) {
  const auto recs = usrdump::read_records(path);
  std::string padded = name;
  padded.resize(10, ' ');
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if ((recs[i].size() != 38 && recs[i].size() != 86) || std::memcmp(recs[i].data() + 4, padded.data(), 10) != 0)
      continue;
    for (std::size_t j = i + 1; j < recs.size() && j <= i + 2; ++j)
      if (recs[j].size() == 4 * n) return usrdump::reals(recs[j]);
  }
  return {};
}

// The RESNUCLE cell of (A, Z) in a matrix of nz rows of Z and nm columns
// of N - Z from -4.
double cell(const std::vector<float>& m, int ia, int iz, int nz) { return m.at((iz - 1) + nz * (ia - 2 * iz + 4)); }

// A RESNUCLE estimator of region `reg` (Z to nz, N - Z to nm - 5, volume
// vol) on unit 30, scored at cooling-time index k (0: prompt).
std::string residuals(const std::string& name, const std::string& reg, int nz, int nm, const std::string& vol, int k) {
  std::string c =
      card("RESNUCLE", {"3.0", "-30.0", std::to_string(nz) + ".0", std::to_string(nm) + ".0", reg, vol}, name);
  if (k > 0) c += card("DCYSCORE", {std::to_string(k) + ".0", "", "", name}, "RESNUCLE");
  return c;
}

// A region binning of `what` in region `reg`, on unit 31.
std::string region_bin(const std::string& name, const std::string& what, const std::string& reg) {
  return card("USRBIN", {"2.0", what, "-31.0", reg, "", ""}, name) +
         card("USRBIN", {reg, "", "", "1.0", "1.0", "1.0"}, "&");
}

// A vacuum sphere holding a target body `targ` of `material`.
std::string geometry(const std::string& body, const std::string& material) {
  return card("GEOBEGIN", {}, "COMBNAME") + "  0 0 target\n" + "SPH blkbody 0.0 0.0 0.0 1000.0\n" +
         "SPH void 0.0 0.0 0.0 100.0\n" + body + "\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -targ\n" +
         "target 5 +targ\nEND\nGEOEND\n" + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {material, "target"});
}

// 11C (20.3 min in the data file) made for 100 s at one per s and looked
// at once, 60,000 s after (six equal times on the card, so that no blank
// adds the time 0): its activity (1 - 2^-(100/1218)) 2^-(60000/1218),
// about 8e-17 per unit of the mean
// intensity, is below the 2e-15 under which the activity evolution drops a
// daughter, and neither the residual nuclei nor the activity binning
// count it. At 3,000 s both give that activity.
TEST(ActivationDeck, NegligibleActivityIsScoredNowhere) {
  for (const char* t : {"3000.", "60000."}) {
    SCOPED_TRACE(t);
    const std::string deck = "TITLE\nNegligible activity\n" + card("BEAM", {"-0.001"}, "ISOTOPE") +
                             card("HI-PROPE", {"6.0", "11.0", "0.0"}) + card("BEAMPOS", {"0.0", "0.0", "1.0"}) +
                             geometry("RCC targ 0.0 0.0 0.0 0.0 0.0 20.0 5.0", "CARBON") +
                             card("RADDECAY", {"1.0"}) + card("IRRPROFI", {"100.", "1.0"}) +
                             card("DCYTIMES", {t, t, t, t, t, t}) + residuals("res", "target", 10, 10, "1.0", 1) +
                             region_bin("bq", "ACTIVITY", "target") +
                             card("DCYSCORE", {"1.0", "", "", "bq"}, "USRBIN") +
                             card("START", {"10."}) + card("STOP");
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<float> m = values_of((dir / "fort.30").string(), "res", 100),
                             bq = values_of((dir / "fort.31").string(), "bq", 1);
    ASSERT_EQ(m.size(), 100u);
    ASSERT_EQ(bq.size(), 1u);
    const double l = lambda(1218.0), tc = std::strtod(t, nullptr);
    const double want = tc < 1e4 ? -std::expm1(-l * 100.0) * std::exp(-l * tc) : 0.0;
    EXPECT_NEAR(cell(m, 11, 6, 10), want, 1e-5 * want);
    EXPECT_NEAR(bq[0], want, 1e-5 * want);
  }
}

}  // namespace
