// Steps shared by the mesh scoring of track lengths (usrstb.cpp) and of
// energy, momentum, activity and charge deposits (usrsco.cpp): the factors
// deferred until the contribution lies in the mesh, the storage of a
// share, and the cell searches of region and user-defined meshes.
#pragma once

#include "scoring/deq99c.h"
#include "scoring/trkwalk.h"

namespace zqora {

// Response values of one scoring call, shared by all its binnings.
struct MeshCaches {
  DoseCache dose;          // fluence-to-dose coefficient (DOSE-EQ)
  double doseql = -1e30;   // LET quality factor (DOSEQLET); below -5e-16 not yet computed
};

// One binning's contribution as the selection leaves it.
struct MeshItem {
  int nb = 0;             // binning
  int ij = 0, mreg = 0, icall = 0, llo = 0;
  double xa = 0.0, ya = 0.0, za = 0.0;  // the point, in the binning's frame once transformed
  double rull = 0.0;      // the amount of the call
  double econtr = 0.0;    // energy of the contribution (kinetic energy of a track, else the deposit)
  double rulll = 0.0;     // the weighted amount
  bool track = false;     // a track-length call
  bool lbirks = false;    // quench the deposit
  bool ldlyuw = false;    // delayed user weight still to apply
  bool ldequw = false;    // dose-equivalent factor still to apply
  bool lqltuw = false;    // LET quality factor still to apply
};

// The deferred factors of the item (delayed user weight, dose-equivalent
// coefficient, LET quality factor), each applied once: their product goes
// to `factor`; false when one of them drops the contribution.
bool deferred_factors(MeshItem& it, MeshCaches& caches, double& factor);

// Adds amount to element `element` of binning nb in its storage (reduced
// memory, single or double precision).
void add_to_binning(int nb, long element, double amount);

// Adds each share of a binning to its storage after checking the element. The first share triggers
// the deferred factors, which then multiply every share, or drop them all.
struct BinSink final : MeshSink {
  BinSink(MeshItem& it, MeshCaches& caches) : it_(it), caches_(caches) {}
  void add(long element, double amount) override;

 private:
  MeshItem& it_;
  MeshCaches& caches_;
  bool pending_ = true;
  bool dropped_ = false;
  double factor_ = 1.0;
};

long nearest(double v);

// The cell of region mreg in the three region ranges of binning nb, or -1.
long region_cell(int nb, int mreg);

// Birks factor of a point-form deposit (the deposit of the call over the
// step's length, or the energy of a particle stopping on the spot).
double point_quench(const MeshItem& it);

// A region mesh (kinds 2, 12): the whole contribution into the cell of
// the item's region.
void score_region_mesh(MeshItem& it, MeshCaches& caches);

// A user-defined mesh (kinds 8, 18): region, lattice-cell and user-variable
// axes from the user hooks. A step whose list of lattice cells holds more
// than one entry is shared among them by the length in each; without that
// list a step seen in two lattice cells gives half to each. A point of its
// own (a star: along_step false) lies in the cell of the step's start.
void score_user_mesh(MeshItem& it, MeshCaches& caches, bool along_step = true);

// The track forms of Cartesian and R-Phi-Z meshes (kinds 10, 11, 13 to 17):
// the step of TRACKR shared over the cells it crosses, by length (ldadj) or
// by each segment's own deposit (idmom 1..3: the momentum component's).
void score_along_track(MeshItem& it, MeshCaches& caches, bool ldadj, int idmom);

}  // namespace zqora
