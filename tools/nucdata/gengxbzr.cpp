// Generator of the (gamma,x) segment tables of the nuclear data file: for
// every natural and long-lived isotope with A >= 2, the photoabsorption
// cross section sigma_gamma-A of the program (xtgnuc) from the lowest
// nucleon separation energy to 1 GeV on up to 40 segments (24 up to 30 MeV,
// over the giant resonance, 16 above), each a cubic Bezier curve through
// the end values with the end slopes, and a bound of the curve over omega.
//
// Output (little-endian): the word count s (int32), the segment counts and
// the relative start words of every nuclide (int32, 330 x 34 each, A
// fastest), then the s words (float32: per nuclide E0, then P0..P4 and the
// upper energy of each segment). tools/nucdata/gennucdat.py embeds it.
//
// Usage: gengxbzr <folder holding nuclear.bin> <output file>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "nuclear/nuclear.h"
#include "records/comput.h"
#include "records/isotop.h"
#include "runtime/units.h"
#include "xsection/photonuclear.h"

namespace {

using namespace zqora;

constexpr double kTop = 1.0;     // GeV, end of the tables
constexpr double kSplit = 0.03;  // GeV, end of the giant-resonance segments

double excess(int a, int z) {
  int izz = 0;
  return exmsaz(a, z, false, izz);
}

// Lowest of the neutron and proton separation energies (GeV).
double separation(int a, int z) {
  const double dn = excess(1, 0), dh = excess(1, 1), d = excess(a, z);
  double s = 1e30;
  if (a - 1 >= z && (z >= 1 || a - 1 == 1)) s = std::min(s, excess(a - 1, z) + dn - d);
  if (z >= 1 && (z - 1 >= 1 || a - 1 == 1)) s = std::min(s, excess(a - 1, z - 1) + dh - d);
  return (s > 0.0 && s < 1e29 ? s : 1.0) * 0.001;
}

float as_float(double x) { return static_cast<float>(x); }

double bezier(double t, const float* p) {
  const double u = 1.0 - t;
  return u * u * u * p[0] + 3 * t * u * u * p[1] + 3 * t * t * u * p[2] + t * t * t * p[3];
}

// The segments of (A, Z) appended to `words`; their number.
int segments(int a, int z, std::vector<float>& words) {
  const double e0 = separation(a, z);
  const int low = e0 < kSplit ? 24 : 0, high = 40 - low;
  auto edge = [&](int i) {
    if (i <= low) return e0 * std::pow(kSplit / e0, static_cast<double>(i) / low);
    const double from = low > 0 ? kSplit : e0;
    return from * std::pow(kTop / from, static_cast<double>(i - low) / high);
  };
  auto sigma = [&](double w) { return xtgnuc(w, a, z); };
  words.push_back(as_float(e0));
  for (int s = 1; s <= 40; ++s) {
    const double w0 = edge(s - 1), w1 = edge(s), h = w1 - w0, d = 1e-4 * h;
    const double f0 = sigma(w0), f1 = sigma(w1);
    const double g0 = (sigma(w0 + d) - f0) / d, g1 = (f1 - sigma(w1 - d)) / d;
    float p[4] = {as_float(f0), as_float(std::max(f0 + g0 * h / 3, 0.0)), as_float(std::max(f1 - g1 * h / 3, 0.0)),
                  as_float(f1)};
    double bound = 0.0;
    for (int k = 0; k <= 64; ++k) {
      const double t = k / 64.0;
      bound = std::max(bound, bezier(t, p) / (w0 + t * h));
    }
    // Between the sample points the curve over omega rises by less than
    // its largest slope times the spacing: 5 % on top covers it.
    for (float x : p) words.push_back(x);
    words.push_back(as_float(std::max(bound * 1.05, 1e-30)));
    words.push_back(as_float(w1));
  }
  return 40;
}

template <class T>
void put(std::ofstream& out, const T* v, std::size_t n) {
  out.write(reinterpret_cast<const char*>(v), static_cast<std::streamsize>(n * sizeof(T)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gengxbzr <folder holding nuclear.bin> <output file>\n");
    return 2;
  }
  std::string dir = argv[1];
  if (dir.back() != '/') dir += '/';
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(dir.size());
  unit_open(11, "/dev/null", OpenSpec{});
  ncdtrd();
  const Isotop& t = ISOTOP;
  std::vector<std::int32_t> count(MXNUCA * MXNUCZ, 0), start(MXNUCA * MXNUCZ, 0);
  std::vector<float> words;
  for (int s = 1; s <= MXNATI + MXLLIV; ++s) {
    const bool natural = s <= MXNATI;
    const int a = natural ? t.isomnm[s] : t.isqmnm[s - MXNATI];
    const int z = natural ? t.isoznm[s] : t.isqznm[s - MXNATI];
    const int iz = t.is2zwa[s];
    if (a < 2 || iz < 1 || iz > MXNUCZ || a > MXNUCA) continue;
    const std::size_t at = static_cast<std::size_t>(a - 1) + static_cast<std::size_t>(iz - 1) * MXNUCA;
    if (count[at] > 0) continue;
    start[at] = static_cast<std::int32_t>(words.size());
    count[at] = segments(a, z, words);
  }
  std::ofstream out(argv[2], std::ios::binary);
  const std::int32_t n = static_cast<std::int32_t>(words.size());
  put(out, &n, 1);
  put(out, count.data(), count.size());
  put(out, start.data(), start.size());
  put(out, words.data(), words.size());
  return out ? 0 : 1;
}
