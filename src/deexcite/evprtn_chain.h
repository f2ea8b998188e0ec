// The evaporation chain of one excited nucleus, as the evaporation entry
// evprtn hands it over (arguments as evprtn's).
#pragma once

#include "records/array.h"

namespace zqora {

void evaporation_chain(int& iares, int& izres, double& amresd, double& uexres, double& ekstar, double& prstar,
                       double& pxstar, double& pystar, double& pzstar, double& anstar, double& axstar,
                       double& aystar, double& azstar, int& istres, int& ismres, int& ihyres,
                       Array<int, 1, 5>& khyres, Array<double, 1, 5>& bhyres, int jfiss, int iacmp0, int izcmp0,
                       int kproj0, int npemi0, int lproj0);

}  // namespace zqora
