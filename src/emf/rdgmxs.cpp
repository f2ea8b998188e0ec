// Reader of the photon cross-section library "gxsect.bin": the coherent,
// pair and photoelectric tables of every element in the temporary work area
// (for the per-medium tables of the set-up), and for every element of the
// shower media one photoelectric table per shell edge in the permanent area
// (for the transport), and the per-medium sums over the elements.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dedx/dedx.h"
#include "emf/emfset.h"
#include "pointwise/intpwx.h"
#include "lowneut/lowneut.h"
#include "records/blnkcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "records/pmftmp.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/recread.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 1;
constexpr int kMaxPoints = 2500, kMaxRanges = 5, kMaxEdges = 29;

// One reaction family of PMFTMP and the flags its reader puts on the first
// and the last range.
struct Family {
  Pmftmp::Offsets& k;
  Pmftmp::PerZ& n;
  Pmftmp::PerZ& m;
  Pmftmp::Ranges& law;
  Pmftmp::Ranges& end;
  bool zero_below;   // low flag 1 on the first range
  bool high_flag;    // high flag 2 (log-log) or 1 (zero) on the last range
};

Family pn() { Pmftmp& t = PMFTMP; return {t.kgpntm, t.ngpntm, t.mgpntm, t.igpntm, t.jgpntm, true, false}; }
Family pe() { Pmftmp& t = PMFTMP; return {t.kgpetm, t.ngpetm, t.mgpetm, t.igpetm, t.jgpetm, true, false}; }
Family ch() { Pmftmp& t = PMFTMP; return {t.kgchtm, t.ngchtm, t.mgchtm, t.igchtm, t.jgchtm, false, true}; }
Family ph() { Pmftmp& t = PMFTMP; return {t.kgphtm, t.ngphtm, t.mgphtm, t.igphtm, t.jgphtm, true, true}; }

// The points of the record just read, pairs (energy (eV), cross section
// (barn)) one after the other as intpwx takes them.
struct Points {
  std::vector<float> pairs;
  int size() const { return static_cast<int>(pairs.size() / 2); }
  float e(int i) const { return pairs[2 * static_cast<std::size_t>(i)]; }
  float s(int i) const { return pairs[2 * static_cast<std::size_t>(i) + 1]; }
};

// A data record of n pairs (energy, value): exactly n pairs, energies
// positive and not decreasing, values not negative.
void read_points(DataFileReader& in, int n, Points& p) {
  in.next();
  in.expect_bytes(8 * static_cast<std::size_t>(n));
  p.pairs.resize(2 * static_cast<std::size_t>(n));
  in.r4s(p.pairs.data(), p.pairs.size());
  float previous = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float e = p.e(i);
    if (!(e > 0.0f) || (i > 0 && e < previous)) in.fail("the energies are not positive and ascending");
    if (p.s(i) < 0.0f) in.fail("a cross section is negative");
    previous = e;
  }
}

[[noreturn]] void out_of_storage(int iz, int npgxs) {
  write_fmt(11, "(/,1X,A,/,1X,A,I3,A,/,1X,A,I8,A,I8,A)",
            {"***** Insufficient residual storage in blank common for G-Xsect tabulations  *****",
             "***** Zqora stopped in Rdgmxs for Z: ", iz, " *****", "*****",
             static_cast<long long>(ADDRCM.ktmbgn) - ADDRCM.kblnkl, " I*4 locations available,",
             4LL * npgxs, " locations needed  *****"});
  zqstop_error();
}

// The element's table of a family in two temporary tables, with its laws.
// Only the elements of the shower media are ever interpolated (medium_xs),
// and the temporary area is cleared after the set-up: the tables of the
// other elements are reserved and described but not filled.
void store_family(const Family& f, int iz, const Points& p, const std::vector<int>& ends,
                  const std::vector<int>& laws, bool fill) {
  const int n = p.size(), nr = static_cast<int>(ends.size());
  if (n < 1 || nr < 1) zqabrt("RDGMXS", "EMPTY TABLE");
  f.k(1, iz) = malett(n);
  f.k(2, iz) = malett(n);
  f.n[iz] = n;
  f.m[iz] = nr;
  for (int r = 1; r <= nr; ++r) {
    f.law(r, iz) = laws[r - 1];
    f.end(r, iz) = ends[r - 1];
  }
  if (f.zero_below) f.law(1, iz) += 100;
  if (f.high_flag) f.law(nr, iz) += laws[nr - 1] == 5 ? 20000 : 10000;
  if (!fill) return;
  const double to_emf = 1e-9 * EMFSWT.gv2emf;
  for (int i = 1; i <= n; ++i) {
    BLNKCM.gmstor(f.k(1, iz) + i) = wrea8(p.e(i - 1)) * to_emf;
    BLNKCM.gmstor(f.k(2, iz) + i) = wrea8(p.s(i - 1));
  }
}

