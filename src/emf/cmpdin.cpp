// The atomic Compton profiles: the three-component fits of every shell's
// profile, read from "cmpdop.dat" unless the nuclear data file brought
// them, normalised (cmpdpi) and mapped onto the subshells of the
// fluorescence data.
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "dedx/dedx.h"
#include "emf/emfint.h"
#include "emf/emfset.h"
#include "records/cmdpcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/fluoxr.h"
#include "records/global.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 1;
constexpr double kSqrtPiHalf = 1.2533141373155001;

// Electron counts of profile shells that replace those read from the file
// (Z, shell, count); a shell beyond the element's block is left alone.
struct CountFix {
  int z, kk, n;
};
constexpr CountFix kCountFixes[] = {
    {42, 13, 2}, {42, 14, 3}, {43, 13, 2}, {43, 14, 3}, {44, 13, 3}, {44, 14, 4}, {45, 13, 3}, {45, 14, 5},
    {51, 16, 1}, {51, 17, 2}, {58, 15, 2}, {58, 19, 0}, {63, 15, 3}, {63, 16, 4}, {64, 15, 3}, {64, 16, 4},
    {65, 15, 4}, {65, 16, 5}, {66, 15, 5}, {66, 16, 5}, {67, 15, 5}, {67, 16, 6}, {75, 20, 2}, {75, 21, 3},
    {76, 20, 3}, {76, 21, 3}, {77, 21, 5}, {77, 22, 0}, {83, 23, 1}, {83, 24, 2}, {95, 22, 3}, {95, 23, 4},
    {96, 22, 3}, {96, 23, 4}};

// List-directed reads of "cmpdop.dat": each read starts on a new line, may
// continue over further lines, and skips what follows its last value.
class ProfileFile {
 public:
  // The next n values; false at the end of the file before the first one
  // when at_end_ok, a fatal input error otherwise.
  template <class T>
  bool read(std::vector<T>& out, std::size_t n, bool at_end_ok, const char* what) {
    out.clear();
    std::string line;
    while (out.size() < n) {
      if (!unit_read(kUnit, line)) {
        if (out.empty() && at_end_ok) return false;
        fail(what);
      }
      for (const std::string& tok : tokens(line)) {
        if (out.size() == n) break;
        T v{};
        if (!read_free(tok, {v})) fail(what);
        if constexpr (std::is_floating_point_v<T>)
          if (!within_tables(v)) fail(what);
        out.push_back(v);
      }
    }
    return true;
  }
  int element = 0;

 private:
  // A coefficient is 0 or of magnitude 1E-100 to 1E100: the normalisation
  // divides centres by widths, and a damaged exponent (a subnormal width)
  // would overflow there.
  static bool within_tables(double v) { return v == 0.0 || (std::fabs(v) >= 1e-100 && std::fabs(v) <= 1e100); }
  static std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> t;
    std::string cur;
    for (char c : line) {
      if (c == ' ' || c == ',' || c == '\t' || c == '\r') {
        if (!cur.empty()) t.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) t.push_back(cur);
    return t;
  }
  [[noreturn]] void fail(const char* what) const {
    write_free(11, {" *** Unreadable " + std::string(what) + " in file cmpdop.dat after element", element});
    unit_close(kUnit);
    zqstop_error();
  }
};

// Integral over q >= 0 of a Gaussian of centre c and width w.
double gaussian_integral(double c, double w) { return w * kSqrtPiHalf * erfcfn(-c / (std::sqrt(2.0) * w)); }

// A Gaussian component (weight c[0], centre c[1], width c[2]) lying more than
// three widths beyond pmax: false when it is kept, true when dropped (its
// weight given to the two others, o1 and o2); one of weight above 1e-4 aborts.
bool drop_far_gaussian(double* c, double* o1, double* o2, double pmax, const char* reason) {
  if (c[0] <= 1e-30 || c[2] == 0.0 || c[1] - 3.0 * c[2] <= pmax) return false;
  if (c[0] > 0.0001) zqabrt("CMPDPI", reason);
  *o1 /= 1.0 - c[0];
  *o2 /= 1.0 - c[0];
  c[0] = c[1] = c[2] = 0.0;
  return true;
}

