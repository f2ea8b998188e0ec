// The test driver zqbme run as a program: cross sections of measured
// pairs, the de-excitation of complete-fusion composites, the reports on
// the print units, the stops; and the generator of the reference files.
#include <cstdlib>

#include "bme_fixture.h"
#include "support/python.h"

namespace zqtest {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> pair_args(const std::string& proj, const std::string& targ, const std::string& epn) {
  return {"--proj", proj, "--targ", targ, "--epn", epn};
}

std::vector<std::string> plus(std::vector<std::string> a, std::initializer_list<std::string> more) {
  a.insert(a.end(), more);
  return a;
}

const std::vector<std::string> kPairNames = {"sigma_reaction_mb",   "sigma_fusion_mb", "critical_l",
                                             "b_max_fm",            "nn_cross_section_mb",
                                             "pauli_factor",        "total_multiplicity"};

TEST(Zqbme, WritesThePairValuesInTheirOrder) {
  TempDir dir;
  const ChildResult r = run_zqbme(dir.path(), pair_args("12,6", "12,6", "83"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), kPairNames.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), kPairNames[i]);
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ' '), 1) << lines[i];
  }
  EXPECT_TRUE(fs::exists(dir / "fort.11"));
}

// Measured carbon-carbon reaction cross sections (965 +- 30 mb at 83 MeV
// per nucleon, 1316 +- 40 mb at 30 MeV per nucleon) within 15 %.
TEST(Zqbme, CarbonOnCarbonCrossSections) {
  struct Case {
    const char* epn;
    double reaction;  // measured, mb (0: not compared)
  };
  for (const Case c : {Case{"83", 965}, {"30", 1316}, {"150", 0}, {"5", 0}}) {
    TempDir dir;
    const ChildResult r = run_zqbme(dir.path(), pair_args("12,6", "12,6", c.epn));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    auto v = values_of(r.out);
    EXPECT_NEAR(v["critical_l"], 17.05, 0.005) << c.epn;
    if (c.reaction > 0) {
      EXPECT_NEAR(v["sigma_reaction_mb"], c.reaction, 0.15 * c.reaction) << c.epn;
    }
    const double e = std::atof(c.epn);
    if (e > 101) {
      EXPECT_EQ(v["sigma_fusion_mb"], 0.0);
    }
    if (e < 12) {
      EXPECT_GE(v["sigma_fusion_mb"], 0.9 * v["sigma_reaction_mb"]);
      EXPECT_EQ(v["total_multiplicity"], 0.0);
    }
  }
}

