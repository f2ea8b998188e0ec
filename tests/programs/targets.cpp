// User dump of a test build of the program: the target nucleus of the
// interactions it is told of, one line each on the main output, so that a
// run test can count which element of a compound was hit.
//   " target: <code> <Z> <A> <particle> <generation>"
// for every hadronic inelastic interaction (code 101) and every muon pair
// made by a shower photon (code 217 with the photon still on top of the
// shower stack: an electron pair takes the photon's place, a muon pair
// made with a positive bias leaves it there).
#include "records/emfstk.h"
#include "records/resnuc.h"
#include "records/trackr.h"
#include "run/mgdraw.h"
#include "runtime/fortfmt.h"

namespace zqora {

void usdraw(int icode, int, double, double, double) {
  const bool star = icode == 101;
  const bool muon_pair = icode == 217 && EMFSTK.npemf >= 1 && EMFSTK.ichemf[EMFSTK.npemf] == 0;
  if (!star && !muon_pair) return;
  write_fmt(11, "(1X,A,5I6)", {"target:", icode, RESNUC.ichtar, RESNUC.ibtar, TRACKR.jtrack, TRACKR.ltrack});
}

}  // namespace zqora
