// Damaged copies of the data files, in the working folder (searched first)
// or in an installation folder of their own: the reader of each file finds
// the damage where it reads it, names the file and the record, and stops
// the run with status 1 before any primary; none of them ends on a signal
// or runs on with wrong tables.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/datadir.h"
#include "support/example_deck.h"

namespace {

namespace fs = std::filesystem;

std::string shipped(const std::string& name) { return zqtest::slurp(std::string(zqtest::kDataDir) + name); }

// Offset of record k (from 0) of a file of framed records.
std::size_t record_at(const std::string& f, int k) {
  std::size_t at = 0;
  for (int i = 0; i < k; ++i) {
    std::uint32_t len = 0;
    std::memcpy(&len, f.data() + at, 4);
    at += 8 + len;
  }
  return at;
}

// The number (from 1) of the record whose frame holds byte `at`.
int record_holding(const std::string& f, std::size_t at) {
  std::size_t start = 0;
  for (int k = 1;; ++k) {
    std::uint32_t len = 0;
    std::memcpy(&len, f.data() + start, 4);
    if (at < start + 8 + len) return k;
    start += 8 + len;
  }
}

// The reader's line for a file cut at `at` bytes.
std::string cut_line(const std::string& name, std::size_t at) {
  return " *** Error reading the data file " + name + ", record " + std::to_string(record_holding(shipped(name), at)) +
         ": the file is cut short or the frame of this record is damaged ***";
}

std::string flipped(std::string f, std::size_t at) {
  f[at] = static_cast<char>(~f[at]);
  return f;
}

std::string overwritten(std::string f, std::size_t at, const void* bytes, std::size_t n) {
  std::memcpy(f.data() + at, bytes, n);
  return f;
}

std::string cut(const std::string& f, std::size_t n) { return f.substr(0, n); }

// The shipped file with 4-byte word `word` (from 0) of record `record`
// (from 0) replaced by the real v.
std::string real_word(const char* name, int record, int word, float v) {
  const std::string f = shipped(name);
  return overwritten(f, record_at(f, record) + 4 + 4 * static_cast<std::size_t>(word), &v, 4);
}

std::string neutron_word(int record, int word, float v) { return real_word("neuxsc.bin", record, word, v); }

// nuclear.bin with the 101st 8-byte real of the record `back` records
// before its last replaced by v.
std::string decay_real(int back, double v) {
  const std::string f = shipped("nuclear.bin");
  const int records = record_holding(f, f.size() - 1);
  return overwritten(f, record_at(f, records - back) + 4 + 8 * 100, &v, 8);
}

// elasct.bin with the 51st 8-byte real of record k (from 0) replaced by v.
std::string elastic_real(int k, double v) {
  const std::string f = shipped("elasct.bin");
  return overwritten(f, record_at(f, k) + 4 + 8 * 50, &v, 8);
}

// The pion data file with an empty antikaon section (record 13 its row
// count, the rows after records 14 and 15): the run reads the amplitudes
// from their text files.
std::string pion_file_without_antikaons() {
  const std::string f = shipped("sigmapi.bin");
  std::int32_t rows = 0;
  std::memcpy(&rows, f.data() + record_at(f, 12) + 4, 4);
  std::string out = f.substr(0, record_at(f, 15)) + f.substr(record_at(f, 15 + rows));
  const std::int32_t none = 0;
  std::memcpy(out.data() + record_at(f, 12) + 4, &none, 4);
  return out;
}

// The leading-order parton grid with field k (from 0, ten columns each) of
// every line after the header replaced by `to`.
std::string grid_column(int k, const std::string& to) {
  const std::string f = shipped("grv98lo.grid");
  std::string out;
  std::size_t at = 0;
  for (bool header = true; at < f.size(); header = false) {
    const std::size_t end = f.find('\n', at);
    std::string line = f.substr(at, end - at);
    if (!header && line.size() >= 10u * (k + 1)) line.replace(10u * k, 10, to);
    out += line + "\n";
    at = end == std::string::npos ? f.size() : end + 1;
  }
  return out;
}

struct Damaged {
  const char* what;
  const char* file;
  std::function<std::string()> content;
  std::string line;          // the reader's message on the listing
  const char* card = "";     // a card that makes the run read the file
  bool installation = false;  // read from the installation folder only
  const char* other = nullptr;                // a second file the case changes
  std::function<std::string()> other_content = {};
};

// The example deck with the damaged file, its status and listing.
struct Outcome {
  int status = -1;
  int signal = 0;
  std::string listing;
};

Outcome run_with(const Damaged& d) {
  zqtest::TempDir work, inst;
  std::vector<std::string> env;
  if (d.installation) {
    // An installation folder of links to the data files, the damaged one a copy.
    for (const auto& e : fs::directory_iterator(zqtest::kDataDir))
      if (e.path().filename() != d.file) fs::create_symlink(e.path(), inst / e.path().filename().string());
    zqtest::spit(inst / d.file, d.content());
  } else {
    zqtest::spit(work / d.file, d.content());
  }
  if (d.other != nullptr) zqtest::spit(work / d.other, d.other_content());
  const std::string deck = zqtest::example_deck_with(d.card);
  const zqtest::ChildResult r = d.installation
                                    ? zqtest::run_zqora(work.path(), deck, {"ZQOPRO=" + inst.path().string() + "/"})
                                    : zqtest::run_zqora(work.path(), deck);
  return {r.status, r.signal, zqtest::slurp(work / "fort.11")};
}

// Runs the deck on the damaged copy: the run stops with status 1 (not on a
// signal) and its listing holds the case's line.
Outcome expect_stopped(const Damaged& d) {
  const Outcome o = run_with(d);
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.listing.find(d.line), std::string::npos) << o.listing.substr(o.listing.size() > 3000 ? o.listing.size() - 3000 : 0);
  return o;
}

