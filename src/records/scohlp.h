// SCOHLP: the scoring context seen by the user weighting functions. While an
// estimator operation calls a weighting function it names the estimator
// being scored; the scoring hooks set both numbers back to 0 after every
// event.
//
// Kinds seen by the density weighting function comscw: 1 energy deposit,
// 2 stars, 3 residual nuclei, 4 momentum deposit, 5 activity, 6 net charge.
// Kinds seen by the fluence weighting function zquscw: 1 boundary crossing,
// 2 track length in a mesh binning, 3 USRTRACK, 4 USRCOLL, 5 USRYIELD.
#pragma once

namespace zqora {

struct Scohlp {
  int iscrng = 0;       // kind of estimator being scored (0 outside the scoring)
  int jscrng = 0;       // the estimator's number within its kind (0 outside)
  bool lsczer = false;  // set by a weighting function to drop the contribution
};
inline Scohlp SCOHLP;

}  // namespace zqora
