// Entry points of the run that start-up, START and STOP call: the event
// loop and sources (zqinit.cpp, feeder.cpp), the compound set-up
// (compnd.cpp), the output (genout.cpp, zqxend.cpp), the material weights
// (matset.cpp) and the end-of-run user routine ftelos (user.h, default in
// user_defaults.cpp).
#pragma once

#include "geometry/geoinput.h"

#include <string>
#include <string_view>

#include "events/chnini.h"  // heegdf: the chain-model and fragmentation defaults
#include "records/array.h"
#include "scoring/newplo.h"  // newplo: the end-of-run estimator output

namespace zqora {

// Event loop, sources and run summary.
void zqinit(bool lfanal);
void evxini(const Array<double, 1, 6>& what, std::string_view sdum);
void compnd();
void feeder(int& iretur);
void genout();
void zqxend();
void ftelos();
double dfatwg(int mat);

}  // namespace zqora

namespace zqora {

// The outside geometry's lattice-cell answer (outside.h): its default in
// outside_stubs.cpp answers 0, as no outside geometry is linked.
int iltcwr(int ireg);

}  // namespace zqora