TEST(Zqbme, OxygenCompositesEmitTheirMultiplicityAndConserveEverything) {
  TempDir dir;
  const ChildResult r = run_zqbme(dir.path(), plus(pair_args("16,8", "16,8", "50"), {"--composite", "2000"}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  auto v = values_of(r.out);
  EXPECT_NEAR(v["total_multiplicity"], 7.087, 1e-9);
  EXPECT_EQ(v["composites"], 2000);
  // 35 steps of 0.2 and one of 0.087, each emitting at most one particle.
  const double sum = v["mean_n"] + v["mean_p"] + v["mean_d"] + v["mean_t"] + v["mean_he3"] + v["mean_alpha"];
  EXPECT_GE(sum, 6.0);
  EXPECT_LE(sum, 7.3);
  EXPECT_NEAR(v["mean_residual_A"], 32 - v["mean_n"] - v["mean_p"] - 2 * v["mean_d"] - 3 * v["mean_t"] -
                                        3 * v["mean_he3"] - 4 * v["mean_alpha"], 1e-6);
  EXPECT_LE(v["max_energy_error"], 1e-9);
  EXPECT_LE(v["max_momentum_error"], 1e-9);
  EXPECT_EQ(v["baryon_violations"], 0);
  EXPECT_EQ(v["charge_violations"], 0);
  EXPECT_EQ(r.err.rfind("composites_per_second ", 0), 0u) << r.err;
}

TEST(Zqbme, NoEmissionBelowTwelveMevPerNucleon) {
  TempDir dir;
  const ChildResult r = run_zqbme(dir.path(), plus(pair_args("16,8", "16,8", "8"), {"--composite", "100"}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  auto v = values_of(r.out);
  EXPECT_EQ(v["mean_residual_A"], 32);
  for (const char* k : {"mean_n", "mean_p", "mean_d", "mean_t", "mean_he3", "mean_alpha"}) EXPECT_EQ(v[k], 0.0) << k;
}

TEST(Zqbme, SameSeedSameOutputOtherSeedOtherComposites) {
  auto run = [](const char* seed) {
    TempDir dir;
    return run_zqbme(dir.path(), plus(pair_args("12,6", "16,8", "40"), {"--composite", "100", "--seed", seed})).out;
  };
  const std::string a = run("7");
  EXPECT_EQ(a, run("7"));
  EXPECT_NE(a, run("8"));
}

TEST(Zqbme, PrintUnitsHoldTheCompositeReport) {
  TempDir dir;
  const ChildResult r =
      run_zqbme(dir.path(), plus(pair_args("16,8", "16,8", "50"), {"--composite", "1", "--print", "21,22"}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string report = slurp(dir / "fort.22"), events = slurp(dir / "fort.21");
  for (const char* line : {" target mass =  16.0", " projectile kinetic energy =  50.000MeV/n",
                           "   Boltzmann Master Equation Theory", "   total average multiplicity step = 0.200",
                           " pefec", " Taken angular distributions and spectra of the system OO",
                           "  p  :  0.094100+  0.094100*ZMeV", "  n  : ro =1.570fm",
                           "   **end of calculations** "})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  for (const char* line : {" A   Z      Estar           T           theta", " Conservation CHECK", " total energy"})
    EXPECT_NE(events.find(line), std::string::npos) << line << "\n" << events;
}

TEST(Zqbme, MassNumberOutsideTheRadiusTableAborts) {
  TempDir dir;
  const ChildResult r = run_zqbme(dir.path(), pair_args("241,94", "12,6", "30"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(slurp(dir / "fort.11").find(
                " Abort called from BME/READR0 reason A out of range for proj/target Run stopped!"),
            std::string::npos);
  EXPECT_NE(slurp(dir / "fort.15").find(" Abort called from BME/READR0"), std::string::npos);
}

TEST(Zqbme, MissingReferenceFilesStopTheFirstComposite) {
  TempDir dir, data;
  fs::create_symlink(fs::path(ZQORA_SOURCE_DIR) / "data" / "nuclear.bin", data / "nuclear.bin");
  const ChildResult r = run_zqbme(dir.path(), plus(pair_args("16,8", "16,8", "50"), {"--composite", "5"}),
                                  {"ZQOPRO=" + data.path().string() + "/"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" error in opening Fad/F_"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("composites "), std::string::npos);
}

// Damaged reference files of the OO system, in an installation folder of
// links to the data files: a value that is not a number, a cumulative
// probability above 1 or a spectrum slope of 0 is refused naming the file,
// where the slope of 0 divided by zero and trapped. So are a spectrum
// exponent of 1E38 or of 99 (its power overflowed and trapped up to the
// sampling bound), a slope of 1E300 or of 300 per MeV (the rejection next
// to never accepted an energy and the run did not end) and a slope of
// 1E-300 (a peak at 1E300 MeV, every emission refused in silence).
TEST(Zqbme, DamagedReferenceFilesStopNamingTheFile) {
  struct Case {
    const char* what;
    const char* pattern;  // the files of the system rewritten: Fad/F_*_OO.dat or DDS/OO_*_P?.dat
    const char* value;    // every value of every line
    const char* said;
  };
  const Case cases[] = {
      {"angular distributions that are not numbers", "F_", "nan", " error in reading Fad/F_"},
      {"a cumulative probability above 1", "F_", "1.5", " error in reading Fad/F_"},
      {"a spectrum exponent that is infinite", "_P0", "inf", " error in reading DDS/OO_"},
      {"a spectrum slope of 0", "_P2", "0.0", " error in reading DDS/OO_"},
      {"a spectrum exponent of 1E38", "_P0", "1.0E+38", " error in reading DDS/OO_"},
      {"a spectrum exponent of 99", "_P0", "99.0", " error in reading DDS/OO_"},
      {"a spectrum slope of 1E300", "_P2", "1.0E+300", " error in reading DDS/OO_"},
      {"a spectrum slope of 300 per MeV", "_P2", "300.0", " error in reading DDS/OO_"},
      {"a spectrum slope of 1E-300", "_P2", "1.0E-300", " error in reading DDS/OO_"},
  };
  const fs::path src = fs::path(ZQORA_SOURCE_DIR) / "data";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, data;
    for (const auto& e : fs::directory_iterator(src))
      if (e.path().filename() != "Fad" && e.path().filename() != "DDS")
        fs::create_symlink(e.path(), data / e.path().filename().string());
    for (const char* sub : {"Fad", "DDS"}) {
      fs::create_directory(data / sub);
      for (const auto& e : fs::directory_iterator(src / sub)) {
        const std::string name = e.path().filename().string();
        const fs::path to = data.path() / sub / name;
        const bool oo = name.find("_OO") != std::string::npos || name.rfind("OO_", 0) == 0;
        if (!oo || name.find(c.pattern) == std::string::npos) {
          fs::create_symlink(e.path(), to);
          continue;
        }
        std::string line;
        for (int k = 0; k < 89; ++k) line += std::string(k ? " " : "") + c.value;
        std::string text;
        for (int k = 0; k < 45; ++k) text += line + "\n";
        spit(to, text);
      }
    }
    const ChildResult r = run_zqbme(dir.path(), plus(pair_args("16,8", "16,8", "50"), {"--composite", "20"}),
                                    {"ZQOPRO=" + data.path().string() + "/"}, 120);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out.substr(0, 2000);
  }
}

TEST(Zqbme, LightestSystemIsAlphaOnSix) {
  TempDir dir;
  ChildResult r = run_zqbme(dir.path(), pair_args("4,2", "4,2", "30"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" alpha + A=6 is the lightest system accepted by BME"), std::string::npos) << r.out;
  r = run_zqbme(dir.path(), plus(pair_args("4,2", "4,2", "20"), {"--events", "1"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" alpha + A=6 is the lightest system accepted by BME"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("events "), std::string::npos);
  r = run_zqbme(dir.path(), pair_args("4,2", "5,2", "30"));
  EXPECT_EQ(r.status, 0) << r.out;
}

// Interactions through the event interface: the share of complete fusion
// against sigma_CF / sigma_R (0.97 at 5 MeV/n, 0.10 at 50 MeV/n for carbon
// on carbon), the mechanism shares adding up to one, and every final state
// closed in energy, momentum, baryon number and charge.
TEST(Zqbme, EventsCloseAndShareTheirMechanisms) {
  struct Case {
    const char *proj, *targ, *epn;
    double fusion_min, fusion_max;
  };
  const Case cases[] = {{"12,6", "12,6", "5", 0.85, 1.0},
                        {"12,6", "12,6", "50", 0.07, 0.13},
                        {"16,8", "197,79", "30", 0.0, 1.0},
                        {"4,2", "12,6", "19.9", 0.0, 1.0},
                        {"12,6", "12,6", "120", 0.0, 0.0}};
  for (const Case& c : cases) {
    TempDir dir;
    const ChildResult r = run_zqbme(dir.path(), plus(pair_args(c.proj, c.targ, c.epn), {"--events", "2000"}));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    auto v = values_of(r.out);
    EXPECT_EQ(v["events"], 2000);
    EXPECT_GE(v["fusion_fraction"], c.fusion_min) << c.proj << " " << c.epn;
    EXPECT_LE(v["fusion_fraction"], c.fusion_max) << c.proj << " " << c.epn;
    const double sum = v["fusion_fraction"] + v["inelastic_fraction"] + v["transfer_fraction"] +
                       v["incomplete_fusion_fraction"] + v["three_body_fraction"] + v["initial_state_fraction"];
    EXPECT_NEAR(sum, 1.0, 1e-9) << c.proj << " " << c.epn;
    EXPECT_LE(v["max_energy_error"], 1e-6);
    EXPECT_LE(v["max_momentum_error"], 1e-6);
    EXPECT_EQ(v["baryon_violations"], 0);
    EXPECT_EQ(v["charge_violations"], 0);
    EXPECT_GE(v["mean_fragments"], 1.0);
    EXPECT_EQ(r.err.rfind("events_per_second ", 0), 0u) << r.err;
  }
}

// Light nuclei of nearly the same size: at small impact parameters one of
// them lies wholly inside the overlap while the other, whose centre lies in
// it too, leaves a nucleon or two outside. Those nucleons are the residue of
// a transfer; the events close and the run goes on (a three-body state with
// an empty spectator divided zero by zero in its momentum draw).
TEST(Zqbme, LightNucleiWhollyInsideTheOverlapMakeTransfers) {
  struct Case {
    const char *proj, *targ, *epn;
  };
  for (const Case& c : {Case{"4,2", "6,3", "120"}, Case{"7,3", "4,2", "149"}}) {
    TempDir dir;
    const ChildResult r = run_zqbme(dir.path(), plus(pair_args(c.proj, c.targ, c.epn), {"--events", "2000"}));
    ASSERT_EQ(r.signal, 0) << c.proj << " " << c.targ << " " << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    auto v = values_of(r.out);
    EXPECT_EQ(v["events"], 2000);
    EXPECT_GT(v["transfer_fraction"], 0.05) << c.proj << " " << c.targ;
    EXPECT_LE(v["max_energy_error"], 1e-6);
    EXPECT_LE(v["max_momentum_error"], 1e-6);
    EXPECT_EQ(v["baryon_violations"], 0);
    EXPECT_EQ(v["charge_violations"], 0);
  }
}

TEST(Zqbme, EventsAreTheSameForTheSameSeed) {
  auto run = [](const char* seed, const char* extra) {
    TempDir dir;
    std::vector<std::string> a = plus(pair_args("12,6", "16,8", "40"), {"--events", "300", "--seed", seed});
    if (*extra) a.push_back(extra);
    const ChildResult r = run_zqbme(dir.path(), a);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return r.out;
  };
  const std::string a = run("3", "");
  EXPECT_EQ(a, run("3", ""));
  EXPECT_NE(a, run("4", ""));
  // With de-excitation the residuals go through evevap and still close.
  auto v = values_of(run("3", "--deexcite"));
  EXPECT_EQ(v["events"], 300);
  EXPECT_GT(v["mean_secondaries"], values_of(a)["mean_secondaries"]);
  EXPECT_LE(v["max_energy_error"], 1e-6);
  EXPECT_LE(v["max_momentum_error"], 1e-6);
  EXPECT_EQ(v["baryon_violations"], 0);
  EXPECT_EQ(v["charge_violations"], 0);
}

TEST(Zqbme, BadOptionsGiveTheUsageLine) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--proj", "12,6", "--targ", "12,6"},
      {"--proj", "12", "--targ", "12,6", "--epn", "30"},
      {"--proj", "12,6", "--targ", "12,6", "--epn", "-1"},
      {"--proj", "12,6", "--targ", "12,6", "--epn", "3x"},
      {"--proj", "12,6", "--targ", "12,6", "--epn", "30", "--composite", "0"},
      {"--proj", "12,6", "--targ", "12,6", "--epn", "30", "--seed"},
      {"--proj", "12,6", "--targ", "12,6", "--epn", "30", "--colour", "red"},
      {"--proj", "12,6", "--targ", "12,6", "--epn", "30", "--events", "0"},
      {"--proj", "12,6", "--targ", "12,6", "--epn", "30", "--deexcite"},
  };
  for (const auto& args : bad) {
    TempDir dir;
    const ChildResult r = run_zqbme(dir.path(), args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines_of(r.err).size(), 1u);
    EXPECT_EQ(r.err.rfind("usage: zqbme --proj A,Z --targ A,Z --epn E", 0), 0u) << r.err;
  }
}

// The generator's output in a temporary folder against what is committed.
TEST(BmeReferenceFiles, CommittedFilesAreTheGeneratorsOutput) {
  ZQTEST_PYTHON(py);
  TempDir dir;
  const std::string src = ZQORA_SOURCE_DIR;
  const std::string cmd = py.command() + src + "/tools/bmeref/genbmeref.py " + dir.path().string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int files = 0;
  for (const char* sub : {"Fad", "DDS"})
    for (const auto& f : fs::directory_iterator(dir / sub)) {
      ++files;
      const fs::path committed = fs::path(src) / "data" / sub / f.path().filename();
      EXPECT_EQ(slurp(f.path()), slurp(committed)) << committed;
    }
  EXPECT_EQ(files, 108 + 216);
  // 45 lines of 89 values.
  const std::vector<std::string> lines = lines_of(slurp(fs::path(src) / "data/Fad/F_alf_CCa.dat"));
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ' '), 88);
}

}  // namespace
}  // namespace zqtest
