// Track-segment walkers of the mesh binnings: one straight segment is
// clipped to the mesh and its amount shared among the cells it crosses, in
// proportion to the length inside each cell. The caller prepares the points
// (copy, transformation, axis shift, mirroring) and the amount; the walker
// hands each cell's share to a sink, which checks the element and adds it.
#pragma once

namespace zqora {

// Receives the share of one element (kbusbn + i1 + n1 * (i2 + n2 * i3)).
struct MeshSink {
  virtual void add(long element, double amount) = 0;

 protected:
  ~MeshSink() = default;
};

// The limits of a mesh binning, per axis: x, y, z for a Cartesian mesh;
// radius, azimuth (radians, -pi..pi), z for an R-Phi-Z mesh.
struct MeshAxes {
  double low[3];
  double high[3];
  double width[3];
  int n[3];
  long kbusbn;  // element of cell (0, 0, 0)
};

// Share `amount` (the whole segment's amount; the part inside the mesh
// gets its fraction of it) over the Cartesian cells crossed by p0 -> p1.
// Returns the fraction of the segment inside the mesh (0 when it misses).
double walk_cartesian(const MeshAxes& m, const double p0[3], const double p1[3], double amount, MeshSink& sink);

// The same for an R-Phi-Z mesh whose axis is the z axis; `lphibn` says
// whether the azimuth is binned. Returns the length scored inside the mesh.
double walk_rphiz(const MeshAxes& m, bool lphibn, const double p0[3], const double p1[3], double amount,
                  MeshSink& sink);

}  // namespace zqora
