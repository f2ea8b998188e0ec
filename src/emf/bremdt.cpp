// The bremsstrahlung spectrum of the medium being tabulated at one energy:
// the medium's scaled cross section interpolated in energy at the 17
// reduced photon energies of the data file and trimmed where the spectrum
// falls off, then interpolated in the reduced photon energy with the
// dielectric and LPM suppression.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "emf/brems.h"
#include "emf/emfint.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/expexp.h"
#include "records/rslbrm.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/numerics/gauss_adaptive.h"

namespace zqora {

namespace {

bool told_negative = false;  // the CHLPML line was written for the prepared energy
bool wrote_lines = false;    // the preparation in hand wrote on the main output

// The spectrum last prepared for each charge: the table set-up asks for it
// again and again at one energy (every bin of a sampling block, the loss
// and the cross section of a table energy). A preparation that wrote
// lines is not kept, so that a repeat writes them again.
struct Prepared {
  bool valid = false;
  std::uint64_t e_bits = 0, mass_bits = 0;
  int medium = 0;
  Brmloc loc;
  double e = 0.0, sigeps = 0.0;
  // The last integral of the spectrum (brmnrm's): limits, power and value.
  bool integrated = false;
  std::uint64_t k0_bits = 0, k1_bits = 0;
  int n = 0;
  bool migd1 = false, migd2 = false;  // the suppression switches it was made with
  double integral = 0.0;
};
Prepared g_prepared[2];

// The interpolation of the spectrum in the reduced photon energy, for each
// kept preparation, with its coefficients; the one of the spectrum in hand.
FinterCache g_spectrum[2];
int g_current = 0;

// Lines the spectrum functions have written: an integral that wrote some
// is not kept, so that a repeat writes them again.
long g_lines = 0;

// The charge-blind part of the spectrum at the photon energies of the last
// integrals: the reduced photon energy and the suppression factor depend
// on the energy, the mass and the medium, not on the charge, and the
// integral of the other charge over the same limits asks for the same
// photon energies in the same order for as long as its subdivision follows
// the same path. An integral that wrote lines is not recorded, so that a
// replay never skips a line.
struct PointKey {
  std::uint64_t e = 0, mass = 0, k0 = 0, k1 = 0;
  std::uint64_t e0 = 0, accrit = 0, zinvrt = 0, es1 = 0, as1 = 0;  // the medium's suppression constants
  int n = 0, medium = 0;
  bool migd1 = false, migd2 = false;
  bool operator==(const PointKey&) const = default;
};

struct PhotonPoint {
  std::uint64_t k = 0;
  double kappa = 0.0, fmig = 0.0;
};

constexpr int kMaxRecorded = 4096;
struct PointRecord {
  bool valid = false;
  int charge = 0;  // g_current of the integral that made it
  PointKey key;
  int count = 0;
  PhotonPoint points[kMaxRecorded];
};
PointRecord g_records[2];
int g_next_record = 0;                     // the record the next recording takes
PointRecord* g_recording = nullptr;        // the integral in hand writes here
const PointRecord* g_replaying = nullptr;  // or reads from here
int g_position = 0;
bool g_points_on = true;  // off while the sampling tables are built

struct EnergyPoint {
  int ie = 0, lelke = 0, ie0 = 0, ie1 = 0;
  double w = 0.0, beta2 = 0.0, x = 0.0;  // x = -ln T
  int l = 1;
};

// The logarithms of the medium's scaled cross sections, each kept with the
// bits of the value it was taken of: the windows of consecutive energies
// overlap, and a new medium's values are taken afresh. A kept bit pattern
// of 0 is empty (the values taken are positive).
struct KeptLog {
  std::uint64_t bits = 0;
  double log = 0.0;
};
KeptLog g_chi_logs[NKTLBR * NEBNBR * 2];

double chi_log(int i, int j, int l, double c) {
  KeptLog& k = g_chi_logs[Rslbrm::cell(i, j, l)];
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(c);
  if (k.bits != bits) {
    k.bits = bits;
    k.log = std::log(c);
  }
  return k.log;
}

void write_window_line(const EnergyPoint& p, int i, int j) {
  wrote_lines = true;
  std::vector<FItem> items{" ** I00,E,L,IK,IEN,LELKE,IE0,IE1,CHIUSU", BRMLOC.i00, LBREMZ.e, p.l, i, j, p.lelke, p.ie0,
                           p.ie1};
  for (int n = 1; n <= NEBNBR; ++n) items.emplace_back(RSLBRM.chiusu(i, n, p.l));
  write_free(11, items);
}

// The value at photon point i from the usable energies of the window.
double energy_interpolation(const EnergyPoint& p, int i) {
  Rslbrm& b = RSLBRM;
  const double eps = LBREMZ.sigeps;
  double xs[10], ys[10];
  int n = 0;
  bool gap = false;
  for (int j = p.ie1; j >= p.ie0; --j) {
    const double c = b.chiusu(i, j, p.l);
    if (!(c > eps)) {
      gap = true;
      continue;
    }
    xs[n] = -b.almrb0 - (j - 1) * b.amrbrt;
    ys[n] = chi_log(i, j, p.l, c);
    ++n;
    BRMLOC.i00 = n;
    if (gap) write_window_line(p, i, j);
    gap = false;
  }
  BRMLOC.i00 = n;
  if (n < 3) {
    wrote_lines = true;
    write_free(11, {" ** I00,LELKE,IE0,IE1,E,L,IK", n, p.lelke, p.ie0, p.ie1, LBREMZ.e, p.l, i});
  }
  if (!(b.chiusu(i, p.lelke, p.l) > eps)) return p.w * b.chiusu(i, p.lelke + 1, p.l) / p.beta2;
  int npexp = -1;
  if (n >= 6 && ys[n - 2] != ys[n - 3]) {
    const double f = (ys[n - 1] - ys[n - 3]) / (ys[n - 2] - ys[n - 3]);
    const double x = (xs[n - 1] - xs[n - 3]) / (xs[n - 2] - xs[n - 3]);
    if (f > 1.001 && std::fabs(f / x - 1.0) > 0.001) npexp = 1;
  }
  // Each photon point is a table of its own: no stored fit carries over.
  EXPEXP.lexnp = EXPEXP.lxnpm1 = false;
  double v = 0.0;
  finter(p.x, v, xs, ys, n, npexp);
  BRMLOC.npexp = npexp;
  return std::exp(v) / p.beta2;
}

// The tail rules at photon point i: where the spectrum has ended and
// from where it falls steeply.
void tail(int i) {
  Brmloc& s = BRMLOC;
  auto& c = s.chlpml;
  const double ci = c[i];
  const double c1 = i >= 2 ? c[i - 1] : 0.0, c2 = i >= 3 ? c[i - 2] : 0.0;
  if (ci <= LBREMZ.sigeps) {
    c[i] = 0.0;
  } else if (i > s.iktl0) {
    c[i] = 0.0;
  } else if (i == 1 || i == NKTLBR) {
    s.iktl0 = i + 1;
  } else if (ci < 1e-4 * c1) {
    c[i] = 0.0;
    s.iktl0 = i;
    if (i >= 3 && c1 < 0.8 * c2) s.iktll = i - 1;
  } else if (i >= 3 && (ci < 1e-3 * c1 || ci < 1e-5 * c2)) {
    c[i] = 0.0;
    s.iktl0 = i;
  } else if (i > 10 && (ci < 0.005 * c1 || ci < 1e-4 * c2)) {
    c[i] = 0.0;
    s.iktl0 = i;
  } else {
    s.iktl0 = i + 1;
    if (ci < 0.05 * c1 || (i >= 3 && ci < 0.08 * c2 && 1.5 * c1 < c2)) s.iktll = i - 1;
  }
}

// Whether the three points p-2, p-1, p of the spectrum bend upward (in
// the ratio of their rises against that of the abscissae).
bool curved(int p) {
  const auto& c = BRMLOC.chlpml;
  const auto& k = RSLBRM.bktild;
  if (c[p - 1] == c[p - 2]) return false;
  const double f = (c[p] - c[p - 2]) / (c[p - 1] - c[p - 2]);
  const double x = (k[p] - k[p - 2]) / (k[p - 1] - k[p - 2]);
  return f > 1.001 && std::fabs(f / x - 1.0) > 0.001;
}

// After the 17 points: the number of points in use and the fit option of
// the interpolation in the reduced photon energy.
void finish_points() {
  Brmloc& s = BRMLOC;
  auto& c = s.chlpml;
  int np = s.iktl0;
  if (s.iktl0 == NKTLBR + 1) {
    s.iktl0 = 0;
    np = NKTLBR;
  }
  EXPEXP.lexnp = EXPEXP.lxnpm1 = false;
  if (s.iktll > 0) {
    s.npexp = -1;
    const int last = np;
    double m = c[1];
    for (int q = 2; q <= last; ++q) {
      m = std::max(m, c[q]);
      if ((c[q - 1] < c[q] && c[q - 1] < 1e-6 * m) || (q > 6 && c[q] < 1e-6 * m)) {
        c[q] = 0.0;
        --s.iktl0;
        --np;
      }
    }
  } else if (np < 6) {
    s.npexp = -1;
  } else if (!curved(np)) {
    s.npexp = -1;
  } else {
    s.npexp = c[np - 2] != c[np - 3] && curved(np - 1) ? 2 : 1;
  }
}

// The kept spectrum of energy e, when there is one.
bool restore_prepared(double e) {
  const Prepared& k = g_prepared[CMPEMF.lposit ? 1 : 0];
  if (!k.valid || k.e_bits != std::bit_cast<std::uint64_t>(e) || k.medium != CMPEMF.mdpmf ||
      k.mass_bits != std::bit_cast<std::uint64_t>(EMFSWT.ameemf))
    return false;
  BRMLOC = k.loc;
  LBREMZ.e = k.e;
  LBREMZ.sigeps = k.sigeps;
  EXPEXP.lexnp = EXPEXP.lxnpm1 = false;
  told_negative = false;
  return true;
}

void keep_prepared(double e) {
  Prepared& k = g_prepared[CMPEMF.lposit ? 1 : 0];
  k.valid = !wrote_lines;
  k.e_bits = std::bit_cast<std::uint64_t>(e);
  k.mass_bits = std::bit_cast<std::uint64_t>(EMFSWT.ameemf);
  k.medium = CMPEMF.mdpmf;
  k.loc = BRMLOC;
  k.e = LBREMZ.e;
  k.sigeps = LBREMZ.sigeps;
  k.integrated = false;
}

// Whether two kept preparations are one spectrum: what the spectrum
// functions read is the same.
bool same_spectrum(const Prepared& a, const Prepared& b) {
  if (!a.valid || !b.valid || a.e_bits != b.e_bits || a.mass_bits != b.mass_bits || a.medium != b.medium) return false;
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  if (bits(a.sigeps) != bits(b.sigeps) || a.loc.iktl0 != b.loc.iktl0 || a.loc.iktll != b.loc.iktll ||
      a.loc.npexp != b.loc.npexp)
    return false;
  for (int i = 1; i <= NKTLBR; ++i)
    if (bits(a.loc.chlpml[i]) != bits(b.loc.chlpml[i])) return false;
  return true;
}

bool holds_integral(const Prepared& p, std::uint64_t k0, std::uint64_t k1, int n) {
  return p.integrated && p.k0_bits == k0 && p.k1_bits == k1 && p.n == n && p.migd1 == CMPEMF.lmigd1 &&
         p.migd2 == CMPEMF.lmigd2;
}

// The grid energies of the data file around total energy e that the
// preparation interpolates from, for the charge in hand.
EnergyPoint energy_window(double e) {
  const double ame = EMFSWT.ameemf, t = e - ame;
  EnergyPoint p;
  p.l = CMPEMF.lposit ? 2 : 1;
  p.beta2 = (1.0 - ame / e) * (1.0 + ame / e);
  p.x = -std::log(t);
  const double x = (std::log(t) - RSLBRM.almrb0) / RSLBRM.amrbrt;
  // Below the first grid energy the window stays at the start of the grid.
  p.ie = std::clamp(static_cast<int>(x), 0, NEBNBR - 2);
  p.lelke = p.ie + 1;
  p.w = x - p.ie;
  p.ie0 = std::max(p.ie - 2, 1);
  p.ie1 = std::min(p.ie + 6, NEBNBR);
  return p;
}

void prepare(double e) {
  g_current = CMPEMF.lposit ? 1 : 0;
  if (restore_prepared(e)) return;
  g_spectrum[g_current].forget();
  wrote_lines = false;
  const Emfswt& w = EMFSWT;
  Brmloc& s = BRMLOC;
  s.npexp = -1;
  s.iktl0 = 1;
  s.iktll = 0;
  EXPEXP.lexnp = EXPEXP.lxnpm1 = false;
  LBREMZ.e = e;
  LBREMZ.sigeps = 1e-10 * w.ameemf / e;
  told_negative = false;
  const EnergyPoint p = energy_window(e);
  for (int i = 1; i <= NKTLBR; ++i) {
    double c = 0.0;
    if (RSLBRM.chiusu(i, p.lelke + 1, p.l) > LBREMZ.sigeps) c = energy_interpolation(p, i);
    s.chlpml[i] = c;
    tail(i);
  }
  finish_points();
  keep_prepared(e);
}

// The scaled cross section at reduced photon energy kappa, suppression
// not included; 0 above the end of the spectrum.
double scaled_at(double kappa) {
  const Brmloc& s = BRMLOC;
  if (s.iktl0 >= 1 && kappa >= (1.0 - 1e-15) * RSLBRM.bktild[s.iktl0]) return 0.0;
  const int np = s.iktl0 >= 1 ? s.iktl0 : NKTLBR;
  double c = 0.0;
  if (s.iktll > 0) {
    u4intp(kappa, c, RSLBRM.bktild.data(), s.chlpml.data(), np);
  } else {
    int npexp = s.npexp;
    g_spectrum[g_current].interpolate(kappa, c, RSLBRM.bktild.data(), s.chlpml.data(), np, npexp);
  }
  return c;
}

// The messages of the spectrum functions, out of line: they are never
// written in an ordinary run, and the functions are called millions of
// times.
[[gnu::cold, gnu::noinline]] void report_beyond(double kappa, double k, double e) {
  ++g_lines;
  write_free(11, {" AKTLDE,AK,E", kappa, k, e});
}

[[gnu::cold, gnu::noinline]] void report_negative(double r, double k, double kappa, double fmig) {
  ++g_lines;
  write_free(11, {" BREMFT, E, AK, AKTLDE, FMIG12", r, LBREMZ.e, k, kappa, fmig});
  if (!told_negative) {
    told_negative = true;
    std::vector<FItem> items{"    CHLPML"};
    for (int i = 1; i <= NKTLBR; ++i) items.emplace_back(BRMLOC.chlpml[i]);
    write_free(11, items);
  }
}

PointKey point_key(std::uint64_t k0, std::uint64_t k1, int n) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const int m = CMPEMF.mdpmf;
  const Emfmat& x = EMFMAT;
  return {bits(LBREMZ.e), bits(EMFSWT.ameemf), k0, k1, bits(x.e0lpm[m]), bits(BREANG.accrit[m]),
          bits(x.zinvrt[m]), bits(x.es1lpm[m]), bits(x.as1lpm[m]), n, m, CMPEMF.lmigd1, CMPEMF.lmigd2};
}

// The recording or the replay of the points of one integral, ended however
// the integral ends: the other charge's record of the same integral is
// replayed, or else this one is recorded in place of the older record.
class PointsOfIntegral {
 public:
  explicit PointsOfIntegral(const PointKey& key) : lines_(g_lines), warnings_(migdal_warning_lines()) {
    if (!g_points_on) return;
    for (const PointRecord& r : g_records) {
      if (r.valid && r.charge != g_current && r.key == key) {
        g_replaying = &r;
        g_position = 0;
        return;
      }
    }
    PointRecord& r = g_records[g_next_record];
    g_next_record = 1 - g_next_record;
    r.valid = true;
    r.charge = g_current;
    r.key = key;
    r.count = 0;
    g_recording = &r;
  }
  ~PointsOfIntegral() {
    if (g_recording && (g_lines != lines_ || migdal_warning_lines() != warnings_)) g_recording->valid = false;
    g_recording = nullptr;
    g_replaying = nullptr;
  }
  PointsOfIntegral(const PointsOfIntegral&) = delete;
  PointsOfIntegral& operator=(const PointsOfIntegral&) = delete;

