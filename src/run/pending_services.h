// Entry points of other subsystems that start-up, START and STOP call. Until
// each owner's issue lands, the definitions here are stand-ins in the
// *_stub.cpp files of this directory (one file per owner); each owner
// replaces its file and moves the declaration to its own header.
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

// Geometry queries (weak stand-ins in peer_weak_stubs.cpp until the
// geometry lands).
// The outside-geometry interface's lattice-cell answer: always 0.
int iltcwr(int ireg);

}  // namespace zqora
