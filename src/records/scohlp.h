// SCOHLP: the scoring context seen by the user weighting functions.
#pragma once

namespace zqora {

struct Scohlp {
  int iscrng = 0;       // kind of estimator being scored (0 outside the scoring)
  int jscrng = 0;       // the estimator's number within its kind (0 outside)
  bool lsczer = false;  // set by a weighting function to drop the contribution
};
inline Scohlp SCOHLP;

}  // namespace zqora