TEST(DamagedDataFiles, EachReaderNamesTheFileAndTheRecordAndStops) {
  const double nan8 = std::numeric_limits<double>::quiet_NaN();
  const float nan4 = std::numeric_limits<float>::quiet_NaN();
  const std::int32_t far_shell = 99;
  const double huge = 1e300;
  const Damaged cases[] = {
      {"photon cross sections: a point count of 159 read as 96", "gxsect.bin",
       [] { return flipped(shipped("gxsect.bin"), 20); },
       " *** Error reading the data file gxsect.bin, record 2: the last point of an interpolation range 159 is outside 1 "
       "to 96 ***"},
      {"photon cross sections: the fourth cross section of a list not a number", "gxsect.bin",
       [nan4] {
         const std::string f = shipped("gxsect.bin");
         return overwritten(f, record_at(f, 2) + 4 + 8 * 3 + 4, &nan4, 4);
       },
       " *** Error reading the data file gxsect.bin, record 3: a real item is not a finite number ***"},
      {"bremsstrahlung: the mantissa of the first grid energy", "brems_fin.bin",
       [] { return flipped(shipped("brems_fin.bin"), 20); },
       " *** Error reading the data file brems_fin.bin, record 1: the mantissa of the first energy 254 is outside 1 to 9 ***"},
      {"Compton profiles: an empty file", "cmpdop.dat", [] { return std::string(); },
       " *** Error reading the data file cmpdop.dat: no Compton profiles for element 8 of the shower media (the file ends "
       "after element 0) ***",
       "EMFRAY           4.0    target    target"},
      {"Compton profiles: a subnormal width of hydrogen's profile", "cmpdop.dat",
       [] {
         std::string f = shipped("cmpdop.dat");
         return f.replace(f.find("4.052104279343e-01"), 18, "1E-320");
       },
       " *** Unreadable profile coefficients in file cmpdop.dat after element 1", "EMFRAY           4.0    target    target"},
      {"Compton profiles: a width a hundred times too small under a Fermi edge far below zero", "cmpdop.dat",
       [] {
         std::string f = shipped("cmpdop.dat");
         return f.replace(f.find("1.755589765191e+01"), 18, "1.755589765191e-01");
       },
       " Abort called from CMPDPI reason INVALID SHELL/Z COEFFS", "EMFRAY           4.0    target    target"},
      {"nuclear data cut in half", "nuclear.bin",
       [] {
         const std::string f = shipped("nuclear.bin");
         return cut(f, f.size() / 2);
       },
       cut_line("nuclear.bin", shipped("nuclear.bin").size() / 2)},
      {"neutron library without its last byte (a record the run does not read)", "neuxsc.bin",
       [] {
         const std::string f = shipped("neuxsc.bin");
         return cut(f, f.size() - 1);
       },
       cut_line("neuxsc.bin", shipped("neuxsc.bin").size() - 1)},
      {"neutron library: a negative group limit", "neuxsc.bin",
       [] {
         const std::string f = shipped("neuxsc.bin");
         const float limit = -1.0f;
         return overwritten(f, record_at(f, 2) + 4, &limit, 4);
       },
       " *** Error reading the data file neuxsc.bin, record 3: a group limit, energy or velocity that is not positive ***"},
      {"form factors: a value that is not a number", "cohff.bin",
       [nan8] {
         const std::string f = shipped("cohff.bin");
         return overwritten(f, record_at(f, 2) + 8, &nan8, 8);
       },
       " *** Error reading the data file cohff.bin, record 3: a real item is not a finite number ***"},
      {"elastic amplitudes: the size of a grid", "elasct.bin", [] { return flipped(shipped("elasct.bin"), 4); },
       " *** Error reading the data file elasct.bin, record 1: the grids do not match the program's ***"},
      {"fluorescence data: a shell index beyond the shells", "fluodt.dat",
       [far_shell] {
         const std::string f = shipped("fluodt.dat");
         return overwritten(f, record_at(f, 16) + 4, &far_shell, 4);
       },
       " *** Error reading the data file fluodt.dat, record 17: the index 99 lies outside its table or falls ***"},
      {"nuclear data: the last natural isotope of hydrogen beyond the table", "nuclear.bin",
       [] {
         const std::string f = shipped("nuclear.bin");
         const std::int32_t last = 400;
         return overwritten(f, record_at(f, 3) + 8, &last, 4);
       },
       " *** Error reading the data file nuclear.bin, record 4: natural isotopes 1 to 400 of Z = 1 lie outside 1 to 304 "
       "***"},
      {"nuclear data: a mass excess with a damaged exponent", "nuclear.bin",
       [huge] {
         const std::string f = shipped("nuclear.bin");
         return overwritten(f, record_at(f, 18) + 4, &huge, 8);
       },
       " *** Error reading the data file nuclear.bin, record 19: a real item 1e+300 is beyond 1.0e+05 in magnitude ***"},
      {"nuclear data: a negative level count", "nuclear.bin",
       [] {
         const std::string f = shipped("nuclear.bin");
         const std::int32_t levels = -5;
         return overwritten(f, record_at(f, 51) + 4, &levels, 4);
       },
       " *** Error reading the data file nuclear.bin, record 52: the level count -5 of A = 1, charge slot 1 is outside 0 "
       "to 500 ***"},
      {"pion data: an antikaon amplitude with a damaged exponent", "sigmapi.bin",
       [huge] {
         const std::string f = shipped("sigmapi.bin");
         return overwritten(f, record_at(f, 153) + 12, &huge, 8);
       },
       " *** Error reading the data file sigmapi.bin, record 154: a real item 1e+300 is beyond 1.0e+06 in magnitude ***"},
      {"neutrino tables: the logarithm of the first grid energy 400 (its energy overflowed)", "nunstab.data",
       [] {
         std::string f = shipped("nunstab.data");
         return f.replace(f.find("\n -1.0 0.04\n"), 12, "\n 400. 0.04\n");
       },
       " *** Neutrino xsec file energy grid   400.00      4.00000E-02 is not an increasing grid of energies ***"},
      {"neutrino tables: a grid step of 0", "nunstab.data",
       [] {
         std::string f = shipped("nunstab.data");
         return f.replace(f.find("\n -1.0 0.04\n"), 12, "\n -1.0 0.00\n");
       },
       " *** Neutrino xsec file energy grid  -1.0000       0.0000     is not an increasing grid of energies ***"},
      {"pion data cut in half", "sigmapi.bin",
       [] {
         const std::string f = shipped("sigmapi.bin");
         return cut(f, f.size() / 2);
       },
       " **** Pisgrd: error in reading record   7 of the pion data file sigmapi.bin ****"},
  };
  for (const Damaged& d : cases) {
    SCOPED_TRACE(d.what);
    const Outcome o = expect_stopped(d);
    EXPECT_EQ(o.listing.find("NUMBER OF BEAM"), std::string::npos);  // no primary ran
  }
}

