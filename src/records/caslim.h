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
};
inline Caslim CASLIM;

}  // namespace zqora
