// Byte identity of whole runs: the example decks and the benchmark decks
// (cut to 300 primaries) are run, and every file each run writes (the
// listing, the error log, standard output and error, the seed files, the
// estimator and plot files) must be byte for byte the reference kept in
// tests/reference/<deck>/. Only what changes from run to run is masked
// before the comparison: the date and time of the run (in the listing and
// in the titles of the estimator files), the CPU-time lines of the
// listing, the average time per primary of the progress table and the
// heartbeat file's times.
//
// The references are the outputs of the program as it stood before a
// change that must not alter any result (speed work, refactoring). They
// are rewritten only when results are meant to change, by running this
// test with ZQORA_WRITE_REFERENCE=1 set, and the change of every file is
// then reviewed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "support/child.h"

namespace {

namespace fs = std::filesystem;

const fs::path kReference = fs::path(ZQORA_SOURCE_DIR) / "tests" / "reference";

struct Deck {
  const char* name;      // reference directory
  const char* path;      // deck, from the source root
  const char* start;     // START card replacing the deck's, or nullptr
  const char* input = nullptr;  // a file the deck reads, from the source root, or nullptr
};

const Deck kDecks[] = {
    {"beam_5000", "examples/beam_5000.inp", nullptr},
    {"beam_isotropic", "examples/beam_isotropic.inp", nullptr},
    {"bragg_peak", "examples/bragg_peak.inp", nullptr},
    {"example", "examples/example.inp", nullptr},
    {"free_format", "examples/free_format.inp", nullptr},
    {"plotgeom", "examples/plotgeom.inp", nullptr},
    {"water_phantom", "bench/water_phantom.inp", "START         300.0"},
    {"water_phantom_scoring", "bench/water_phantom_scoring.inp", "START         300.0"},
    // Protons in the reference geomagnetic field: the field's synthesis,
    // its continuation within cubes and the helix sub-steps, to the bit.
    {"cosmic_field", "bench/cosmic_field.inp", "START         300.0", "examples/LAT60W5.sur"},
};

// The deck with its START card replaced when the deck asks for more
// primaries than a test needs.
std::string deck_text(const Deck& d) {
  std::string text = zqtest::slurp(fs::path(ZQORA_SOURCE_DIR) / d.path);
  if (!d.start) return text;
  static const std::regex start("^START .*$", std::regex::multiline);
  return std::regex_replace(text, start, d.start);
}

// "DATE: dd/mm/yy,  TIME: hh:mm:ss" wherever it stands, text or binary.
void mask_run_date(std::string& s) {
  const std::string date = "DATE: ", time = ",  TIME: ";
  for (std::size_t p = s.find(date); p != std::string::npos; p = s.find(date, p + 1)) {
    const std::size_t t = p + date.size() + 8;
    if (t + time.size() + 8 > s.size() || s.compare(t, time.size(), time) != 0) continue;
    s.replace(p + date.size(), 8, "dd/mm/yy");
    s.replace(t + time.size(), 8, "hh:mm:ss");
  }
}

// The CPU-time lines are dropped, the average time per primary of the
// progress table is masked; every other line stays as written.
std::string mask_times(const std::string& file) {
  static const std::regex progress(R"(^(\s+\d+\s+\d+\s+\d+\s+)\d\.\d{7}E[-+]\d\d)");
  std::string out;
  std::size_t b = 0;
  while (b < file.size()) {
    std::size_t e = file.find('\n', b);
    const std::size_t next = e == std::string::npos ? file.size() : e + 1;
    std::string line = file.substr(b, next - b);
    b = next;
    if (line.find("Total time used for") != std::string::npos ||
        line.find("CPU time used to follow") != std::string::npos ||
        line.find("Residual CPU time left") != std::string::npos)
      continue;
    out += std::regex_replace(line, progress, "$1x.xxxxxxxExxx", std::regex_constants::format_first_only);
  }
  mask_run_date(out);
  return out;
}

// Every file the run left in its directory (the test's own input and
// output captures and the file the deck reads excluded), masked.
std::map<std::string, std::string> outputs_of(const fs::path& dir, const zqtest::ChildResult& r, const Deck& d) {
  std::map<std::string, std::string> files;
  const std::string input = d.input ? fs::path(d.input).filename().string() : std::string();
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (name == input) continue;
    // The heartbeat file holds only the time of day.
    files[name] = name == ".timer.out" ? "" : mask_times(zqtest::slurp(e.path()));
  }
  files["stdout"] = mask_times(r.out);
  files["stderr"] = mask_times(r.err);
  return files;
}

class ReferenceOutputs : public testing::TestWithParam<Deck> {};

TEST_P(ReferenceOutputs, EveryFileByteIdentical) {
  const Deck& d = GetParam();
  zqtest::TempDir dir;
  if (d.input) fs::copy_file(fs::path(ZQORA_SOURCE_DIR) / d.input, dir / fs::path(d.input).filename().string());
  const auto r = zqtest::run_zqora(dir.path(), deck_text(d));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto files = outputs_of(dir.path(), r, d);
  const fs::path ref = kReference / d.name;

  const char* write = std::getenv("ZQORA_WRITE_REFERENCE");
  if (write && *write) {
    fs::remove_all(ref);
    fs::create_directories(ref);
    for (const auto& [name, text] : files) zqtest::spit(ref / name, text);
    GTEST_SKIP() << "references of " << d.name << " rewritten";
  }

  ASSERT_TRUE(fs::is_directory(ref)) << ref;
  std::map<std::string, std::string> expected;
  for (const auto& e : fs::directory_iterator(ref)) expected[e.path().filename().string()] = zqtest::slurp(e.path());
  for (const auto& [name, text] : expected) {
    const auto it = files.find(name);
    if (it == files.end()) {
      ADD_FAILURE() << d.name << ": the run did not write " << name;
      continue;
    }
    if (it->second == text) continue;
    // The first differing line, to show what moved.
    const auto a = zqtest::lines_of(it->second), x = zqtest::lines_of(text);
    std::size_t i = 0;
    while (i < a.size() && i < x.size() && a[i] == x[i]) ++i;
    ADD_FAILURE() << d.name << "/" << name << " differs from the reference at line " << i + 1 << ":\n  got      "
                  << (i < a.size() ? a[i] : "<end>") << "\n  expected " << (i < x.size() ? x[i] : "<end>");
  }
  for (const auto& [name, text] : files)
    if (!expected.count(name)) ADD_FAILURE() << d.name << ": the run wrote " << name << ", which has no reference";
}

INSTANTIATE_TEST_SUITE_P(Decks, ReferenceOutputs, testing::ValuesIn(kDecks),
                         [](const testing::TestParamInfo<Deck>& i) { return std::string(i.param.name); });

}  // namespace