TEST(DamagedDataFiles, TextFilesOfTheLibraryToo) {
  // The fission-yield files are read from the installation folder; the
  // yield and damage readers name the file and its line.
  const Damaged yields{"an empty fission-yield file", "e6r1nds3.fyi", [] { return std::string(); },
                       "e6r1nds3.fyi, line 1: premature end of a fission-yield file ***",
                       "LOW-NEUT\nRESNUCLE         3.0     -25.0       0.0       0.0    target       1.0res", true};
  const Outcome y = run_with(yields);
  EXPECT_EQ(y.status, 1);
  EXPECT_NE(y.listing.find(yields.line), std::string::npos) << y.listing;
  const Damaged damage{"a negative silicon damage", "sidan.dat",
                       [] {
                         std::string f = shipped("sidan.dat");
                         const std::size_t at = f.find("1.0");
                         return f.replace(at, 3, "-1.");
                       },
                       " *** Error reading the data file sidan.dat, line 49: NON-POSITIVE VALUE IN sidan.dat ***",
                       "USRBIN          10.0  SI1MEVNE     -21.0      10.0      10.0      30.0si\n"
                       "USRBIN         -10.0     -10.0       0.0      10.0      10.0      30.0&"};
  const Outcome s = run_with(damage);
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.listing.find(damage.line), std::string::npos) << s.listing;
}

