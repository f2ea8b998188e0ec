// User weighting routines of a test build of the program: every
// fluence-like contribution weighs 2, every density-like one 3 and every
// residual nucleus 5, so that a run shows which estimators each switch of
// the USERWEIG card hands to which routine.
#include "run/user.h"

namespace zqora {

double zquscw(int, double&, double, double, double, double, double, double, double, int, int, int, int) { return 2.0; }
double comscw(int, double, double, double, int, double, int, int) { return 3.0; }
void usrrnc(int, int, int, double, double, double, int, double& wee, int) { wee *= 5.0; }

}  // namespace zqora
