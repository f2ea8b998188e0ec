// Safety-distance mode of every region: 1 when its code zones are proved
// not to overlap (so the distance to the nearest boundary may be taken
// zone by zone), 0 when they may overlap.
#include <algorithm>
#include <cmath>

#include "geometry/geoinput.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

constexpr double kBig = 1e30;
// Excluded boxes kept per zone; build drops further ones, which can only lose a proof of
// disjointness, never produce a false one.
constexpr int kMaxExcl = 5;
constexpr int kMaxBody = 200;

// A zone's extent box, the boxes it is known to lie outside of, its bodies.
struct ZoneSlot {
  double xmin[3], xmax[3];
  double exa[kMaxExcl][3], exb[kMaxExcl][3];
  int nex;
  int mbody[kMaxBody];
  int nbody;
  // The extent starts as all space and is narrowed body by body, while excluded boxes start
  // inverted.
  void reset() {
    for (int a = 0; a < 3; ++a) {
      xmin[a] = -kBig;
      xmax[a] = kBig;
      for (int e = 0; e < kMaxExcl; ++e) {
        exa[e][a] = kBig;
        exb[e][a] = -kBig;
      }
    }
    nex = 0;
    nbody = 0;
  }
};

// Build zone z into the slot; false when a body carries another
// transformation index than the region's first one.
bool build(const RegionTables& t, int z, ZoneSlot& s, bool& seen, int& itrans) {
  s.reset();
  for (int j = 1; j <= t.numbod[z]; ++j) {
    // Each body takes four words in the zone's list; the first is its signed number, the second
    // the address of its data.
    const std::int32_t w = t.locreg[z] + 1 + 4 * (j - 1);
    const int nb = t.ma[w];
    if (nb == 0) continue;
    const std::int32_t l = t.ma[w + 1];
    const int tr = t.ma[l + 7];
    if (!seen) {
      seen = true;
      itrans = tr;
    } else if (tr != itrans) {
      return false;
    }
    if (s.nbody >= kMaxBody) zqabrt("DNRSET", "MORE THAN 200 BODIES IN A ZONE");
    s.mbody[s.nbody++] = nb;
    const int code = t.ma[l + 2];
    const double* P = &t.fpd[t.ma[l + 6] + 1];
    // A positive number means the zone lies inside the body, a negative one outside it.
    const bool pos = nb > 0;
    auto excl = [&](const double* lo, const double* hi, int mask) {
      if (s.nex >= kMaxExcl) return;
      for (int a = 0; a < 3; ++a)
        if (mask & (1 << a)) {
          s.exa[s.nex][a] = lo[a];
          s.exb[s.nex][a] = hi[a];
        }
      ++s.nex;
    };
    switch (code) {
      case 2: {
        double lo[3], hi[3];
        // Inside a sphere the zone fits the circumscribed cube; outside it, the zone surely misses
        // only the inscribed cube. Radius 3 gives half-sides 3 and about 1.73.
        const double r = pos ? P[4] : P[4] / std::sqrt(3.0);
        for (int a = 0; a < 3; ++a) {
          lo[a] = P[1 + a] - r;
          hi[a] = P[1 + a] + r;
        }
        if (pos) {
          for (int a = 0; a < 3; ++a) {
            s.xmin[a] = std::max(s.xmin[a], lo[a]);
            s.xmax[a] = std::min(s.xmax[a], hi[a]);
          }
        } else {
          excl(lo, hi, 7);
        }
        break;
      }
      case 9: {
        const double lo[3] = {P[1], P[3], P[5]}, hi[3] = {P[2], P[4], P[6]};
        if (pos) {
          for (int a = 0; a < 3; ++a) {
            s.xmin[a] = std::max(s.xmin[a], lo[a]);
            s.xmax[a] = std::min(s.xmax[a], hi[a]);
          }
        } else {
          excl(lo, hi, 7);
        }
        break;
      }
      case 10:
      case 13:
      case 14: {
        // The two axes across the cylinder: code 10 gives 0 and 1, code 13 gives 1 and 2, code 14
        // gives 2 and 0.
        const int a1 = code == 10 ? 0 : (code == 13 ? 1 : 2);
        const int a2 = (a1 + 1) % 3;
        double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        // P[3] and P[4] are squared lengths. With 4 and 9, the enclosing half-side is 3 and the
        // inscribed one sqrt(4/2), about 1.41.
        const double r = pos ? std::sqrt(std::max(P[3], P[4])) : std::sqrt(std::min(P[3], P[4]) / 2.0);
        lo[a1] = P[1] - r;
        hi[a1] = P[1] + r;
        lo[a2] = P[2] - r;
        hi[a2] = P[2] + r;
        if (pos) {
          for (int a : {a1, a2}) {
            s.xmin[a] = std::max(s.xmin[a], lo[a]);
            s.xmax[a] = std::min(s.xmax[a], hi[a]);
          }
        } else {
          excl(lo, hi, (1 << a1) | (1 << a2));
        }
        break;
      }
      case 11: {
        // The axis is stored as a real from 1 to 3; any other value leaves the extent unchanged.
        const long a = std::lround(P[2]) - 1;
        if (a < 0 || a > 2) break;
        if (pos) s.xmax[a] = std::min(s.xmax[a], P[1]);
        else s.xmin[a] = std::max(s.xmin[a], P[1]);
        break;
      }
      // Other bodies leave the box too large rather than too small, but still count in the
      // opposite-sign test of disjoint.
      default:
        break;
    }
  }
  return true;
}

