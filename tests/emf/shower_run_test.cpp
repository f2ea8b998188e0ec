// Photon transport through the whole program: narrow-beam transmission of
// the example decks against the tabulated mass attenuation coefficients,
// the energy balance of a photon beam on a lead block, the deposits of a
// photon beam reaching a mesh binning, and the dose in water under
// electron equilibrium against the energy-absorption coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "emf/shower.h"
#include "input/deck_helpers.h"
#include "input/zqoram.h"
#include "records/blnkcm.h"
#include "records/emfrgn.h"
#include "records/emfstk.h"
#include "records/mgddcm.h"
#include "records/sumcou.h"
#include "records/wwindw.h"
#include "records/zqxstk.h"
#include "runtime/abort.h"
#include "support/balance.h"
#include "support/child.h"
#include "support/datadir.h"
#include "support/records.h"
#include "usdraw_counts.h"

// Interactions listed for the user dump (the edge cases below and the
// positron run of electron_run_test.cpp switch the dump on): the count of
// each code.
namespace zqtest {
int usdraw_calls[256] = {};
}  // namespace zqtest

namespace zqora {
void usdraw(int icode, int, double, double, double) {
  if (icode >= 0 && icode < 256) ++zqtest::usdraw_calls[icode];
}
}  // namespace zqora

namespace {

using cardtest::card;

std::string read_deck(const std::string& path) { return zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/" + path); }

// The deck with its START card replaced.
std::string with_primaries(std::string deck, const std::string& n) {
  const std::size_t a = deck.find("\nSTART");
  const std::size_t b = deck.find('\n', a + 1);
  return deck.substr(0, a + 1) + card("START", {n}) + deck.substr(b + 1);
}

// The last number of a formatted result file.
double last_value(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find_first_not_of(" ") != std::string::npos) last = line;
  return std::stod(last);
}

struct Attenuation {
  const char* deck;
  double rho_x;      // areal density of the slab (g/cm2)
  double bin_width;  // width of the energy bin (GeV)
  double mu;         // mass attenuation coefficient with coherent scattering (cm2/g)
  double tolerance;  // relative
};

class NarrowBeam : public ::testing::TestWithParam<Attenuation> {};

TEST_P(NarrowBeam, AttenuationAgreesWithTheTables) {
  const Attenuation& a = GetParam();
  zqtest::TempDir dir;
  // The e+/e- loss fluctuations of every material are switched off: they
  // do not change the attenuation of the photons and off the run is short.
  std::string deck = with_primaries(read_deck(a.deck), "40000.0");
  deck.insert(deck.find("\nSTART") + 1, card("IONFLUCT", {"0.0", "-1.0", "1.0", "3.0", "710.0"}));
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  // The summed fluence: the transmitted fraction times the 1 cm of the detector.
  const double t = last_value(zqtest::slurp(dir / "fort.21")) * a.bin_width;
  ASSERT_GT(t, 0.0);
  const double mu = -std::log(t) / a.rho_x;
  EXPECT_NEAR(mu / a.mu, 1.0, a.tolerance) << a.deck << ": transmission " << t << ", mu " << mu;
}

INSTANTIATE_TEST_SUITE_P(Decks, NarrowBeam,
                         ::testing::Values(Attenuation{"examples/attenuation_water.inp", 20.0, 2e-6, 0.07072, 0.025},
                                           Attenuation{"examples/attenuation_lead.inp", 2.0 * 11.35, 2e-5, 0.04972,
                                                       0.05},
                                           Attenuation{"examples/attenuation_lead_100kev.inp", 0.02 * 11.35, 2e-7,
                                                       5.549, 0.03}));

// A lead block in vacuum, photons of the given energy (GeV) on it.
std::string lead_block(const std::string& energy, const std::string& scoring, const std::string& primaries) {
  return card("TITLE") + "Photons on a lead block\n" + card("BEAM", {"-" + energy}, "PHOTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Lead block\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RPP block -5.0 5.0 -5.0 5.0 0.0 5.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -block\n"
         "block 5 +block\n"
         "END\n"
         "GEOEND\n" +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"LEAD", "block"}) + card("EMF") +
         card("EMFCUT", {"-0.0001", "0.00001", "1.0", "LEAD", "LEAD"}, "PROD-CUT") + scoring +
         card("START", {primaries}) + card("STOP");
}