// Normalisation and negative-density fraction of a Gaussian or exponential
// component (weight c[0], c[1], c[2]).
void second_kind(const double* c, double& funccs, double& ganegi, double pmax) {
  if (c[0] <= 1e-30) return;
  if (c[2] == 0.0) {
    if (c[1] == 0.0) zqabrt("CMPDPI", "INVALID SHELL/Z COEFFS");
    funccs = c[0] / c[1];
    return;
  }
  funccs = c[0] / gaussian_integral(c[1], c[2]);
  if (c[1] <= 5e-16 || c[1] - 3.0 * c[2] > pmax) return;
  const double y0 = c[1] / c[2];
  const double neg = kSqrtPiHalf * erffun(y0 / std::sqrt(2.0)) - y0, pos = kSqrtPiHalf + y0;
  ganegi = c[0] * neg / (neg + pos);
}

// The profile shells of element iz onto the fluorescence subshells.
void map_shells(int iz) {
  Cmdpcm& d = CMDPCM;
  const Fluoxr& f = FLUOXR;
  for (int ks = 1; ks <= 32; ++ks) d.ksh2nu(ks, iz) = -1000;
  double cp = 0.0, cf = 0.0;
  int s = 0;
  for (int kk = 1; kk <= d.numshl[iz]; ++kk) {
    for (int i = 1; i <= 3; ++i) d.dpfnct(i, kk, iz) = 0.0;
    for (int i = 1; i <= 2; ++i) d.dpnegi(i, kk, iz) = 0.0;
    cp += d.numrel(kk, iz);
    if (d.numrel(kk, iz) <= 0) continue;
    cmpdpi(&d.cstfit(1, kk, iz), &d.dpfnct(1, kk, iz), &d.dpnegi(1, kk, iz), 9, 3, 2, 10.7 * iz,
           d.numrel(kk, iz), kk, iz);
    int ks = s + 1;
    for (; ks <= 32; ++ks) {
      cf += f.zelshl(ks, iz);
      if (std::fabs(f.zelshl(ks, iz)) < 5e-16) continue;
      if (cf > 1.000000000000001 * cp) zqabrt("CMPDIN", "CUMKSH > CUMNUM");
      d.ksh2nu(ks, iz) = kk;
      s = ks;
      if (std::fabs(cp - cf) < 2e-15 * cf) break;
    }
    if (ks > 32) s = 32;
  }
  if (std::fabs(cf - iz) > 2e-15 * iz) zqabrt("CMPDIN", "CUMKSH != IZ");
}

// Element 47 without a profile of its first shell borrows element 48's.
void process_element(int iz) {
  Cmdpcm& d = CMDPCM;
  if (iz == 47 && d.cstfit(1, 1, 47) < 1e-30 && d.cstfit(1, 1, 48) > 1e-30)
    for (int kk = 1; kk <= d.numshl[47]; ++kk)
      for (int i = 1; i <= 9; ++i) d.cstfit(i, kk, 47) = d.cstfit(i, kk, 48);
  map_shells(iz);
}

// One element block of the file; false at the end of the file.
bool read_block(ProfileFile& in) {
  Cmdpcm& d = CMDPCM;
  std::vector<int> head, counts;
  if (!in.read(head, 2, true, "element header")) return false;
  const int iz = head[0], n = head[1];
  if (iz < 1 || iz > 102 || n < 1 || n > 28) {
    write_free(11, {" *** Element", iz, "with", n, "shells in file cmpdop.dat"});
    unit_close(kUnit);
    zqstop_error();
  }
  in.element = iz;
  d.numshl[iz] = n;
  in.read(counts, static_cast<std::size_t>(n), false, "electron counts");
  for (int kk = 1; kk <= n; ++kk) d.numrel(kk, iz) = counts[kk - 1];
  for (const CountFix& c : kCountFixes)
    if (c.z == iz && c.kk <= n) d.numrel(c.kk, iz) = c.n;
  double total = 0.0;
  for (int kk = 1; kk <= n; ++kk) {
    total += d.numrel(kk, iz);
    d.cumel(kk, iz) = total;
  }
  if (std::fabs(total - iz) > 2e-15 * total) zqabrt("CMPDIN", "TOTEL != IZ");
  std::vector<double> c;
  for (int kk = 1; kk <= n; ++kk) {
    in.read(c, 9, false, "profile coefficients");
    for (int i = 1; i <= 9; ++i) d.cstfit(i, kk, iz) = c[i - 1];
    d.cumel(kk, iz) /= total;
  }
  if (iz <= 100) process_element(iz);
  return true;
}

