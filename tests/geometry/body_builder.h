// Test support: bodies placed in the work area in exactly the stored form
// the geometry reader gives them (the body table ma, the parameter table
// fpd, GOMLOC, the tolerances and the tracker's reset state), and a call of
// the ray-body intersection with the answer collected.
#pragma once

#include <fenv.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/bodies.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "runtime/workarea.h"

namespace zqtest {

using V3 = std::array<double, 3>;

inline V3 unit(V3 v) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / n, v[1] / n, v[2] / n};
}

// Floating-point traps on for the lifetime of the object, as in the program.
struct FpTraps {
  FpTraps() {
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  ~FpTraps() { fedisableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }
};

// The input body types in the reader's order, their parameters beyond six
// and their internal type codes.
inline const char* const kBodyCodes[20] = {"ARB", "SPH", "RCC", "REC", "TRC", "ELL", "BOX",
                                           "WED", "RPP", "ZCC", "ZEC", "XYP", "XZP", "YZP",
                                           "PLA", "XCC", "XEC", "YCC", "YEC", "QUA"};
constexpr int kIbias[20] = {24, -2, 1, 6, 2, 1, 6, 6, 0, -3, -2, -5, -5, -5, 0, -3, -2, -3, -2, 4};
constexpr int kInternal[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 11, 11, 12, 13, 13, 14, 14, 15};

inline int body_type_index(const std::string& code) {
  for (int i = 0; i < 20; ++i)
    if (code == kBodyCodes[i]) return i + 1;
  return 0;
}

// Convert the 30 parameters of an ARB (eight vertices, six face words) into
// its face planes, oriented so that n.X + d > 0 at the vertices off the face.
inline void arb_faces(double* f) {
  double v[9][3];
  for (int j = 1; j <= 8; ++j)
    for (int c = 0; c < 3; ++c) v[j][c] = f[3 * (j - 1) + c];
  std::fill(f, f + 24, 0.0);
  int nface = 6, highest = 0;
  int dig[7][4] = {};
  for (int i = 1; i <= 6; ++i) {
    int w = static_cast<int>(f[23 + i]);
    int nz = 0;
    for (int q = 0; q < 4; ++q) {
      dig[i][q] = w % 10;  // units, tens, hundreds, thousands
      w /= 10;
      if (dig[i][q]) ++nz;
      highest = std::max(highest, dig[i][q]);
    }
    if (nz == 0) { nface = i - 1; break; }
  }
  double dmin2 = 1e40;
  for (int a = 1; a <= highest; ++a)
    for (int b = a + 1; b <= highest; ++b) {
      double s = 0;
      for (int c = 0; c < 3; ++c) s += (v[a][c] - v[b][c]) * (v[a][c] - v[b][c]);
      if (s > 0) dmin2 = std::min(dmin2, s);
    }
  const double dmin = std::sqrt(dmin2);
  for (int i = 1; i <= nface; ++i) {
    const int j1 = dig[i][2], j2 = dig[i][1], j4 = dig[i][3];
    double uu[3], ww[3], n[3];
    for (int c = 0; c < 3; ++c) {
      uu[c] = v[j1][c] - v[j2][c];
      ww[c] = v[j1][c] - v[j4][c];
    }
    n[0] = uu[1] * ww[2] - uu[2] * ww[1];
    n[1] = uu[2] * ww[0] - uu[0] * ww[2];
    n[2] = uu[0] * ww[1] - uu[1] * ww[0];
    const double d = -(n[0] * v[j1][0] + n[1] * v[j1][1] + n[2] * v[j1][2]);
    const double e = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    int neg = 0;
    for (int j = 1; j <= highest; ++j) {
      const double s = (n[0] * v[j][0] + n[1] * v[j][1] + n[2] * v[j][2] + d) / e;
      if (std::fabs(s) < 1e-6 * dmin) continue;
      if (s < 0) ++neg;
    }
    const double sg = neg ? -e : e;
    for (int c = 0; c < 3; ++c) f[4 * i - 4 + c] = n[c] / sg;
    f[4 * i - 1] = d / sg;
  }
  f[24] = dmin;
  f[25] = nface;
}

// The stored parameter block of a body from its input parameters.
inline std::vector<double> stored_form(int tindex, std::vector<double> p) {
  const int npar = 6 + kIbias[tindex - 1];
  p.resize(std::max(6, npar), 0.0);
  const std::string code = kBodyCodes[tindex - 1];
  if (code == "SPH") {
    p[4] = p[3] * p[3];
  } else if (code == "ZCC" || code == "XCC" || code == "YCC") {
    const double r = p[2];
    p[2] = r * r; p[3] = r * r; p[4] = r; p[5] = r;
  } else if (code == "ZEC" || code == "XEC" || code == "YEC") {
    const double a = p[2], b = p[3];
    p[4] = std::max(a, b); p[5] = std::min(a, b);
    p[2] = a * a; p[3] = b * b;
  } else if (code == "XYP") {
    p[1] = 3;
  } else if (code == "XZP") {
    p[1] = 2;
  } else if (code == "YZP") {
    p[1] = 1;
  } else if (code == "PLA") {
    const double h = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int c = 0; c < 3; ++c) p[c] /= h;
    p[3] = -(p[0] * p[3] + p[1] * p[4] + p[2] * p[5]);
    p[4] = 0; p[5] = 0;
  } else if (code == "QUA") {
    double s = 0;
    for (double c : p) s += c * c;
    s = std::sqrt(s);
    for (double& c : p) c /= s;
  } else if (code == "ARB") {
    arb_faces(p.data());
  }
  return p;
}

