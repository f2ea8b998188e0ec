// The voxel tables of the work area, as VXLGCM places them: the organ of
// every voxel and the voxel region of every organ (2-byte integers), and
// the voxel each box of a voxel region holds. Voxel (ix, iy, iz) has the
// position m = ((iz - 1) NY + iy - 1) NX + ix, x fastest.
#pragma once

#include <cstdint>

#include "records/blnkcm.h"
#include "records/geowrk.h"

namespace zqora {

inline int voxel_organ(std::int64_t m) { return BLNKCM.jvstor(VXLGCM.jvobgn + m); }
inline int organ_region(int organ) { return BLNKCM.jvstor(VXLGCM.jvrbgn + organ); }
// The voxel held by the first and by the second box of voxel region r.
inline std::int32_t& first_box_voxel(int r) { return BLNKCM.nstor(VXLGCM.kvrbgn + r); }
inline std::int32_t& second_box_voxel(int r) { return BLNKCM.nstor(VXLGCM.kvrbgn + VXLGCM.nrvxlg + r); }
// Body numbers of the two boxes of voxel region r.
inline int first_box_body(int r) { return VXLGCM.nb0vxl + r; }
inline int second_box_body(int r) { return VXLGCM.nb0vxl + VXLGCM.nrvxlg + r; }

inline std::int64_t voxel_count() {
  return static_cast<std::int64_t>(VXLGCM.nxvxlg) * VXLGCM.nyvxlg * VXLGCM.nzvxlg;
}

// The extent of voxel (ix, iy, iz) as the parameters of an RPP: xmin, xmax,
// ymin, ymax, zmin, zmax (bounds swapped where a voxel size is negative).
void voxel_box(int ix, int iy, int iz, double* rpp);

// The two range checks of the voxel data: every voxel's organ in 0..MO,
// every organ's voxel region in 1..NRVXLG; a value out of range is reported
// on the scratch unit and the main output and aborts through `routine`.
void voxel_range_checks(const char* routine);

}  // namespace zqora
