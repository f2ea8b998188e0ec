// Entry points of the event loop, the beam source, the ion codes, the run
// set-up and summary, the user routines and the stand-ins of outside
// components.
#pragma once

#include <string_view>

#include "records/array.h"

namespace zqora {

// Event loop and run set-up.
void feeder(int& kendcn);
// After an error end inside the event loop (an abort, an error stop): takes
// back the counts of the primary that was being followed, its number, its
// weight and its source energy, so that what is written next is normalised
// to the primaries completed. The scores it made before the end stay where
// they were added. Returns true when a primary was being followed.
bool feeder_take_back_unfinished();

// Primaries that start in no region of the geometry, counted at every start
// (outside true for such a start, false for a start in a region). The
// geometry's location messages are kept for the first kFailedStartLimit of
// them; the kFailedStartLimit-th in a row writes one line with the cause
// and ends the run through zqabrt with the routine and the cause.
constexpr int kFailedStartLimit = 10;
void count_primary_start(bool outside, std::string_view routine, std::string_view cause);
int failed_starts();
void reset_failed_starts();
// Holds the geometry's diagnostic messages off while it lives, once
// kFailedStartLimit starts in no region have been reported.
class GeometryMessagesHeld {
 public:
  GeometryMessagesHeld();
  ~GeometryMessagesHeld();
  GeometryMessagesHeld(const GeometryMessagesHeld&) = delete;
  GeometryMessagesHeld& operator=(const GeometryMessagesHeld&) = delete;

 private:
  bool saved_;
};
void zqinit(bool lgbare);
void evxini(const Array<double, 1, 6>& what, std::string_view sdum);
void compnd();

// Default beam source.
void zqdfsr();
void stbmpm();
void stbmps(bool& ldirec);
void stbmdv(bool& ldirec);
void stbmpl();
void stisbm(int iares, int izres, int iisres);
void soevsv();
void cmpmax();

// The colliding-beam special source (SPECSOUR): one interaction per event,
// its products the primaries; nomore is always 0.
void ppsour(int& nomore);
// At START: refuse the colliding-beam values of the SPECSOUR cards that
// the source could not use (beam momenta above pmax GeV/c, angles, widths,
// the target nucleus) with the card's message and status 1.
void ppsour_check(double pmax);

// Ion particle codes.
void dcdion(int& ionid);
void usrdci(int ionid, int& iona, int& ionz, int& ionm);
void setion(int& ionid);

// Run summary and per-region SCORE results.
void zqxend();
void gensco(int ij, double wtsco, bool lgeodn, int mreg, int iest, int llo);
void genout();
// What SCORE distribution k (1..4) has accumulated in region r so far.
double score_accumulated(int k, int r);
// Test-only: clear the SCORE accumulators.
void reset_score_accumulators();

// Transport of one history (stand-in until the transport lands).
void kaskad(int& ierr);
// The RAY pseudo-particles on top of the stack, one after the other.
void kasray();
// The unit the RAY records go on.
inline constexpr int kRayRecordUnit = 10;
// The unit of the RAY records once rays have written there, while it stays
// connected, else -1: the estimators keep their records out of it.
int ray_unit();


}  // namespace zqora
