// What must not change a result: whole runs of 1 GeV protons on iron and
// water (hadrons, showers, low-energy neutrons) with the same seed, written
// in ways that must give the same histories.
//  - Estimators added, removed or reordered leave the energy binning, the
//    region table and balance of the listing and the final seeds untouched,
//    and each estimator scores the same whatever its place. (A RESNUCLE
//    estimator or a non-ionising binning is not among them: they make the
//    low-energy neutron collisions sample their residual nuclei, which takes
//    random numbers.)
//  - The regions written in another order give the same result per region
//    name and the same seeds.
//  - Free format, numbers in place of names, comments, blank lines and
//    defined values, and a built-in material given again by a MATERIAL card
//    give the same files, byte for byte after the input echo.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;
namespace fs = std::filesystem;

struct Region {
  const char* name;
  const char* zones;
};
const std::vector<Region> kRegions = {{"blkhole", "+blkbody -void"},
                                      {"vacuum", "+void -slab1 -slab2"},
                                      {"ironreg", "+slab1"},
                                      {"waterreg", "+slab2"}};

struct DeckParts {
  std::vector<Region> regions = kRegions;
  std::string iron = card("ASSIGNMA", {"IRON", "ironreg"});
  std::string before_start;  // the estimators and whatever else the variant adds
};

// 10 cm of iron then 20 cm of water in vacuum, 200 primaries of 1 GeV.
std::string deck(const DeckParts& p) {
  std::string d = "TITLE\nInvariance\n" + card("GLOBAL") + card("BEAM", {"-1.0"}, "PROTON") +
                  card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
                  "  0 0 Iron and water\n"
                  "SPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 200.0\n"
                  "RPP slab1 -20.0 20.0 -20.0 20.0 0.0 10.0\nRPP slab2 -20.0 20.0 -20.0 20.0 10.0 30.0\nEND\n";
  for (const Region& r : p.regions) d += std::string(r.name) + " 5 " + r.zones + "\n";
  d += "END\n" + card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
       card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
       card("ASSIGNMA", {"VACUUM", "vacuum"}) + p.iron + card("ASSIGNMA", {"WATER", "waterreg"}) + card("EMF") +
       p.before_start + card("START", {"200.0"}) + "STOP\n";
  return d;
}

const std::string kDose = card("USRBIN", {"10.0", "ENERGY", "-21.0", "20.0", "20.0", "30.0"}, "dose") +
                          card("USRBIN", {"-20.0", "-20.0", "0.0", "4.0", "4.0", "30.0"}, "&");

// Estimators of every other kind that leave the histories as they are.
const std::vector<std::string> kOthers = {
    card("USRBDX", {"1.0", "NEUTRON", "-22.0", "ironreg", "waterreg", "1600.0"}, "nbdx") +
        card("USRBDX", {"1.0", "1E-13", "20.0", "0.0", "0.0", "1.0"}, "&"),
    card("USRTRACK", {"-1.0", "NEUTRON", "-23.0", "waterreg", "16000.0", "20.0"}, "ntrk") +
        card("USRTRACK", {"1.0", "1E-13"}, "&"),
    card("USRCOLL", {"-1.0", "PROTON", "-23.0", "ironreg", "8000.0", "20.0"}, "pcol") +
        card("USRCOLL", {"1.0", "1E-3"}, "&"),
    card("USRYIELD", {"101.0", "NEUTRON", "-24.0", "ironreg", "waterreg", "1.0"}, "yield") +
        card("USRYIELD", {"1.0", "0.0", "10.0", "1.0", "0.0", "11.0"}, "&"),
    card("DETECT", {"0.0", "0.0", "1.0", "", "", "waterreg"}, "det"),
    card("EVENTBIN", {"10.0", "ENERGY", "-26.0", "20.0", "20.0", "30.0"}, "evb") +
        card("EVENTBIN", {"-20.0", "-20.0", "0.0", "1.0", "1.0", "3.0"}, "&"),
    card("USRBIN", {"11.0", "NEUTRON", "-27.0", "20.0", "", "30.0"}, "nflu") +
        card("USRBIN", {"0.0", "0.0", "0.0", "4.0", "1.0", "6.0"}, "&"),
    card("USRBIN", {"10.0", "ELECTRON", "-28.0", "20.0", "20.0", "30.0"}, "pdose") +
        card("USRBIN", {"-20.0", "-20.0", "0.0", "2.0", "2.0", "10.0"}, "&") +
        card("AUXSCORE", {"2.0", "PROTON", "", "pdose"}),
};

struct RunFiles {
  std::string listing;                      // fort.11
  std::map<std::string, std::string> files;  // every other file the run wrote
};

RunFiles run(const std::string& text) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), text);
  RunFiles out;
  out.listing = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(r.status, 0) << out.listing.substr(out.listing.size() > 3000 ? out.listing.size() - 3000 : 0);
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.is_regular_file() && e.path().filename() != "fort.11")
      out.files[e.path().filename().string()] = zqtest::slurp(e.path());
  return out;
}

