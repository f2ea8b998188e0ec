// CASLIM: run limits and the event loop's counts (owned by the event loop;
// the START card writes the limits, the run summary reads the counts).
// Counts are pairs of units (0 to 999,999,999) and billions.
#pragma once

namespace zqora {

struct Caslim {
  double trnlim = 50.0;  // CPU seconds reserved for the end-of-run output
  double tpmean = 0.0;   // mean CPU seconds per primary
  double tprmax = 0.0;   // largest CPU seconds of one primary
  double trntot = 0.0;   // CPU seconds spent on primaries
  int mcases = 0;        // requested primaries, billions
  int ncases = 5000;     // requested primaries, units
  int ncase = 0;         // primaries started, units
  int mcase = 0;         // primaries started, billions
  int nsouit = 0;        // source calls made for the current event
  int ncoinc = 0;        // number of the current event, units
  int mcoinc = 0;        // number of the current event, billions
  bool lpseed = false;   // a progress line and the seeds after every primary
  bool levtdt = false;   // event-by-event output active
  bool lcrrfl = false;
};
inline Caslim CASLIM;

}  // namespace zqora
