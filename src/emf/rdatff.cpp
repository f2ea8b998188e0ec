// Reader of the atomic form factors "cohff.bin" and their look-up: per
// element, ln F on a geometric grid of ratio 1.06 in x = sin(theta/2)/lambda
// from the end of the file's initial constant range, followed by the file's
// last five points, in the permanent work area. The grid values are
// interpolated only for the elements asked for; the others' grid words are
// laid out all the same and left as they are.
#include <cmath>
#include <cstdint>
#include <vector>

#include "emf/emflkp.h"
#include "emf/emfset.h"
#include "lowneut/lowneut.h"
#include "records/atffac.h"
#include "records/blnkcm.h"
#include "records/emfswt.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/recread.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 1;
constexpr int kMaxPoints = 700, kMaxRanges = 7;
constexpr double kStep = 1.06;

double xx2qq() { return 2.479684880237295e-05 * EMFSWT.gv2emf; }

// One table group of the file: its ranges and points.
struct Group {
  std::vector<int> ends, laws;
  std::vector<double> x, f;
};

// A group: its header (identifier, point count, ranges ending at
// ascending points up to the last one, laws 1 to 5) and its data record
// of exactly that many points (x as a 4-byte real, F as an 8-byte real),
// every item read and checked; the points are kept when asked for.
Group read_group(DataFileReader& in, bool keep_points) {
  Group g;
  in.next();
  (void)in.i4();  // identifier, not examined
  const int n = in.i4(), nr = in.i4();
  if (n > kMaxPoints) in.abort("RDATFF", "TOO MANY POINTS");
  if (nr > kMaxRanges) in.abort("RDATFF", "TOO MANY RANGES");
  if (nr < 1) in.abort("RDATFF", "NO INTERPOLATION RANGE");
  if (n < 1) in.abort("RDATFF", "INVALID FORM FACTOR");
  in.expect_bytes(12 + 8 * static_cast<std::size_t>(nr));
  for (int r = 0; r < nr; ++r) {
    g.ends.push_back(in.count(r == 0 ? 1 : g.ends.back() + 1, n, "the last point of an interpolation range"));
    g.laws.push_back(in.count(1, 5, "the interpolation law"));
  }
  if (g.ends.back() != n) in.fail("the interpolation ranges do not end at the last point");
  in.next();
  in.expect_bytes(12 * static_cast<std::size_t>(n));
  if (!keep_points) {
    for (int i = 0; i < n; ++i) {
      (void)in.r4();
      (void)in.r8();
    }
    return g;
  }
  g.x.reserve(static_cast<std::size_t>(n));
  g.f.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    g.x.push_back(in.r4());
    g.f.push_back(in.r8());
  }
  return g;
}

// The end of the initial constant range (index from 1) of the first group.
int constant_range_end(const DataFileReader& in, const Group& g) {
  const int nr = static_cast<int>(g.ends.size());
  if (nr > 2) in.abort("RDATFF", "NRFF>2");
  if (nr < 1) in.abort("RDATFF", "NO INTERPOLATION RANGE");
  const int i0 = g.ends[0];
  const int n = static_cast<int>(g.x.size());
  if (i0 < 1 || i0 > n) in.abort("RDATFF", "INVALID FORM FACTOR");
  if (g.laws[0] == 2 && std::fabs(g.f[i0 - 1] - g.f[0]) > 2e-6 * g.f[0]) in.abort("RDATFF", "NO INI.CONST.RANGE");
  if (g.laws[0] != 1 && g.laws[0] != 2) in.abort("RDATFF", "NO INI.CONST.LAW");
  return i0;
}

// A table the grid can be built on: x ascending, F positive (it is taken
// in logarithms) and at most Z (its value at x = 0, the number of
// electrons), at least one grid step between x0 and point npff - 5.
void check_table(const DataFileReader& in, const Group& g, int i0, int iz) {
  const int n = static_cast<int>(g.x.size());
  if (n < 6 || i0 > n - 5) in.abort("RDATFF", "INVALID FORM FACTOR");
  const double top = iz * (1.0 + 1e-6);
  for (int i = 0; i < n; ++i) {
    if (!(g.f[i] > 0.0 && g.f[i] <= top)) in.abort("RDATFF", "INVALID FORM FACTOR");
    if (i > 0 && !(g.x[i] > g.x[i - 1])) in.abort("RDATFF", "INVALID FORM FACTOR");
  }
  if (g.x[n - 6] < kStep * g.x[i0 - 1]) in.abort("RDATFF", "INVALID FORM FACTOR");
}

[[noreturn]] void out_of_storage(int iz, std::int64_t limit, std::int64_t needed) {
  write_fmt(11, "(/,1X,A,/,1X,A,I3,A,/,1X,A,I8,A,I8,A)",
            {"***** Insufficient residual storage in blank common for Form Fact. tabulations  *****",
             "***** Zqora stopped in Rdatff for Z: ", iz, " *****", "*****", static_cast<long long>(limit),
             " I*4 locations available,", static_cast<long long>(needed), " locations needed  *****"});
  zqstop_error();
}