// Values no physical table holds, in files whose layout is whole: a damage
// weight below 0 or a million times that of a 1 MeV neutron, neutron
// energies that do not descend (the same in the three isotope blocks, so
// that they agree), a negative fission-product yield or incident energies
// of a fissioning nucleus that do not ascend, a neutrino cross
// section below 0 or beyond 1E10, a fluorescence yield above 1, a negative
// pion cross section. Each was taken with status 0: negative or absurd
// results, shifted fragment shares, a cross section dropped to 0, every
// vacancy fluorescing. The run now stops naming the file and its line or
// record.
TEST(DamagedDataFiles, ImpossibleValuesStopTheRunNamingTheRecord) {
  const auto replaced = [](const char* file, const std::string& from, const std::string& to, bool every = false) {
    std::string f = shipped(file);
    for (std::size_t at = f.find(from); at != std::string::npos; at = f.find(from, at + to.size())) {
      f.replace(at, from.size(), to);
      if (!every) break;
    }
    return f;
  };
  const std::string damage_bins =
      "USRBIN          10.0  SI1MEVNE     -21.0      10.0      10.0      30.0si\n"
      "USRBIN         -10.0     -10.0       0.0      10.0      10.0      30.0&";
  const char* yields = "LOW-NEUT\nRESNUCLE         3.0     -25.0       0.0       0.0    target       1.0res";
  // Argon-40 in the vacuum region, with its point-wise data; a beam of
  // antikaons.
  const char* argon =
      "MATERIAL        18.0   39.9624    0.0017                              ARGON-40\n"
      "ASSIGNMA    ARGON-40    vacuum\n"
      "LOW-NEUT                                                           1.0";
  const char* kaon = "BEAM          -1.0                                                    KAON-";
  // 50 GeV muon neutrinos, forced to interact in the water.
  const char* neutrinos =
      "BEAM         -50.0                                                    NEUTRIM\n"
      "BEAMPOS         0.0       0.0       1.0\n"
      "DISCARD        -27.0";
  const float nan4 = std::numeric_limits<float>::quiet_NaN();
  const Damaged cases[] = {
      {"a negative proton damage", "sidap.dat", [&] { return replaced("sidap.dat", "   2.596593E+01", "  -2.596593E+01"); },
       " *** Error reading the data file sidap.dat, line 5: WEIGHT OUTSIDE 0 TO 1E+06 IN sidap.dat ***", damage_bins.c_str()},
      {"an electron damage of 1.8E+298", "sidae.dat", [&] { return replaced("sidae.dat", "1.800000E-02", "1.800000E+298"); },
       " *** Error reading the data file sidae.dat, line 5: WEIGHT OUTSIDE 0 TO 1E+06 IN sidae.dat ***", damage_bins.c_str()},
      {"a negative pion damage", "sidapi.dat", [&] { return replaced("sidapi.dat", "   2.600000E+00", "  -2.600000E+00"); },
       " *** Error reading the data file sidapi.dat, line 2: WEIGHT OUTSIDE 0 TO 1E+06 IN sidapi.dat ***", damage_bins.c_str()},
      {"a neutron damage of 7E+14 keV mb", "sidan.dat", [&] { return replaced("sidan.dat", "7.155507E+04", "7.155507E+14"); },
       " *** Error reading the data file sidan.dat, line 10: WEIGHT OUTSIDE 0 TO 1E+06 IN sidan.dat ***", damage_bins.c_str()},
      {"neutron energies that rise in every block", "sidan.dat",
       [&] { return replaced("sidan.dat", "2.789554E+03", "2.989554E+03", true); },
       " *** Error reading the data file sidan.dat, line 10: ENERGIES NOT DESCENDING IN sidan.dat ***", damage_bins.c_str()},
      {"a negative fission-product yield", "e6r1nds3.fyi",
       [&] { return replaced("e6r1nds3.fyi", "1.10000E-04", "-1.1000E-04"); },
       "e6r1nds3.fyi, line 8: a fission-product yield is negative ***", yields, true},
      {"a second incident energy of U-235 below the first", "e6r1nds3.fyi",
       [&] { return replaced("e6r1nds3.fyi", " 5.0000E+05 0.0000E+00          2", " 1.0000E-02 0.0000E+00          2"); },
       "e6r1nds3.fyi, line 500: the incident energies of a nucleus do not ascend ***", yields, true},
      {"a negative neutrino cross section", "nunstab.data",
       [&] { return replaced("nunstab.data", " 1.818919E-06 ", " -1.818919E-06 "); },
       " *** Neutrino xsec file energy point    7: a cross section -1.81892E-06 is negative or beyond 1E+10 ***"},
      {"a neutrino cross section of 1.8E+294", "nunstab.data",
       [&] { return replaced("nunstab.data", " 1.818919E-06 ", " 1.818919E+294 "); },
       " *** Neutrino xsec file energy point    7: a cross section  1.81892+294 is negative or beyond 1E+10 ***"},
      {"oxygen's K fluorescence yield 3 (it is 0.0069)", "fluodt.dat",
       [] {
         const std::string f = shipped("fluodt.dat");
         const double three = 3.0;
         return overwritten(f, record_at(f, 9) + 4 + 8 * 7, &three, 8);
       },
       " *** Error reading the data file fluodt.dat, record 10: the probability 3 lies outside 0 to 1 ***"},
      {"a pion inelastic cross section of -5 mb", "sigmapi.bin",
       [] {
         const std::string f = shipped("sigmapi.bin");
         const double minus5 = -5.0;
         return overwritten(f, record_at(f, 5) + 4 + 8 * 40, &minus5, 8);
       },
       " *** Error reading the data file sigmapi.bin, record 6: a cross section -5 is outside 0 to 1e+06 ***"},
      // Oxygen's cross-section table, record 55 of the neutron library: the
      // total cross sections of the 260 groups from word 0, the
      // non-absorption multiplicities from word 780, the transfer rows from
      // word 1560 (that of group 100 from its entry 3465, its first
      // non-zero entry the 31st, 0.150), the discrete cosines from word
      // 38500 (three per transfer entry) after their cumulative
      // probabilities from word 10795. Record 57 holds the six partial
      // probabilities of each group.
      {"oxygen's total cross section of group 100 -1 barn", "neuxsc.bin",
       [] { return neutron_word(54, 99, -1.0f); },
       " *** Error reading the data file neuxsc.bin, record 55: the total cross section of group 100 of OXYGEN is -1, "
       "outside 0 to 1E+10 barn ***"},
      {"oxygen's total cross section of group 100 not a number", "neuxsc.bin",
       [nan4] { return neutron_word(54, 99, nan4); },
       " *** Error reading the data file neuxsc.bin, record 55: a real item is not a finite number ***"},
      {"oxygen's non-absorption of group 100 -0.5", "neuxsc.bin", [] { return neutron_word(54, 780 + 99, -0.5f); },
       " *** Error reading the data file neuxsc.bin, record 55: the non-absorption multiplicity of group 100 of OXYGEN "
       "is -0.5, outside 0 to 1000 ***"},
      {"a transfer probability of 5", "neuxsc.bin", [] { return neutron_word(54, 1560 + 3465 + 31, 5.0f); },
       " *** Error reading the data file neuxsc.bin, record 55: the transfer probability of group 100 of OXYGEN is 5, "
       "outside 0 to 1 ***"},
      {"a transfer row adding up to 1.35", "neuxsc.bin", [] { return neutron_word(54, 1560 + 3465 + 30, 0.5f); },
       " *** Error reading the data file neuxsc.bin, record 55: the transfer probabilities of group 100 of OXYGEN add "
       "up to 1.3499, not 1 ***"},
      {"a discrete scattering cosine of 3", "neuxsc.bin", [] { return neutron_word(54, 38500 + 3 * (3465 + 30), 3.0f); },
       " *** Error reading the data file neuxsc.bin, record 55: the discrete cosine of group 100 of OXYGEN is 3, outside "
       "-1 to 1 ***"},
      {"cumulative angle probabilities descending (1/3, 0.2, 1)", "neuxsc.bin",
       [] { return neutron_word(54, 10795 + 3 * (3465 + 30) + 1, 0.2f); },
       " *** Error reading the data file neuxsc.bin, record 55: the cumulative angle probabilities of group 100 of "
       "OXYGEN do not ascend to 1 ***"},
      {"cumulative angle probabilities ending at 0.9", "neuxsc.bin",
       [] { return neutron_word(54, 10795 + 3 * (3465 + 30) + 2, 0.9f); },
       " *** Error reading the data file neuxsc.bin, record 55: the cumulative angle probabilities of group 100 of "
       "OXYGEN do not ascend to 1 ***"},
      {"a partial probability of -1", "neuxsc.bin", [] { return neutron_word(56, 6 * 99, -1.0f); },
       " *** Error reading the data file neuxsc.bin, record 57: the partial probability of group 100 of OXYGEN is -1, "
       "outside 0 to 1 ***"},
      // Argon-40's point-wise file: record 2 the energy range of the set,
      // record 4 the (energy, cross section) pairs of its first reaction.
      {"argon-40's first point-wise cross section -33.6 barn", "180400-293.pwx",
       [] { return real_word("180400-293.pwx", 3, 1, -33.6f); },
       " *** Error reading the data file 180400-293.pwx, record 4: a cross section is negative ***", argon},
      {"argon-40's second point-wise energy below its first", "180400-293.pwx",
       [] { return real_word("180400-293.pwx", 3, 2, 0.5e-14f); },
       " *** Error reading the data file 180400-293.pwx, record 4: the energies are not positive and ascending ***",
       argon},
      {"argon-40's point-wise set from -1 GeV", "180400-293.pwx",
       [] { return real_word("180400-293.pwx", 1, 0, -1.0f); },
       " *** Error reading the data file 180400-293.pwx, record 2: the energy range of the block is not positive and "
       "ascending ***",
       argon},
      // The antikaon amplitudes from their text files, the pion data file
      // without them: "nan" in the second row of the first file (it ended
      // the table after one row, whose step the interpolation then took
      // as -1.46 GeV), a wave's amplitude of 227 (unitarity keeps it
      // within 1), a row of the second file at another energy.
      {"an antikaon amplitude that is not a number", "kbnkbn0.dat",
       [&] { return replaced("kbnkbn0.dat", "-2.2507866775e-01", "              nan"); },
       " *** Error reading the data file kbnkbn0.dat, line 6: premature end of the file or a value that is not a number "
       "***",
       kaon, false, "sigmapi.bin", pion_file_without_antikaons},
      {"an antikaon amplitude of 227", "kbnkbn0.dat",
       [&] { return replaced("kbnkbn0.dat", " 2.2752120591e-01", " 2.2752120591e+02"); },
       " *** Error reading the data file kbnkbn0.dat, line 113: an amplitude is not a number within -1 to 1 ***", kaon,
       false, "sigmapi.bin", pion_file_without_antikaons},
      {"antikaon amplitudes of another energy", "kbnpis0.dat",
       [&] { return replaced("kbnpis0.dat", "  1465.000", "  1466.000"); },
       " *** Error reading the data file kbnpis0.dat, line 6: the energy differs from that of the same row of "
       "kbnkbn0.dat ***",
       kaon, false, "sigmapi.bin", pion_file_without_antikaons},
      {"hydrogen's coherent form factor 1E+30 (it is at most 1)", "cohff.bin",
       [] {
         const std::string f = shipped("cohff.bin");
         const double huge30 = 1e30;
         return overwritten(f, record_at(f, 2) + 4 + 12 * 50 + 4, &huge30, 8);
       },
       " *** Error reading the data file cohff.bin, record 3: INVALID FORM FACTOR ***"},
      {"hydrogen's scaled bremsstrahlung cross section 1E+30 mb", "brems_fin.bin",
       [] { return real_word("brems_fin.bin", 3, 100, 1e30f); },
       " *** Error reading the data file brems_fin.bin, record 4: a real item 1e+30 is beyond 1.0e+04 in magnitude ***"},
      {"hydrogen's coherent cross section 1E+30 barn at 100 eV", "gxsect.bin",
       [] { return real_word("gxsect.bin", 2, 3, 1e30f); },
       " *** Error reading the data file gxsect.bin, record 3: a real item 1e+30 is beyond 1.0e+16 in magnitude ***"},
      {"hydrogen's Compton profile with a component of weight -0.29", "cmpdop.dat",
       [&] {
         return replaced("cmpdop.dat", "2.904649610404e-01 5.697393016414e-01 4.052104279343e-01 6.546999319545e-01",
                         "-2.904649610404e-1 5.697393016414e-01 4.052104279343e-01 1.235629893995e+00");
       },
       " Abort called from CMPDPI reason INVALID SHELL/Z COEFFS", "EMFRAY           4.0    target    target"},
      // The decay data at the end of nuclear.bin: the half-lives of the
      // ground states nine records before its last, their branching
      // ratios eight before.
      {"a half-life of -5 s", "nuclear.bin", [] { return decay_real(9, -5.0); },
       " *** Error reading the data file nuclear.bin, record 258: a half-life -5 is outside the range the file may hold "
       "***"},
      {"a branching ratio of 1.5", "nuclear.bin", [] { return decay_real(8, 1.5); },
       " *** Error reading the data file nuclear.bin, record 259: a branching ratio 1.5 is outside the range the file "
       "may hold ***"},
      // The leading-order parton grid, the densities of the set the
      // neutrino interactions take: x u_v of -0.1 at every node (the run
      // ended with status 0 and other results) and of 1E+10 (the sampling
      // of Q2 gave up: "REJFRA > 1").
      {"a negative valence density of the leading-order set", "grv98lo.grid", [] { return grid_column(0, "-1.000E-01"); },
       " *** Error reading the data file grv98lo.grid, line 2: a parton density -0.1 is negative in a leading-order set "
       "***",
       neutrinos},
      {"a valence density of 1E+10", "grv98lo.grid", [] { return grid_column(0, " 1.000E+10"); },
       " *** Error reading the data file grv98lo.grid, line 2: a parton density 1e+10 is beyond 1E+08 in magnitude ***",
       neutrinos},
      // The slope rescaling block of elasct.bin, its records counted from
      // the block's first: eps at the percentiles (file record 14) and the
      // probability at eps = 1 (file record 20).
      {"an eps of the slope rescaling above the next percentile's", "elasct.bin",
       [] { return elastic_real(13, 5.0); },
       " *** Error reading the data file elasct.bin, record 5: the values of eps of a node of the slope rescaling do not "
       "ascend from 0 with their probability ***"},
      {"a probability of the slope rescaling of 1.5", "elasct.bin",
       [] { return elastic_real(19, 1.5); },
       " *** Error reading the data file elasct.bin, record 11: a probability of the slope rescaling lies outside 0 to 1 "
       "***"},
  };
  for (const Damaged& d : cases) {
    SCOPED_TRACE(d.what);
    expect_stopped(d);
  }
}

