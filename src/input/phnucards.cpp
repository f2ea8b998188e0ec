#include "input/phnucards.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "input/optcards_util.h"
#include "records/cmphnu.h"
#include "records/fstring.h"
#include "records/phnccm.h"

namespace zqora {

namespace {

constexpr double kGiven = 5e-16;
// The largest factor a card may put on a cross section.
constexpr double kMaxCrossSectionFactor = 100.0;

bool sdum_is(const CardIo& io, std::string_view word) { return ftext_equal(io.sdum(), word); }

double unit_interval(double x) { return std::max(std::min(x, 1.0), 0.0); }

// The material range of these two cards: a first below 1 becomes 3; only a
// zero last or step takes its default, so a negative step walks downward.
opt::Range photon_range(Array<double, 1, 6>& w) {
  if (opt::nint(w[4]) < 1) w[4] = 3.0;
  if (opt::nint(w[5]) == 0) w[5] = w[4];
  if (opt::nint(w[6]) == 0) w[6] = 1.0;
  return opt::counted(opt::nint(w[4]), opt::nint(w[5]), opt::nint(w[6]));
}

}  // namespace

void muphcd(CardIo& io) {
  auto& w = io.what;
  auto& c = CMPHNU;
  if (sdum_is(io, "SIGIFACT")) {
    c.yess1t = unit_interval(w[1]);
    c.yess2t = unit_interval(w[2]);
    c.yess1l = unit_interval(w[3]);
    c.yess2l = unit_interval(w[4]);
    return;
  }
  if (sdum_is(io, "CONTFACT")) {
    c.phnord = unit_interval(w[1]);
    c.phnexo = unit_interval(w[2]);
    c.phnstr = unit_interval(w[3]);
    c.phnexs = unit_interval(w[4]);
    return;
  }
  const opt::Range r = photon_range(w);
  opt::check_range(r, 710, "MUPHOTON", "material");
  // A factor of the longitudinal part of the cross section, tabulated as a
  // 4-byte real.
  opt::check_what_between("MUPHOTON", w, 2, -opt::kMaxCardValue, kMaxCrossSectionFactor,
                          "the factor of the longitudinal cross section");
  if (w[2] > kGiven) c.xlnphn = w[2];
  if (w[3] > kGiven) {
    c.fr1phn = std::min(w[3], 1.0);
    c.fr2phn = 1.0 - c.fr1phn;
  }
  const int n1 = opt::nint(w[1]);
  for (long long i = 0; i < r.count; ++i) {
    const int m = r.at(i);
    if (n1 < 0) c.jflphn[m] = 0;
    if (n1 > 0) c.jflphn[m] = n1;
  }
}

void phncrd(CardIo& io) {
  auto& w = io.what;
  const bool mumu = sdum_is(io, "MUMUPAIR"), mumuprim = sdum_is(io, "MUMUPRIM");
  const opt::Range r = photon_range(w);
  if (mumu || mumuprim) {
    // Muon pairs from photons: on (1) or off, with a biasing factor.
    if (opt::nint(w[1]) > 0) w[1] = std::min(w[1], 1.0);
    if (opt::nint(w[1]) < 0) w[1] = -1.0;
    const int n1 = opt::nint(w[1]);
    opt::check_range(r, 710, "PHOTONUC", "material");
    for (long long i = 0; i < r.count; ++i) {
      const int m = r.at(i);
      if (n1 < 0) PHMPCM.ifphmp[m] = 0;
      if (n1 > 0) PHMPCM.ifphmp[m] = n1;
      if (std::fabs(w[2]) >= 0.999999999999999)
        PHMPCM.biphmp[m] = 0.0;
      else if (std::fabs(w[2]) > kGiven)
        PHMPCM.biphmp[m] = w[2];
    }
    PHMPCM.lprbmp = mumuprim;
    return;
  }
  // Photonuclear regions: 1 all four, 2 high energy, 3 Delta, 4
  // quasi-deuteron, 5 giant resonance; other values are codes as given.
  static constexpr int code[6] = {0, 1111, 1, 10, 100, 1000};
  const int n0 = opt::nint(w[1]);
  if (n0 >= 1 && n0 <= 5) w[1] = code[n0];
  const int n1 = opt::nint(w[1]);
  opt::check_range(r, 710, "PHOTONUC", "material");
  for (long long i = 0; i < r.count; ++i) {
    const int m = r.at(i);
    if (n1 < 0) PHNCCM.ifphnc[m] = 0;
    if (n1 > 0) PHNCCM.ifphnc[m] = n1;
  }
  const std::string_view s = io.sdum();
  GDRDCM.lgdrld = s.substr(0, 7) == "OLD-GDR" || s.substr(1, 7) == "OLD-GDR";
}

}  // namespace zqora