// A list of bodies placed in a fresh work area the way the geometry reader
// lays them out: fpd from the first odd word above the start word, ma after
// it, each body's parameters preceded by its four working doubles.
class Bodies {
 public:
  int add(const std::string& code, std::vector<double> par, int transform = 0) {
    entries_.push_back({body_type_index(code), std::move(par), transform});
    return static_cast<int>(entries_.size());
  }

  void place(std::int32_t start_word = 100) {
    using namespace zqora;
    std::int32_t lfpd = 4;
    for (const auto& s : entries_) lfpd += std::max(6, 6 + kIbias[s.tindex - 1]) + 4;
    lfpd += 6;
    const std::int32_t numb = static_cast<std::int32_t>(entries_.size());
    const std::int32_t kfpd = start_word % 2 ? start_word + 2 : start_word + 1;
    const std::int32_t kma = kfpd + 2 * lfpd;
    const std::int32_t ltma = 8 * numb + 1;
    blnk_reset(kma + ltma + 64);
    GOMLOC = Gomloc{};
    GOMLOC.kfpd = kfpd;
    GOMLOC.kma = kma;
    GOMLOC.lfpd = lfpd;
    GOMLOC.ltma = ltma;
    GOMLOC.ldata = ltma;
    GOMLOC.numb = numb;
    COMEPS = Comeps{};
    PAREM = Parem{};
    CMNEAR = Cmnear{};
    COMLAT = Comlat{};
    auto ma = geometry_ma();
    auto fpd = geometry_fpd();
    std::int32_t l2 = 4, n = 1;
    for (std::size_t b = 0; b < entries_.size(); ++b) {
      const auto& s = entries_[b];
      const std::int32_t l1 = l2 + 1;
      const auto p = stored_form(s.tindex, s.par);
      for (std::size_t i = 0; i < p.size(); ++i) fpd[l1 + static_cast<std::int32_t>(i)] = p[i];
      const std::string name = std::string("B") += std::to_string(b + 1);
      char buf[8];
      std::memset(buf, ' ', 8);
      std::memcpy(buf, name.data(), std::min<std::size_t>(8, name.size()));
      std::memcpy(&fpd[l1 - 4], buf, 8);
      l2 = l1 - 1 + static_cast<std::int32_t>(p.size());
      ma[n] = static_cast<std::int32_t>(b + 1);
      ma[n + 2] = kInternal[s.tindex - 1];
      ma[n + 6] = l1 - 2;
      ma[n + 7] = s.transform;
      n += 8;
      l2 += 4;
    }
  }

  static std::int32_t locat(int body) { return 8 * (body - 1) + 1; }
  // The stored parameter n of a body.
  static double& param(int body, int n) {
    auto ma = zqora::geometry_ma();
    return zqora::geometry_fpd()[ma[locat(body) + 6] + 1 + n];
  }
  // Record word w (1..8) of a body.
  static std::int32_t& word(int body, int w) { return zqora::geometry_ma()[locat(body) + w - 1]; }

 private:
  struct Entry {
    int tindex;
    std::vector<double> par;
    int transform;
  };
  std::vector<Entry> entries_;
};

struct Answer {
  double rin, rout;
  int lri, lro;
  double bnnear;
  int nbo;
  bool ldnear;
};

// Intersect body `body` with the line x + t u, as the tracker does: a new
// line advances the line counter; dist is where the search starts.
inline Answer intersect(int body, const V3& x, const V3& u, double dist = 0.0, bool ldnear = true,
                        bool new_line = true) {
  using namespace zqora;
  if (new_line) ++PAREM.kloop;
  for (int i = 0; i < 3; ++i) {
    COMLAT.sb[i + 1] = x[i];
    COMLAT.ub[i + 1] = u[i];
  }
  PAREM.dist = dist;
  PAREM.nbo = body;
  CMNEAR.ldnear = ldnear;
  zqxagg(Bodies::locat(body), geometry_ma(), geometry_fpd());
  return {PAREM.rin, PAREM.rout, PAREM.lri, PAREM.lro, CMNEAR.bnnear, PAREM.nbo, CMNEAR.ldnear};
}

}  // namespace zqtest
