// Lowest excited levels and pairing gaps: the first and second excited
// level and the continuum onset (pairing shift of the level density) of any
// nucleus, in GeV, from closed forms for A = 2..4, the built-in table of
// nuclides (with its single-hole variants) and, elsewhere, the pairing
// energy of the selected option and the nucleus's own levels.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "nuclear/eexlvl_table.h"
#include "nuclear/structure.h"
#include "records/cmshpr.h"
#include "records/evaflg.h"
#include "records/evapix.h"
#include "records/fheavy.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

using eexlvl_table::kRows;

// Direct look-up of the table by A, then Z: the row of (A, Z) or -1.
class TableIndex {
 public:
  TableIndex() {
    zlo_.fill(0);
    zhi_.fill(-1);
    for (int r = 0; r < static_cast<int>(std::size(kRows)); ++r) {
      const int a = kRows[r].a;
      if (zhi_[a] < zlo_[a]) {
        zlo_[a] = kRows[r].z;
        first_[a] = static_cast<int>(slots_.size());
      }
      while (zlo_[a] + (static_cast<int>(slots_.size()) - first_[a]) < kRows[r].z) slots_.push_back(-1);
      slots_.push_back(r);
      zhi_[a] = kRows[r].z;
    }
  }
  int row(int a, int z) const {
    if (a < 1 || a > kMaxA || z < zlo_[a] || z > zhi_[a]) return -1;
    return slots_[static_cast<std::size_t>(first_[a] + z - zlo_[a])];
  }

 private:
  static constexpr int kMaxA = 330;
  std::array<int, kMaxA + 1> zlo_{}, zhi_{}, first_{};
  std::vector<int> slots_;
};

const TableIndex& table_index() {
  static const TableIndex index;
  return index;
}

// Single-hole variants: iphol 0 for either kind of hole.
struct HoleRow {
  int a, z, iphol;
  double e1, e2, con, efor, wgsvs1;  // MeV
};
constexpr HoleRow kHoleRows[] = {
    {7, 3, 2, 4.63, 4.63, 4.63, 0.0, 0.9},           {7, 4, 1, 4.57, 4.57, 4.57, 0.0, 0.9},
    {12, 6, 0, 4.4391, 12.71, 10.0, 7.654, 0.5},     {16, 8, 0, 6.1304, 7.117, 6.1304, 6.049, 0.5},
    {28, 14, 0, 1.7789, 6.2765, 6.2765, 4.6178, 0.5}, {71, 31, 2, 1.49367, 1.49367, 1.49367, 1.47592, 0.5},
    {71, 32, 1, 1.3488, 1.3488, 1.3488, 1.29874, 0.5}, {90, 40, 0, 2.1863, 2.1863, 2.1863, 1.7607, 0.5},
    {207, 81, 2, 2.7091, 2.7091, 2.7091, 1.3481, 0.5}, {207, 82, 1, 2.339948, 2.339948, 2.339948, 0.8978, 0.5},
    {208, 82, 0, 3.1977, 3.475, 3.475, 2.6146, 0.5},
};

// The outputs of one call.
struct Levels {
  double e1 = 0, e2 = 0, con = 0, efor = 0, wgsvs1 = 0.5;
};

struct Call {
  int ja, jz, jn;
  bool lhole;
  int iphol;
};

// The square root of the last mass number asked for.
int jaold = -1;
double sqatar = 0.0;

double sqrt_a(int ja) {
  if (ja != jaold) {
    jaold = ja;
    sqatar = std::sqrt(static_cast<double>(ja));
  }
  return sqatar;
}

[[noreturn]] void unknown_option(Levels& l) {
  l.con = 0.0;
  zqabrt("EEXLVL", "UNKNOWN MASS FORMULA OPTION");
}

void check_tables(int jz, int jn) {
  if (jz <= 130 && jn <= 200) return;
  zqabrt("EEXLVL", "Z=" + std::to_string(jz) + " N=" + std::to_string(jn) + " OUTSIDE THE PAIRING TABLES");
}

// Pairing energy (GeV) of (A, Z) by option kmssfr.
double pairing(const Call& c, int kmssfr, Levels& l) {
  const Cmshpr& t = CMSHPR;
  const int z = c.jz, n = c.jn, a = c.ja;
  int k = kmssfr;
  if (k <= 5 && (z > 98 || n > 150)) k = 1;
  const bool zodd = z % 2 != 0, nodd = n % 2 != 0;
  switch (k) {
    case 1: check_tables(z, n); return (t.cmppae[z] + t.cmnpae[n]) * 0.001;
    case 2: return (t.pzgica[z] + t.pngica[n]) * 0.001;
    case 3: return (t.pzcook[z] + t.pncook[n]) * 0.001;
    case 4: return (t.pzginw[z] + t.pnginw[n]) * 0.001;
    case 5: return (t.pzgiex[z] + t.pngiex[n]) * 0.001;
    case 6: {
      if (a > 400) zqabrt("EEXLVL", "A=" + std::to_string(a) + " OUTSIDE THE CUBE-ROOT TABLE");
      const Evapix& e = EVAPIX;
      if (!zodd && !nodd) return 0.0048 / e.a21o3[n] + 0.0048 / e.a21o3[z];
      if (!zodd) return 0.0048 / e.a21o3[n];
      if (!nodd) return 0.0048 / e.a21o3[z];
      double p = 0.0066 / (e.a21o3[a] * e.a21o3[a]);
      if (n == z) p -= 0.03 / a;
      return std::max(p, 0.0);
    }
    case 7: {
      if (!zodd && !nodd) return 0.024 / sqrt_a(a);
      if (zodd != nodd) return 0.012 / sqrt_a(a);
      return 0.0;
    }
    default: unknown_option(l);
  }
}