TEST(PhotonRun, EnergyBalanceOfALeadBlockCloses) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), lead_block("0.01", "", "2000.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = zqtest::slurp(dir / "fort.11");
  const std::smatch m = [&] {
    std::smatch mm;
    std::regex_search(out, mm, std::regex(R"(([-0-9.E+]+) +\( *([-0-9.]+) *%\) +GeV missing)"));
    return mm;
  }();
  ASSERT_FALSE(m.empty()) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  EXPECT_EQ(std::stod(m[2].str()), 0.0);
  const double em = zqtest::balance_value(out, " GeV electro-magnetic showers");
  const double esc = zqtest::balance_value(out, " GeV particles escaping the system");
  EXPECT_GT(em, 0.002);
  EXPECT_GT(esc, 0.0005);
  EXPECT_NEAR(em + esc, 0.01, 1e-6);
}

TEST(PhotonRun, DepositsReachAMeshBinning) {
  // One bin over the whole block: its energy density times the volume is
  // the shower deposit of the summary.
  const std::string usrbin = card("USRBIN", {"10.0", "ENERGY", "21.0", "5.0", "5.0", "5.0"}, "block") +
                             card("USRBIN", {"-5.0", "-5.0", "0.0", "1.0", "1.0", "1.0"}, "&");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), lead_block("0.001", usrbin, "1000.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = zqtest::slurp(dir / "fort.11");
  const double em = zqtest::balance_value(out, " GeV electro-magnetic showers");
  const double mesh = last_value(zqtest::slurp(dir / "fort.21")) * 500.0;
  ASSERT_GT(em, 0.0);
  EXPECT_NEAR(mesh / em, 1.0, 1e-3);
}

// Mass energy-absorption coefficient of liquid water (cm2/g) at photon
// energies from 10 keV to 1.25 MeV (the standard tables).
constexpr struct {
  double mev, muen;
} kWaterMuen[] = {{0.01, 4.944},    {0.015, 1.374},   {0.02, 0.5503},   {0.03, 0.1557},   {0.04, 0.06947},
                  {0.05, 0.04223},  {0.06, 0.03190},  {0.08, 0.02597},  {0.1, 0.02546},   {0.15, 0.02764},
                  {0.2, 0.02967},   {0.3, 0.03192},   {0.4, 0.03279},   {0.5, 0.03299},   {0.6, 0.03284},
                  {0.8, 0.03206},   {1.0, 0.03103},   {1.25, 0.02965}};

// Log-log interpolation in the table (energy in MeV).
double water_muen(double mev) {
  std::size_t i = 1;
  while (i + 1 < std::size(kWaterMuen) && kWaterMuen[i].mev < mev) ++i;
  const auto& a = kWaterMuen[i - 1];
  const auto& b = kWaterMuen[i];
  return a.muen * std::exp(std::log(b.muen / a.muen) * std::log(mev / a.mev) / std::log(b.mev / a.mev));
}

// The energy deposited in a region, from the per-region table of the listing.
double region_energy(const std::string& out, const std::string& name) {
  std::smatch m;
  const std::string d = R"(([-0-9.]+D[-+][0-9]+))";
  if (!std::regex_search(out, m, std::regex(" +[0-9]+ " + name + " +" + d + " +" + d + " +" + d + " +" + d)))
    return -1.0;
  std::string v = m[4].str();
  v[v.find('D')] = 'E';
  return std::stod(v);
}

