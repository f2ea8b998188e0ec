// Whole runs of the activity mode against the decay law worked out here:
// the nuclides a proton beam leaves in copper, scored at cooling times of
// an irradiation profile with a beam-off interval, against the yields the
// same run scores promptly (a daughter also fed by its parent included);
// the activity binnings in Bq, Bq/cm3 and Bq/g; the energy 60Co deposits
// at the cooling times against its activity and its emissions, and that
// of the activation products of proton-irradiated water; and a nuclide
// whose activity is negligible at every cooling time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "../input/deck_helpers.h"

namespace {

using cardtest::card;

constexpr double kHour = 3600.0, kDay = 86400.0;

// An irradiation profile: (length in s, intensity in nuclei or primaries
// per s) of each interval, in order.
using Profile = std::vector<std::pair<double, double>>;

// For each interval of the profile and a cooling time tc (negative: before
// the end of the profile), the length TI of the interval that has been
// produced by then and the time TD from the end of that production to tc.
template <class F>
void each_interval(const Profile& p, double tc, F f) {
  double end = 0.0;
  for (const auto& i : p) end += i.first;
  const double at = end + tc;
  double t0 = 0.0;
  for (const auto& [len, b] : p) {
    if (t0 > at) break;
    const double ti = std::min(at, t0 + len) - t0, td = std::max(0.0, at - t0 - len);
    f(ti, td, b);
    t0 += len;
  }
}

// Activity at tc of a nuclide made at one per unit of intensity:
// the sum over the intervals of b (1 - exp(-l TI)) exp(-l TD).
double own_activity(const Profile& p, double l, double tc) {
  double a = 0.0;
  each_interval(p, tc, [&](double ti, double td, double b) { a += b * -std::expm1(-l * ti) * std::exp(-l * td); });
  return a;
}

// Activity at tc of the daughter (decay constant l2) of a parent (l1) made
// at one per unit of intensity: the two-member solution for each interval.
double fed_activity(const Profile& p, double l1, double l2, double tc) {
  double a = 0.0;
  each_interval(p, tc, [&](double ti, double td, double b) {
    const double n1 = -std::expm1(-l1 * ti) / l1;
    const double n2 = -std::expm1(-l2 * ti) / l2 - (std::expm1(-l1 * ti) - std::expm1(-l2 * ti)) / (l2 - l1);
    a += b * l2 * (n2 * std::exp(-l2 * td) + n1 * l1 / (l2 - l1) * (std::exp(-l1 * td) - std::exp(-l2 * td)));
  });
  return a;
}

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

// A region binning of `what` in region `reg`, and a one-cell box binning
// of `what` of half-width `half` in x and y from z0 to z1, on unit 31.
std::string region_bin(const std::string& name, const std::string& what, const std::string& reg) {
  return card("USRBIN", {"2.0", what, "-31.0", reg, "", ""}, name) +
         card("USRBIN", {reg, "", "", "1.0", "1.0", "1.0"}, "&");
}
std::string box_bin(const std::string& name, const std::string& what, const std::string& half, const std::string& z0,
                    const std::string& z1) {
  return card("USRBIN", {"0.0", what, "-31.0", half, half, z1}, name) +
         card("USRBIN", {"-" + half, "-" + half, z0, "1.0", "1.0", "1.0"}, "&");
}

// A vacuum sphere holding a target cylinder (radius 5 cm along z from 0 to
// 20 cm) or a ball (radius 30 cm at the origin) of `material`.
std::string geometry(const std::string& body, const std::string& material) {
  return card("GEOBEGIN", {}, "COMBNAME") + "  0 0 target\n" + "SPH blkbody 0.0 0.0 0.0 1000.0\n" +
         "SPH void 0.0 0.0 0.0 100.0\n" + body + "\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -targ\n" +
         "target 5 +targ\nEND\nGEOEND\n" + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {material, "target"});
}