// Files that are not regular files where the run reads or writes its own:
// a named pipe nobody writes reads as an empty file (the reader names it),
// /dev/null likewise; a pipe in place of the heartbeat file leaves the run
// without a heartbeat, one in place of the fission-yield cache is ignored.
// None may hold the run: an alarm ends a run that waits.
TEST(DamagedDataFiles, PipesAndDevicesInPlaceOfFilesNeverHoldTheRun) {
  enum class Kind { Pipe, DevNull };
  struct Case {
    const char* what;
    const char* file;
    Kind kind;
    bool installation;  // in the installation folder (else the working folder)
    int status;
    std::string line;  // on the listing
    const char* card = "";
  };
  const Case cases[] = {
      {"the nuclear data a pipe", "nuclear.bin", Kind::Pipe, false, 1,
       " *** Error reading the data file nuclear.bin, record 1: premature end of file or damaged record ***"},
      {"the photon cross sections /dev/null", "gxsect.bin", Kind::DevNull, false, 1,
       " *** Error reading the data file gxsect.bin, record 1: premature end of file or damaged record ***"},
      {"the silicon damage of neutrons a pipe", "sidan.dat", Kind::Pipe, false, 1,
       " *** Error reading the data file sidan.dat, line 0: PREMATURE END OF sidan.dat ***",
       "USRBIN          10.0  SI1MEVNE     -21.0      10.0      10.0      30.0si\n"
       "USRBIN         -10.0     -10.0       0.0      10.0      10.0      30.0&"},
      {"the heartbeat file a pipe", ".timer.out", Kind::Pipe, false, 0, "  Total number of primaries run:              2"},
      {"the fission-yield cache a pipe", "xnloan.dat", Kind::Pipe, true, 0,
       "xnloan.dat ignored (not a regular file) ***",
       "LOW-NEUT\nRESNUCLE         3.0     -25.0       0.0       0.0    target       1.0res"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zqtest::TempDir work, inst;
    for (const auto& e : fs::directory_iterator(zqtest::kDataDir))
      if (!c.installation || e.path().filename() != c.file)
        fs::create_symlink(e.path(), inst / e.path().filename().string());
    const fs::path at = (c.installation ? inst : work) / c.file;
    if (c.kind == Kind::Pipe) {
      ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
    } else {
      fs::create_symlink("/dev/null", at);
    }
    const std::string deck = zqtest::example_deck_with(c.card), zqopro = inst.path().string() + "/";
    const zqtest::ChildResult r = zqtest::run_child(work.path(), [&]() -> int {
      setenv("ZQOPRO", zqopro.c_str(), 1);
      alarm(120);  // kept across the exec
      execl(ZQORA_BIN, "zqora", static_cast<char*>(nullptr));
      return 127;
    }, deck);
    const std::string listing = zqtest::slurp(work / "fort.11");
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(listing.find(c.line), std::string::npos) << listing.substr(listing.size() > 3000 ? listing.size() - 3000 : 0);
  }
}

TEST(DamagedDataFiles, ANeutrinoTableCutShortIsUsedAsFarAsItGoesAndSaidSo) {
  // The layout allows the table to end inside its points; the run goes on
  // with the points it has and the listing says where the table ended.
  const Damaged d{"the neutrino table cut in half", "nunstab.data",
                  [] {
                    const std::string f = shipped("nunstab.data");
                    return cut(f, f.size() / 2);
                  },
                  " *** nunstab.data ends after 80 of its 161 energy points: the neutrino cross sections stop there ***"};
  const Outcome o = run_with(d);
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.listing.find(d.line), std::string::npos);
}

}  // namespace