// 1.25 MeV photons start at the centre of a water sphere of 100 cm radius.
// Inside r = 10 cm the electrons they set in motion are in equilibrium with
// them, so the energy deposited there is the integral of the photon fluence
// spectrum times E times mu_en(E). The fluence is scored in 100 logarithmic
// bins from 10 keV (photons below carry 0.02 % of that energy) and in one
// narrow bin at the beam energy, whose track length is that of the
// uncollided photons, (1 - exp(-mu R)) / mu = 7.411 cm with mu = 0.06323
// cm2/g. The electrons run outwards with the photons and carry about 1 % of
// the energy across the surface (the dose trails the kerma by their mean
// forward reach, some 0.1 cm).
TEST(PhotonRun, DoseUnderElectronEquilibriumFollowsTheEnergyAbsorptionCoefficient) {
  const std::string deck =
      card("TITLE") + "1.25 MeV photons in a water sphere\n" + card("BEAM", {"-0.00125"}, "PHOTON") +
      card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 Water spheres\n"
      "SPH blkbody 0.0 0.0 0.0 10000.0\n"
      "SPH big 0.0 0.0 0.0 100.0\n"
      "SPH small 0.0 0.0 0.0 10.0\n"
      "END\n"
      "blkhole 5 +blkbody -big\n"
      "outer 5 +big -small\n"
      "core 5 +small\n"
      "END\n"
      "GEOEND\n" +
      card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
      card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"WATER", "outer"}) +
      card("ASSIGNMA", {"WATER", "core"}) + card("EMF") +
      card("EMFCUT", {"-0.00005", "0.00001", "1.0", "WATER", "WATER"}, "PROD-CUT") +
      card("EMFCUT", {"-0.00005", "0.00001", "0.0", "outer", "core"}) +
      card("USRTRACK", {"-1.0", "PHOTON", "-21.0", "core", "1.0", "100.0"}, "spectrum") +
      card("USRTRACK", {"0.0012499", "0.00001"}, "&") +
      card("USRTRACK", {"1.0", "PHOTON", "-22.0", "core", "1.0", "1.0"}, "primary") +
      card("USRTRACK", {"0.0012501", "0.0012499"}, "&") + card("START", {"20000.0"}) + card("STOP");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto spectrum = zqtest::records_of(zqtest::slurp(dir / "fort.21"));
  const auto primary = zqtest::records_of(zqtest::slurp(dir / "fort.22"));
  ASSERT_EQ(spectrum.size(), 3u);
  ASSERT_EQ(primary.size(), 3u);
  const std::vector<float> v = zqtest::reals_of(spectrum[2]);
  ASSERT_EQ(v.size(), 100u);
  // Track length per GeV over a volume of 1 cm3: times the bin width, cm.
  const double uncollided = zqtest::reals_of(primary[2]).at(0) * 2e-7;
  EXPECT_NEAR(uncollided / 7.411, 1.0, 0.02);
  double expected = uncollided * 1.25 * water_muen(1.25);  // MeV
  const double ratio = std::pow(1.2499e-3 / 1e-5, 0.01);
  for (int k = 0; k < 100; ++k) {
    const double lo = 1e-5 * std::pow(ratio, k), width = lo * (ratio - 1.0);
    // Eight points across the bin, the fluence taken flat in it.
    double e_muen = 0.0;
    for (int j = 0; j < 8; ++j) {
      const double mev = (lo + width * (j + 0.5) / 8.0) * 1e3;
      e_muen += mev * water_muen(mev) / 8.0;
    }
    expected += v[k] * width * e_muen;
  }
  const double deposited = region_energy(zqtest::slurp(dir / "fort.11"), "core") * 1e3;  // MeV
  ASSERT_GT(deposited, 0.0);
  // 20,000 photons: 0.7 % statistics (the spread over seeds).
  EXPECT_NEAR(deposited / expected, 0.99, 0.03) << "deposited " << deposited << " MeV, expected " << expected;
}


// Klein-Nishina energy spectrum of the electron recoiling from a photon of
// k MeV, up to a constant: dsigma/dT at T.
double klein_nishina(double k, double t) {
  const double a = k / 0.51099906, s = t / k;
  return 2.0 + s * s / (a * a * (1.0 - s) * (1.0 - s)) + s / (1.0 - s) * (s - 2.0 / a);
}