// 0.5 GeV protons into copper, one hour at 1e10 per s, half an hour off,
// two hours at 5e9 per s. Cooling times: the end, a day after, 30 min and
// 8,000 s before the end (in the last interval and in the beam-off one),
// and 1e7 s after. 57Ni (36.1 h in the data file, which the neutron
// activation table gives; 35.60 h in recent evaluations) is made directly
// and feeds 57Co (271.74 d), which is made directly too. Each produced
// nucleus scores at a cooling time its activity there per unit of
// production, so the activities follow from the prompt yields of the same
// histories without statistical spread.
TEST(ActivationDeck, CopperProductsOverABeamProfile) {
  const Profile profile = {{3600.0, 1e10}, {1800.0, 0.0}, {7200.0, 5e9}};
  const std::vector<double> cooling = {0.0, 86400.0, -1800.0, -8000.0, 1e7};
  const std::string vol = "1570.79633";  // the cylinder, cm3
  std::string deck = "TITLE\nActivation of copper\n" + card("BEAM", {"-0.5"}, "PROTON") +
                     card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
                     geometry("RCC targ 0.0 0.0 0.0 0.0 0.0 20.0 5.0", "COPPER") + card("RADDECAY", {"1.0"}) +
                     card("IRRPROFI", {"3600.", "1.0E10", "1800.", "0.0", "7200.", "5.0E9"}) +
                     card("DCYTIMES", {"0.0", "86400.", "-1800.", "-8000.", "1.0E7"}) +
                     residuals("prompt", "target", 33, 17, vol, 0);
  for (std::size_t k = 1; k <= cooling.size(); ++k)
    deck += residuals("cool" + std::to_string(k), "target", 33, 17, vol, static_cast<int>(k));
  // The whole activity a day after the end: in Bq (region), in Bq/cm3 of
  // a 2,000 cm3 box around the cylinder and in Bq/g of it (copper, 8.96
  // g/cm3).
  deck += region_bin("bq", "ACTIVITY", "target") + box_bin("bqcm3", "ACTIVITY", "5.0", "0.0", "20.0") +
          box_bin("bqg", "ACTOMASS", "5.0", "0.0", "20.0") +
          card("DCYSCORE", {"2.0", "", "", "bq", "bqg"}, "USRBIN") + card("START", {"2000."}) + card("STOP");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string res = (dir / "fort.30").string(), bins = (dir / "fort.31").string();
  const std::vector<float> prompt = values_of(res, "prompt", 33 * 17);
  ASSERT_EQ(prompt.size(), 33u * 17u);
  const double yni = cell(prompt, 57, 28, 33), yco = cell(prompt, 57, 27, 33);
  ASSERT_GT(yni, 0.0);
  ASSERT_GT(yco, 0.0);
  const double lni = lambda(36.1 * kHour), lco = lambda(271.74 * kDay);
  for (std::size_t k = 1; k <= cooling.size(); ++k) {
    SCOPED_TRACE(cooling[k - 1]);
    const std::vector<float> m = values_of(res, "cool" + std::to_string(k), 33 * 17);
    ASSERT_EQ(m.size(), 33u * 17u);
    const double ani = yni * own_activity(profile, lni, cooling[k - 1]);
    const double aco =
        yco * own_activity(profile, lco, cooling[k - 1]) + yni * fed_activity(profile, lni, lco, cooling[k - 1]);
    EXPECT_NEAR(cell(m, 57, 28, 33), ani, 1e-5 * ani);
    EXPECT_NEAR(cell(m, 57, 27, 33), aco, 1e-5 * aco);
  }
  // 1e7 s after the end a fifth of the 57Co comes from the 57Ni.
  EXPECT_GT(yni * fed_activity(profile, lni, lco, 1e7), 0.1 * yco * own_activity(profile, lco, 1e7));
  double total = 0.0;
  for (float v : values_of(res, "cool2", 33 * 17)) total += v * 1570.79633;
  ASSERT_GT(total, 0.0);
  const std::vector<float> bq = values_of(bins, "bq", 1), bqcm3 = values_of(bins, "bqcm3", 1),
                           bqg = values_of(bins, "bqg", 1);
  ASSERT_EQ(bq.size(), 1u);
  ASSERT_EQ(bqcm3.size(), 1u);
  ASSERT_EQ(bqg.size(), 1u);
  EXPECT_NEAR(bq[0], total, 1e-5 * total);
  EXPECT_NEAR(bqcm3[0] * 2000.0, total, 1e-5 * total);
  EXPECT_NEAR(bqg[0] * 2000.0 * 8.96, total, 1e-5 * total);
}