// The header of a reaction group: its identifier, the point count and the
// ranges, which must end at ascending points up to the last one and use
// the interpolation laws 1 to 5.
int read_reaction(DataFileReader& in, int iz, bool in_media, Points& p) {
  in.next();
  const int mt = in.i4(), n = in.i4(), nr = in.i4();
  if (n > kMaxPoints) in.abort("RDGMXS", "TOO MANY POINTS");
  if (nr > kMaxRanges) in.abort("RDGMXS", "TOO MANY RANGES");
  if (n < 1 || nr < 1) in.abort("RDGMXS", "EMPTY TABLE");
  in.expect_bytes(12 + 8 * static_cast<std::size_t>(nr));
  std::vector<int> ends, laws;
  for (int r = 0; r < nr; ++r) {
    ends.push_back(in.count(r == 0 ? 1 : ends.back() + 1, n, "the last point of an interpolation range"));
    laws.push_back(in.count(1, 5, "the interpolation law"));
  }
  if (ends.back() != n) in.fail("the interpolation ranges do not end at the last point");
  read_points(in, n, p);
  if (static_cast<std::int64_t>(ADDRCM.ktmbgn) - 4LL * n <= ADDRCM.kblnkl) out_of_storage(iz, n);
  switch (mt) {
    case 502: store_family(ch(), iz, p, ends, laws, in_media); break;
    case 515: store_family(pe(), iz, p, ends, laws, in_media); break;
    case 517: store_family(pn(), iz, p, ends, laws, in_media); break;
    case 522: store_family(ph(), iz, p, ends, laws, in_media); break;
    case 504: case 516: break;
    default: in.abort("RDGMXS", "UNEXPECTED MT");
  }
  return mt;
}

// Number of grid intervals of an edge table at edge e0 (shower unit) of
// element iz: 58 per decade beyond five, more near Z = 11, 20 and 27.
int edge_intervals(double e0, int iz) {
  const double z = iz;
  auto bump = [](double height, double shape) { return std::lround(height * std::fmax(0.0, shape)); };
  return static_cast<int>(15 + std::lround(58.0 * (std::log10(FLUOXR.emxedg / e0) - 5.0)) +
                          bump(2000.0, 1.0 - (z - 11.35) * (z - 11.35) * 0.5) +
                          bump(600.0, 1.0 - (z - 19.7) * (z - 19.7) / 1.5) +
                          bump(450.0, 1.0 - (z - 27.35) * (z - 27.35) / 10.0));
}

// ln sigma of the shell of edge slot ie on the grid uniform in
// u = ln(1 + (ln(E / E0))^(1/3)), single precision in the permanent area.
void edge_table(const DataFileReader& in, int iz, int ie, const Points& p) {
  Fluoxr& f = FLUOXR;
  const double e0 = f.ziedge[ie] * f.ziedge[ie] * f.ehydro;
  const int n = edge_intervals(e0, iz);
  f.ntbedg[ie] = n;
  const int k = malets(n);
  f.ktbedg[ie] = k;
  const double e0ev = e0 * EMFSWT.emf2gv * 1e9;
  const double first = wrea8(p.e(0));
  if (std::fabs(e0ev - first) > 2e-15 * e0ev) in.abort("RDGMXS", "ECURR != EPOINT(1)");
  const double umax = std::log(1.0 + std::cbrt(std::log(f.emxedg / e0)));
  f.axmlmx[ie] = umax;
  const double s0 = wrea8(p.s(0));
  if (!(s0 > 0.0)) in.abort("RDGMXS", "INVALID EDGE TABLE");
  BLNKCM.siggtt(k) = static_cast<float>(std::log(s0));
  double e_prev = e0ev, s_prev = s0, e = e0ev, s = s0;
  const int np = p.size();
  for (int j = 1; j <= n; ++j) {
    const double u = j * umax / n, c = std::exp(u) - 1.0;
    e_prev = e;
    s_prev = s;
    e = e0ev * std::exp(c * c * c);
    intpwx(e, p.pairs.data(), 2, np, 5, &s);
    if (!(s > 0.0)) in.abort("RDGMXS", "INVALID EDGE TABLE");
    BLNKCM.siggtt(k + j) = static_cast<float>(std::log(s));
  }
  f.asypow[ie] = std::log(s / s_prev) / std::log(e / e_prev);
}