 private:
  long lines_, warnings_;
};

// The recorded point at photon energy k, while the replay is still on the
// recorded path; a point off it ends the replay.
bool replayed(double k, double& kappa, double& fmig) {
  const PointRecord& r = *g_replaying;
  if (g_position < r.count && r.points[g_position].k == std::bit_cast<std::uint64_t>(k)) {
    kappa = r.points[g_position].kappa;
    fmig = r.points[g_position].fmig;
    ++g_position;
    return true;
  }
  g_replaying = nullptr;
  return false;
}

void record_point(double k, double kappa, double fmig) {
  PointRecord& r = *g_recording;
  if (r.count < kMaxRecorded) r.points[r.count++] = {std::bit_cast<std::uint64_t>(k), kappa, fmig};
}

// k d(sigma)/dk, suppression included, and the reduced photon energy;
// false above the kinetic energy.
bool spectrum(double k, double& s, double& kappa, double& fmig) {
  if (!g_replaying || !replayed(k, kappa, fmig)) {
    const double e = LBREMZ.e;
    kappa = k / (e - EMFSWT.ameemf);
    if (kappa > 1.0 + 1e-10) {
      report_beyond(kappa, k, e);
      return false;
    }
    kappa = std::min(kappa, 1.0);
    fmig = fcmig(e, k);
    if (g_recording) record_point(k, kappa, fmig);
  }
  s = fmig * scaled_at(kappa);
  return true;
}

}  // namespace