// The value of the "Radioactive decays" column of the summary line ending
// in `tail`.
double decay_column(const std::string& out, const std::string& tail) {
  const std::regex re(R"(\s+\S+\s+\(\s*[-0-9.]*%\)\s+(\S+)\s+\(\s*[-0-9.]*%\)\s*)" + tail + R"(\s*\n)");
  std::smatch m;
  if (!std::regex_search(out, m, re)) return -1.0;
  return std::strtod(m[1].str().c_str(), nullptr);
}

// 60Co nuclei made at the centre of a lead ball of 30 cm (which absorbs
// the betas and the gamma rays) for 1e5 s at 1e3 per s, 5e4 s not, 1e5 s
// at 2e3 per s. At each cooling time (the end, 1e8 s after it, 6e4 s
// before it) the deposited energy is the activity (half-life 5.272 years
// of 365 days in the data file) times what a decay leaves: the lines of
// 1.17323 MeV (0.9985 per decay) and 1.33249 MeV (0.999826) and the mean
// beta energy of 95.77 keV. The dose (GeV/g) in a 60 cm box around the
// ball, times the box's volume, is that energy over the density of lead
// (11.35 g/cm3). The run summary gives what a decay releases, the Q value
// of 2.8228 MeV, to the showers and to the neutrinos.
TEST(ActivationDeck, DecayEnergyOfCobalt60AtCoolingTimes) {
  const Profile profile = {{1e5, 1e3}, {5e4, 0.0}, {1e5, 2e3}};
  const std::vector<double> cooling = {0.0, 1e8, -6e4};
  std::string deck = "TITLE\nDecay energy of 60Co\n" + card("BEAM", {"-0.001"}, "ISOTOPE") +
                     card("HI-PROPE", {"27.0", "60.0", "0.0"}) + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
                     geometry("SPH targ 0.0 0.0 0.0 30.0", "LEAD") + card("EMF") + card("RADDECAY", {"1.0"}) +
                     card("IRRPROFI", {"1.0E5", "1.0E3", "5.0E4", "0.0", "1.0E5", "2.0E3"}) +
                     card("DCYTIMES", {"0.0", "1.0E8", "-6.0E4"});
  for (std::size_t k = 1; k <= cooling.size(); ++k) {
    const std::string n = std::to_string(k);
    deck += residuals("res" + n, "target", 30, 12, "1.0", static_cast<int>(k)) +
            region_bin("energy" + n, "ENERGY", "target") + box_bin("dose" + n, "DOSE", "30.0", "-30.0", "30.0") +
            card("DCYSCORE", {n + ".0", "", "", "energy" + n, "dose" + n}, "USRBIN");
  }
  deck += region_bin("prompt", "ENERGY", "target") + card("START", {"2000."}) + card("STOP");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string res = (dir / "fort.30").string(), bins = (dir / "fort.31").string();
  const double l = lambda(5.272 * 365.0 * kDay);
  const double per_decay = 1.17323e-3 * 0.9985 + 1.33249e-3 * 0.999826 + 0.09577e-3;  // GeV
  for (std::size_t k = 1; k <= cooling.size(); ++k) {
    SCOPED_TRACE(cooling[k - 1]);
    const std::string n = std::to_string(k);
    const double a = own_activity(profile, l, cooling[k - 1]);
    const std::vector<float> m = values_of(res, "res" + n, 30 * 12), e = values_of(bins, "energy" + n, 1),
                             d = values_of(bins, "dose" + n, 1);
    ASSERT_EQ(m.size(), 30u * 12u);
    ASSERT_EQ(e.size(), 1u);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(cell(m, 60, 27, 30), a, 1e-5 * a);
    EXPECT_NEAR(e[0], a * per_decay, 3e-3 * a * per_decay);
    EXPECT_NEAR(d[0] * 216000.0, e[0] / 11.35, 1e-5 * e[0] / 11.35);
  }
  const std::vector<float> prompt = values_of(bins, "prompt", 1);
  ASSERT_EQ(prompt.size(), 1u);
  EXPECT_EQ(prompt[0], 0.0f);
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_NEAR(decay_column(out, "GeV electro-magnetic showers"), per_decay, 3e-3 * per_decay);
  EXPECT_NEAR(decay_column(out, "GeV electro-magnetic showers") + decay_column(out, "GeV particles discarded"),
              2.8228e-3, 1e-3 * 2.8228e-3);
  EXPECT_EQ(decay_column(out, "GeV particles escaping the system"), 0.0);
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

// 188W placed in tungsten at one per s for a day and looked at a day and
// 30 days after: it keeps its half-life of 69.4 days (as the neutron
// activation table prints it; 69.78 d in recent evaluations, not the 69.4
// hours of that table's hours column) and feeds 188Re (16.7 h in the data
// file), whose activity follows the two-member decay law.
TEST(ActivationDeck, Tungsten188KeepsItsHalfLifeOfDays) {
  const Profile profile = {{kDay, 1.0}};
  for (const char* t : {"86400.", "2592000."}) {
    SCOPED_TRACE(t);
    const std::string deck = "TITLE\nTungsten-188\n" + card("BEAM", {"-0.001"}, "ISOTOPE") +
                             card("HI-PROPE", {"74.0", "188.0", "0.0"}) + card("BEAMPOS", {"0.0", "0.0", "1.0"}) +
                             geometry("RCC targ 0.0 0.0 0.0 0.0 0.0 20.0 5.0", "TUNGSTEN") +
                             card("RADDECAY", {"1.0"}) + card("IRRPROFI", {"86400.", "1.0"}) +
                             card("DCYTIMES", {t, t, t, t, t, t}) + residuals("res", "target", 75, 50, "1.0", 1) +
                             card("START", {"10."}) + card("STOP");
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<float> m = values_of((dir / "fort.30").string(), "res", 75 * 50);
    ASSERT_EQ(m.size(), 75u * 50u);
    const double lw = lambda(69.4 * kDay), lre = lambda(16.7 * kHour), tc = std::strtod(t, nullptr);
    const double w = own_activity(profile, lw, tc), re = fed_activity(profile, lw, lre, tc);
    EXPECT_NEAR(cell(m, 188, 74, 75), w, 1e-5 * w);
    EXPECT_NEAR(cell(m, 188, 75, 75), re, 1e-4 * re);
  }
}

// 0.5 GeV protons into silver for one hour at 1e10 per s, scored at the
// end and 30 days after it: two long-lived residual nuclei of spallation
// below the target keep their activity by the decay law, 102Rh (207.3 d,
// no radioactive parent) from its own prompt yield and 105Ag (41.29 d)
// from its own and from that of its parent 105Cd (55.5 min). Without a
// half-life of its own such a nucleus would decay at once and have no
// activity at all.
TEST(ActivationDeck, SpallationProductsOfSilverKeepTheirHalfLives) {
  const Profile profile = {{3600.0, 1e10}};
  const std::string vol = "1570.79633";
  std::string deck = "TITLE\nActivation of silver\n" + card("BEAM", {"-0.5"}, "PROTON") +
                     card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
                     geometry("RCC targ 0.0 0.0 0.0 0.0 0.0 20.0 5.0", "SILVER") + card("RADDECAY", {"1.0"}) +
                     card("IRRPROFI", {"3600.", "1.0E10"}) + card("DCYTIMES", {"2592000."}) +
                     residuals("prompt", "target", 48, 22, vol, 0) + residuals("month", "target", 48, 22, vol, 1) +
                     card("START", {"2000."}) + card("STOP");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string res = (dir / "fort.30").string();
  const std::vector<float> prompt = values_of(res, "prompt", 48 * 22), month = values_of(res, "month", 48 * 22);
  ASSERT_EQ(prompt.size(), 48u * 22u);
  ASSERT_EQ(month.size(), 48u * 22u);
  const double yrh = cell(prompt, 102, 45, 48), yag = cell(prompt, 105, 47, 48), ycd = cell(prompt, 105, 48, 48);
  ASSERT_GT(yrh, 0.0);
  ASSERT_GT(yag, 0.0);
  ASSERT_GT(ycd, 0.0);
  const double lrh = lambda(207.3 * kDay), lag = lambda(41.29 * kDay), lcd = lambda(55.5 * 60.0);
  const double arh = yrh * own_activity(profile, lrh, 2592000.0);
  const double aag = yag * own_activity(profile, lag, 2592000.0) + ycd * fed_activity(profile, lcd, lag, 2592000.0);
  EXPECT_NEAR(cell(month, 102, 45, 48), arh, 1e-5 * arh);
  EXPECT_NEAR(cell(month, 105, 47, 48), aag, 1e-5 * aag);
}

// 0.2 GeV protons stopping at the centre of a water ball of 99 cm for one
// hour at 1e10 per s, looked at 10 s and 30 min after: the energy the
// decays deposit there is the activity of each residual nucleus times the
// energy its decay radiation leaves in the showers, from the emission
// tables of the data file (mean beta energy, lines, 2 x 0.511 MeV per
// positron). The ball absorbs all but a few tenths of a percent of it.
// 15O, 13N and 11C make nearly all of it (above 1e5 GeV/s at 10 s); 14O,
// 10C and 16N have no tables and emit nothing, and the break-up of 8Li and
// 8B is over by 10 s.
TEST(ActivationDeck, DecayEnergyOfIrradiatedWaterAtCoolingTimes) {
  constexpr double kPair = 1.02199812;
  struct Emitter {
    int a, z;
    double mev;  // per decay
  };
  const Emitter emitters[] = {
      {3, 1, 0.005685},
      {7, 4, 0.1044 * 0.477603},
      {11, 6, 0.9976 * (0.3856 + kPair)},
      {13, 7, 0.9980 * (0.4918 + kPair)},
      {14, 6, 0.049161},
      {15, 8, 0.99885 * (0.7353 + kPair)},
      {18, 9, 0.9686 * (0.2498 + kPair)},
  };
  const std::vector<double> cooling = {10.0, 1800.0};
  std::string deck = "TITLE\nActivation of water\n" + card("BEAM", {"-0.2"}, "PROTON") +
                     card("BEAMPOS", {"0.0", "0.0", "0.0"}) + geometry("SPH targ 0.0 0.0 0.0 99.0", "WATER") +
                     card("EMF") + card("RADDECAY", {"1.0"}) + card("IRRPROFI", {"3600.", "1.0E10"}) +
                     card("DCYTIMES", {"10.", "1800."});
  for (std::size_t k = 1; k <= cooling.size(); ++k) {
    const std::string n = std::to_string(k);
    deck += residuals("res" + n, "target", 10, 8, "1.0", static_cast<int>(k)) +
            region_bin("energy" + n, "ENERGY", "target") + card("DCYSCORE", {n + ".0", "", "", "energy" + n}, "USRBIN");
  }
  deck += card("START", {"2000."}) + card("STOP");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string res = (dir / "fort.30").string(), bins = (dir / "fort.31").string();
  for (std::size_t k = 1; k <= cooling.size(); ++k) {
    SCOPED_TRACE(cooling[k - 1]);
    const std::string n = std::to_string(k);
    const std::vector<float> m = values_of(res, "res" + n, 10 * 8), e = values_of(bins, "energy" + n, 1);
    ASSERT_EQ(m.size(), 10u * 8u);
    ASSERT_EQ(e.size(), 1u);
    double want = 0.0;  // GeV/s
    for (const Emitter& x : emitters) want += cell(m, x.a, x.z, 10) * x.mev * 1e-3;
    ASSERT_GT(want, 1e4);
    EXPECT_NEAR(e[0], want, 0.05 * want);
  }
}

}  // namespace