void read_edges(DataFileReader& in, int iz, bool selected, Points& p) {
  in.next();
  in.expect_bytes(4);
  const int ned = in.i4();
  if (ned > kMaxEdges) in.abort("RDGMXS", "TOO MANY EDGES");
  if (ned < 0) in.fail("the number of edges is negative");
  const Fluoxr& f = FLUOXR;
  if (selected && ned > f.nflndx(3, iz) - f.nflndx(3, iz - 1)) in.abort("RDGMXS", "TOO MANY EDGES");
  std::vector<int> npts(ned);
  std::vector<float> edges(ned);
  in.next();
  in.expect_bytes(8 * static_cast<std::size_t>(ned));
  for (int id = 0; id < ned; ++id) {
    npts[id] = in.i4();
    edges[id] = in.r4();
    if (npts[id] > kMaxPoints) in.abort("RDGMXS", "TOO MANY POINTS");
    if (npts[id] < 1) in.abort("RDGMXS", "EMPTY TABLE");
    if (!(edges[id] > 0.0f)) in.fail("an edge energy is not positive");
  }
  for (int id = 1; id <= ned; ++id) {
    in.next();  // shell header, not used
    in.expect_bytes(8);
    read_points(in, npts[id - 1], p);
    if (std::fabs(p.e(0) - edges[id - 1]) > 5e-4 * edges[id - 1]) in.abort("RDGMXS", "XPOINT!=EEDGXS");
    if (selected) edge_table(in, iz, f.nflndx(3, iz - 1) + id, p);
  }
}

// The elements of the shower media.
std::vector<bool> elements_of_media() {
  std::vector<bool> sel(101, false);
  const Emfcmp& c = EMFCMP;
  for (int m = 1; m <= EMFMAT.nmdemf; ++m)
    for (int s = c.ic0emf[m] + 1; s <= c.ic0emf[m] + c.iclemf[m]; ++s) {
      const long z = std::lround(c.zetemf[s]);
      if (z >= 1 && z <= 100) sel[z] = true;
    }
  return sel;
}

// Cross section (barn) of element iz at energy e from its table of family f.
double element_xs(const Family& f, int iz, double e) {
  const int n = f.n[iz];
  if (n < 1) return 0.0;
  double r = 0.0;
  inpwdt(e, BLNKCM.double_ptr(f.k(2, iz) + 1), BLNKCM.double_ptr(f.k(1, iz) + 1), 1, n, f.law.column(iz),
         f.end.column(iz), f.m[iz], &r);
  return r;
}

// Sum over the elements of the medium mdpmf, weighted by their atom densities.
double medium_xs(const Family& f, double egam) {
  const Emfcmp& c = EMFCMP;
  const int m = CMPEMF.mdpmf;
  double sum = 0.0;
  for (int s = c.ic0emf[m] + 1; s <= c.ic0emf[m] + c.iclemf[m]; ++s)
    sum += c.aocmbe[s] * element_xs(f, static_cast<int>(std::lround(c.zetemf[s])), egam);
  return sum;
}

}  // namespace

void rdgmxs() {
  // The edges come from the fluorescence data, read once.
  if (FLUOXR.flyldk[100] <= 5e-16) fluoin();
  // The elements of the shower media get edge tables (with the new
  // photoelectric treatment) and filled reaction tables.
  const std::vector<bool> in_media = elements_of_media();
  unit_close(kUnit);
  int ierr = 0;
  oauxfi("gxsect.bin", kUnit, "UNFORMATTED", ierr);
  if (ierr != 0) zqabrt("RDGMXS", "NO G-XSECT FILE");
  DataFileReader in(kUnit, "gxsect.bin");
  in.check_frames();
  // Energies reach 1E11 eV and photoelectric cross sections some 1E13 barn
  // below 10 eV; a value beyond this limit is a damaged exponent.
  in.limit_reals(1e16);
  Points p;
  for (int iz = 1; iz <= 100; ++iz) {
    in.next();
    in.expect_bytes(4);
    if (in.i4() != iz) in.abort("RDGMXS", "JZ!=IZ");
    // The six groups, each reaction once.
    std::vector<int> seen;
    for (int g = 0; g < 6; ++g) {
      const int mt = read_reaction(in, iz, in_media[iz], p);
      if (std::find(seen.begin(), seen.end(), mt) != seen.end()) in.fail("a reaction group comes twice");
      seen.push_back(mt);
    }
    read_edges(in, iz, in_media[iz] && FLUOXR.lnwpex, p);
  }
  unit_close(kUnit);
}

double xsrayl(double egam) { return medium_xs(ch(), egam); }
double xsprnc(double egam) { return medium_xs(pn(), egam); }
double xsprel(double egam) { return medium_xs(pe(), egam); }
double xsphel(double egam) { return medium_xs(ph(), egam); }

}  // namespace zqora
