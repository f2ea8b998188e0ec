// GOMLOC: the index of the geometry tables in the work area; COMEPS: the
// geometry tolerances; COMLIO: the unit of the geometry messages.
//
// The combinatorial geometry lives in one contiguous block of BLNKCM, laid
// out once by the geometry reader: the body-parameter table fpd (doubles,
// starting on an odd word), the integer body and zone table ma, the per-zone
// and per-region tables, the region volumes and names and the lattice table.
// GOMLOC holds the first word of every table and the counts.
//
// Body record k (8 words of ma from word 8(k-1)+1):
//   1 input number        2 loop mark of the cached intersection
//   3 internal type code  4, 5 cached entry and exit face
//   6 spare (0)           7 index k of the first cached distance in fpd;
//                           the parameters are fpd(k+2) onwards
//   8 transformation index (0: none)
// The four doubles before a body's parameters: fpd(k-2) its 8-character
// name, fpd(k-1) the cached safety distance, fpd(k) and fpd(k+1) the cached
// entry and exit distances.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/array.h"
#include "records/blnkcm.h"

namespace zqora {

struct Gomloc {
  std::int32_t kma = 0;   // first word of ma
  std::int32_t kfpd = 0;  // first word of fpd (odd)
  std::int32_t klcr = 0;  // first word of locreg
  std::int32_t knbd = 0;  // first word of numbod
  std::int32_t kior = 0;  // first word of iror
  std::int32_t kriz = 0;  // first word of mriz
  std::int32_t krcz = 0;  // first word of mrcz
  std::int32_t kmiz = 0;  // first word of mmiz
  std::int32_t kmcz = 0;  // first word of mmcz
  std::int32_t kkr1 = 0;  // first word of ir1
  std::int32_t kkr2 = 0;  // first word of ir2
  std::int32_t krdn = 0;  // first word of mrdn
  std::int32_t knsr = 0;  // first word of nsor
  std::int32_t kvol = 0;  // first word of vlregs (odd)
  std::int32_t krnm = 0;  // first word of rgnm, followed by ltnm (odd)
  std::int32_t naad = 0;  // start word on entry to the reader; words used by the block on return
  std::int32_t ldata = 0; // first free word of ma (grows as the tracker appends entries)
  std::int32_t ltma = 0;  // total length of ma in words
  std::int32_t lfpd = 0;  // length of fpd in doubles
  std::int32_t numr = 0;  // number of code zones
  std::int32_t irtru = 0; // number of input regions
  std::int32_t numb = 0;  // number of bodies
  std::int32_t nir = 0;   // distinct entries of mriz when the reader ends
  // The names of the input regions as written in a name-based geometry,
  // region r at r-1 (empty for a fixed-format geometry). rgnm holds 8
  // characters of each: a card naming a region by a longer name is checked
  // against these.
  std::vector<std::string> rgnmwr;
  // Look-up of body and region names for large geometries: the 8 bytes of a
  // name to the first body (region) holding it, built by the reader once the
  // names are stored. Each index records the table it was built from (count
  // and first word); one that no longer matches is not used.
  struct NameIndex {
    std::int32_t count = -1;
    std::int32_t first = 0;
    std::unordered_map<std::uint64_t, std::int32_t> number;
  };
  NameIndex bdyidx;
  NameIndex rgnidx;
};
inline Gomloc GOMLOC;

struct Comeps {
  double epscgm = 1e-12;              // relative precision of the geometry
  double epsp1 = 1.000000000001;      // 1 + epscgm
  double epso10 = 1e-13;              // epscgm / 10
  double epsx10 = 1e-11;              // epscgm * 10
  double epsohu = 1e-14;              // epscgm / 100
  double epscg2 = 1e-13;              // tolerance of the ray-body intersections
  double csneps = 5e-16;              // small (cosine) tolerance of the ray-body intersections
  double onepsh = 1.00000000000001;   // 1 + epsohu
  double dsmamx = 0.0;                // accuracy parameter, cm
  double dsmstd = 0.0;                // standard boundary step, cm
  double dxbabs = 0.0;                // absolute size scale, cm
  std::int32_t ipropt = 0;            // zone-optimisation option
  bool lpropt = false;                // bodies of the region being expanded carry different transformations
};
inline Comeps COMEPS;

struct Comlio {
  std::int32_t iout = 11;  // unit of the geometry messages
};
inline Comlio COMLIO;

// A table of the geometry block handed to a routine: element i (from 1) of
// a run of `n` elements in the work area.
template <class T>
struct WorkTable {
  T* p = nullptr;
  std::int64_t n = 0;
  T& operator[](std::int64_t i) const {
    ZQORA_BOUND(i, 1, n);
    return p[i - 1];
  }
};

// ma: the integer body and zone table, ltma words from word kma (empty
// while no geometry has been read).
inline WorkTable<std::int32_t> geometry_ma() {
  if (GOMLOC.kma < 1) return {};
  return {BLNKCM.word_ptr(GOMLOC.kma), GOMLOC.ltma};
}
// fpd: the body-parameter table, lfpd doubles from word kfpd.
inline WorkTable<double> geometry_fpd() {
  if (GOMLOC.kfpd < 1) return {};
  return {BLNKCM.double_ptr((GOMLOC.kfpd + 1) / 2), GOMLOC.lfpd};
}

}  // namespace zqora
