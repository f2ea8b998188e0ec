// CASLIM: run limits (owned by the event loop; the START card writes them).
#pragma once

namespace zqora {

struct Caslim {
  double trnlim = 50.0;  // seconds reserved to finish the run
  int ncases = 5000;     // requested primaries, units
  int mcases = 0;        // requested primaries, thousands of millions
  bool lpseed = false;   // progress lines and generator state written as the loop asks
  bool levtdt = false;
  bool lcrrfl = false;
  // Event-loop bookkeeping, read by the run summary.
  double tpmean = 0.0;  // mean CPU seconds per primary
  double tprmax = 0.0;  // largest CPU seconds of one primary
  double trntot = 0.0;  // CPU seconds spent on primaries
  int ncase = 0;        // primaries started, units part
  int mcase = 0;        // primaries started, billions part
  int nsouit = 0;       // source calls made for the current event
  int ncoinc = 0;       // number of the current event, units part
  int mcoinc = 0;       // number of the current event, billions part
};
inline Caslim CASLIM;

}  // namespace zqora