// The table of element iz: GMSTOR(k + 1) the constant value, k + 2 .. k + n
// the grid (filled only with_grid), k + n + 1 .. k + n + 5 the file's last
// five points.
void tabulate(int iz, const Group& g, int i0, bool with_grid) {
  Atffac& a = ATFFAC;
  const int npff = static_cast<int>(g.x.size());
  const double x0 = g.x[i0 - 1], x1 = g.x[npff - 6];
  const int n = static_cast<int>(std::log(x1 / x0) / std::log(kStep)) + 1;
  const std::int64_t k = (static_cast<std::int64_t>(ADDRCM.kblnkl) + 1) / 2;
  const std::int64_t last = 2 * k + 2 * static_cast<std::int64_t>(n) + 10;
  // Temporary tables may sit at the top: the table must stay below them.
  if (last >= ADDRCM.ktmbgn) out_of_storage(iz, ADDRCM.ktmbgn, last);
  ADDRCM.kblnkl = static_cast<std::int32_t>(last);
  ADDRCM.kfflst = ADDRCM.kblnkl;
  const int law = g.laws.back();
  double* t = BLNKCM.double_ptr(k + 1);  // t[i - 1] is GMSTOR(k + i)
  t[0] = std::log(g.f[0]);
  double x = x0;
  for (int i = 2; i <= n; ++i) {
    x *= kStep;
    if (i == n) a.xifqzt(1, iz) = std::log(x);
    if (!with_grid) continue;
    double f = 0.0;
    inpwxs(x, g.f.data(), g.x.data(), 1, npff, law, &f);
    t[i - 1] = std::log(f);
  }
  a.x0fqzt[iz] = std::log(x0);
  a.xrfqzt[iz] = std::log(kStep);
  for (int j = 1; j <= 5; ++j) {
    a.xifqzt(j + 1, iz) = std::log(g.x[npff - 6 + j]);
    t[n + j - 1] = std::log(g.f[npff - 6 + j]);
  }
  a.kfqfzt[iz] = static_cast<int>(k);
  a.nfqfzt[iz] = n;
}

void read_element(DataFileReader& in, int iz, bool with_grid) {
  in.next();
  in.expect_bytes(4);
  if (in.i4() != iz) in.abort("RDATFF", "JZ!=IZ");
  Group g = read_group(in, true);
  for (double& x : g.x) x = wrea8(static_cast<float>(x));
  const int i0 = constant_range_end(in, g);
  check_table(in, g, i0, iz);
  tabulate(iz, g, i0, with_grid);
  (void)read_group(in, false);
  (void)read_group(in, false);
}

}  // namespace

void rdatff(const ElementSet& wanted) {
  unit_close(kUnit);
  int ierr = 0;
  oauxfi("cohff.bin", kUnit, "UNFORMATTED", ierr);
  if (ierr != 0) zqabrt("RDATFF", "NO COHFF FILE");
  ADDRCM.kffbgn = ADDRCM.kblnkl + 1;
  ADDRCM.kfflst = ADDRCM.kblnkl;
  DataFileReader in(kUnit, "cohff.bin");
  in.check_frames();
  for (int iz = 1; iz <= 100; ++iz) read_element(in, iz, wanted.test(static_cast<std::size_t>(iz)));
  unit_close(kUnit);
  write_fmt(11, "(/,1X,A,I8,A,/,1X,A,I8,A)",
            {"***** Form Fact. tabulations in blank common start at location", static_cast<long long>(ADDRCM.kffbgn),
             " *****", "***** end at location", static_cast<long long>(ADDRCM.kfflst), " (I*4 addresses) *****"});
}

double atelff(double qq, int iz) {
  const Atffac& a = ATFFAC;
  const double x = qq / xx2qq();
  if (x <= 1e-30) return iz;
  const double t = std::log(x);
  const double* g = BLNKCM.double_ptr(a.kfqfzt[iz] + 1);  // g[i - 1] is GMSTOR(k + i)
  if (t <= a.x0fqzt[iz]) return std::exp(g[0]);
  if (t > a.xifqzt(6, iz)) return 0.0;
  const int n = a.nfqfzt[iz];
  if (t >= a.xifqzt(1, iz)) {
    // The tail: node 0 is the last grid point, nodes 1..5 the file's last points.
    for (int kk = 0; kk <= 4; ++kk) {
      if (t > a.xifqzt(kk + 2, iz)) continue;
      const double w = (t - a.xifqzt(kk + 1, iz)) / (a.xifqzt(kk + 2, iz) - a.xifqzt(kk + 1, iz));
      return std::exp((1.0 - w) * g[n + kk - 1] + w * g[n + kk]);
    }
    zqabrt("ATELFF", "K > NFQLST");
  }
  const double s = (t - a.x0fqzt[iz]) / a.xrfqzt[iz];
  int i = static_cast<int>(s);
  const double w = s - i;
  ++i;
  if (i >= n) zqabrt("ATELFF", "I >= N");
  return std::exp((1.0 - w) * g[i - 1] + w * g[i]);
}

}  // namespace zqora
