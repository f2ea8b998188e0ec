#include "input/lowncards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/optcards_util.h"
#include "records/genflg.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/thrscm.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kNeutron = 8;          // transport code of the neutron
constexpr double kEmin = 1.0E-14;    // smallest energy of the treatment (GeV)
constexpr double kE1Fine = 3.059023E-09;  // lower limit with 260 neutron groups (GeV)
constexpr double kE1Coarse = 4.14E-10;    // lower limit otherwise (GeV)
constexpr int kMedia = 710;          // places of the media and material tables
constexpr double kMaxGroups = 300;   // groups of a library the tables hold

}  // namespace

void lwncrd(CardIo& io) {
  const auto& w = io.what;
  // Group counts index the group tables; the upper energy is squared.
  opt::check_what_between("LOW-NEUT", w, 1, -opt::kMaxCardValue, kMaxGroups, "a number of neutron groups");
  opt::check_what_between("LOW-NEUT", w, 2, -opt::kMaxCardValue, kMaxGroups, "a number of gamma groups");
  opt::check_what_range("LOW-NEUT", w, 3, 3);
  THRSCM.llownt = true;
  GENFLG.levpgn = true;
  GENFLG.laltgn = false;
  PAREVT.levprt = true;
  const int nmgp_old = LOWNEU.nmgp;
  const int igrthn_old = LOWNEU.igrthn;

  // Group structure: neutron groups and the neutron-plus-gamma total.
  int& nmgp = LOWNEU.nmgp;
  nmgp = opt::nint(w[1]);
  const int g = opt::nint(w[2]);
  if (nmgp <= 0) {
    nmgp = 260;
    LOWNEU.nmtg = g < 1 ? 302 : opt::clamped_sum(260, g);
  } else if (nmgp == 72 || (nmgp == 37 && g < 1)) {
    LOWNEU.nmtg = nmgp + 22;  // nmgp is 72 or 37 here
  } else if (nmgp == 260 && g < 1) {
    LOWNEU.nmtg = 302;
  } else {
    LOWNEU.nmtg = opt::clamped_sum(nmgp, std::max(g, 0));
  }

  // Upper energy of the treatment.
  if (w[3] > 0.0)
    THRSCM.ennmax = w[3];
  else
    THRSCM.ennmax = (THRSCM.llmcnp || nmgp == 260) ? 0.02 : 0.0196;

  // Neutron transport threshold, when none was given (or it stands at the
  // top of the 72-group structure), goes to the bottom of the groups.
  double& e = THRSCM.ethrij[kNeutron];
  if (e <= 0.0) e = kEmin;
  if (nmgp == 72 && std::fabs(e - THRSCM.ennmax) < 1.0E-06) e = kEmin;
  // Momentum at the threshold; split for huge thresholds so that nothing overflows.
  const double e2m = e + 2.0 * PAPROP.am[kNeutron];
  THRSCM.pthrij[kNeutron] = e < 1e150 ? std::sqrt(e * e2m) : std::sqrt(e) * std::sqrt(e2m);

  LOWNEU.kprlow = opt::nint(w[4]);

  const int nth = opt::nint(w[5]);
  if (nth > 0)
    LOWNEU.igrthn = std::min(nth, 35);
  else
    LOWNEU.igrthn = nmgp == 260 ? 31 : 1;

  // Point-wise options: the units digit of WHAT(6) chooses the point-wise
  // cross sections and their thermal limits, the tens digit the second
  // option. The digits are those of the value as written (truncation), so
  // 15 means units 5 and tens 1.
  const int n6 = opt::nint(w[6]);
  const int t = n6 / 10;
  const int u = n6 - 10 * t;
  const double e1 = nmgp == 260 ? kE1Fine : kE1Coarse;
  if (u >= 1) {
    LOWNEU.lpwxsc = true;
    if (u == 2) {
      LWNPWX.emnsab = e1;
      LWNPWX.emnfrg = kEmin;
    } else if (u == 3) {
      LWNPWX.emnsab = e1;
      LWNPWX.emnfrg = e1;
    } else if (u == 4) {
      LWNPWX.emnsab = kEmin;
      LWNPWX.emnfrg = kEmin;
    }
  } else if (u < 0) {
    LOWNEU.lpwxsc = false;
    LWNPWX.emnfrg = kEmin;
    LWNPWX.emnsab = e1;
  } else if (nmgp == 72) {
    LWNPWX.emnsab = kEmin;
  }
  if (t > 0) LOWNEU.lnfcrt = true;
  if (t < 0) LOWNEU.lnfcrt = false;

  // A biasing group limit counted from the thermal groups follows their number.
  if (nmgp != nmgp_old && LOWNEU.igrthn != igrthn_old && LOWNEU.ngnaof <= 0 && LOWNEU.ngnaof == 1 - igrthn_old)
    LOWNEU.ngnaof = 1 - LOWNEU.igrthn;
}

void lwmcrd(CardIo& io) {
  const auto& w = io.what;
  const int m = opt::nint(w[1]);
  if (m <= 0) return;
  if (m > kMedia) opt::refuse("LOW-MAT", "material number " + std::to_string(m) + " beyond " + std::to_string(kMedia));
  int j = LOWNEU.neumed[m];
  if (j < 1) {
    if (LOWNEU.iclmed >= kMedia)
      opt::refuse("LOW-MAT", "more than " + std::to_string(kMedia) + " low-energy neutron media");
    j = ++LOWNEU.iclmed;
    LOWNEU.neumed[m] = j;
  }
  LOWNEU.id1med[j] = opt::nint(w[2]);
  LOWNEU.id2med[j] = opt::nint(w[3]);
  LOWNEU.id3med[j] = opt::nint(w[4]);
  if (w[5] > 0.0) LOWNEU.lcompn[m] = true;
  LOWNEU.atolow[j] = w[6];
  CHLWNT.titlow[j] = std::string(io.sdum()) + "  ";

  if (LOWNEU.id1med[j] <= 0 && CHLWNT.titlow[j].len_trim() == 0) {
    // The medium would be identified by nothing.
    for (int unit : {11, 15}) {
      unit_write(unit, "");
      write_fmt(unit, "(' *** Nonsense LOW-MAT card assigning to the',' Zqora material ',I5,' (',A8,') a low ***')",
                {m, CHZQXM.matnam[m].view()});
      write_fmt(unit, "(' *** energy neutron set with undefined Z',I3,' and name ',A8,' ***')",
                {LOWNEU.id1med[j], CHLWNT.titlow[j].view().substr(0, 8)});
      unit_write(unit, " *** execution terminated ***");
    }
    zqstop_error();
  }
}

}  // namespace zqora