void bremdt_forget() {
  for (int l = 0; l < 2; ++l) {
    g_prepared[l].valid = false;
    g_spectrum[l].forget();
    g_records[l].valid = false;
  }
}

void bremdt_points(bool on) { g_points_on = on; }

double bremdt(double e, double k) {
  prepare(e);
  return bremft(k);
}

double bremdt_integral(double k0, double k1, int n) {
  Prepared& own = g_prepared[g_current];
  const Prepared& other = g_prepared[1 - g_current];
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const std::uint64_t b0 = bits(k0), b1 = bits(k1);
  // Where the electron and positron data coincide (at high energies) the
  // two charges have one spectrum, and one integral serves both.
  if (holds_integral(other, b0, b1, n) && same_spectrum(own, other)) return other.integral;
  const long lines = g_lines;
  double v = 0.0;
  {
    const PointsOfIntegral points(point_key(b0, b1, n));
    // The spectrum called directly, not through a function pointer.
    const auto spectrum_over_k = [](double k) { return bremft(k); };
    v = zqgaus_of(spectrum_over_k, k0, k1, 1e-6, 2, n);
  }
  if (own.valid && lines == g_lines) {
    own.integrated = true;
    own.k0_bits = b0, own.k1_bits = b1, own.n = n;
    own.migd1 = CMPEMF.lmigd1, own.migd2 = CMPEMF.lmigd2;
    own.integral = v;
  }
  return v;
}