// Every element of a shower medium needs its profiles: a file that ends
// before one of them (an empty file among others) is refused, naming it.
void check_elements_loaded(const ProfileFile& in) {
  const Emfcmp& c = EMFCMP;
  for (int m = 1; m <= EMFMAT.nmdemf; ++m)
    for (int k = c.ic0emf[m] + 1; k <= c.ic0emf[m] + c.iclemf[m]; ++k) {
      const long z = std::lround(c.zetemf[k]);
      if (z < 1 || z > 100 || CMDPCM.numshl[static_cast<int>(z)] >= 1) continue;
      unit_write(11, " *** Error reading the data file cmpdop.dat: no Compton profiles for element " +
                         std::to_string(z) + " of the shower media (the file ends after element " +
                         std::to_string(in.element) + ") ***");
      unit_close(kUnit);
      zqstop_error();
    }
}

void clear_profiles() {
  Cmdpcm& d = CMDPCM;
  d.numshl.fill(0);
  d.numrel.fill(0);
  d.cumel.fill(0.0);
  d.cstfit.fill(0.0);
}

}  // namespace

void cmpdpi(double* costft, double* funccs, double* ganegi, int /*ncsfit*/, int /*ninfit*/, int /*nnegin*/,
            double pmax, int nshelc, int /*ishell*/, int /*iz*/) {
  double* c = costft;
  // The weights of the three components of a profile, a mixture of
  // densities: none of them negative.
  if (c[0] < 0.0 || c[3] < 0.0 || c[6] < 0.0) zqabrt("CMPDPI", "INVALID SHELL/Z COEFFS");
  const double sum = c[0] + c[3] + c[6];
  if (sum > 5e-16) {
    if (std::fabs(sum - 1.0) > 1e-5) zqabrt("CMPDPI", "CSTNOR != 1");
    c[0] /= sum;
    c[3] /= sum;
    c[6] /= sum;
  } else if (nshelc > 0) {
    zqabrt("CMPDPI", "INVALID SHELL/Z COEFFS");
  }
  // A far Gaussian is dropped before any factor is formed, so that the
  // factors belong to the renormalised weights and the fit integrates to 1.
  if (drop_far_gaussian(c + 3, c, c + 6, pmax, "NONSENSE GAUS1 I>EPS")) funccs[1] = ganegi[0] = 0.0;
  if (drop_far_gaussian(c + 6, c, c + 3, pmax, "NONSENSE GAUS2 I>EPS")) funccs[2] = ganegi[1] = 0.0;
  if (c[0] <= 1e-30) {
    funccs[0] = 0.0;
  } else {
    if (c[2] == 0.0) zqabrt("CMPDPI", "INVALID SHELL/Z COEFFS");
    const double y = c[1] / c[2];
    // ln(1 + e^y) without overflow for a Fermi edge far above its width.
    const double norm = c[2] * (y > 0.0 ? y + std::log1p(std::exp(-y)) : std::log1p(std::exp(y)));
    // An edge so far below zero momentum for its width that nothing of it
    // lies above zero (a damaged width or centre) has no normalisation.
    if (!(norm > 0.0)) zqabrt("CMPDPI", "INVALID SHELL/Z COEFFS");
    funccs[0] = c[0] / norm;
  }
  second_kind(c + 3, funccs[1], ganegi[0], pmax);
  second_kind(c + 6, funccs[2], ganegi[1], pmax);
}

void cmpdin(bool lrdzqo, int /*lout*/) {
  Cmdpcm& d = CMDPCM;
  const bool from_file = !d.lcmdpr;
  if (from_file) {
    clear_profiles();
    int ierr = 0;
    oauxfi("cmpdop.dat", kUnit, "OLD", ierr);
    if (ierr != 0) zqabrt("CMPDIN", "DATA FILE NOT FOUND");
  } else if (d.lcmfla) {
    return;
  }
  if (GLOBAL.lzqora && !lrdzqo) zqabrt("CMPDIN", "LZQORA && !LRDZQO");
  if (lrdzqo && FLUOXR.flyldk[100] <= 5e-16) fluoin();
  if (from_file) {
    ProfileFile in;
    while (read_block(in)) {
    }
    check_elements_loaded(in);
    unit_close(kUnit);
    d.lcmdpr = true;
  } else {
    for (int iz = 1; iz <= 100; ++iz) process_element(iz);
  }
  d.lcmfla = lrdzqo;
}

}  // namespace zqora