// One excluded box must hold the whole extent of the other zone; several covering it jointly are
// not recognised.
bool inside_excluded(const ZoneSlot& ex, const ZoneSlot& in) {
  for (int e = 0; e < ex.nex; ++e) {
    bool all = true;
    for (int a = 0; a < 3 && all; ++a)
      all = ex.exa[e][a] <= in.xmin[a] && in.xmax[a] <= ex.exb[e][a];
    if (all) return true;
  }
  return false;
}

// A true result is a proof, false only means none was found. Touching extents such as [0, 2] and
// [2, 5] count as disjoint, as do zones on opposite sides of one body.
bool disjoint(const ZoneSlot& s1, const ZoneSlot& s2) {
  for (int a = 0; a < 3; ++a)
    if (s1.xmin[a] >= s2.xmax[a] || s2.xmin[a] >= s1.xmax[a]) return true;
  if (inside_excluded(s1, s2) || inside_excluded(s2, s1)) return true;
  for (int i = 0; i < s1.nbody; ++i)
    for (int j = 0; j < s2.nbody; ++j)
      if (s2.mbody[j] == -s1.mbody[i]) return true;
  return false;
}

}  // namespace

void dnrset(const RegionTables& t, int i0) {
  // Both slots are static and overwritten by each build, so calls must not run concurrently.
  static ZoneSlot s1, s2;
  for (int r = 1; r <= GOMLOC.irtru; ++r) {
    if (t.ir1[r] == t.ir2[r]) {
      t.mrdn[r] = 1;
      continue;
    }
    // A mode already set to 1 or more is kept, and such a region gets no report line.
    if (t.mrdn[r] >= 1) continue;
    t.mrdn[r] = 1;
    bool seen = false;
    int itrans = 0;
    // Every pair of zones is tried once; the first unproved pair sets the mode to 0 and ends both
    // loops.
    for (int a = t.ir1[r]; a < t.ir2[r] && t.mrdn[r] == 1; ++a) {
      if (!build(t, a, s1, seen, itrans)) {
        t.mrdn[r] = 0;
        break;
      }
      for (int b = a + 1; b <= t.ir2[r]; ++b) {
        if (!build(t, b, s2, seen, itrans) || !disjoint(s1, s2)) {
          t.mrdn[r] = 0;
          break;
        }
      }
    }
    FString<8> name;
    reg2nm(r, name);
    const char* text = t.mrdn[r] == 1   ? " Dnear according to    no    overlapping ORs ***"
                       : t.mrdn[r] == 0 ? " Dnear according to possible overlapping ORs ***"
                                        : nullptr;
    if (!text) zqstop_error("STOP:DNRSET-UNKNOWN-MRDN");
    write_fmt(i0, "(A,I7,1X,A8,A)", {" *** Region #", r, name.view(), text});
  }
}

}  // namespace zqora
