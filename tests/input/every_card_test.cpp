// Every card of the keyword table with each WHAT set in turn to 1E308,
// -1E308, 1E-320 and 2^31: each deck is the example deck (200 MeV protons
// on a water cylinder) with one base card that the run accepts, changed in
// one field, and one primary. The run ends with status 0 or with a message
// and status 1, and never on a signal or a hang; so every reader either
// refuses a value it cannot hold or uses it without a trap later.
//
// The decks run in parallel children, each in a folder of its own with a
// stop file there, so that a request for billions of primaries ends after
// its first progress check.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "deck_helpers.h"
#include "records/cdwrcm.h"

namespace {

using cardtest::card;

// A base card that works on the example deck; `before` and `after` hold
// the cards it needs (the estimators it names, its continuation, its
// following lines).
struct BaseCard {
  // Compared with the keys of the card table as a whole string, so it is written without padding
  // blanks.
  std::string keyword;
  // Element i is WHAT(i+1). A field may hold a number, a name or nothing; the test overwrites each
  // kind with a number in its turn.
  std::array<std::string, 6> whats;
  std::string sdum;
  // Complete cards that go directly in front of the card under test. A continuation row, with "&"
  // as its SDUM, keeps its first card here: the USRBIN row that starts with -10.0 needs the "dose"
  // card before it.
  std::string before;
  // Text that goes directly behind the card: further cards or, for TITLE, OPEN and PLOTGEOM, plain
  // lines that belong to it. Each piece has to end its own line, because the START card is
  // appended right after it.
  std::string after;
};

// The table is a local static, built at the first call and shared by all later ones, so the
// begin() and end() taken from two separate calls below belong to the same vector. A keyword has
// several rows where its SDUM or a continuation gives the WHATs another meaning. Each row adds
// four decks to each of the six tests, 24 runs in all, which counts when a row is added.
const std::vector<BaseCard>& base_cards() {
  static const std::vector<BaseCard> cards = {
    {"TITLE", {"", "", "", "", "", ""}, "", "", "a title\n"},
    {"BEAM", {"-0.2", "0.01", "1.0", "1.0", "1.0", "1.0"}, "PROTON", "", ""},
    {"BEAM", {"-0.4", "0.0", "0.0", "0.0", "0.0", "0.0"}, "HEAVYION", "", card("HI-PROPE", {"6.0", "12.0"})},
    {"BEAMPOS", {"0.0", "0.0", "-10.0", "0.0", "0.0", "0.0"}, "", "", ""},
    {"BEAMPOS", {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0"}, "SPHE-VOL", "", ""},
    {"BEAMPOS", {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0"}, "CART-VOL", "", ""},
    {"BEAMPOS", {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0"}, "CYLI-VOL", "", ""},
    {"BEAMAXES", {"1.0", "0.0", "0.0", "0.0", "0.0", "1.0"}, "", "", ""},
    {"SOURCE", {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0"}, "", "", ""},
    {"POLARIZA", {"1.0", "0.0", "0.0", "1.0", "0.0", "0.0"}, "", "", ""},
    {"EVENTYPE", {"0.0", "0.0", "2.0", "0.0", "0.0", "0.0"}, "EVAP", "", ""},
    {"HI-PROPE", {"6.0", "12.0", "0.0", "0.0", "0.0", "0.0"}, "", "", ""},
    {"EVXTEST", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"MATERIAL", {"6.0", "12.0", "2.0", "0.0", "0.0", "0.0"}, "MYCARB", "", ""},
    {"COMPOUND", {"1.0", "HYDROGEN", "1.0", "OXYGEN", "", ""}, "MIX", card("MATERIAL", {"", "", "1.0"}, "MIX"), ""},
    {"CORRFACT", {"1.0", "1.0", "0.0", "target", "target", "1.0"}, "", "", ""},
    {"ASSIGNMA", {"WATER", "target", "target", "1.0", "1.0", ""}, "", "", ""},
    {"USERWEIG", {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}, "", "", ""},
    {"USERDUMP", {"100.0", "30.0", "0.0", "1.0", "0.0", "0.0"}, "dump", "", ""},
    {"OPEN", {"30.0", "", "", "", "", ""}, "NEW", "", "mydump\n"},
    {"OPT-PROP", {"1.0E-4", "2.0E-4", "3.0E-4", "WATER", "WATER", "1.0"}, "", "", ""},
    {"OPT-PROD", {"2.5E-4", "6.0E-4", "0.0", "WATER", "WATER", "0.0"}, "CERE-OFF", "", ""},
    {"START", {"1.0", "0.0", "10.0", "0.0", "0.0", "0.0"}, "", "", ""},
    {"DISCARD", {"PION+", "PION-", "", "", "", ""}, "", "", ""},
    {"THRESHOL", {"0.0", "0.0", "0.1", "0.2", "0.01", "0.01"}, "", "", ""},
    {"MCSTHRES", {"1.0", "1.0", "", "", "", ""}, "", "", ""},
    {"ELCFIELD", {"1.0", "0.1", "0.1", "1.0", "0.0", "0.0"}, "", "", ""},
    {"MGNFIELD", {"30.0", "0.1", "0.05", "0.0", "0.0", "1.0"}, "", card("ASSIGNMA", {"WATER", "target", "", "", "1.0"}), ""},
    {"RANDOMIZ", {"0.0", "54217137.0", "0.0", "0.0", "0.0", "0.0"}, "", "", ""},
    {"MUPHOTON", {"1.0", "0.5", "0.5", "WATER", "WATER", "1.0"}, "", "", ""},
    {"DCYTIMES", {"1.0", "10.0", "100.0", "0.0", "0.0", "0.0"}, "", card("RADDECAY", {"1.0"}) + card("IRRPROFI", {"3600.0", "1E10"}), ""},
    {"DCYSCORE", {"-1.0", "0.0", "0.0", "res", "res", "0.0"}, "RESNUCLE", card("RADDECAY", {"1.0"}) + card("IRRPROFI", {"3600.0", "1E10"}) + card("DCYTIMES", {"1.0"}) + card("RESNUCLE", {"3.0", "-25.0", "0.0", "0.0", "target", "1.0"}, "res"), ""},
    {"VORTAN", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"USRYIELD", {"24.0", "PROTON", "-21.0", "target", "vacuum", "1.0"}, "yld", "", card("USRYIELD", {"0.2", "0.0", "10.0", "3.1", "0.0", "3.0"}, "&")},
    {"USRYIELD", {"0.2", "0.0", "10.0", "3.1", "0.0", "3.0"}, "&", card("USRYIELD", {"24.0", "PROTON", "-21.0", "target", "vacuum", "1.0"}, "yld"), ""},
    {"USRYIELD", {"0.0", "0.0", "0.2", "0.0", "0.0", "1.0"}, "BEAMDEF", card("USRYIELD", {"24.0", "PROTON", "-21.0", "target", "vacuum", "1.0"}, "yld") + card("USRYIELD", {"0.2", "0.0", "10.0", "3.1", "0.0", "3.0"}, "&"), ""},
    {"SCORE", {"208.0", "211.0", "201.0", "8.0", "", ""}, "", "", ""},
    {"PAIRBREM", {"3.0", "0.0", "0.0", "WATER", "WATER", "1.0"}, "", "", ""},
    {"IONFLUCT", {"1.0", "1.0", "1.0", "WATER", "WATER", "1.0"}, "", "", ""},
    {"PHYSICS", {"3.0", "0.0", "0.0", "0.0", "0.0", "0.0"}, "EVAPORAT", "", ""},
    {"PHYSICS", {"1.0", "0.0", "0.0", "PROTON", "PROTON", "1.0"}, "DECAYS", "", ""},
    {"PHYSICS", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "COALESCE", "", ""},
    {"SORLEN", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"EMF", {"", "", "", "", "", ""}, "EMF-OFF", "", ""},
    {"EMF-BIAS", {"1022.0", "0.0", "1E-3", "WATER", "WATER", "1.0"}, "LPBEMF", "", ""},
    {"ZQORAFIX", {"0.1", "0.0", "0.0", "WATER", "WATER", "1.0"}, "", "", ""},
    {"EMFFIX", {"WATER", "0.1", "", "", "", ""}, "", "", ""},
    {"EMFCUT", {"-1E-3", "1E-3", "0.0", "target", "target", "1.0"}, "", "", ""},
    {"EMFCUT", {"1E-3", "1E-3", "1.0", "WATER", "WATER", "1.0"}, "PROD-CUT", "", ""},
    {"USRBIN", {"10.0", "ENERGY", "-21.0", "10.0", "10.0", "30.0"}, "dose", "", card("USRBIN", {"-10.0", "-10.0", "0.0", "10.0", "10.0", "30.0"}, "&")},
    {"USRBIN", {"11.0", "ENERGY", "-21.0", "10.0", "0.0", "30.0"}, "cyl", "", card("USRBIN", {"0.0", "0.0", "0.0", "10.0", "1.0", "30.0"}, "&")},
    {"USRBIN", {"-10.0", "-10.0", "0.0", "10.0", "10.0", "30.0"}, "&", card("USRBIN", {"10.0", "ENERGY", "-21.0", "10.0", "10.0", "30.0"}, "dose"), ""},
    {"USRBIN", {"0.0", "0.0", "0.0", "10.0", "1.0", "30.0"}, "&", card("USRBIN", {"11.0", "ENERGY", "-21.0", "10.0", "0.0", "30.0"}, "cyl"), ""},
    {"USRBDX", {"1.0", "ALL-PART", "-22.0", "vacuum", "target", "314.0"}, "bdx", "", card("USRBDX", {"0.2", "0.0", "20.0", "0.0", "0.0", "0.0"}, "&")},
    {"USRBDX", {"0.2", "0.0", "20.0", "0.0", "0.0", "0.0"}, "&", card("USRBDX", {"1.0", "ALL-PART", "-22.0", "vacuum", "target", "314.0"}, "bdx"), ""},
    {"USRTRACK", {"1.0", "PROTON", "-23.0", "target", "9420.0", "20.0"}, "trk", "", card("USRTRACK", {"0.2", "0.0"}, "&")},
    {"USRTRACK", {"0.2", "0.0", "", "", "", ""}, "&", card("USRTRACK", {"1.0", "PROTON", "-23.0", "target", "9420.0", "20.0"}, "trk"), ""},
    {"USRCOLL", {"1.0", "PROTON", "-24.0", "target", "9420.0", "20.0"}, "col", "", card("USRCOLL", {"0.2", "0.0"}, "&")},
    {"USRCOLL", {"0.2", "0.0", "", "", "", ""}, "&", card("USRCOLL", {"1.0", "PROTON", "-24.0", "target", "9420.0", "20.0"}, "col"), ""},
    {"DETECT", {"0.0", "1E-5", "0.2", "1E-6", "0.0", "target"}, "det", "", ""},
    {"STEPSIZE", {"0.1", "1.0", "target", "target", "0.0", "0.0"}, "", "", ""},
    {"EMFRAY", {"1.0", "target", "target", "0.0", "0.0", "0.0"}, "", "", ""},
    {"BIASING", {"0.0", "1.0", "1.0", "target", "target", "1.0"}, "", "", ""},
    {"LOW-NEUT", {"260.0", "42.0", "0.02", "0.0", "0.0", "0.0"}, "", "", ""},
    {"LOW-BIAS", {"100.0", "0.0", "0.95", "target", "target", "1.0"}, "", "", ""},
    {"LOW-MAT", {"WATER", "1.0", "-2.0", "296.0", "0.0", "0.0"}, "HYDROGEN", "", ""},
    {"LOW-MAT", {"WATER", "1.0", "-2.0", "296.0", "0.0", "0.1"}, "HYDROGEN", "", ""},
    {"PART-THR", {"-0.001", "NEUTRON", "NEUTRON", "0.0", "0.0", "0.0"}, "", "", ""},
    {"MULSOPT", {"1.0", "1.0", "1.0", "WATER", "WATER", "1.0"}, "", "", ""},
    {"MULSOPT", {"1.0", "0.0", "0.0", "0.0", "0.0", "0.0"}, "GLOBAL", "", ""},
    {"EMFFLUO", {"1.0", "WATER", "WATER", "0.0", "0.0", "0.0"}, "", "", ""},
    {"LOW-DOWN", {"1.0", "0.0", "0.0", "target", "target", "1.0"}, "", "", ""},
    {"DELTARAY", {"0.001", "10.0", "10.0", "WATER", "WATER", "1.0"}, "", "", ""},
    {"EVENTBIN", {"10.0", "ENERGY", "-26.0", "10.0", "10.0", "30.0"}, "ev", "", card("EVENTBIN", {"-10.0", "-10.0", "0.0", "10.0", "10.0", "30.0"}, "&")},
    {"EVENTBIN", {"-10.0", "-10.0", "0.0", "10.0", "10.0", "30.0"}, "&", card("EVENTBIN", {"10.0", "ENERGY", "-26.0", "10.0", "10.0", "30.0"}, "ev"), ""},
    {"TIME-CUT", {"1E5", "0.0", "0.0", "PROTON", "PROTON", "0.0"}, "", "", ""},
    {"EVENTDAT", {"-31.0", "0.0", "0.0", "0.0", "0.0", "0.0"}, "evt", "", ""},
    {"MAT-PROP", {"0.0", "0.0", "75.0", "WATER", "WATER", "1.0"}, "", "", ""},
    {"LAM-BIAS", {"0.0", "0.5", "WATER", "PROTON", "PROTON", "1.0"}, "", "", ""},
    {"LAM-BIAS", {"0.0", "0.0", "1.0", "PION+", "PION+", "1.0"}, "DCY-DIRE", "", ""},
    {"LAM-BIAS", {"1.0", "0.5", "1.0", "PION+", "PION+", "1.0"}, "DCDRBIAS", "", ""},
    {"WW-THRES", {"10.0", "0.001", "2.0", "PROTON", "PROTON", "1.0"}, "", "", ""},
    {"WW-FACTO", {"1.5", "10.0", "1.0", "target", "target", "1.0"}, "", "", ""},
    {"WW-PROFI", {"1.0", "1.0", "0.0", "0.0", "0.0", "0.0"}, "", "", ""},
    {"TCQUENCH", {"1E5", "0.0", "0.0", "dose", "dose", "0.0"}, "", card("USRBIN", {"10.0", "ENERGY", "-21.0", "10.0", "10.0", "30.0"}, "dose") + card("USRBIN", {"-10.0", "-10.0", "0.0", "10.0", "10.0", "30.0"}, "&"), ""},
    {"EXPTRANS", {"1.0", "0.5", "3.0", "3.0", "1.0", "0.0"}, "", "", ""},
    {"PHOTONUC", {"1.0", "0.0", "0.0", "WATER", "WATER", "1.0"}, "", "", ""},
    {"RESNUCLE", {"3.0", "-25.0", "0.0", "0.0", "target", "1.0"}, "res", "", ""},
    {"USRICALL", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"USROCALL", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"STERNHEI", {"3.0", "0.1", "3.0", "0.1", "3.0", "0.1"}, "WATER", "", ""},
    {"GLOBAL", {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}, "", "", ""},
    {"DPM-PARA", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"PLOTGEOM", {"1.0", "0.0", "0.0", "0.0", "0.0", "0.0"}, "FORMAT", "", "plot\n"
     "     -20.0       0.0     -10.0      20.0       0.0      40.0\n"
     "       1.0       0.0       0.0       0.0       0.0       1.0\n"
     "       1.0       1.0       1.0       1.0       1.0       1.0\n"},
    {"DEFAULTS", {"", "", "", "", "", ""}, "CALORIME", "", ""},
    {"ROTPRBIN", {"1.0", "rot1", "0.0", "dose", "dose", "1.0"}, "", card("ROT-DEFI", {"3.0", "0.0", "30.0"}, "rot1") + card("USRBIN", {"10.0", "ENERGY", "-21.0", "10.0", "10.0", "30.0"}, "dose") + card("USRBIN", {"-10.0", "-10.0", "0.0", "10.0", "10.0", "30.0"}, "&"), ""},
    {"ROT-DEFI", {"3.0", "0.0", "30.0", "1.0", "2.0", "3.0"}, "rot1", "", ""},
    {"RQMD", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"MYQMD", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"BME", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"RADDECAY", {"1.0", "1.0", "3.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"IRRPROFI", {"3600.0", "1E10", "3600.0", "0.0", "0.0", "0.0"}, "", card("RADDECAY", {"1.0"}), ""},
    {"GEOBEGIN", {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}, "", "", ""},
    {"AUXSCORE", {"USRTRACK", "PROTON", "0.0", "trk", "trk", "1.0"}, "", card("USRTRACK", {"1.0", "PROTON", "-23.0", "target", "9420.0", "20.0"}, "trk") + card("USRTRACK", {"0.2", "0.0"}, "&"), ""},
    {"USRGCALL", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"SPECSOUR", {"0.0", "0.0", "10.0", "0.0", "0.0", "-10.0"}, "PPSOURCE", "", card("SPECSOUR", {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}, "&")},
    {"SPECSOUR", {"2.7", "50.0", "1.0", "1000.0", "0.0", "0.0"}, "GCR-ISOF", card("GCR-SPE", {"51000.0"}), card("SPECSOUR", {"1.0"}, "&")},
    {"SPECSOUR", {"1.0", "50.0", "0.1", "1.0", "0.0", "0.0"}, "SPE-SPEC", card("GCR-SPE", {"51000.0"}), card("SPECSOUR", {"1.0"}, "&")},
    {"SPECSOUR", {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}, "&", card("SPECSOUR", {"0.0", "0.0", "10.0", "0.0", "0.0", "-10.0"}, "PPSOURCE"), ""},
    {"SPECSOUR", {"1.0", "", "", "", "", ""}, "&", card("GCR-SPE", {"51000.0"}) + card("SPECSOUR", {"2.7", "50.0", "1.0", "1000.0", "0.0", "0.0"}, "GCR-ISOF"), ""},
    {"SPECSOUR", {"1.0", "", "", "", "", ""}, "&", card("GCR-SPE", {"51000.0"}) + card("SPECSOUR", {"1.0", "50.0", "0.1", "1.0", "0.0", "0.0"}, "SPE-SPEC"), ""},
    {"GCR-SPE", {"51000.0", "0.0", "0.0", "0.0", "0.0", "0.0"}, "", "", card("SPECSOUR", {"2.7", "50.0", "1.0", "1000.0", "0.0", "0.0"}, "GCR-ISOF") + card("SPECSOUR", {"1.0"}, "&")},
    {"CRYSTAL", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
    {"IONTRANS", {"-2.0", "", "", "", "", ""}, "", "", ""},
    {"STOP", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}, "", "", ""},
  };
  return cards;
}

// The example deck around the cards, with the GEOBEGIN or START card of
// the variant when the variant is of one of those.
std::string deck(const BaseCard& b, const std::array<std::string, 6>& whats) {
  // The card helper is given its fields as a vector, while the rows hold arrays of exactly six.
  const std::vector<std::string> w(whats.begin(), whats.end());
  std::string d = "TITLE\nEvery card, one value at a time\n" + card("GLOBAL") + card("BEAM", {"-0.2"}, "PROTON") +
                  card("BEAMPOS", {"0.0", "0.0", "-10.0"});
  // The deck needs a GEOBEGIN card in any case, so a GEOBEGIN variant puts its values on this one
  // instead of adding a second. The SDUM stays COMBNAME whatever the row holds, since the bodies
  // and regions below are given by name.
  d += card("GEOBEGIN", b.keyword == "GEOBEGIN" ? w : std::vector<std::string>{}, "COMBNAME");
  // The names blkhole, vacuum and target are the ones the base cards refer to, so renaming a
  // region here breaks those rows. The cylinder starts at z = 0, is 30 long and has a radius of
  // 10; the beam starts at z = -10, in the vacuum in front of it.
  d += "  0 0 A water cylinder in vacuum\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 100.0\n"
       "RCC target 0.0 0.0 0.0 0.0 0.0 30.0 10.0\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -target\n"
       "target 5 +target\nEND\nGEOEND\n";
  // WATER is defined and assigned before the card under test is added, so rows that name WATER in
  // a field or as their SDUM find an existing material.
  d += card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
       card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
       card("ASSIGNMA", {"WATER", "target"});
  // The three parts must stay together in this order, because a "&" card continues the one before
  // it. For the "dose" row of USRBIN the card under test comes first and its continuation follows
  // from after; for the matching "&" row the first card comes from before.
  if (b.keyword != "GEOBEGIN" && b.keyword != "START") d += b.before + card(b.keyword, w, b.sdum) + b.after;
  // START is handled like GEOBEGIN: the variant replaces the deck's own card, and every other row
  // runs a single primary.
  d += b.keyword == "START" ? card("START", w, b.sdum) : card("START", {"1.0"});
  return d + "STOP\n";
}

// What the test needs to judge one run once its folder is gone. The name travels with the result
// because runs finish in another order than they were started.
struct Outcome {
  std::string name;
  int status = -1;  // exit status, -1 when ended otherwise
  // Stays 0 for a run that was stopped at the time limit, so that the SIGKILL sent by the test is
  // not reported as a crash of the program.
  int signal = 0;
  bool timed_out = false;
  bool message = false;  // a message on the listing, the error log or standard error
};

// One run in progress: its child and its folder.
struct Running {
  // Also the number of the child's process group, which the time limit relies on when it kills.
  pid_t pid;
  // Held by pointer so that a Running can be moved about in its vector while the folder object
  // stays where it is. It has to live until finish has read the output files.
  std::unique_ptr<zqtest::TempDir> dir;
  std::chrono::steady_clock::time_point start;
  std::string name;
};

// Writes the input files and starts the program on them, returning the child's pid without
// waiting. The files are written before the fork, so the child finds both the deck and the stop
// file from its first moment.
pid_t spawn(const std::filesystem::path& dir, const std::string& text) {
  zqtest::spit(dir / "deck.inp", text);
  zqtest::spit(dir / "rzqora.stop", "");
  // Text still buffered in the parent would be copied into the child by the fork and written a
  // second time when freopen closes the old stream there.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The child leads a process group of its own, numbered by its pid, so that kill with the
    // negative pid also reaches processes it has started and does not touch the test itself.
    setpgid(0, 0);
    // 4L << 30 is 4 GiB of address space. Setting the hard limit along with the soft one keeps the
    // program from raising it again, and the limit survives the exec.
    rlimit as{4L << 30, 4L << 30};  // a runaway allocation fails instead of taking the machine
    setrlimit(RLIMIT_AS, &as);
    // A ZQOPRO value in the environment of whoever runs the tests must not reach the program.
    unsetenv("ZQOPRO");
    // This has to come before the freopen calls, whose file names are relative to the run's
    // folder. Status 125 marks a failed set-up; being neither 0 nor 1, it fails the test instead
    // of passing for a refusal by the program.
    if (chdir(dir.c_str()) != 0) _exit(125);
    if (!std::freopen("deck.inp", "r", stdin) || !std::freopen("out.txt", "w", stdout) ||
        !std::freopen("err.txt", "w", stderr))
      _exit(125);
    execl(ZQORA_BIN, "zqora", static_cast<char*>(nullptr));
    // Reached only when execl fails, for example when the program is not there. _exit leaves
    // without running the exit handlers and buffers inherited from the test process.
    _exit(127);
  }
  return pid;
}

// Turns the wait status and the files of an ended run into an Outcome. It must be called after the
// child has been reaped and before its Running is erased.
Outcome finish(const Running& r, int ws, bool timed_out) {
  Outcome o;
  o.name = r.name;
  o.timed_out = timed_out;
  // A run ended by a signal has no exit status and keeps the -1 set in Outcome.
  if (WIFEXITED(ws)) o.status = WEXITSTATUS(ws);
  if (WIFSIGNALED(ws) && !timed_out) o.signal = WTERMSIG(ws);
  // The two listings are joined so that one search covers both. Standard error is treated
  // differently: there a single byte counts as a message.
  const std::string listing = zqtest::slurp(*r.dir / "fort.11") + zqtest::slurp(*r.dir / "fort.15");
  o.message = listing.find("***") != std::string::npos || listing.find("Abort called") != std::string::npos ||
              !zqtest::slurp(*r.dir / "err.txt").empty();
  return o;
}

// Runs the decks, `parallel` at a time, each within `limit` seconds.
std::vector<Outcome> run_all(const std::vector<std::pair<std::string, std::string>>& decks, unsigned parallel,
                             int limit) {
  // Results are collected in the order in which the runs end, not in the order of the decks.
  std::vector<Outcome> done;
  std::vector<Running> running;
  std::size_t next = 0;
  // The loop goes on after the last deck has been started, until the last child has been reaped as
  // well.
  while (next < decks.size() || !running.empty()) {
    // Tops the set up to the allowed number. With parallel = 6 and one run just ended, one new
    // deck is started here; once the decks are used up, the set just shrinks.
    while (running.size() < parallel && next < decks.size()) {
      auto dir = std::make_unique<zqtest::TempDir>();
      const pid_t pid = spawn(dir->path(), decks[next].second);
      running.push_back({pid, std::move(dir), std::chrono::steady_clock::now(), decks[next].first});
      ++next;
    }
    int ws = 0;
    // WNOHANG makes this return at once when no child has ended; a blocking wait would hold up the
    // time limit check below for as long as all the runs hang.
    const pid_t pid = waitpid(-1, &ws, WNOHANG);
    if (pid > 0) {
      auto it = std::find_if(running.begin(), running.end(), [pid](const Running& r) { return r.pid == pid; });
      // waitpid(-1) reports any child of this process, so a pid that is not in the list is passed
      // over.
      if (it == running.end()) continue;
      done.push_back(finish(*it, ws, false));
      running.erase(it);
      // Goes straight back to fill the free place and to look for further ended children, without
      // the pause at the bottom.
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    // The iterator is advanced in the body, because erase already returns the next element;
    // advancing it here too would skip a run after each one removed.
    for (auto it = running.begin(); it != running.end();) {
      if (now - it->start < std::chrono::seconds(limit)) {
        ++it;
        continue;
      }
      // The minus sign addresses the whole process group made in spawn.
      kill(-it->pid, SIGKILL);
      // This wait may block, since SIGKILL cannot be caught. It reaps the child here, so that the
      // waitpid at the top does not meet it later, when its entry is gone.
      waitpid(it->pid, &ws, 0);
      done.push_back(finish(*it, ws, true));
      it = running.erase(it);
    }
    // Keeps the polling from using up a processor that the runs need. It delays noticing an ended
    // run by about 5 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done;
}

// The check goes one way, from the keyword table to the base cards, and asks for at least one row
// per keyword. It does not tell whether each SDUM of a keyword has a row.
TEST(EveryCard, EveryKeywordOfTheTableHasABaseCard) {
  // The decks below are made from the base cards: a keyword added to the
  // table without one would go untried. A comment card has no values.
  for (const auto& row : zqora::cdwr_data::rows) {
    const std::string key = row.key;
    if (key == "COMMENT") continue;
    // A missing keyword is recorded without ending the loop, so one run of the test names all of
    // them.
    EXPECT_TRUE(std::any_of(base_cards().begin(), base_cards().end(),
                            [&](const BaseCard& b) { return b.keyword == key; }))
        << key;
  }
}

// One test for each WHAT position, so that ctest runs the six sets of decks
// side by side.
class EveryCardWhat : public ::testing::TestWithParam<int> {};

// Builds every deck for one WHAT position, runs them all and then judges the outcomes. A run
// passes when it ends by itself with status 0, or with status 1 and a message.
TEST_P(EveryCardWhat, LongRunningEachWhatAtTheEdgesOfTheDoubleRange) {
  // 1E308 is near the top of the double range, so ten times it overflows to infinity; 1E-320 lies
  // below the smallest normal double, and its reciprocal overflows. 2147483648 is one more than a
  // 32-bit signed integer can hold. They are strings because they go onto the card as text.
  static const char* const kValues[] = {"1E308", "-1E308", "1E-320", "2147483648"};
  const int i = GetParam();
  std::vector<std::pair<std::string, std::string>> decks;
  for (const BaseCard& b : base_cards())
    for (const char* v : kValues) {
      // A fresh copy for each value leaves the other five fields as the run accepts them, so a
      // failure points to a single field.
      std::array<std::string, 6> w = b.whats;
      w[static_cast<std::size_t>(i)] = v;
      // The label carries all that is needed to find the deck again, for example "BEAM PROTON
      // WHAT(1) = 1E308".
      decks.emplace_back(b.keyword + " " + b.sdum + " WHAT(" + std::to_string(i + 1) + ") = " + v, deck(b, w));
    }
  // Half of the hardware threads, held between 1 and 6: 8 threads give 4 runs at a time and 16
  // give 6. hardware_concurrency may return 0 when the number is not known, and the lower bound
  // then still lets one run start; with 0 the loop in run_all would not end.
  const unsigned parallel = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 6u);
  int bad = 0;
  for (const Outcome& o : run_all(decks, parallel, 300)) {
    // Statuses 125 and 127 from spawn fail here like any other value above 1, so a broken set-up
    // cannot pass unnoticed.
    const bool ok = !o.timed_out && o.signal == 0 && (o.status == 0 || (o.status == 1 && o.message));
    if (ok) continue;
    ++bad;
    // The causes are asked for in this order because a timed-out or killed run has no meaningful
    // exit status: status is only reported when neither of the other two applies.
    ADD_FAILURE() << o.name << ": " << (o.timed_out ? "no end within 300 s" : o.signal ? "signal " + std::to_string(o.signal)
                                                                                    : "status " + std::to_string(o.status));
  }
  EXPECT_EQ(bad, 0);
}

// Range(0, 6) leaves out its end and gives 0 to 5, used directly as the array index. The name adds
// one, so index 0 appears as WHAT1, in step with the numbering of the cards.
INSTANTIATE_TEST_SUITE_P(EveryCard, EveryCardWhat, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int>& info) { return "WHAT" + std::to_string(info.param + 1); });

}  // namespace
