// The geometry section of the input before the geometry reader exists:
// voxel-file cards, the skipping and the reading of the section.
#pragma once

#include <string>
#include <string_view>

#include "records/array.h"

namespace zqora {

// Next stored voxel-file card; the counter becomes -1 when there is none
// (no voxel geometry is defined yet).
void vxlcrr(std::string& card, int& nvxlcr);
// Read and drop the lines of the geometry section up to and including GEOEND.
void geoskp(const Array<double, 1, 6>& what, std::string_view sdum, int& luinpt);
// Read the geometry section; the region counts are set.
void geoinp(const Array<double, 1, 6>& what, std::string_view sdum, int& luinpt, int& nregs, int& nregcg);

}  // namespace zqora
