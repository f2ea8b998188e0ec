// The small combinatorial geometry a voxel geometry becomes: the cage body
// around the whole grid and two boxes per voxel region (placed on the
// first two voxels of the region met in the scan), the cage region (the
// cage outside every box) and one region per voxel region (the cage inside
// its first box, or inside its second box), written to the reader's scratch
// unit as the user's bodies and regions are; and the optional check of the
// voxel tables.
#include <algorithm>
#include <string>
#include <vector>

#include "geometry/geoinput.h"
#include "geometry/voxels.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/units.h"

namespace zqora {
namespace {

constexpr std::int32_t kUnset = -1000000;
const char* const kCage = "VOXEL   ";  // name of the cage body and region, as an 8-character text

// A generated name: the prefix for the number of digits of k, then k.
std::string numbered_name(const char* const (&prefix)[5], int k) {
  int digits = 1;
  for (int p = 10; digits < 5 && k >= p; p *= 10) ++digits;
  return std::string(prefix[digits - 1]) + std::to_string(k);
}

// Names of the boxes of voxel region k (at most five digits) and of the
// region itself (at most four).
constexpr const char* kFirstBox[5] = {"VOXEL00", "VOXEL0", "VOXEL", "VOXE", "VOX"};
constexpr const char* kSecondBox[5] = {"VOXELB0", "VOXELB", "VOXEB", "VOXB", "VOB"};
std::string first_box_name(int k) { return numbered_name(kFirstBox, k); }
std::string second_box_name(int k) { return numbered_name(kSecondBox, k); }
std::string region_name(int k) { return numbered_name(kFirstBox, k); }

// One generated RPP body in the scratch layout of the geometry's format.
void write_box(int iout, int number, const std::string& name, const double* rpp) {
  if (GLOBAL.lnmgeo) {
    write_fmt(iout, "(2X,A3,1X,A8,1X,I9)", {"RPP", name, number});
    unit_write(iout, ftext_trim(body_parameter_line(rpp, 6, true, "")));
    return;
  }
  // Fixed-format body lines hold the number in four digits.
  if (number > 9999) zqabrt("VXLBDY", "BODY NUMBER ABOVE 9999");
  unit_write(iout, ftext_trim(body_parameter_line(rpp, 6, false, format_fmt("(2X,A3,1X,I4)", {"RPP", number})[0])));
}

void cage_extent(double* rpp) {
  const Vxlgcm& v = VXLGCM;
  const double x0[3] = {v.x0vxlg, v.y0vxlg, v.z0vxlg}, d[3] = {v.dxvxlg, v.dyvxlg, v.dzvxlg};
  const int n[3] = {v.nxvxlg, v.nyvxlg, v.nzvxlg};
  for (int a = 0; a < 3; ++a) {
    const double far = x0[a] + n[a] * d[a];
    rpp[2 * a] = d[a] > 0.0 ? x0[a] : far;
    rpp[2 * a + 1] = d[a] > 0.0 ? far : x0[a];
  }
}

// The first and second voxel of every voxel region in the scan order (z
// outermost, x fastest), into the two box tables.
void place_boxes() {
  const Vxlgcm& v = VXLGCM;
  for (int r = 1; r <= v.nrvxlg; ++r) first_box_voxel(r) = second_box_voxel(r) = kUnset;
  const std::int64_t nvox = voxel_count(), wanted = 2LL * v.nrvxlg;
  std::int64_t stored = 0;
  for (std::int64_t m = 1; m <= nvox && stored < wanted; ++m) {
    const int organ = voxel_organ(m);
    if (organ < 0) continue;
    const int r = organ_region(organ);
    if (first_box_voxel(r) == kUnset) {
      first_box_voxel(r) = static_cast<std::int32_t>(m);
      ++stored;
    } else if (second_box_voxel(r) == kUnset) {
      second_box_voxel(r) = static_cast<std::int32_t>(m);
      ++stored;
    }
  }
}

struct Indices {
  int i[3] = {0, 0, 0};
};
Indices indices_of(std::int32_t m) {
  const int dims[3] = {VXLGCM.nxvxlg, VXLGCM.nyvxlg, VXLGCM.nzvxlg};
  Indices x;
  arrndx(m, 3, dims, x.i);
  return x;
}

void write_voxel_box(int iout, int number, const std::string& name, std::int32_t m) {
  const Indices x = indices_of(m);
  double rpp[6];
  voxel_box(x.i[0], x.i[1], x.i[2], rpp);
  write_box(iout, number, name, rpp);
}

// The message of a voxel table check: the items on units 16 and 11, then
// the abort.
[[noreturn]] void table_error(const char* fmt, std::initializer_list<FItem> items, const char* routine,
                              const char* reason) {
  for (int u : {16, 11}) write_fmt(u, fmt, items);
  zqabrt(routine, reason);
}

// One line of the cage region: the two boxes of voxel regions k0 to k1
// excluded.
void write_cage_exclusions(int iout, int k0, int k1, bool named, bool wide) {
  if (!named) {
    FItems items;
    for (int k = k0; k <= k1; ++k)
      for (int b : {first_box_body(k), second_box_body(k)}) {
        items.emplace_back("  ");
        items.emplace_back(-b);
      }
    write_fmt(iout, wide ? "(10X,6(A2,I7))" : "(10X,6(A2,I5))", items);
    return;
  }
  std::vector<std::string> names;
  for (int k = k0; k <= k1; ++k) {
    names.push_back(first_box_name(k));
    names.push_back(second_box_name(k));
  }
  FItems items;
  for (const std::string& b : names) {
    items.emplace_back(" ");
    items.emplace_back("-");
    items.emplace_back(b);
  }
  write_fmt(iout, "(14X,8(1X,A1,1X,A1,A8))", items);
}

}  // namespace

void vxlbdy(std::int64_t& n, int& ll3, std::int64_t& l2, int iout) {
  Vxlgcm& v = VXLGCM;
  if (v.irtvxl != 0) unit_write(iout, format_fmt("('$Start_Transform',I7)", {v.irtvxl})[0]);
  double rpp[6];
  cage_extent(rpp);
  v.nb0vxl = ll3;
  write_box(iout, ll3, kCage, rpp);
  n += 8;
  place_boxes();
  auto open_body = [&]() {
    ++ll3;
    l2 += 10;
  };
  for (int k = 1; k <= v.nrvxlg; ++k) {
    open_body();
    if (first_box_voxel(k) == kUnset) {
      write_fmt(11,
                "(/,'          !!!!!!!!!!!!! WARNING !!!!!!!!!!!!!!!',/,/,'   Region # ',I7,' in the voxel geometry "
                "has no',/,'   corresponding voxel/organ, no way to continue',/)",
                {k});
      zqabrt("VXLBDY", "NO NR_TH VOXEL FOUND");
    }
    if (k > 99999) zqabrt("VXLBDY", "IB >= 100000");
    write_voxel_box(iout, ll3, first_box_name(k), first_box_voxel(k));
    n += 8;
    if (k == 1) v.nbvxlg = ll3;
  }
  for (int k = 1; k <= v.nrvxlg; ++k) {
    open_body();
    if (second_box_voxel(k) == kUnset) {
      const std::int32_t m = second_box_voxel(k) = first_box_voxel(k);
      const Indices x = indices_of(m);
      write_fmt(11,
                "(/,'          !!!!!!!!!!!!! WARNING !!!!!!!!!!!!!!!',/,/,'   Organ # ',I7,' (voxel region #',I7,') "
                "in the voxel geometry has only one',/,'   corresponding voxel ',3I7,' are you sure ??"
                "?',/)",
                {voxel_organ(m), k, x.i[0], x.i[1], x.i[2]});
    }
    write_voxel_box(iout, ll3, second_box_name(k), second_box_voxel(k));
    n += 8;
  }
  open_body();
  if (v.irtvxl != 0) unit_write(iout, "$End_Transform");
}

void vxlrgn(int& numr, std::int64_t& nazt, std::int64_t& n, int& irtru, int iout) {
  Vxlgcm& v = VXLGCM;
  const int nrv = v.nrvxlg;
  const bool named = GLOBAL.lnmgeo, wide = CI7FRM.li7frm;
  // The cage region: the cage outside both boxes of every voxel region.
  const int naz0 = std::min(nrv, 299);
  ++numr;
  ++irtru;
  n += 5;
  nazt += naz0;
  if (named) write_fmt(iout, "(A8,1X,I5,1X,A8)", {kCage, naz0, kCage});
  else write_fmt(iout, wide ? "(2X,A3,I5,2(A2,I7))" : "(2X,A3,I5,2(A2,I5))", {"VXL", naz0, "  ", v.nb0vxl});
  const int per_line = named ? 4 : 3;
  for (int k0 = 1; k0 <= nrv; k0 += per_line) {
    const int k1 = std::min(nrv, k0 + per_line - 1);
    if (k1 > 99999) zqabrt("VXLRGN", "LR >= 100000");
    n += 8LL * (k1 - k0 + 1);
    write_cage_exclusions(iout, k0, k1, named, wide);
  }
  v.nr0vxl = irtru;
  // Voxel region k: the cage inside its first box, or inside its second.
  const int naz = std::min(nrv / 3 + 1, 99);
  for (int k = 1; k <= nrv; ++k) {
    if (k > 99999) zqabrt("VXLRGN", "NR >= 100000");
    if (named && k > 9999) zqabrt("VXLRGN", "IR >= 10000");
    nazt += naz;
    ++irtru;
    numr += 2;
    n += 18;
    if (named) {
      write_fmt(iout, "(A8,1X,I5,2(1X,A1,1X,A1,A8,1X,A1,A8))",
                {region_name(k), naz, "|", "+", kCage, "+", first_box_name(k), "|", "+", kCage, "+",
                 second_box_name(k)});
    } else {
      write_fmt(iout, wide ? "(2X,A3,I5,2(A2,I7,I9))" : "(2X,A3,I5,2(A2,I5,I7))",
                {"VXL", naz, "OR", v.nb0vxl, first_box_body(k), "OR", v.nb0vxl, second_box_body(k)});
    }
  }
}

void vxlchk() {
  const Vxlgcm& v = VXLGCM;
  if (!v.lvxlgm || !v.lvxchk) return;
  for (int u : {16, 11}) {
    write_free(u);
    write_free(u, {" *** Voxel geometry check requested ***"});
    write_free(u);
  }
  voxel_range_checks("VXLCHK");
  const std::int64_t nvox = voxel_count();
  for (int k = 1; k <= v.nrvxlg; ++k) {
    const std::int32_t m1 = first_box_voxel(k), m2 = second_box_voxel(k);
    if (m1 < 1 || m1 > nvox)
      table_error("(A,I7,A,I7)", {" !!!! 1st voxel address ", m1, " corresponding to region ", k, " out of range !!!!"},
                  "VXLCHK", "IMEM OUT OF RANGE");
    if (m2 < 1 || m2 > nvox)
      table_error("(A,I7,A,I7)", {" !!!! 2nd voxel address ", m2, " corresponding to region ", k, " out of range !!!!"},
                  "VXLCHK", "IMEMM OUT OF RANGE");
    const int r1 = organ_region(voxel_organ(m1));
    if (r1 != k)
      table_error("(A,I7,A,I7)",
                  {" !!!! Region ", r1, " corresponding to 1st voxel address of region ", k, " wrong !!!!"}, "VXLCHK",
                  " NR1ST");
    const int r2 = organ_region(voxel_organ(m2));
    if (r2 != k)
      table_error("(A,I7,A,I7)",
                  {" !!!! Region ", r2, " corresponding to 2nd voxel address of region ", k, " wrong !!!!"}, "VXLCHK",
                  " NR2ND");
  }
}

}  // namespace zqora
