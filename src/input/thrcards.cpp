// Where the transport of a particle stops: transport thresholds per code
// (PART-THR), interaction and star-scoring thresholds (THRESHOL), codes never
// transported (DISCARD), step limits per region (STEPSIZE) and time cut-offs
// per code (TIME-CUT).
#include "input/thrcards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/optcards_util.h"
#include "input/runctl_util.h"
#include "records/blnkcm.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Passes of a counted loop from first to last in steps of inc.
long loop_count(long first, long last, long inc) { return std::max(0L, (last - first + inc) / inc); }

// A code range that leaves the particle tables stops the run.
void check_code_range(std::string_view card, long first, long n, long inc) {
  // An empty range touches no table entry, so codes outside the tables do no harm here.
  if (n == 0) return;
  // The code the loop really ends on, not the card's end value: 1 to 10 in steps of 4 gives n = 3
  // and last = 9. A negative step makes it the smaller end, hence the min and max below.
  const long last = first + (n - 1) * inc;
  if (std::min(first, last) < -6 || std::max(first, last) > 64)
    stop_outside_table(card, "particle code range " + std::to_string(first) + " to " + std::to_string(last) +
                                 " outside the codes -6 to 64");
}

// Writes flag into ijdisc for the members of one family and leaves the other codes as they are.
// 202 to 205 select by the sign of ichrge, so the charges must be filled in before the card is
// read.
void set_family(int v, int flag) {
  auto set = [&](std::initializer_list<int> codes) {
    for (int c : codes) PAPROP.ijdisc[c] = flag;
  };
  switch (v) {
    case 201: for (int c = -6; c <= 64; ++c) PAPROP.ijdisc[c] = flag; break;
    case 202: for (int c = -6; c <= 64; ++c) if (PAPROP.ichrge[c] != 0) PAPROP.ijdisc[c] = flag; break;
    case 203: for (int c = -6; c <= 64; ++c) if (PAPROP.ichrge[c] == 0) PAPROP.ijdisc[c] = flag; break;
    case 204: for (int c = -6; c <= 64; ++c) if (PAPROP.ichrge[c] < 0) PAPROP.ijdisc[c] = flag; break;
    case 205: for (int c = -6; c <= 64; ++c) if (PAPROP.ichrge[c] > 0) PAPROP.ijdisc[c] = flag; break;
    case 206: set({1, 8}); break;
    case 207: set({1, 8, 13, 14}); break;
    case 209: set({13, 14}); break;
    case 212: set({10, 11}); break;
    case 213: set({3, 4}); break;
    case 214: set({2, 9}); break;
    case 215: set({12, 15, 16, 19, 24, 25}); break;
    // Also covers the list of 215; a code added there has to be added here too.
    case 216:
      set({17, 18, 20, 21, 22, 31, 32, 33, 34, 35, 36, 37, 38, 39});
      set({12, 15, 16, 19, 24, 25});
      break;
    default: break;  // 208, 210, 211
  }
}

}  // namespace

void pthcrd(CardIo& io) {
  Array<double, 1, 6>& what = io.what;
  // An energy, a momentum or a Lorentz factor: the set-up squares it.
  opt::check_what_range("PART-THR", what, 1, 1);
  long first = std::max(nint(what[2]), -6);
  if (first == 0) first = 1;
  // An end of 0 means a single code, so -3 with a blank end sets only -3.
  long last = nint(what[3]);
  if (last == 0) last = first;
  long inc = nint(what[4]);
  if (inc == 0) inc = 1;
  const long n = loop_count(first, last, inc);
  check_code_range("PART-THR", first, n, inc);
  const bool charged_only = nint(what[6]) >= 1;
  const bool lorentz = nint(what[5]) != 0;
  // Keeps the Lorentz factor just above 1: the kinetic energy (factor - 1) * m would otherwise be
  // zero or negative.
  if (lorentz && what[1] <= 0.0 && what[1] >= -1.0) what[1] = -1.000000000000001;

  for (long i = 0; i < n; ++i) {
    const int ip = static_cast<int>(first + i * inc);
    if (charged_only && PAPROP.ichrge[ip] == 0) continue;
    const double m = PAPROP.am[ip];
    // Both tables are filled together so that they describe the same threshold. Positive WHAT(1)
    // is a momentum, or p/m in Lorentz mode; negative is a kinetic energy, or the Lorentz factor:
    // -2 gives e = m.
    double& e = THRSCM.ethrij[ip];
    double& p = THRSCM.pthrij[ip];
    if (!lorentz && what[1] > 0.0) {
      p = what[1];
      e = std::hypot(what[1], m) - m;
    } else if (!lorentz) {
      e = -what[1];
      p = momentum_from_kinetic(-what[1], m);
    } else if (what[1] > 0.0) {
      p = what[1] * m;
      e = std::hypot(m, p) - m;
    } else {
      e = (-what[1] - 1.0) * m;
      p = momentum_from_kinetic(e, m);
    }
  }
}