// 1 MeV photons along a column of water vapour 200 m long, 1 cm in radius,
// of density 1e-5 g/cm3 (0.2 g/cm2 along it, 1e-5 g/cm2 across): the
// Compton electrons leave it with the energy they were given. Their number
// per photon is 1 - exp(-0.2 mu) with the Klein-Nishina coefficient of
// water, mu = 0.0706 cm2/g, and their spectrum up to the Compton edge of
// 0.796 MeV is the Klein-Nishina one; the binding of the electrons takes
// only from the lowest few keV.
TEST(PhotonRun, ComptonElectronsOfAThinTargetFollowKleinNishina) {
  const std::string deck =
      card("TITLE") + "Compton electrons of 1 MeV photons\n" + card("BEAM", {"-0.001"}, "PHOTON") +
      card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 Water vapour column\n"
      "SPH blkbody 0.0 0.0 0.0 1000000.0\n"
      "SPH void 0.0 0.0 0.0 100000.0\n"
      "RCC column 0.0 0.0 0.0 0.0 0.0 20000.0 1.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -column\n"
      "column 5 +column\n"
      "END\n"
      "GEOEND\n" +
      card("MATERIAL", {"", "", "1e-5"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
      card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {"WATER", "column"}) + card("EMF") +
      card("EMFCUT", {"-0.000001", "0.000001", "1.0", "WATER", "WATER"}, "PROD-CUT") +
      card("EMFCUT", {"-0.000001", "0.000001", "0.0", "column", "column"}) +
      card("USRBDX", {"1.0", "ELECTRON", "-21.0", "column", "vacuum", "1.0"}, "electrons") +
      card("USRBDX", {"0.0008", "0.0", "4.0", "0.0", "0.0", "1.0"}, "&") + card("START", {"500000.0"}) +
      card("STOP");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<float> v = zqtest::last_record_reals(zqtest::slurp(dir / "fort.21"));
  ASSERT_GE(v.size(), 4u);
  // Electrons per photon in the bands of 0.2 MeV: current per GeV and per
  // unit solid angle times the bin width and 2 pi.
  double n[4], total = 0;
  for (int i = 0; i < 4; ++i) total += n[i] = v[i] * 0.0002 * 2 * 3.141592653589793;
  // About 7,000 electrons: 1.2 % on their number.
  EXPECT_NEAR(total / (1.0 - std::exp(-0.2 * 0.0706)), 1.0, 0.04) << total;
  const double edge = 2.0 / (1.0 + 2.0 * 0.51099906);  // MeV
  double kn[4], all = 0;
  for (int i = 0; i < 4; ++i) {
    const double lo = 0.2 * i, hi = std::min(0.2 * (i + 1), edge);
    kn[i] = 0;
    for (int j = 0; j < 400; ++j) kn[i] += klein_nishina(1.0, lo + (hi - lo) * (j + 0.5) / 400) * (hi - lo) / 400;
    all += kn[i];
  }
  // 0.005 on each share.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(n[i] / total, kn[i] / all, 0.018) << "band " << i;
}

// --- edge cases of the photon transport, after the set-up of a real run -------

namespace edge {

using namespace zqora;

// The stack holding one photon of e MeV at z on the axis, going along w,
// in region reg with weight wt, above depth - 1 copies of itself.
void put_photon(double e, double z, double w, int reg, double wt, int depth = 1) {
  Emfstk& s = EMFSTK;
  for (int n = 1; n <= depth; ++n) {
    s.etemf[n] = s.pmemf[n] = e;
    s.xemf[n] = s.yemf[n] = 0.0;
    s.zemf[n] = z;
    s.uemf[n] = s.vemf[n] = 0.0;
    s.wemf[n] = w;
    s.upol[n] = -2.0;
    s.vpol[n] = s.wpol[n] = 0.0;
    s.ichemf[n] = 0;
    s.iremf[n] = reg;
    s.irlatt[n] = s.nhpemf[n] = 0;
    s.wtemf[n] = wt;
    s.dnear[n] = s.agemf[n] = s.cmpemf[n] = 0.0;
    s.lrdemf[n] = false;
    s.lloemf[n] = 2;
  }
  s.npemf = depth;
}

bool any_event() { return EVTFLG.lcohsc || EVTFLG.lpairp || EVTFLG.lphoel || EVTFLG.lcmptn; }

// "name value" lines of the cases, on standard output.
void print_cases() {
  Sumcou& c = SUMCOU;
  c.edpsco(2, 1) = c.edpsco(5, 1) = 0.0;
  // A photon in vacuum going away from the block: no interaction, it escapes whole.
  put_photon(1.0, -1.0, -1.0, 2, 1.0);
  photon();
  std::printf("vacuum_escaped %.12g\nvacuum_events %d\nvacuum_left %d\n", c.edpsco(5, 1), any_event() ? 1 : 0,
              EMFSTK.npemf);
  // A photon exactly at the cut of the lead region is deposited where it is.
  const double cut = EMFRGN.phothr[3];
  c.edpsco(2, 1) = 0.0;
  put_photon(cut, 2.5, 1.0, 3, 1.0);
  photon();
  std::printf("cut_deposit %.12g\ncut_energy %.12g\n", c.edpsco(2, 1), cut * 0.001);
  // Rayleigh chosen where it is off resamples the distance: no coherent
  // event, whatever the number of photons; on (the set-up tabulated it for
  // the medium), some.
  for (int ray : {0, 1}) {
    EMFRGN.iraylr[3] = ray;
    MGDDCM.ludraw = true;
    zqtest::usdraw_calls[225] = 0;
    for (int i = 0; i < 3000; ++i) {
      put_photon(0.1, 2.5, 1.0, 3, 1.0);
      photon();
    }
    MGDDCM.ludraw = false;
    std::printf("coherent_%d %d\n", ray, zqtest::usdraw_calls[225]);
  }
  // A weight window in the vacuum region: a photon above it is split, but
  // not on a stack 93 deep.
  Wwindw& w = WWINDW;
  const int base = ADDRCM.kblnkl / 2 + 100;
  w.iwlbgn = base, w.iwhbgn = base + 10, w.iwmbgn = base + 20;
  BLNKCM.gmstor(base + 2) = 0.1;
  BLNKCM.gmstor(base + 12) = 0.5;
  BLNKCM.gmstor(base + 22) = 1.0;
  w.lwwndw = true;
  w.extwwn[7] = 1.0;
  w.ethww1[7] = 1e10;
  w.ethww2[7] = 1e9;
  for (int depth : {1, 93}) {
    c.edpsco(5, 1) = 0.0;
    put_photon(1.0, -1.0, -1.0, 2, 10.0, depth);
    photon();
    std::printf("split_escaped_%d %.12g\nsplit_left_%d %d\n", depth, c.edpsco(5, 1), depth, EMFSTK.npemf);
  }
  std::fflush(stdout);
}

}  // namespace edge

TEST(PhotonRun, EdgeCasesOfThePhotonTransport) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_child(dir.path(), [] {
    zqora::reset_input_state_for_tests();
    zqtest::use_data_directory();
    const int st = zqora::run_program([] { zqora::zqoram(0); });
    return st != 0 ? st : zqora::run_program(edge::print_cases);
  }, lead_block("0.001", card("EMFRAY", {"1.0", "block", "block"}), "1.0"));
  ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
  std::map<std::string, double> v;
  std::istringstream in(r.out);
  std::string name;
  double value;
  while (in >> name >> value) v[name] = value;
  EXPECT_NEAR(v["vacuum_escaped"], 0.001, 1e-15);
  EXPECT_EQ(v["vacuum_events"], 0);
  EXPECT_EQ(v["vacuum_left"], 0);
  EXPECT_GT(v["cut_energy"], 0.0);
  EXPECT_NEAR(v["cut_deposit"], v["cut_energy"], 1e-15);
  EXPECT_EQ(v["coherent_0"], 0);
  EXPECT_GT(v["coherent_1"], 30);
  // Split once (two of weight 5, the top one escaped); unsplit at depth 93.
  EXPECT_NEAR(v["split_escaped_1"], 0.005, 1e-15);
  EXPECT_EQ(v["split_left_1"], 1);
  EXPECT_NEAR(v["split_escaped_93"], 0.01, 1e-15);
  EXPECT_EQ(v["split_left_93"], 92);
  EXPECT_NE(zqtest::slurp(dir / "fort.15").find("*** Photon: splitting not performed due to missing room"),
            std::string::npos);
}

}  // namespace
