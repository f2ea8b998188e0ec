// Run-time loading of a voxel geometry: each voxel region owns two box
// bodies, and its region is the cage inside one box or the other. For a
// point and a direction the boxes are moved onto the voxel holding the point
// and onto the neighbour across the nearest face when the point lies within
// a small tolerance of it, and the region and zone the caller should take
// are returned: constant time, whatever the number of voxels.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/bodies.h"
#include "geometry/geoinput.h"
#include "geometry/transform.h"
#include "geometry/voxels.h"
#include "records/geowrk.h"

namespace zqora {

void voxel_box(int ix, int iy, int iz, double* rpp) {
  const Vxlgcm& v = VXLGCM;
  const double x0[3] = {v.x0vxlg, v.y0vxlg, v.z0vxlg}, d[3] = {v.dxvxlg, v.dyvxlg, v.dzvxlg};
  const int i[3] = {ix, iy, iz};
  for (int a = 0; a < 3; ++a) {
    const double lo = x0[a] + (i[a] - 1) * d[a], hi = x0[a] + i[a] * d[a];
    rpp[2 * a] = d[a] > 0.0 ? lo : hi;
    rpp[2 * a + 1] = d[a] > 0.0 ? hi : lo;
  }
}

namespace {

// A voxel of the look-up: its indices, position and voxel region (-1 for a
// voxel outside the grid).
struct Voxel {
  int i[3] = {0, 0, 0};
  std::int64_t m = 0;
  int r = -1;
};

bool in_grid(const Voxel& c) {
  const Vxlgcm& v = VXLGCM;
  return c.i[0] >= 1 && c.i[0] <= v.nxvxlg && c.i[1] >= 1 && c.i[1] <= v.nyvxlg && c.i[2] >= 1 &&
         c.i[2] <= v.nzvxlg;
}

void locate(Voxel& c) {
  const Vxlgcm& v = VXLGCM;
  c.m = (static_cast<std::int64_t>(c.i[2] - 1) * v.nyvxlg + c.i[1] - 1) * v.nxvxlg + c.i[0];
  c.r = in_grid(c) ? organ_region(voxel_organ(c.m)) : -1;
}

// Box `box` of voxel region r (1 or 2) moved onto voxel c.
void load(int r, int box, const Voxel& c) {
  double rpp[6];
  voxel_box(c.i[0], c.i[1], c.i[2], rpp);
  rstbdy(box == 1 ? first_box_body(r) : second_box_body(r), 9, rpp, 6);
  (box == 1 ? first_box_voxel(r) : second_box_voxel(r)) = static_cast<std::int32_t>(c.m);
}

// The box of region r already holding voxel m (1 or 2), or 0.
int holder(int r, std::int64_t m) {
  if (first_box_voxel(r) == m) return 1;
  if (second_box_voxel(r) == m) return 2;
  return 0;
}

// The face of the current voxel nearest to p along the axes (scaled by the
// direction cosines) within the tolerance: the neighbour across it and
// whether the direction crosses it. No face: the neighbour is the voxel
// itself and nothing is crossed.
struct Face {
  Voxel next;
  bool found = false, crosses = false;
};
Face nearest_face(const Voxel& cur, const double* p, const double* u) {
  const Vxlgcm& v = VXLGCM;
  const double x0[3] = {v.x0vxlg, v.y0vxlg, v.z0vxlg}, d[3] = {v.dxvxlg, v.dyvxlg, v.dzvxlg};
  double best = (std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2])) / 300.0;
  Face f;
  f.next = cur;
  int axis = -1, step = 0;
  for (int a = 0; a < 3; ++a) {
    const double s = 1.0 / std::max(std::fabs(u[a]), 1e-10);
    const double up = x0[a] + cur.i[a] * d[a], down = x0[a] + (cur.i[a] - 1) * d[a];
    const double dplus = (d[a] > 0.0 ? up - p[a] : p[a] - up) * s;
    const double dminus = (d[a] > 0.0 ? p[a] - down : down - p[a]) * s;
    // The face toward index + 1 lies at the larger coordinate when the
    // size is positive.
    if (dplus < best) {
      best = dplus;
      axis = a;
      step = 1;
      f.crosses = (d[a] > 0.0) == (u[a] > 0.0);
    }
    if (dminus < best) {
      best = dminus;
      axis = a;
      step = -1;
      f.crosses = (d[a] > 0.0) != (u[a] > 0.0);
    }
  }
  if (axis < 0) {
    f.crosses = false;
    return f;
  }
  f.found = true;
  f.next.i[axis] += step;
  locate(f.next);
  return f;
}

}  // namespace