void thrcrd(CardIo& io) {
  const Array<double, 1, 6>& what = io.what;
  if (std::fabs(what[1]) > 1.0e-30) {
    THRSCM.glbthr = what[1] > 0.0 ? what[1] : 0.05;
    write_main_and_log({"", "", " !!!! Improper use of what(1) of the THRESHOLd card !!!!",
                        " !!!! Use PART-THR instead !!!!", ""});
  }
  // Stored before the OLDEST test, so it takes effect even when the rest of the card is dropped.
  THRSCM.ethstr = what[6];
  if (pad8(io.sdum()) == "OLDEST  ") {
    write_free(11, {" **** OPTION NO LONGER SUPPORTED!!!! ****"});
    return;
  }
  THRSCM.ethrel = std::max(what[3], 0.0);
  THRSCM.ethrin = std::max(what[4], 0.0);
}

// WHATs apply in order and later ones override: 201 then -1 discards everything except code 1.
void discrd(CardIo& io) {
  for (int i = 1; i <= 6; ++i) {
    const int n = nint(io.what[i]);
    const int flag = n >= 0 ? 1 : 0;
    int v = n < 0 ? -n : n;
    // Negative codes are entered with 1000 added to their magnitude, as the minus sign already
    // means "transport again": 1003 discards code -3, and -1003 restores it.
    if (v > 999) v = -(v % 1000);
    if (v == 0 || v < -6 || (v >= 65 && v <= 200) || v > 216) continue;
    if (v <= 64) PAPROP.ijdisc[v] = flag;
    else set_family(v, flag);
  }
}

void stzcrd(CardIo& io) {
  const Array<double, 1, 6>& what = io.what;
  if (ADDRCM.ksmlst <= 0 || ADDRCM.ksxlst <= 0) zqabrt("STZCRD", "STEP STORAGE NOT INITIALIZED");
  // Steps are lengths that the set-up doubles; a maximum step of 1E-30 cm
  // or less (other than 0, the default) would stop every particle in place.
  opt::check_what_range("STEPSIZE", what, 1, 1);
  opt::check_what_size("STEPSIZE", what, 2, 1.0e-30, opt::kMaxCardValue, "the maximum step in cm");
  int first = nint(what[3]);
  if (first < 1) first = 2;
  int last = nint(what[4]);
  if (last < 1) last = first;
  int inc = nint(what[5]);
  if (inc < 1) inc = 1;
  // The bounds count two units per region while gmstor takes one index per region, hence the
  // halving here and the 2 * r below.
  const std::int64_t ismbgn = ADDRCM.ksmbgn / 2, isxbgn = ADDRCM.ksxbgn / 2;
  for (long long r = first; r <= last; r += inc) {
    // Regions beyond the tables are skipped; every later one lies beyond too.
    if (2LL * r > ADDRCM.ksmlst - ADDRCM.ksmbgn || 2LL * r > ADDRCM.ksxlst - ADDRCM.ksxbgn) break;
    // The minimum step may not exceed the maximum, and it keeps its sign: -0.5 with a maximum of
    // 0.2 becomes -0.2.
    double stepmn = std::copysign(std::min(std::fabs(what[1]), what[2]), what[1]);
    double stepmx = std::max(what[2], 0.0);
    if (std::fabs(stepmn) < 1.0e-10) stepmn = 0.0;
    if (std::fabs(stepmx) > 1.0e-30 && std::fabs(stepmx) < 1.0e-10) stepmx = 1.0e-10;
    BLNKCM.gmstor(ismbgn + r) = stepmn;
    BLNKCM.gmstor(isxbgn + r) = stepmx;
  }
}

void tctcrd(CardIo& io) {
  Array<double, 1, 6>& what = io.what;
  // Must precede the defaults below: once WHAT(4) is set to 1, a blank card would cover code 1
  // alone instead of 1 to 64.
  if (nint(what[4]) != 0 && nint(what[5]) == 0) what[5] = what[4];
  what[4] = std::max(what[4], -6.0);
  if (nint(what[4]) == 0) what[4] = 1.0;
  if (nint(what[5]) == 0) what[5] = 64.0;
  if (nint(what[6]) == 0) what[6] = 1.0;
  const long first = nint(what[4]), last = nint(what[5]), inc = nint(what[6]);
  const long n = loop_count(first, last, inc);
  check_code_range("TIME-CUT", first, n, inc);
  for (long i = 0; i < n; ++i) {
    const int ip = static_cast<int>(first + i * inc);
    CMTIME.tctffp[ip] = what[1] * 1.0e-9;
    // Zero or negative removes the cut-off, restoring the values zeroin sets; WHAT(2) is then
    // ignored.
    if (CMTIME.tctffp[ip] <= 0.0) {
      CMTIME.tctffp[ip] = 1.0e30;
      CMTIME.tdelap[ip] = 0.0;
    } else {
      CMTIME.tdelap[ip] = what[2] * 1.0e-9;
    }
  }
}

}  // namespace zqora