// The larger of the two separation energies (from atomic and nuclear
// masses) of the lightest nuclei, plus one keV; 0 for A = 4 other than 4He.
double lightest(const Call& c) {
  auto sep = [&](const Array<double, 1, 30>& m) {
    if (c.ja == 2) return m[2] + m[1] - m[3];
    if (c.ja == 3) return c.jz == 1 ? m[3] + m[1] - m[4] : m[3] + m[2] - m[5];
    return m[4] + m[2] - m[6];
  };
  if (c.ja == 4 && c.jz != 2) return 0.0;
  return std::max(sep(FHEAVY.amheav), sep(FHEAVY.amnhea)) + 1e-6;
}

// The tabulated row or its single-hole variant; false for an untabulated
// nucleus.
bool tabulated(const Call& c, Levels& l) {
  const int r = table_index().row(c.ja, c.jz);
  if (r < 0) return false;
  l.e1 = kRows[r].e1 * 0.001;
  l.e2 = kRows[r].e2 * 0.001;
  l.con = kRows[r].con * 0.001;
  if (!c.lhole) return true;
  for (const HoleRow& h : kHoleRows) {
    if (h.a != c.ja || h.z != c.jz || (h.iphol != 0 && h.iphol != c.iphol)) continue;
    l.e1 = h.e1 * 0.001;
    l.e2 = h.e2 * 0.001;
    l.con = h.con * 0.001;
    l.efor = h.efor * 0.001;
    l.wgsvs1 = h.wgsvs1;
    return true;
  }
  const bool hole_rule = c.ja == 209 && ((c.jz == 82 || c.jz == 84) ? c.iphol == 1 : c.jz == 83 && c.iphol == 2);
  if (hole_rule && ((c.jz % 2 == 0 && c.iphol == 1) || (c.jn % 2 == 0 && c.iphol == 2))) {
    const double sa = sqrt_a(c.ja);
    l.efor = std::max(l.e1, 0.006 / sa);
    l.e1 = l.e2 = l.con = 0.012 / sa;
  }
  return true;
}

// Blending of a tabulated continuum onset with the option's pairing energy.
void blend(const Call& c, Levels& l) {
  const int jm = EVAFLG.jmssfr;
  if (jm <= 99) return;
  if (c.lhole && l.efor > 1e-30) return;
  const double eexsav = l.con;
  if (c.ja <= 16) return;
  const double f = pairing(c, jm % 100, l);
  l.con = f;
  if (f + eexsav < 1e-30) return;
  const int a = c.ja;
  double w = 0.0;
  switch (jm / 100) {
    case 1: {
      const double x = std::max(0, 220 - a) / 60.0;
      w = std::exp(-0.5 * x * x) * std::fabs(f - eexsav) / std::max(f, eexsav);
      break;
    }
    case 2: w = 1.0; break;
    default:
      w = (a >= 76 && a <= 97) || (a >= 101 && a <= 109) || (a >= 189 && a <= 193) || a >= 210 ? 1.0 : 0.0;
  }
  l.con = eexsav + w * (f - eexsav);
}

// The first level above the ground state of an odd nucleus, or 0.
double first_level(const Call& c) {
  std::array<double, 3> e{};
  std::array<int, 6> jsp{};
  std::array<int, 3> ipr{};
  int nlevel = 0, nlevcm = 0;
  gtexlv(c.ja, c.jz, nlevel, e, jsp, ipr, 3, nlevcm, 2);
  return nlevel >= 2 ? e[1] : 0.0;
}

void formula(const Call& c, Levels& l) {
  l.con = pairing(c, EVAFLG.jmssfr % 100, l);
  const double sa = sqrt_a(c.ja);
  const bool zeven = c.jz % 2 == 0, neven = c.jn % 2 == 0;
  if (zeven && neven) {
    l.e1 = 0.012 / sa;
    l.e2 = std::max(0.024 / sa, l.con);
    return;
  }
  if (zeven != neven) {
    l.e1 = first_level(c);
    const double cmin = std::max(0.012 / sa, l.e1);
    if (!c.lhole) {
      l.e2 = std::max(cmin, l.con);
      return;
    }
    l.e2 = cmin;
    if ((zeven && c.iphol == 1) || (neven && c.iphol == 2)) {
      l.e1 = l.con = cmin;
      l.efor = cmin / 2.0;
    }
    return;
  }
  l.e1 = l.e2 = first_level(c);
}

Levels lowest_levels(const Call& c) {
  Levels l;
  if (c.ja <= 1) {
    l.e1 = l.e2 = l.con = 2.0e15;
    return l;
  }
  if (c.jn <= 0 || c.jz <= 0) return l;
  if (c.ja <= 4) {
    l.e1 = l.e2 = l.con = lightest(c);
    return l;
  }
  if (tabulated(c, l)) {
    blend(c, l);
    return l;
  }
  formula(c, l);
  return l;
}

}  // namespace

void eexlvl(int ja, int jz, double& eex1st, double& eex2nd, double& eexcon) {
  const Levels l = lowest_levels({ja, jz, ja - jz, false, 0});
  eex1st = l.e1;
  eex2nd = l.e2;
  eexcon = l.con;
}

void eexlvh(int ja, int jz, double& eex1st, double& eex2nd, double& eexfor, double& eexcon, double& wgsvs1,
            double& w1vs2n, double& wfrvso, int nhole, int iphol) {
  const Levels l = lowest_levels({ja, jz, ja - jz, nhole <= 1, iphol});
  eex1st = l.e1;
  eex2nd = l.e2;
  eexcon = l.con;
  eexfor = l.efor;
  wgsvs1 = l.wgsvs1;
  w1vs2n = wfrvso = 0.5;
}

}  // namespace zqora