bool bremdt_kept(double e) {
  const Prepared& k = g_prepared[CMPEMF.lposit ? 1 : 0];
  return k.valid && k.e_bits == std::bit_cast<std::uint64_t>(e) && k.medium == CMPEMF.mdpmf &&
         k.mass_bits == std::bit_cast<std::uint64_t>(EMFSWT.ameemf);
}

bool bremdt_charges_agree(double e) {
  const EnergyPoint p = energy_window(e);
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (int j = p.ie0; j <= p.ie1; ++j)
    for (int i = 1; i <= NKTLBR; ++i)
      if (bits(RSLBRM.chiusu(i, j, 1)) != bits(RSLBRM.chiusu(i, j, 2))) return false;
  return true;
}

long bremdt_lines() { return g_lines + migdal_warning_lines(); }

double brmsdt(double e, double k) {
  prepare(e);
  return brmsft(k);
}

double brmsft(double k) {
  double s = 0.0, kappa = 0.0, fmig = 0.0;
  if (!spectrum(k, s, kappa, fmig)) return 0.0;
  return s < 0.0 ? 0.0 : s;
}

double bremft(double k) {
  double s = 0.0, kappa = 0.0, fmig = 0.0;
  if (!spectrum(k, s, kappa, fmig)) return 0.0;
  double r = k > 0.0 ? s / k : (s <= 0.0 ? 0.0 : 1e30);
  if (r < LBREMZ.sigeps) {
    if (r < 0.0) report_negative(r, k, kappa, fmig);
    r = 0.0;
  }
  return r;
}

}  // namespace zqora
