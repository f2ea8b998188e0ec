// Helpers of the card-input tests: run the real program on a deck in a
// temporary directory and look at its main output.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/child.h"

namespace cardtest {

struct DeckRun {
  int status = -1;
  std::string main_out;  // fort.11
  std::string err_log;   // fort.15
  std::string out;       // standard output
  std::string err;       // standard error
  std::vector<std::string> lines() const { return zqtest::lines_of(main_out); }
  bool has_line(const std::string& l) const {
    auto v = lines();
    return std::find(v.begin(), v.end(), l) != v.end();
  }
  bool contains(const std::string& s) const { return main_out.find(s) != std::string::npos; }
  // Keywords of the echoed cards, in order.
  std::vector<std::string> echoed() const {
    std::vector<std::string> k;
    const std::string tag = " ***** Next control card ***** ";
    for (const auto& l : lines())
      if (l.rfind(tag, 0) == 0) {
        std::string kw = l.substr(tag.size(), 10);
        kw.erase(0, kw.find_first_not_of(" "));
        kw.erase(kw.find_last_not_of(" ") + 1);
        k.push_back(kw);
      }
    return k;
  }
};

// Files to put beside the deck before the run: name and contents.
using Files = std::vector<std::pair<std::string, std::string>>;

inline DeckRun run_deck(const std::string& deck, const Files& files = {}) {
  zqtest::TempDir dir;
  for (const auto& f : files) zqtest::spit(dir / f.first, f.second);
  zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  DeckRun d;
  d.status = r.status;
  d.out = r.out;
  d.err = r.err;
  d.main_out = zqtest::slurp(dir / "fort.11");
  d.err_log = zqtest::slurp(dir / "fort.15");
  return d;
}

// A fixed-format card: keyword, six 10-column fields (given as texts placed
// right-aligned unless they start with '<', which left-aligns them), SDUM.
inline std::string card(const std::string& kw, std::vector<std::string> whats = {}, const std::string& sdum = "") {
  std::string c = kw;
  c.resize(10, ' ');
  whats.resize(6);
  for (auto w : whats) {
    std::string f;
    if (!w.empty() && w[0] == '<') {
      f = w.substr(1);
      f.resize(10, ' ');
    } else {
      f = std::string(10 - std::min<std::size_t>(10, w.size()), ' ') + w;
    }
    c += f;
  }
  c += sdum;
  return c + "\n";
}

// A number for a card field or a geometry line: six significant digits,
// with a decimal point so that it reads as a real.
inline std::string number(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", v);
  std::string s = b;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// The smallest geometry a run can start with: a black-hole sphere around a
// vacuum sphere (regions "blkhole" and "vacuum", in that order), followed by
// the two ASSIGNMA cards that give them their materials. GEOBEGIN is a card
// of pass 1 and the ASSIGNMA cards are of pass 4, which is where they appear
// in the echo. In free format the cards are written with separators (the
// geometry lines are free-format in either case).
inline std::string minimal_geometry(bool free_format = false) {
  const std::string body =
      "  0 0 minimal geometry\n"
      "SPH blkbody 0.0 0.0 0.0 1000.0\n"
      "SPH void 0.0 0.0 0.0 100.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void\n"
      "END\n"
      "GEOEND\n";
  if (free_format)
    return "GEOBEGIN 0.0 0.0 0.0 0.0 0.0 0.0 COMBNAME\n" + body + "ASSIGNMA BLCKHOLE blkhole\nASSIGNMA VACUUM vacuum\n";
  return card("GEOBEGIN", {}, "COMBNAME") + body + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"});
}

// One target body (the body line `body`, named targ) in the vacuum and
// black-hole spheres of minimal_geometry: regions blkhole, vacuum and
// target (region 3), with the three ASSIGNMA cards, `material` in the
// target.
inline std::string target_geometry(const std::string& title, const std::string& body, const std::string& material) {
  return card("GEOBEGIN", {}, "COMBNAME") + "  0 0 " + title + "\n" +
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n" +
         body + "\n" +
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -targ\n"
         "target 5 +targ\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {material, "target"});
}

// An iron sphere of radius 10 cm as the target.
inline std::string iron_sphere_geometry() {
  return target_geometry("iron sphere", "SPH targ 0.0 0.0 0.0 10.0", "IRON");
}

}  // namespace cardtest
