// CDWRCH / CDWRCM: the keyword table of the input language.
//
// 91 keywords in dispatch order; for each its input pass, its following-line
// code, whether it is processed in a geometry-only run, and for each WHAT the
// kind of name the field may hold. The table never changes at run time.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

// Each keyword of the input language is written once as a constant row, and two global records are
// filled from those rows when they are constructed at start-up. One record gets the names and the
// other the integer codes, both under the same index k, so a position found by name in the first
// selects the codes in the second. That position is also what the kw constants hold, which ties
// three places to the row order. The rows are compile-time constants, so either record can be
// built first.
constexpr int MXCDWR = 91;  // number of keywords
// Sizes both codsyn and icodsy, so the names and their targets keep the same index range.
constexpr int MXCDSY = 8;   // synonym slots
// The Cdwrch constructor assigns entries 1 and 2 by hand, so a smaller value would put those
// writes outside the array and a larger one would leave the extra entries without a name.
constexpr int MXCDOB = 2;   // obsolete keywords

namespace cdwr_data {
// Rows are filled by position, not by member name. Since pass, follow, georun and the codes are
// all int, reordering the members would still compile and would silently exchange their meanings.
struct Row {
  const char* key;
  int pass, follow, georun;
  // Counted from 0 here: code[0] belongs to WHAT(1) and code[5] to WHAT(6).
  int code[6];
};
// The row order is data. Inserting a row in the middle shifts every later keyword by one, so the
// kw constants past that point must be raised too. Extra rows beyond MXCDWR fail to compile, but
// missing ones do not: the tail would hold null keys. Position does not follow the pass number;
// SOURCE, fifth, has pass 7 while POLARIZA, sixth, has pass 1.
inline constexpr Row rows[MXCDWR] = {
    {"TITLE", 0, 1, 1, {0, 0, 0, 0, 0, 0}},
    {"BEAM", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"BEAMPOS", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"BEAMAXES", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"SOURCE", 7, 0, 0, {-10000, -10000, -10000, -10000, -10000, -10000}},
    {"POLARIZA", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"EVENTYPE", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"HI-PROPE", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"EVXTEST", 8, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"MATERIAL", 2, 0, 1, {0, 0, 0, 0, 2, 0}},
    {"COMPOUND", 3, 0, 1, {0, -2, 0, -2, 0, -2}},
    {"CORRFACT", 5, 0, 0, {0, 0, 0, 3, 3, 0}},
    {"ASSIGNMA", 4, 0, 1, {2, 3, 3, 0, 0, 2}},
    {"USERWEIG", 6, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"USERDUMP", 6, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"OPEN", 1, -100, 0, {0, 0, 0, 0, 0, 0}},
    {"OPT-PROP", 5, 0, 0, {0, 30, 30, 2, 23, 30}},
    {"OPT-PROD", 5, 0, 0, {0, 0, 0, 2, 2, 0}},
    {"START", 9, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"COMMENT", 0, -100, 1, {0, 0, 0, 0, 0, 0}},
    {"DISCARD", 2, 0, 0, {-4, -4, -4, -4, -4, -4}},
    {"THRESHOL", 2, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"MCSTHRES", 2, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"ELCFIELD", 5, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"MGNFIELD", 5, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"RANDOMIZ", 3, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"MUPHOTON", 5, 0, 0, {0, 0, 0, 2, 2, 0}},
    {"DCYTIMES", 5, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"DCYSCORE", 7, 0, 0, {0, 0, 0, 56, 56, 0}},
    {"VORTAN", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"USRYIELD", 6, 0, 1, {10, 14, 0, 30, 30, 0}},
    {"SCORE", 6, 0, 0, {4, 4, 4, 4, 0, 0}},
    {"PAIRBREM", 5, 0, 0, {0, 0, 0, 2, 2, 0}},
    {"IONFLUCT", 5, 0, 0, {0, 0, 0, 2, 2, 0}},
    {"PHYSICS", 1, 0, 0, {0, 0, 0, 10, 10, 0}},
    {"SORLEN", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"EMF", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"EMF-BIAS", 5, 0, 0, {0, 0, 0, 23, 23, 0}},
    {"ZQORAFIX", 5, 0, 0, {0, 0, 0, 2, 2, 0}},
    {"EMFFIX", 5, 0, 0, {2, 0, 2, 0, 2, 0}},
    {"EMFCUT", 5, 0, 0, {0, 0, 0, 23, 23, 23}},
    {"USRBIN", 6, -1, 1, {300, 304, 300, 903, 903, 903}},
    {"USRBDX", 6, -1, 1, {0, 4, 0, 3, 3, 0}},
    {"USRTRACK", 6, -1, 1, {0, 4, 0, 3, 0, 0}},
    {"USRCOLL", 6, -1, 1, {0, 4, 0, 3, 0, 0}},
    {"DETECT", 6, -99, 0, {0, -300, -300, -300, -300, -303}},
    {"STEPSIZE", 5, 0, 0, {0, 0, 3, 3, 0, 0}},
    {"EMFRAY", 5, 0, 0, {0, 3, 3, 0, 0, 0}},
    {"BIASING", 5, 0, 0, {0, 0, 10, 13, 30, 0}},
    {"LOW-NEUT", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"LOW-BIAS", 5, 0, 0, {0, 0, 0, 3, 3, 0}},
    {"LOW-MAT", 5, 0, 0, {2, 0, 0, 0, 0, 0}},
    {"PART-THR", 1, 0, 0, {0, 1, 1, 0, 0, 0}},
    {"MULSOPT", 5, 0, 0, {0, 0, 0, 20, 20, 0}},
    {"EMFFLUO", 5, 0, 0, {0, 2, 2, 0, 0, 0}},
    {"LOW-DOWN", 5, 0, 0, {0, 0, 0, 3, 3, 0}},
    {"DELTARAY", 5, 0, 0, {0, 0, 0, 2, 2, 0}},
    {"EVENTBIN", 6, -1, 0, {300, 304, 300, 903, 903, 903}},
    {"TIME-CUT", 6, 0, 0, {0, 0, 2, 1, 1, 0}},
    {"EVENTDAT", 6, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"MAT-PROP", 5, 0, 1, {0, 0, 0, 2, 2, 0}},
    {"LAM-BIAS", 5, 0, 0, {0, 0, 20, 10, 10, 0}},
    {"WW-THRES", 5, 0, 0, {0, 0, 0, 1, 1, 0}},
    {"WW-FACTO", 5, 0, 0, {0, 0, 0, 3, 3, 0}},
    {"WW-PROFI", 5, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"TCQUENCH", 7, 0, 0, {0, 0, 0, 5, 5, 0}},
    {"EXPTRANS", 5, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"PHOTONUC", 5, 0, 0, {0, 0, 0, 2, 2, 0}},
    {"RESNUCLE", 6, 0, 1, {0, 0, 0, 0, 3, 0}},
    {"USRICALL", 8, 0, 1, {-10000, -10000, -10000, -10000, -10000, -10000}},
    {"USROCALL", 10, 0, 0, {-10000, -10000, -10000, -10000, -10000, -10000}},
    {"STERNHEI", 5, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"GLOBAL", 0, 0, 1, {0, 0, 0, 0, 0, 0}},
    {"DPM-PARA", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"PLOTGEOM", 9, 4, 0, {0, 0, 0, 0, 0, 0}},
    {"DEFAULTS", 0, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"ROTPRBIN", 7, 0, 1, {0, -7, 0, 5, 5, 0}},
    {"ROT-DEFI", 0, 0, 1, {0, 0, 0, 0, 0, 0}},
    {"RQMD", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"MYQMD", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"BME", 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"RADDECAY", 3, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"IRRPROFI", 5, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"GEOBEGIN", 1, -100, 1, {0, 0, 0, 0, 0, 0}},
    {"AUXSCORE", 7, 0, 0, {8, 14, 0, 56, 56, 0}},
    {"USRGCALL", 0, 0, 1, {-10000, -10000, -10000, -10000, -10000, -10000}},
    {"SPECSOUR", 7, 0, 0, {-10000, -10000, -10000, -10000, -10000, -10000}},
    {"GCR-SPE", 8, 0, 1, {-10000, -10000, -10000, -10000, -10000, -10000}},
    {"CRYSTAL", 3, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"IONTRANS", 1, 0, 0, {1, 1, 0, 0, 0, 0}},
    {"STOP", 10, 0, 1, {0, 0, 0, 0, 0, 0}},
};
}  // namespace cdwr_data