// The listing from the first line holding `from`, with what changes from
// one run to the next dropped (CPU-time lines, the time per primary of the
// progress table, the time taken by the input) and the banner lines of a
// format switch left out.
std::vector<std::string> listing_from(const std::string& listing, const std::string& from) {
  static const std::regex progress(R"(^(\s+\d+\s+\d+\s+\d+\s+)\d\.\d{7}E[-+]\d\d)");
  std::vector<std::string> out;
  bool on = false;
  for (const std::string& l : zqtest::lines_of(listing)) {
    on = on || l.find(from) != std::string::npos;
    if (!on || l.find("CPU time") != std::string::npos || l.find("time used") != std::string::npos ||
        l.find("Free-Format Input") != std::string::npos ||
        l == " -------------------------------------------------*")
      continue;
    out.push_back(std::regex_replace(l, progress, "$1t"));
  }
  EXPECT_FALSE(out.empty()) << "no line holds " << from;
  return out;
}

// A result file with the date and time of the run masked, and the error
// log with the time per primary of its progress table masked.
std::string masked(const std::string& name, std::string file) {
  if (name == "fort.15") {
    std::string out;
    for (const std::string& l : listing_from(file, "")) out += l + "\n";
    return out;
  }
  static const std::regex date(R"(DATE: ../../..,  TIME: ..:..:..)");
  return std::regex_replace(file, date, "DATE: dd/mm/yy,  TIME: hh:mm:ss");
}

// The rows of the region table of the listing, by region name.
std::map<std::string, std::string> region_rows(const std::string& listing) {
  std::map<std::string, std::string> rows;
  const std::vector<std::string> lines = zqtest::lines_of(listing);
  auto head = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("Region # name") != std::string::npos; });
  EXPECT_NE(head, lines.end());
  if (head == lines.end() || lines.end() - head < 5) return rows;
  for (auto it = head + 4; it != lines.end() && it->find_first_not_of(' ') != std::string::npos; ++it) {
    std::istringstream s(*it);
    std::string number, name;
    s >> number >> name;
    std::string rest;
    std::getline(s, rest);
    rows[name] = rest;
  }
  return rows;
}

// The records of a result file in sorted order, the number that heads the
// description of each estimator (a word before its 10-character name)
// blanked: it follows the order of the cards.
std::vector<std::string> sorted_records(const std::string& file) {
  std::vector<std::string> r = zqtest::records_of(file);
  for (std::string& rec : r) {
    const bool named = rec.size() >= 14 && std::all_of(rec.begin() + 4, rec.begin() + 14, [](char c) {
                         return c >= ' ' && c <= '~';
                       });
    if (named) rec.replace(0, 4, 4, '\0');
  }
  std::sort(r.begin(), r.end());
  return r;
}

TEST(InvarianceRun, EstimatorsAddedOrReorderedLeaveTheOthersAndTheHistories) {
  DeckParts alone, forward, backward;
  alone.before_start = kDose;
  forward.before_start = kDose;
  backward.before_start = kDose;
  for (std::size_t k = 0; k < kOthers.size(); ++k) {
    forward.before_start += kOthers[k];
    backward.before_start += kOthers[kOthers.size() - 1 - k];
  }
  const RunFiles a = run(deck(alone)), f = run(deck(forward)), b = run(deck(backward));
  const std::vector<std::string> balance = listing_from(a.listing, "All cases handled by Feeder");
  for (const RunFiles* r : {&f, &b}) {
    EXPECT_EQ(masked("fort.21", r->files.at("fort.21")), masked("fort.21", a.files.at("fort.21")));
    EXPECT_EQ(r->files.at("fort.2"), a.files.at("fort.2")) << "the final seeds";
    EXPECT_EQ(listing_from(r->listing, "All cases handled by Feeder"), balance);
  }
  // Each estimator scores the same in either order: the files hold the same
  // records, the estimators of a shared unit (USRTRACK and USRCOLL on 23)
  // in the order of their cards, and only the numbers of the binnings
  // defined after "dose" move with their order.
  for (const char* unit : {"fort.22", "fort.23", "fort.24", "fort.17"}) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(sorted_records(masked(unit, b.files.at(unit))), sorted_records(masked(unit, f.files.at(unit))));
  }
  for (const char* unit : {"fort.26", "fort.27", "fort.28"}) {
    SCOPED_TRACE(unit);
    const std::vector<std::string> rf = zqtest::records_of(f.files.at(unit)), rb = zqtest::records_of(b.files.at(unit));
    ASSERT_EQ(rf.size(), rb.size());
    EXPECT_EQ(rf.back(), rb.back()) << "the cells of the last record";
  }
}