void setvxl(const double* xstr, const double* ddir, int /*nreg*/, int nbody, int& nrnw, int& nbdnw) {
  const Vxlgcm& v = VXLGCM;
  // The point and direction in the frame of the voxel geometry.
  double p[3], u[3];
  for (int a = 0; a < 3; ++a) {
    p[a] = xstr[a] + v.dstvxl * ddir[a];
    u[a] = ddir[a];
  }
  if (v.irtvxl > 0) {
    undotr(1, &p[0], &p[1], &p[2], v.irtvxl);
    undrto(1, &u[0], &u[1], &u[2], v.irtvxl);
  } else if (v.irtvxl < 0) {
    dotrsf(1, &p[0], &p[1], &p[2], -v.irtvxl);
    dortno(1, &u[0], &u[1], &u[2], -v.irtvxl);
  }
  // The voxel holding the point; more than one layer outside the grid (or
  // a point that is no number) there is nothing to load.
  const double x0[3] = {v.x0vxlg, v.y0vxlg, v.z0vxlg}, d[3] = {v.dxvxlg, v.dyvxlg, v.dzvxlg};
  const int n[3] = {v.nxvxlg, v.nyvxlg, v.nzvxlg};
  Voxel cur;
  for (int a = 0; a < 3; ++a) {
    const double q = (p[a] - x0[a]) / d[a];
    if (!(q > -1.0 && q < n[a] + 1.0)) {
      nrnw = nbdnw = -1000;
      return;
    }
    cur.i[a] = q >= 0.0 ? static_cast<int>(q) + 1 : 0;
    // A point exactly on a face between two layers belongs to the layer the
    // direction enters: truncation gives the layer of higher index, which a
    // line running toward lower indices leaves at once. On an edge the one
    // neighbour across the nearest face cannot hold such a line, and it
    // would run on in the cage. A line along the grid's outer face at the
    // end of an axis lies on its last layer: on an outer edge the one
    // neighbour across the nearest face would lie outside the grid too, and
    // the line would run on in the cage.
    if (q == std::floor(q) && (u[a] * d[a] < 0.0 || (u[a] == 0.0 && cur.i[a] == n[a] + 1))) --cur.i[a];
  }
  locate(cur);
  const Face f = nearest_face(cur, p, u);
  const Voxel& nb = f.next;
  if (!f.found) nrnw = nbdnw = -1;
  else nrnw = nb.r >= 1 ? nb.r : -1;

  // The current voxel into a box of its region; the box being crossed
  // stays where it is.
  int sel = -1;
  bool first_in_use = false;
  if (cur.r >= 1) {
    sel = holder(cur.r, cur.m);
    if (sel == 0) {
      const bool second = (nb.r == cur.r && first_box_voxel(cur.r) == nb.m) || first_box_body(cur.r) == nbody;
      sel = second ? 2 : 1;
      load(cur.r, sel, cur);
    }
    first_in_use = sel == 1;
  }
  // The neighbour into a box of its region: of the same region, the other
  // box than the current voxel's.
  if (f.found && nb.r >= 1) {
    int nsel = holder(nb.r, nb.m);
    if (nsel == 0) {
      if (nb.r == cur.r) nsel = first_in_use ? 2 : 1;
      else nsel = first_box_body(nb.r) == nbody ? 2 : 1;
      load(nb.r, nsel, nb);
    }
    nbdnw = nsel;
  }
  const bool nb_ok = f.found && nb.r >= 1;
  if (f.crosses && nb_ok) {
    nrnw = v.nr0vxl + nb.r;
  } else if (cur.r >= 1) {
    nrnw = v.nr0vxl + cur.r;
    nbdnw = sel;
  } else if (nb_ok) {
    nrnw = v.nr0vxl + nb.r;
  }
}

}  // namespace zqora
