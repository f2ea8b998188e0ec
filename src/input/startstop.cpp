// START ends the definition of the problem and runs it; STOP ends the run.
#include "input/startstop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/beamcards.h"
#include "input/decaycards.h"
#include "input/optcards_util.h"
#include "input/prchck.h"
#include "input/runctl_util.h"
#include "input/zqoram.h"
#include "records/caslim.h"
#include "records/global.h"
#include "run/evtdat.h"
#include "run/pending_services.h"
#include "run/run.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/strings.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// " <text>" and the seconds in 10 columns: fixed-point with 3 significant
// digits from 0.1 up to below 1000, scientific notation otherwise; two blank
// lines above and below.
void write_time_used(std::string_view text, double seconds) {
  unit_write(11, "");
  unit_write(11, "");
  unit_write(11, blank_led(text) + fixed_or_scientific(seconds, 10, 3, 1000.0) + " s");
  unit_write(11, "");
  unit_write(11, "");
}

// The seed file takes the generator state at the error end: the results
// about to be written hold the primaries completed since the last progress
// line, and a run continued from the seed file must not follow them again
// (nor, when the error comes back with the same numbers, the primary that
// met it). A seed file that cannot be written leaves the results to be
// written all the same.
void save_seeds_after_cut() {
  try {
    rnwrit(2);
  } catch (const RunStopped&) {
  }
}

// An error end inside the event loop (an abort, an error stop) cuts the run
// short. The primaries already completed are not lost: their results are
// written as after a stop from outside, normalised to them, and then the run
// ends with the error. The primary being followed is not counted, but what
// it scored before the end stays in the results (the estimators add into
// their sums as they go and keep no copy to take it back). Anything that
// ends the run while they are written ends the writing too: its own lines
// are written and nothing more is tried.
void end_cut_short_run(const RunStopped& stop) {
  const bool unfinished = feeder_take_back_unfinished();
  const long long done = CASLIM.ncase + 1000000000LL * CASLIM.mcase;
  if (done < 1) return;
  save_seeds_after_cut();
  const std::string by = dynamic_cast<const RunAborted*>(&stop) ? "the abort" : "the error stop";
  std::string line = " **** Run cut short by " + by + ": results of the " + std::to_string(done) + " primaries completed";
  if (unfinished)
    line += ", with the scores of primary " + std::to_string(done + 1) + " up to " + by + " included";
  line += " ****";
  try {
    unit_write(11, "");
    unit_write(11, line);
    unit_write(15, line);
    if (CASLIM.levtdt) evtfin();
    genout();
    newplo();
    zqxend();
    ftelos();
    flush_all_units();
  } catch (const RunStopped&) {
  }
}

}  // namespace

void start_cases(double what1, int& mcases, int& ncases) {
  if (what1 <= 1000000000.5) {
    mcases = 0;
    ncases = what1 >= 0.5 ? nint(what1) : 0;
    if (ncases < 1) ncases = 5000;
    return;
  }
  const double billions = std::trunc(what1 / 1.0e9);
  if (billions > 2147483647.0) stop_outside_table("START", "number of primary histories too large");
  mcases = static_cast<int>(billions);
  ncases = nint(what1 - 1.0e9 * mcases);
  if (std::fabs(what1 - 1.0e9 * mcases - ncases) > 0.5) zqabrt("ZQORAM", "WRONG NCASES HANDLING");
}

double start_reserved_time(double trnlim, double tl, double ta) {
  if (trnlim <= 0.0) trnlim = 80.0;
  const double speed = ta > 0.0 ? tl / ta : 1.0;
  return std::min(10000.0, std::max(0.02 * tl, speed * trnlim));
}

bool zqoram_start(const Array<double, 1, 6>& what, StartState& st) {
  double tdiff = 0.0;
  dtimed(tdiff);
  write_time_used("Total time used for input reading: ", tdiff);

  if (st.lstart) {
    unit_write(11, "");
    unit_write(11, "");
    unit_write(11, " " + std::string(79, '*'));
    unit_write(11, " " + std::string(79, '*'));
    unit_write(11, " ***" + std::string(73, ' ') + "***");
    unit_write(11, " *** Restart option no longer supported!!! ***");
    zqoram_stop();
    return false;
  }

  // The card's own values first: the primaries, then the reserved time and
  // the time limit (s), which are compared and divided by the time per
  // primary; then the primaries the run would start from.
  start_cases(what[1], CASLIM.mcases, CASLIM.ncases);
  opt::check_what_range("START", what, 3, 3);
  opt::check_what_range("START", what, 6, 6);
  check_primaries_at_start();
  prchck();
  check_cooling_time_indices();
  heegdf();
  evxini(Array<double, 1, 6>{}, "        ");
  compnd();

  // The CPU budget and the time kept to finish the run.
  CASLIM.trnlim = what[3];
  const double tjob = what[6] > 0.0 ? what[6] : 1.0e30;
  dtimst(tjob);
  double tl = 0.0, ta = 0.0;
  dtimel(tl);
  dtimal(ta);
  CASLIM.trnlim = start_reserved_time(CASLIM.trnlim, tl, ta);

  const int iopt = nint(what[4]);
  if (iopt == 1) {
    GLOBAL.ldmpcr = true;
  } else if (iopt != 0) {
    unit_write(11, " *** Unknown start option: maybe you need to use the SOURCE card instead ***");
    zqstop_error();
  }
  CASLIM.lpseed = what[5] > 0.0;
  st.lstart = true;

  zqinit(st.lfanal);
  if (!st.lseedi) {
    int inseed = 1;
    rninit(inseed, -1, 0, 0);
  }
  dtimed(tdiff);
  write_time_used("Total time used for initialization: ", tdiff);

  int iretur = 0;
  try {
    feeder(iretur);
  } catch (const RunStopped& stop) {
    if (stop.status() != 0) end_cut_short_run(stop);
    throw;
  }
  switch (iretur) {
    case 1: unit_write(11, " All cases handled by Feeder."); break;
    case 2: unit_write(11, " Feeder ended due to timeout."); break;
    case 3:
      // An error end: no scoring printout, no result files, no summary.
      unit_write(11, " Stack overflow in Feeder. Execution terminated.");
      zqstop_error();
    case 4: zqabrt("ZQORAM", "UNKNOWN RETURN CODE");
    default:
      unit_write(11, " Abnormal condition in Feeder. Iretur=0!");
      unit_write(11, " All cases handled by Feeder.");
      break;
  }
  genout();
  newplo();
  return true;
}

void zqoram_stop() {
  if (GLOBAL.kflgeo == -1) return;
  zqxend();
  ftelos();
}

}  // namespace zqora