TEST(InvarianceRun, RegionsWrittenInAnotherOrderGiveTheSameResultPerName) {
  DeckParts given, shuffled;
  given.before_start = shuffled.before_start =
      kDose + card("USRTRACK", {"-1.0", "NEUTRON", "-23.0", "waterreg", "16000.0", "20.0"}, "ntrk") +
      card("USRTRACK", {"1.0", "1E-13"}, "&");
  shuffled.regions = {kRegions[3], kRegions[1], kRegions[0], kRegions[2]};
  const RunFiles g = run(deck(given)), s = run(deck(shuffled));
  const auto rows = region_rows(g.listing);
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(region_rows(s.listing), rows);
  EXPECT_EQ(s.files.at("fort.2"), g.files.at("fort.2")) << "the final seeds";
  EXPECT_EQ(masked("fort.21", s.files.at("fort.21")), masked("fort.21", g.files.at("fort.21"))) << "the energy binning";
  EXPECT_EQ(zqtest::last_record_reals(s.files.at("fort.23")), zqtest::last_record_reals(g.files.at("fort.23")));
}

// The deck in free format: every card's fields separated by commas, an
// empty field for a blank one; the geometry and the title as they are.
std::string free_format(const std::string& fixed) {
  std::string out;
  bool geometry = false, title = false;
  for (const std::string& l : zqtest::lines_of(fixed)) {
    const std::string kw = l.substr(0, std::min<std::size_t>(10, l.find(' ')));
    if (title || (geometry && kw != "GEOEND")) {
      out += l + "\n";
      title = false;
      continue;
    }
    if (kw == "TITLE") {
      out += "FREE\n" + l + "\n";
      title = true;
      continue;
    }
    std::vector<std::string> f;
    for (std::size_t c = 10; c < 78; c += 10) {
      std::string t = l.size() > c ? l.substr(c, c < 70 ? 10 : 8) : "";
      t.erase(0, t.find_first_not_of(' '));
      t.erase(t.find_last_not_of(' ') + 1);
      f.push_back(t);
    }
    while (!f.empty() && f.back().empty()) f.pop_back();
    out += kw;
    for (const std::string& t : f) out += "," + t;
    out += "\n";
    geometry = (geometry || kw == "GEOBEGIN") && kw != "GEOEND";
  }
  return out;
}

// The deck with every WHAT field of a card that holds one of the names
// given the number it stands for.
std::string numbered(const std::string& text, const std::map<std::string, std::string>& numbers) {
  std::string out;
  bool geometry = false;
  for (std::string l : zqtest::lines_of(text)) {
    geometry = (geometry || l.rfind("GEOBEGIN", 0) == 0) && l.rfind("GEOEND", 0) != 0;
    for (std::size_t c = 10; !geometry && c < 70 && l.size() >= c + 10; c += 10) {
      std::string t = l.substr(c, 10);
      t.erase(0, t.find_first_not_of(' '));
      const auto n = numbers.find(t);
      if (n != numbers.end()) l.replace(c, 10, std::string(10 - n->second.size(), ' ') + n->second);
    }
    out += l + "\n";
  }
  return out;
}

TEST(InvarianceRun, InputSpellingsGiveTheSameFiles) {
  DeckParts parts;
  parts.before_start = kDose;
  for (const std::string& e : kOthers) parts.before_start += e;
  const std::string base = deck(parts);

  const std::string by_number = numbered(base, {{"blkhole", "1.0"}, {"vacuum", "2.0"}, {"ironreg", "3.0"},
                                                 {"waterreg", "4.0"}, {"PROTON", "1.0"}, {"NEUTRON", "8.0"},
                                                 {"ELECTRON", "3.0"}, {"ENERGY", "208.0"}});

  DeckParts iron = parts;
  iron.iron = card("MATERIAL", {"26.0", "55.845", "7.874"}, "FERRUM") + card("ASSIGNMA", {"FERRUM", "ironreg"}) +
              card("LOW-MAT", {"FERRUM", "26.", "-2.", "296.", "0.", "0."}, "IRON");

  std::string annotated = base;
  annotated.replace(annotated.find("BEAM "), 20, "#define EBEAM -1.0\n\n* the beam\n\nBEAM          $EBEAM");
  annotated = std::regex_replace(annotated, std::regex("\n(ASSIGNMA|DETECT)"), "\n\n* a comment\n!  an annotation\n$1");

  const struct {
    const char* what;
    std::string deck;
    bool same_material_numbers;
  } cases[] = {{"free format", free_format(base), true},
               {"numbers for regions and particles", by_number, true},
               {"comments, blank lines and defined values", annotated, true},
               {"iron given by a MATERIAL card", deck(iron), false}};
  const RunFiles ref = run(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.deck, base);
    const RunFiles r = run(c.deck);
    ASSERT_EQ(r.files.size(), ref.files.size());
    for (const auto& [name, file] : ref.files) EXPECT_EQ(masked(name, r.files.at(name)), masked(name, file)) << name;
    // The initialisation printout names the material by its number.
    const char* from = c.same_material_numbers ? "***** Next control card *****   START" : "All cases handled by Feeder";
    EXPECT_EQ(listing_from(r.listing, from), listing_from(ref.listing, from));
  }
}

}  // namespace
