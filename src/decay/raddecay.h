// Radioactive decay of residual nuclei: the set-up of the decay options at
// START, the cooling-time weights of a daughter, production times inside
// the irradiation profile, the activity evolution of a decay chain over the
// irradiation profile and the cooling times, and the cache of activity
// tables in the blank work area.
#pragma once

#include "records/array.h"
#include "records/rddgtr.h"

namespace zqora {

// The set-up at START, rddcyi, is declared with the other set-up routines
// in run/setup_services.h.

// Radioactive decay of the nucleus (iacurr, izcurr, iscurr) of half-life
// t12cur (s), mass excess exmcur (GeV), table index kindx and weight wee:
// its decay chain drawn at random (analogue mode) or the radiations of every
// member of its chain weighted by their total branchings (activity mode),
// into GENSTK, with the daughters in RDDGTR. ldordy: radiations are
// produced; lstkrs: append to GENSTK and FHEAVY and put the final nucleus
// of an analogue chain on FHEAVY. The time cut-off is tcutof of CMTIME.
void rdcyev(int iacurr, int izcurr, int iscurr, double t12cur, double exmcur, int kindx, double wee, bool ldordy,
            bool lstkrs);

// Loads into werdcy the cooling-time weights of daughter idaugh of the
// tables in RDDGTR (nothing when they are loaded already). iflag has no
// effect.
void stdcyw(int idaugh, int iflag);

// A production time (s from the start of the irradiation) drawn from the
// irradiation profile in proportion to the particles of each interval.
// tdummy has no effect.
double rntirr(double tdummy);

// The activity work array seen as ACTIV(IR, ID, ND), extents (nir, ndt, nda),
// first index fastest.
struct ActivView {
  Array<double, 1, MXACTV>& a;
  int nir, ndt, nda;
  double& operator()(int ir, int id, int nd) const {
    ZQORA_BOUND(ir, 1, nir);
    ZQORA_BOUND(id, 1, ndt);
    ZQORA_BOUND(nd, 1, nda);
    return a[ir + static_cast<long>(nir) * ((id - 1) + static_cast<long>(ndt) * (nd - 1))];
  }
};

// Activity evolution of the chain of (ia, iz, isomer): the daughters, the
// head first (ndaugh 0 for a stable head), their identities (-1, -1, -1 for
// a negligible one), their activities per interval, cooling time and
// daughter for a production of one head nucleus per second during that
// interval alone, and their total branchings. mxidau bounds the daughters.
void zqlact(int ia, int iz, int isomer, int& ndaugh, Array<int, 1, MXRDAU>& iad, Array<int, 1, MXRDAU>& izd,
            Array<int, 1, MXRDAU>& isd, const ActivView& activ, Array<double, 1, MXRDAU>& brctot, int mxidau);

// Adds the decay daughters of tree entry icrsav (nuclide ia, iz, isomer at
// depth idaugh, path branching brdaug) to the chain tree in CMDAUG; entry 0
// (the head) resets the tree first and returns the head's decay constant in
// alidcy. t12cur returns the half-life of the entry's nuclide. izn has no
// effect.
void zqldau(double brdaug, double& t12cur, double& alidcy, int izn, int ia, int iz, int isomer, int icrsav,
            int& ndcsav, int idaugh);

// Decay constant (1/s) of a nuclide of half-life t12 (s): 0 when stable,
// a prompt value differing by Z and A for a half-life of 1e-15 s or less.
double decay_constant(double t12, int iz, int ia);

// The decay-matrix cache: a lookup that loads the tables of the nuclide
// into RDDGTR and answers false on a hit (true on a miss, leaving the
// eviction candidate), and the store of the tables just computed.
bool ldcmtx(int iacurr, int izcurr, int iscurr);
void svdmtx(int iacurr, int izcurr, int iscurr);

}  // namespace zqora