// The name half of the table. An index into contcd is valid as the first index of kpsscd and
// kpcont in CDWRCM.
struct Cdwrch {
  Array<FString<8>, 1, MXCDWR> contcd;  // keywords in dispatch order
  Array<FString<8>, 1, MXCDSY> codsyn;  // synonym keywords (all empty)
  Array<FString<8>, 1, MXCDOB> codobs;  // obsolete keywords
  Cdwrch() {
    // The rows count from 0 and the keywords from 1, hence k - 1: contcd[1] is TITLE from rows[0]
    // and contcd[91] is STOP from rows[90].
    for (int k = 1; k <= MXCDWR; ++k) contcd[k] = cdwr_data::rows[k - 1].key;
    // Neither obsolete name has a row, so neither has a dispatch position or codes.
    codobs[1] = "ACCURACY";
    codobs[2] = "OUTLEVEL";
  }
};
inline Cdwrch CDWRCH;

// The numeric half of the table. The keyword is the first, fastest index, so one property of all
// 91 keywords lies contiguous, while the six WHAT codes of one keyword are 91 integers apart.
struct Cdwrcm {
  Array2<int, 1, MXCDWR, 1, 3> kpsscd;  // pass, following-line code, geometry-run flag
  Array2<int, 1, MXCDWR, 1, 6> kpcont;  // name-kind code of each WHAT
  // Left to the zero initialisation of Array; the constructor does not touch it.
  Array<int, 1, MXCDSY> icodsy;         // synonym targets (all 0)
  // Transposes the row layout into per-property columns. For ASSIGNMA, k = 13 reads rows[12] and
  // gives kpsscd(13, 1..3) = 4, 0, 1 and kpcont(13, 1..6) = 2, 3, 3, 0, 0, 2.
  Cdwrcm() {
    for (int k = 1; k <= MXCDWR; ++k) {
      const auto& r = cdwr_data::rows[k - 1];
      kpsscd(k, 1) = r.pass;
      kpsscd(k, 2) = r.follow;
      kpsscd(k, 3) = r.georun;
      // Codes are copied unchanged, negative and large values included, so USRBIN keeps 300, 304,
      // 300, 903, 903, 903 and a reader of kpcont must cope with the full range.
      for (int j = 1; j <= 6; ++j) kpcont(k, j) = r.code[j - 1];
    }
  }
};
inline Cdwrcm CDWRCM;

// Positions of the keywords the driver and the parser treat specially.
namespace kw {
// Each value must equal the 1-based place of its row, and nothing checks this at compile time.
// DETECT = 46, for example, stands for rows[45]. Names with a hyphen in the input use an
// underscore here, as EMF_BIAS for EMF-BIAS.
constexpr int TITLE = 1, OPEN = 16, START = 19, COMMENT = 20, DISCARD = 21, DCYSCORE = 29,
              STERNHEI = 72, GLOBAL = 73, PLOTGEOM = 75, DEFAULTS = 76, GEOBEGIN = 84,
              AUXSCORE = 85, STOP = 91, DETECT = 46, EMF_BIAS = 38, EMFCUT = 41, OPT_PROP = 17,
              BIASING = 49, MUPHOTON = 27, PHYSICS = 35, MULSOPT = 54, LAM_BIAS = 62;
// The estimator cards whose fields name regions.
constexpr int USRYIELD = 31, USRBIN = 42, USRBDX = 43, USRTRACK = 44, USRCOLL = 45, EVENTBIN = 58,
              RESNUCLE = 69;
}

}  // namespace zqora
