// The neutrino event source: decoding of the neutrino code and the channel
// switches, the isotope table and the target choice, the nu-tape file
// (table, record-2 rule, one-record buffer, continuation, the checks of a
// bad file), the notice and the stop without a file; then the test tools
// make_nutape and zqcasc run as programs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "cascade/encoded_entries.h"
#include "cascade/nuevent_fixture.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/ndnicm.h"
#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/nuinfo.h"
#include "records/nuxsnc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/child.h"
#include "support/driver.h"
#include "support/datadir.h"
#include "support/nuclear_load.h"

namespace zqora {
namespace {

using namespace nutest;

constexpr int kHydrogen = 3, kOxygen = 8, kWater = 700;

std::string read_file(const std::string& path) {
  flush_all_units();
  return zqtest::slurp(path);
}

class NeutrinoSource : public ::testing::Test {
 protected:
  void SetUp() override {
    unit_open(11, "fort.11", OpenSpec{});
    if (!unit_is_open(15)) unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    nuscti_reset();
    NUINFO = Nuinfo{};
    std::filesystem::remove("nu-tape");
    // Water: two hydrogen atoms and one oxygen atom.
    Zqxmat& x = ZQXMAT;
    x.icomp[kWater] = 3990;
    ZQXCMP.icompl[kWater] = 2;
    ZQXCMP.matnum[3990] = kHydrogen, ZQXCMP.matnum[3991] = kOxygen;
    const double h = 2 * x.amss[kHydrogen], o = x.amss[kOxygen];
    ZQXCMP.contnt[3990] = h / (h + o), ZQXCMP.contnt[3991] = o / (h + o);
  }
  void TearDown() override {
    NUXSNC = Nuxsnc{};
    NIKNCM = Nikncm{};
    nuscti_reset();
    ZQXMAT.icomp[kWater] = 0;
    ZQXCMP.icompl[kWater] = 1;
    unit_open(11, "/dev/null", OpenSpec{});
  }
  static void call(int ijij, int mat, bool lnupau = false) {
    int ij = 0;
    double eke = 1.0;
    nuscti(ij, ijij, eke, mat, lnupau);
    if (mat > 0) {
      EXPECT_EQ(ij, PART.iptokp[ijij / 10000 + (ijij % 10000 == 9999)]);
    }
  }
  static std::string stop_text(int ijij, int mat) {
    try {
      call(ijij, mat);
    } catch (const RunAborted& e) {
      return e.routine() + ":" + e.reason();
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.status(), 1);
      return e.text();
    }
    return "";
  }
};

TEST_F(NeutrinoSource, ChannelSwitchesFromTheCode) {
  // The resonance, deep-inelastic and charm tables of the data folder.
  zqtest::use_data_directory();
  NIKNCM.lnunok = true;
  int iierr = -1;
  nucsrd(true, iierr);
  ASSERT_EQ(iierr, 0);
  struct Case {
    int code;
    int nuclid;
    std::vector<bool> on;  // qe cc, nc, res cc, nc, dis cc, nc, charm cc, nc
  };
  const Case cases[] = {
      {270000 + 3333, 3333, {1, 1, 1, 1, 1, 1, 1, 1}},
      {270000 + 12, 12, {1, 0, 0, 1, 0, 0, 0, 0}},
      {270000 + 2135, 2135, {0, 0, 1, 1, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    call(c.code, kOxygen);
    const Nuinfo& n = NUINFO;
    EXPECT_EQ(NDNICM.nuclid, c.nuclid);
    const std::vector<bool> got = {n.lqelcc, n.lqelnc, n.lrescc, n.lresnc, n.ldiscc, n.ldisnc, n.lchacc, n.lchanc};
    EXPECT_EQ(got, c.on);
    // Each current's total is sfnunc times its channels; a channel switched off is 0.
    for (int i = 1; i <= 2; ++i) {
      const double v[8] = {n.sgqecc[i], n.sgqenc[i], n.sgrscc[i], n.sgrsnc[i],
                           n.sgdscc[i], n.sgdsnc[i], n.sgchcc[i], n.sgchnc[i]};
      double cc = 0.0, nc = 0.0;
      for (int k = 0; k < 8; ++k) {
        if (!c.on[k]) {
          EXPECT_EQ(v[k], 0.0) << k;
        }
        (k % 2 == 0 ? cc : nc) += v[k];
      }
      EXPECT_DOUBLE_EQ(n.sgrtcc[i], n.sfnunc * cc);
      EXPECT_DOUBLE_EQ(n.sgrtnc[i], n.sfnunc * nc);
    }
  }
  // Every channel off: no weight anywhere.
  EXPECT_EQ(stop_text(270000 + 5000, kOxygen), "NUSCTI_8000");
  EXPECT_EQ(NDNICM.nuclid, 5000);
}

TEST_F(NeutrinoSource, CallsThatAreRefused) {
  EXPECT_EQ(stop_text(270000 + 12, -1), "NUSCTI:LFIRST&&MMMAT<0");
  EXPECT_EQ(stop_text(270000 + 12, 0), "NUSCTI:MMMAT==0");
  EXPECT_EQ(stop_text(990000 + 12, kOxygen), "NUSCTI:UNKNOWN NEUTRINO CODE");
}

// Water's table: hydrogen's natural isotopes, then oxygen's, each weighted
// by its atoms and the cross sections of its protons and neutrons; a draw
// in the middle of an entry's share chooses it, also when the table is
// reused.
TEST_F(NeutrinoSource, WaterIsotopesInComponentOrder) {
  const Isotop& t = ISOTOP;
  struct Iso {
    int z, a;
    double w;
  };
  call(270000 + 3333, kWater);  // the cross sections per nucleon
  const Nuinfo& n = NUINFO;
  const double sp = n.sgrtcc[1] + n.sgrtnc[1], sn = n.sgrtcc[2] + n.sgrtnc[2];
  ASSERT_GT(sp, 0.0);
  ASSERT_GT(sn, sp);
  std::vector<Iso> isos;
  double total = 0;
  for (int z : {1, 8}) {
    const int m = z == 1 ? kHydrogen : kOxygen;
    for (int is = t.isondx(1, z); is <= t.isondx(2, z); ++is) {
      const double w = ZQXCMP.contnt[z == 1 ? 3990 : 3991] / ZQXMAT.amss[m] * t.abuiso[is] *
                       (z * sp + (t.isomnm[is] - z) * sn);
      isos.push_back({z, t.isomnm[is], total + 0.5 * w});
      total += w;
    }
  }
  ASSERT_GE(isos.size(), 5u);
  for (const Iso& i : isos) {
    SCOPED_TRACE(i.a);
    const double xi[] = {i.w / total};
    zqrndm_script(xi);
    call(270000 + 3333, kWater, true);
    EXPECT_EQ(RESNUC.ichtar, i.z);
    EXPECT_EQ(RESNUC.ibtar, i.a);
  }
}

// ---- The file ----

// Event 1 of seven entries, then 374 of four: event 375 starts in the last
// slot of the first data record and ends in the next.
TapeFile continuing_file(int irec, int jword2) {
  TapeFile f;
  f.irec = irec, f.jword2 = jword2;
  const double n[3] = {0.0, 0.0, 1.0}, u[3] = {0.6, 0.0, 0.8};
  auto first = quasi_elastic(27, 11, 2.0, n, u);
  for (const Entry& g : {Entry{7, 0.001, 0, 0}, Entry{7, -0.001, 0, 0}, Entry{7, 0, 0.001, 0}}) first.push_back(g);
  f.add(first);
  for (int k = 0; k < 375; ++k) {
    const double uk[3] = {std::cos(0.1 * k), std::sin(0.1 * k), 0.3};
    f.add(quasi_elastic(27, 11, 1.0 + 0.01 * k, n, uk));
  }
  return f;
}

void draw_event(int j, int icoll) {
  const double xi[] = {(j - 0.5) / icoll};
  zqrndm_script(xi);
  int ij = 0;
  double eke = 0.0;
  bool lnupau = false;
  nuscti(ij, 270000 - 1, eke, 8, lnupau);
  EXPECT_EQ(NDNICM.jntpcl, j);
}

TEST_F(NeutrinoSource, FileRecordsAreReadOnlyWhenNeeded) {
  const TapeFile f = continuing_file(7, 7);  // equal third words: J = 2
  ASSERT_EQ(f.mult[374], 1499);
  f.write("nu-tape");
  draw_event(375, f.icoll);  // slot 1500 of record 3, then record 4
  EXPECT_EQ(nutape_records_read(), 2);
  EXPECT_EQ(NDNICM.ncdcsc, 2);
  EXPECT_EQ(NDNICM.kncdcs[1], PART.iptokp[11]);
  EXPECT_EQ(NDNICM.ndnitr, 8);
  EXPECT_TRUE(NDNICM.lnditp);
  EXPECT_NEAR(NDNICM.etndni[0], 1.0 + 0.01 * 373, 1e-5);
  draw_event(376, f.icoll);  // record 4 is held
  EXPECT_EQ(nutape_records_read(), 2);
  draw_event(2, f.icoll);  // back to record 3
  EXPECT_EQ(nutape_records_read(), 3);
  draw_event(3, f.icoll);
  EXPECT_EQ(nutape_records_read(), 3);
  draw_event(1, f.icoll);
  EXPECT_EQ(NDNICM.ncdcsc, 5);
  EXPECT_EQ(RESNUC.ichtar, 8);  // oxygen: the neutron weights
}

TEST_F(NeutrinoSource, BadFilesStopTheRun) {
  struct Case {
    const char* what;
    const char* text;
    void (*spoil)(TapeFile&);
    long cut = 0;
  };
  const Case cases[] = {
      {"1000 entries per record", " STOP:NUSCTI-NBUFF-MBUFF", [](TapeFile& f) { f.mbuff = 1000; }},
      {"eleven table records", " STOP:NUSCTI-JRFFST>IRFFST", [](TapeFile& f) { f.jword2 = 11; }},
      {"one table record", " STOP:NUSCTI-JRFFST<2", [](TapeFile& f) { f.jword2 = 1, f.irec = 5; }},
      {"no events", " STOP:NUSCTI-ICOLL", [](TapeFile& f) { f.icoll = 0; }},
      {"more events than the table holds", " STOP:NUSCTI-ICOLL", [](TapeFile& f) { f.icoll = 12000; }},
      {"a decreasing size", " STOP:NUSCTI-MULT", [](TapeFile& f) { f.mult[3] = f.mult[2] - 1; }},
      {"entries past the file", " STOP:NUSCTI-MULT", [](TapeFile&) {}, 24000},
      {"a short table", " STOP:NUSCTI-READ", [](TapeFile& f) { f.entries.clear(); }, 30000},
      {"a momentum that is not a number", " STOP:NUSCTI-READ",
       [](TapeFile& f) {
         for (Entry& e : f.entries) e.y = std::numeric_limits<double>::quiet_NaN();
       }},
      {"an infinite momentum", " STOP:NUSCTI-READ",
       [](TapeFile& f) {
         for (Entry& e : f.entries) e.z = std::numeric_limits<double>::infinity();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nuscti_reset();
    TapeFile f = continuing_file(1, 2);
    c.spoil(f);
    f.write("nu-tape", c.cut);
    EXPECT_EQ(stop_text(270000 - 1, kOxygen), c.text);
  }
}

// The notice ends the listing as three lines of its own. What stands before
// it depends on the order of the tests: the data loading writes its lines
// only in the first test of a process.
TEST_F(NeutrinoSource, WithoutFileTheOutsideGeneratorHasNoEvent) {
  EXPECT_EQ(stop_text(270000 - 1, kOxygen), " STOP:NUSCTI-NO-EVENT");
  EXPECT_EQ(NDNICM.nuclid, -1);
  EXPECT_TRUE(NDNICM.lndixg);
  const std::string listing = read_file("fort.11");
  // The notice's three lines: a blank line, the text, a blank line.
  const std::string notice = "\n *** Neutrino events from an external event generator *** \n\n";
  ASSERT_GE(listing.size(), notice.size());
  const std::size_t at = listing.size() - notice.size();
  EXPECT_EQ(listing.substr(at), notice);
  EXPECT_TRUE(at == 0 || listing[at - 1] == '\n') << listing;
}

// ---- The tools as programs ----

zqtest::ChildResult run(const zqtest::TempDir& dir, const char* exe, const std::vector<std::string>& args) {
  return zqtest::run_test_driver(dir.path(), exe, args);
}

TEST(NuTapeTools, MuonAndTauEventsOnWater) {
  struct Case {
    const char* flavour;
    const char* nu;
  };
  for (const Case& c : {Case{"mu", "27"}, Case{"tau", "43"}}) {
    SCOPED_TRACE(c.flavour);
    zqtest::TempDir dir;
    auto w = run(dir, ZQORA_MAKE_NUTAPE, {"--events", "1000", "--flavour", c.flavour, "--seed", "3"});
    ASSERT_EQ(w.status, 0) << w.err;
    const auto r = run(dir, ZQORA_ZQCASC, {"--nutape", "--nu", c.nu, "--material", "WATER", "--events", "5000"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    auto v = zqtest::values_of(r.out);
    EXPECT_EQ(v["events_stored"], 5000);
    EXPECT_EQ(v["rejected"], 0);
    EXPECT_EQ(v["tau_events"], std::string(c.flavour) == "tau" ? 5000 : 0);
    EXPECT_LE(v["max_energy_error"], 1e-9);
    EXPECT_LE(v["max_momentum_error"], 1e-9);
    EXPECT_LE(v["max_tau_decay_error"], 1e-9);
    EXPECT_EQ(v["first_not_lepton"], 0);
    EXPECT_EQ(v["off_shell"], 0);
    EXPECT_GE(v["records_read"], 1);
    EXPECT_LE(v["records_read"], v["record_changes"]);
    EXPECT_EQ(v.count("target_1_1"), 0u) << "hydrogen-1 has no neutron";
    // Oxygen by neutron number and abundance: 16O about 99.70 % of the oxygen targets.
    const double o = v["target_8_16"] + v["target_8_17"] + v["target_8_18"];
    EXPECT_NEAR(v["target_8_16"] / o, 0.9970, 0.0025);
  }
}

TEST(NuTapeTools, BadFilesAndNoFile) {
  struct Case {
    std::vector<std::string> make;
    const char* nu;
    const char* stop;
  };
  const Case cases[] = {
      {{"--bad-mbuff"}, "27", "STOP  STOP:NUSCTI-NBUFF-MBUFF statement executed"},
      {{"--bad-j"}, "27", "STOP  STOP:NUSCTI-JRFFST>IRFFST statement executed"},
      {{"--flavour", "tau"}, "27", "STOP STOP:TPEVST-IJPAPR-KBUF statement executed"},
      {{}, "27", "STOP  STOP:NUSCTI-NO-EVENT statement executed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    zqtest::TempDir dir;
    if (!c.make.empty()) {
      ASSERT_EQ(run(dir, ZQORA_MAKE_NUTAPE, c.make).status, 0);
    }
    const auto r = run(dir, ZQORA_ZQCASC, {"--nutape", "--nu", c.nu, "--material", "OXYGEN", "--events", "10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.stop), std::string::npos) << r.err;
    if (c.make.empty()) {
      const std::string listing = zqtest::slurp(dir.path() / "fort.11");
      EXPECT_NE(listing.find("\n *** Neutrino events from an external event generator *** \n\n"), std::string::npos);
    }
  }
}

TEST(NuTapeTools, TableInThreeRecords) {
  zqtest::TempDir dir;
  ASSERT_EQ(run(dir, ZQORA_MAKE_NUTAPE, {"--spill"}).status, 0);
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "nu-tape"), 35u * 24000u);  // 3 table, 32 data records
  const auto r = run(dir, ZQORA_ZQCASC, {"--nutape", "--nu", "27", "--material", "CARBON", "--events", "200"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = zqtest::values_of(r.out);
  EXPECT_EQ(v["events_stored"], 200);
  EXPECT_LE(v["max_energy_error"], 1e-9);
  EXPECT_LE(v["records_read"], v["record_changes"]);
}

}  // namespace
}  // namespace zqora
