// Ray-body intersections and run-time access to body parameters.
//
// zqxagg answers, for one body and the line the tracker follows (COMLAT sb,
// ub), over which stretch [rin, rout] of the line a point is inside the body,
// through which faces (lri, lro) it enters and leaves, and, when CMNEAR
// ldnear is set, a lower bound bnnear of the distance from the line's origin
// to the body's surface. Results are cached per body under the line counter
// PAREM kloop, so a body shared by many zones is computed once per line.
//
// setbdy/rstbdy and accbdy/chabdy replace a body's parameters during the run
// and invalidate the cached results: setbdy/accbdy those of every body,
// rstbdy/chabdy those of the changed body only.
#pragma once

#include <cstdint>

#include "records/gomloc.h"

namespace zqora {

// Intersect the body whose record starts at ma(locat) with the current line.
void zqxagg(std::int32_t locat, WorkTable<std::int32_t> ma, WorkTable<double> fpd);

// Replace the parameters of body ibody; itype is the input body type 1..20
// (ARB SPH RCC REC TRC ELL BOX WED RPP ZCC ZEC XYP XZP YZP PLA XCC XEC YCC
// YEC QUA) and bdyfin its nbdyfi parameters in card order.
void setbdy(int ibody, int itype, const double* bdyfin, int nbdyfi);
void rstbdy(int ibody, int itype, const double* bdyfin, int nbdyfi);

// The same with the internal type code jtype the body must have and the
// parameters in input form (an infinite cylinder as centre, semi-axis A,
// semi-axis B).
void accbdy(int ibody, int jtype, const double* bdyfea, int nbdyfe,
            WorkTable<std::int32_t> ma, WorkTable<double> fpd);
void chabdy(int ibody, int jtype, const double* bdyfea, int nbdyfe,
            WorkTable<std::int32_t> ma, WorkTable<double> fpd);

}  // namespace zqora
