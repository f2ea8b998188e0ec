// Scoring filters. The membership table is fixed data built once from the
// ranges of member codes of each generalised particle.
#include "scoring/filters.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "records/fheavy.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/trackr.h"

namespace zqora {
namespace {

using Range = std::pair<int, int>;
// Row ij - kLo holds code ij, so -30 is row 0 and 64 is row 94, the last of 95.
constexpr int kLo = -30, kHi = 64, kCodes = kHi - kLo + 1;

// The second index is k itself, 1 to 60, which leaves column 0 unused. A column that no set() call
// fills stays false for every code.
struct Membership {
  std::array<std::array<bool, 61>, kCodes> t{};
  void set(int k, std::initializer_list<Range> ranges) {
    // Both ends of a range count, and nothing checks them: a code outside kLo..kHi would write
    // outside the array.
    for (const Range& r : ranges)
      for (int ij = r.first; ij <= r.second; ++ij) t[ij - kLo][k] = true;
  }
  Membership() {
    set(1, {{-30, 64}});
    set(2, {{-30, -2}, {1, 4}, {10, 11}, {13, 16}, {20, 21}, {30, 31}, {33, 33}, {36, 39}, {41, 42}, {45, 46},
            {49, 52}, {54, 54}, {57, 58}, {60, 60}});
    set(3, {{-1, 0}, {5, 9}, {12, 12}, {17, 19}, {22, 29}, {32, 32}, {34, 35}, {43, 44}, {47, 48}, {53, 53},
            {55, 56}, {59, 59}, {61, 62}});
    set(4, {{2, 3}, {11, 11}, {14, 14}, {16, 16}, {20, 20}, {31, 31}, {36, 36}, {38, 38}, {42, 42}, {46, 46},
            {50, 50}, {57, 58}, {60, 60}});
    set(5, {{-30, -2}, {1, 1}, {4, 4}, {10, 10}, {13, 13}, {15, 15}, {21, 21}, {30, 30}, {33, 33}, {37, 37},
            {39, 39}, {41, 41}, {45, 45}, {49, 49}, {51, 52}, {54, 54}});
    set(6, {{1, 1}, {8, 8}});
    set(7, {{1, 1}, {8, 8}, {13, 14}});
    set(9, {{13, 14}});
    set(12, {{10, 11}});
    set(13, {{3, 4}});
    set(14, {{2, 2}, {9, 9}});
    set(15, {{12, 12}, {15, 16}, {19, 19}, {24, 25}});
    set(16, {{12, 12}, {15, 22}, {24, 25}, {31, 39}});
    set(17, {{15, 16}});
    set(18, {{1, 2}, {13, 16}, {20, 21}, {31, 31}, {33, 39}, {45, 46}, {49, 52}, {54, 54}, {57, 58}, {60, 60}});
    set(22, {{-30, 64}});
    set(23, {{8, 9}, {12, 12}, {17, 19}, {22, 26}, {32, 32}, {34, 35}, {47, 48}, {53, 53}, {55, 56}, {59, 59},
             {61, 62}});
    set(24, {{12, 12}, {19, 19}, {24, 25}});
    set(25, {{45, 50}});
    set(26, {{51, 62}});
    set(27, {{45, 62}});
    set(36, {{-30, 64}});
    set(37, {{-30, -2}, {1, 1}, {8, 8}});
    set(40, {{-30, 64}});
    set(49, {{-30, -2}, {1, 2}, {8, 9}, {12, 26}, {31, 40}, {45, 62}});
    set(50, {{8, 8}});
  }
};

const Membership& membership() {
  // Built on the first call and only read afterwards.
  static const Membership m;
  return m;
}

// The particle that carries a generalised contribution; `none` when the
// step names no carrier.
int carrier(int none) {
  const int jt = TRACKR.jtrack;
  // A jtrack above 64 has no row in the membership table, so j0trck stands in for it; 0 there
  // means no carrier.
  const int c = jt <= 64 ? jt : TRACKR.j0trck;
  if (jt > 64 && c == 0) return none;
  return c;
}

}  // namespace

bool ltrue(int ij, int k) {
  // These bounds protect the unchecked array index below.
  if (ij < kLo || ij > kHi || k < 1 || k > 60) return false;
  return membership().t[ij - kLo][k];
}

bool lemtru(int ij) { return ij == 3 || ij == 4 || ij == 7; }

bool lauxid(int ij, int llo, int jduser) {
  if (jduser == 0) return true;
  // Codes below -6 match here only through -2; a filter equal to such a code, say -8, is not
  // accepted.
  if (ij < -6 ? jduser == -2 : jduser == ij) return true;
  if (jduser > 200) {
    // 210 selects by generation alone, so it must be decided before the particle is looked up.
    if (jduser == 210) return llo == 1;
    int p;
    if (ij <= 64) {
      p = ij < -6 ? -2 : ij;
    } else if (ij <= 200) {
      return false;
    } else {
      p = carrier(0);
      if (p == 0) return false;
      if (p < -6) p = -2;
    }
    return ltrue(p, jduser - 200);
  }
  if (jduser < -99) {
    const long d = -static_cast<long>(jduser);
    // Decimal fields of the filter: -1200600 gives z = 6, a = 12, m = 0. The last two digits are
    // ignored.
    const long z = (d % 100000) / 100, a = (d % 100000000) / 100000, m = d / 100000000;
    // The fallback -1000000 lies outside both code ranges below, so ch, mass and state become
    // -10000 and match no requested value.
    const int p = ij > 200 ? carrier(-1000000) : ij;
    long ch, mass, state;
    if (p >= -6 && p <= 64) {
      ch = PAPROP.ichrge[p];
      mass = PAPROP.ibarch[p];
      state = p == -2 ? (PAPROP.iparid[-2] % 1000000000) / 10000000 : 0;
    } else if (p >= -30 && p <= -7) {
      ch = FHEAVY.icheav[-p];
      mass = FHEAVY.ibheav[-p];
      state = FHEAVY.imheav[-p];
    } else {
      ch = mass = state = -10000;
    }
    // A zero field accepts anything. As m = 0 is thereby taken, m = 9 is what asks for state 0.
    return (z <= 0 || z == ch) && (a <= 0 || a == mass) && (m <= 0 || m == state || (m == 9 && state == 0));
  }
  if (jduser <= 64 && ij > 200) {
    // The fallback 1000000 cannot equal a filter of at most 64.
    const int p = carrier(1000000);
    return p == jduser || (p < -6 && jduser == -2);
  }
  return false;
}

bool ldcyok(int idcy, double& wcontr) {
  if (!RDCYCM.lrddcy) return idcy <= 0;
  if (RDCYCM.lardcy) return idcy < 0;
  if (idcy <= 0) return false;
  // The bound keeps the index inside werdcy; a larger idcy is still accepted, with wcontr
  // unchanged.
  if (idcy <= MXTRDC) wcontr *= RDCYCM.werdcy[idcy];
  return true;
}

}  // namespace zqora
